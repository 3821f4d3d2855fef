/*
 * Checks that LibraryFolder returns the running program's folder, found through the /proc/self/exe
 * link.
 */
#include "quillon/geodesy/LibraryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(LibraryFolder, IsTheProgramsFolder) {
  const std::string programFolder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(quillon::LibraryFolder(), programFolder);
}
