// Test support for the datasets utilities: a fixture with the recording error dialog and
// message box (RecordingServicesTest) plus a fresh temporary folder, removed afterwards, and
// helpers to make files, folders and links in it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RecordingServices.h"
#include "support/TempFolder.h"

namespace quillon::test {

class TempFolderTest : public RecordingServicesTest {
 protected:
  // The absolute path of `relative` in the temporary folder.
  std::string Path(const std::string& relative) const { return folder_ + "/" + relative; }
  // Writes a file (its folders are made first) and returns its path.
  std::string MakeFile(const std::string& relative, const std::string& content = "x") const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string MakeFolder(const std::string& relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(path);
    return path;
  }

  TempFolder temp_;
  const std::string folder_ = temp_.Path();
};

}  // namespace quillon::test
