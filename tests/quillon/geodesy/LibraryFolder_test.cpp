#include "quillon/geodesy/LibraryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(LibraryFolder, IsTheProgramsFolderUnlessOverridden) {
  const std::string programFolder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(quillon::LibraryFolder(), programFolder);
  quillon::SetLibraryFolder("/opt/quillon");
  EXPECT_EQ(quillon::LibraryFolder(), "/opt/quillon");
  quillon::SetLibraryFolder("");
  EXPECT_EQ(quillon::LibraryFolder(), programFolder);
}
