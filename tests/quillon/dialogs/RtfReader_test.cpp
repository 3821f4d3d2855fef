#include "quillon/dialogs/RtfReader.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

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

// A spacing beyond Qt's reach (ten million points and more) made the layout of the report
// viewer loop for ever; every spacing is held to 0 to 1584 points (31680 twips), and the
// spacings and indents the reader does not take change nothing.
TEST_F(RtfReaderTest, HugeSpacingsAreHeldSoTheDocumentLaysOutQuickly) {
  struct Case {
    const char* rtf;
    double bottomMargin;  // of the first paragraph, in points
  } cases[] = {
      {R"({\rtf1\sa200000000 x\par y})", 1584},
      {R"({\rtf1\sa999999999999999 x\par y})", 1584},
      {R"({\rtf1\sa31680 x\par y})", 1584},
      {R"({\rtf1\sa31681 x\par y})", 1584},
      {R"({\rtf1\sa120 x\par y})", 6},
      {R"({\rtf1\sa-200000000 x\par y})", 0},
      {R"({\rtf1\sb200000000\sl200000000\slmult1 x\par y})", 0},
      {R"({\rtf1\li999999999\ri999999999\fi-999999999 x\par y})", 0},
      {R"({\rtf1\sa200000000\pard x\par y})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    auto document = RtfToDocument(c.rtf);
    const QTextBlock first = document->firstBlock();
    EXPECT_EQ(first.blockFormat().bottomMargin(), c.bottomMargin);
    bool measuresHeld = true;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
      const QTextBlockFormat format = block.blockFormat();
      for (double measure : {format.topMargin(), format.bottomMargin(), format.leftMargin(),
                             format.rightMargin(), format.textIndent(), format.lineHeight()}) {
        EXPECT_LE(std::abs(measure), 1584.0);
        measuresHeld = measuresHeld && std::abs(measure) <= 1584.0;
      }
    }
    // Laying out a document with a measure out of range would not end: fail without it.
    if (!measuresHeld) continue;
    QElapsedTimer timer;
    timer.start();
    document->setTextWidth(400);  // as the report viewer lays it out
    EXPECT_LT(document->documentLayout()->documentSize().height(), 4000.0);
    document->setPageSize(QSizeF(595, 842));  // as it is printed
    EXPECT_LE(document->pageCount(), 3);
    EXPECT_LT(timer.elapsed(), 5000);
  }
}

}  // namespace
}  // namespace quillon
