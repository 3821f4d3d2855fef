#include "platform/framework/UiServices.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/ui/QtShellService.h"

namespace {

TEST(ShellService, TheApplicationsShellReceivesEveryRequest) {
  auto shell = std::make_shared<platform::RecordingShellService>();
  platform::UiServices services;
  services.Shell = shell;
  services.OpenDocument("Quillon_Manual.pdf", "/opt/quillon");
  services.OpenDocument("notes.txt", "");
  services.Shell = nullptr;
  services.OpenDocument("unheard.pdf", "/nowhere");  // no shell: standard error only

  ASSERT_EQ(shell->Requests().size(), 2u);
  EXPECT_EQ(shell->Requests()[0].path, "Quillon_Manual.pdf");
  EXPECT_EQ(shell->Requests()[0].workingFolder, "/opt/quillon");
  EXPECT_EQ(shell->Requests()[1].path, "notes.txt");
}

TEST(QtShellService, ResolvesTheDocumentAgainstTheWorkingFolder) {
  using platform::QtShellService;
  EXPECT_EQ(QtShellService::DocumentUrl("Quillon_Manual.pdf", "/opt/quillon").toLocalFile(),
            "/opt/quillon/Quillon_Manual.pdf");
  EXPECT_EQ(QtShellService::DocumentUrl("Quillon_Manual.pdf", "/opt/quillon/").toLocalFile(),
            "/opt/quillon/Quillon_Manual.pdf");
  EXPECT_EQ(QtShellService::DocumentUrl("/data/a b.pdf", "/opt").toLocalFile(), "/data/a b.pdf");
  EXPECT_EQ(QtShellService::DocumentUrl("doc.pdf", "").toLocalFile(),
            QDir::current().absoluteFilePath("doc.pdf"));
  EXPECT_TRUE(QtShellService::DocumentUrl("x.pdf", "/tmp").isLocalFile());
}

// Web and mail addresses (the About box's links) open as addresses, not as local files.
TEST(QtShellService, OpensAddressesAsTheyStand) {
  using platform::QtShellService;
  EXPECT_EQ(QtShellService::DocumentUrl("https://example.org/quillon", "/opt").toString(),
            "https://example.org/quillon");
  EXPECT_EQ(QtShellService::DocumentUrl("mailto:support@example.org", "/opt").scheme(), "mailto");
  EXPECT_TRUE(QtShellService::DocumentUrl("file:///data/a.pdf", "/opt").isLocalFile());
}

}  // namespace
