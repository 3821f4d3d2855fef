// Tests of the Qt clipboard face: an RTF copy offers the RTF under both RTF names and the
// plain text; a text copy offers plain text only. Without a service nothing is copied.
#include "platform/ui/QtClipboardService.h"
#include "platform/framework/UiServices.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "support/QtTestApplication.h"

namespace {

// The RTF holds escaped braces and an escaped character, so the plain text passed with it differs
// from the RTF body; each is compared byte for byte with what the clipboard gives back.
const std::string kRtf = "{\\rtf1\\ansi {\\b Area} of Lake\\'e9 \\{1\\}\\par\r\n}";
const std::string kPlain = "Area of Lake\xc3\xa9 {1}\r\n";

TEST(QtClipboardService, RtfCopyOffersBothRtfNamesAndPlainText) {
  quillon::test::EnsureQtApplication();
  platform::QtClipboardService().CopyRtf(kRtf, kPlain);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // Built with an explicit size so that the comparison covers every byte of the RTF.
  const QByteArray rtf(kRtf.data(), static_cast<qsizetype>(kRtf.size()));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(data->hasFormat(QStringLiteral("application/rtf")));
  EXPECT_EQ(data->data(QStringLiteral("text/rtf")), rtf);
  EXPECT_EQ(data->data(QStringLiteral("application/rtf")), rtf);
  EXPECT_TRUE(data->hasText());
  EXPECT_EQ(data->text().toStdString(), kPlain);
}

TEST(QtClipboardService, TextCopyOffersPlainTextOnly) {
  quillon::test::EnsureQtApplication();
  // An RTF copy goes first so the test shows that a later text copy replaces all of its formats,
  // not only the text.
  platform::QtClipboardService().CopyRtf(kRtf, kPlain);
  platform::QtClipboardService().CopyText("Lake\xc3\xa9");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text().toStdString(), "Lake\xc3\xa9");
  EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_FALSE(data->hasFormat(QStringLiteral("application/rtf")));
}

TEST(QtClipboardService, ServicesRouteCopiesAndNoClipboardCopiesNothing) {
  quillon::test::EnsureQtApplication();
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // A default services object has no clipboard set: both copies do nothing, and the system
  // clipboard keeps its earlier text.
  platform::UiServices services;
  services.CopyRtf(kRtf, kPlain);
  services.CopyText("after");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

  // The recording clipboard keeps each copy in order; a text copy is recorded with an empty RTF
  // part.
  auto recording = std::make_shared<platform::RecordingClipboard>();
  services.Clipboard = recording;
  services.CopyRtf(kRtf, kPlain);
  services.CopyText("after");
  ASSERT_EQ(recording->Copies().size(), 2u);
  EXPECT_EQ(recording->Copies()[0].rtf, kRtf);
  EXPECT_EQ(recording->Copies()[0].plainText, kPlain);
  EXPECT_EQ(recording->Copies()[1].rtf, "");
  EXPECT_EQ(recording->Copies()[1].plainText, "after");
}

}  // namespace
