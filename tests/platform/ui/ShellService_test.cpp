/*
 * Tests of how open-document requests travel: UiServices.OpenDocument hands each path and working
 * folder to whatever shell is set, and it tells the user through the message box when the shell
 * reports that nothing opened. A second group tests the Qt shell itself. With no opener program on
 * PATH it fails at once, and DocumentUrl turns a path and a working folder into a URL, joining
 * relative paths, keeping absolute ones and leaving scheme-bearing addresses as they are.
 */
#include "platform/framework/UiServices.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <fstream>

#include "platform/framework/MessageBoxService.h"
#include "platform/ui/QtShellService.h"
#include "support/TempFolder.h"

namespace {

// The recording shell lists every request it receives, so the test can count and read them after
// the services have moved on to no shell.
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

// Without a program for the file (no PDF viewer) the user is told, and the file is named.
TEST(ShellService, ADocumentNoProgramOpensGivesAMessageNamingTheFile) {
  auto shell = std::make_shared<platform::RecordingShellService>();
  // The shell answers that no program opened the file, which is the case that must produce a
  // message.
  shell->SetOpenAnswer(false);
  auto messages = std::make_shared<platform::ScriptedMessageBox>();
  platform::UiServices services;
  services.Shell = shell;
  services.MessageBox = messages;
  services.OpenDocument("Quillon_Manual.pdf", "/opt/quillon");
  services.OpenDocument("/data/notes.pdf", "/elsewhere");
  ASSERT_EQ(messages->Messages().size(), 2u);
  // A relative name is reported joined to its working folder, so the message gives the full path
  // the user can look for.
  EXPECT_NE(messages->Messages()[0].text.find("/opt/quillon/Quillon_Manual.pdf"), std::string::npos)
      << messages->Messages()[0].text;
  EXPECT_EQ(messages->Messages()[0].icon, platform::MessageBoxIcon::Warning);
  // An absolute path is reported as it stands, on a line of its own, and the working folder is not
  // put in front of it.
  EXPECT_NE(messages->Messages()[1].text.find("\n/data/notes.pdf\n"), std::string::npos);

  // Once the shell opens files again, no further message is added.
  shell->SetOpenAnswer(true);
  services.OpenDocument("Quillon_Manual.pdf", "/opt/quillon");
  EXPECT_EQ(messages->Messages().size(), 2u);
}

// A desktop without xdg-open has no program for any file: the Qt face says so at once.
TEST(QtShellService, WithoutTheDesktopsOpenerNothingOpens) {
  quillon::test::TempFolder folder;
  std::ofstream(folder / "manual.pdf") << "%PDF-1.4";
  // PATH is saved, replaced with a folder that holds only the PDF so that no opener program can be
  // found, and restored before the result is checked.
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", folder.Path().c_str(), 1);
  const bool opened = platform::QtShellService().OpenDocument("manual.pdf", folder.Path());
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(opened);
}

TEST(QtShellService, ResolvesTheDocumentAgainstTheWorkingFolder) {
  using platform::QtShellService;
  // A relative name is joined to the folder, and a trailing slash on the folder does not double
  // the separator.
  EXPECT_EQ(QtShellService::DocumentUrl("Quillon_Manual.pdf", "/opt/quillon").toLocalFile(),
            "/opt/quillon/Quillon_Manual.pdf");
  EXPECT_EQ(QtShellService::DocumentUrl("Quillon_Manual.pdf", "/opt/quillon/").toLocalFile(),
            "/opt/quillon/Quillon_Manual.pdf");
  // An absolute path ignores the working folder and keeps its space.
  EXPECT_EQ(QtShellService::DocumentUrl("/data/a b.pdf", "/opt").toLocalFile(), "/data/a b.pdf");
  // An empty working folder resolves against the process's current directory.
  EXPECT_EQ(QtShellService::DocumentUrl("doc.pdf", "").toLocalFile(),
            QDir::current().absoluteFilePath("doc.pdf"));
  EXPECT_TRUE(QtShellService::DocumentUrl("x.pdf", "/tmp").isLocalFile());
}

// Web and mail addresses (the About box's links) open as addresses, not as local files.
TEST(QtShellService, OpensAddressesAsTheyStand) {
  using platform::QtShellService;
  // Strings with a scheme keep their scheme and text instead of being resolved as local files; a
  // "file:" URL still counts as local.
  EXPECT_EQ(QtShellService::DocumentUrl("https://example.org/quillon", "/opt").toString(),
            "https://example.org/quillon");
  EXPECT_EQ(QtShellService::DocumentUrl("mailto:support@example.org", "/opt").scheme(), "mailto");
  EXPECT_TRUE(QtShellService::DocumentUrl("file:///data/a.pdf", "/opt").isLocalFile());
}

}  // namespace
