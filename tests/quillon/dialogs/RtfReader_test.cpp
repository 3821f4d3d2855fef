#include "quillon/dialogs/RtfReader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "support/QtTestApplication.h"

namespace quillon {
namespace {

class RtfReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApplication(); }
};

TEST_F(RtfReaderTest, TextEscapesAndSkippedDestinations) {
  struct Case {
    const char* rtf;
    const char* plain;
  } cases[] = {
      {R"({\rtf1{\fonttbl{\f0 Arial;}}{\*\generator X;}Hello\par World})", "Hello\nWorld"},
      {R"({\rtf1 a\\b \{c\} Vincenty\rquote s})", "a\\b {c} Vincenty\u2019s"},
      {R"({\rtf1 caf\'e9 \'80})", "caf\u00e9 \u20ac"},
      {R"({\rtf1\uc1 x\u8364?y\u-4064?})", "x\u20acy\uf020"},
      {"{\\rtf1 line\r\none}", "lineone"},
      {R"({\rtf1 unbalanced {\b bold)", "unbalanced bold"},
      {"trailing\\", "trailing"},
      // Parameters, negative ones included, end at the first non-digit; one blank is eaten.
      {R"({\rtf1\fs16  two\b0\i    four})", " two   four"},
      // \ucN sets how many fallback characters follow; \uc0 none; a group restores it.
      {R"({\rtf1{\uc2 \u233 xy}\u233 ?z\uc0\u8212 w})", "\u00e9\u00e9z\u2014w"},
      // A fallback written as \'hh counts as one character.
      {R"({\rtf1\uc1\u-10179\'3f\u-8647\'3f!})", "\U0001F639!"},
      // Nested groups and unknown "\*" destinations with groups of their own.
      {R"({\rtf1 a{\b b{\i c}d}{\*\unknown{\x y}z}e{\colortbl;\red255\green0\blue0;}f})", "abcdef"},
      // Raw bytes beyond ASCII are code page 1252 characters; \'hh in either case.
      {"{\\rtf1 \x80\xe9 \\'E9\\'9c}", "\u20ac\u00e9 \u00e9\u0153"},
      // The report escapes: backslashes of a path, braces, a tab and a line break.
      {R"({\rtf1 C:\\Data\\x \{a\}\tab b\line c})", "C:\\Data\\x {a}\tb\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    auto document = RtfToDocument(c.rtf);
    EXPECT_EQ(document->toPlainText(), QString::fromUtf8(c.plain));
  }
}

TEST_F(RtfReaderTest, BoldAndCentring) {
  auto document = RtfToDocument(R"({\rtf1\pard\qc\b Title\b0\par\pard Body\par})");
  QTextBlock title = document->firstBlock();
  EXPECT_EQ(title.text(), "Title");
  EXPECT_TRUE(title.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_EQ(title.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  QTextBlock body = title.next();
  EXPECT_EQ(body.text(), "Body");
  EXPECT_FALSE(body.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_NE(body.begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
}  // namespace quillon
