/*
 * Turns RTF text into a QTextDocument in one pass over its bytes. Reader keeps a stack of
 * character State: it copies the top entry on '{' and drops it on '}'. Plain text gathers in
 * pending_ and is inserted with the state in force whenever a brace or control word might change
 * that state. Paragraph settings live in block_ and are put on the current block as they change,
 * and \par opens a new block with them. Unknown control words are read and ignored, and font
 * table, colour table, stylesheet, info and \* groups are skipped up to their closing brace.
 */
#include "quillon/dialogs/RtfReader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace quillon {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F go through the table, at index byte - 0x80 (0x85 reads entry 5); every
// other byte is taken as the same code point, so 0x41 gives U+0041.
QChar Cp1252(unsigned byte) {
  if (byte >= 0x80 && byte < 0xA0) return QChar(kCp1252High[byte - 0x80]);
  return QChar(static_cast<char16_t>(byte));
}

// The largest paragraph spacing read, in twips: 1584 points, the most a word processor offers
// (Word's limit for spacing and indents). Larger values, up to the reader's cap of some 10^9
// twips, could make one paragraph taller than Qt's text layout reaches (INT_MAX / 256, some
// 8.4 million pixels), past which that layout never ends: the report viewer hung.
constexpr long kMaxSpacingTwips = 31680;

// A spacing in twips (never negative, at most kMaxSpacingTwips) as points for Qt.
double SpacingPoints(long twips) {
  // Clamps before dividing by 20 twips per point: 240 twips gives 12 points, -100 gives 0, and
  // 50000 is cut to 31680, giving 1584 points.
  return static_cast<double>(std::clamp(twips, 0L, kMaxSpacingTwips)) / 20.0;
}

// One group's character settings. Each '{' starts from a copy of its enclosing group, so a change
// inside a group ends at its '}'.
struct State {
  bool skip = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // Half-points as in \fs: 24 is a 12-point font. \plain goes back to this value.
  int halfPoints = 24;
  int unicodeSkip = 1;
};

class Reader {
 public:
  // text_ is kept by reference, so the rtf string must outlive the Reader; ReadRtf builds it as a
  // temporary for a single Run.
  Reader(const std::string& rtf, QTextDocument& document)
      : text_(rtf), document_(document), cursor_(&document) {}

  void Run() {
    document_.clear();
    cursor_ = QTextCursor(&document_);
    cursor_.setBlockFormat(block_);
    // The base state is never popped (see '}' below), so a stray closing brace cannot empty the
    // stack and Top() always has an entry.
    states_.push_back(State{});
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '{') {
        // Flushes before the state changes, so the text read so far keeps the formatting it was
        // typed in.
        Flush();
        states_.push_back(states_.back());
      } else if (c == '}') {
        Flush();
        if (states_.size() > 1) states_.pop_back();
      } else if (c == '\\') {
        Flush();
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        // Raw line breaks in RTF only wrap the source; breaks in the text come from \par and
        // \line.
        continue;
      } else {
        Put(Cp1252(static_cast<unsigned char>(c)));
      }
    }
    // Text after the last brace or control word would otherwise never reach the document.
    Flush();
  }

 private:
  State& Top() { return states_.back(); }

  // Text is gathered while the character state stays the same and inserted in one piece.
  void Put(QChar ch) {
    // Characters of a skipped group never enter pending_, so they are never shown.
    if (!Top().skip) pending_.append(ch);
  }

  void Flush() {
    if (pending_.isEmpty()) return;
    QTextCharFormat format;
    // The format is built from Top() at flush time. That is why every caller flushes before it
    // pushes, pops or changes a State.
    format.setFontWeight(Top().bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(Top().italic);
    format.setFontUnderline(Top().underline);
    format.setFontPointSize(Top().halfPoints / 2.0);
    cursor_.insertText(pending_, format);
    pending_.clear();
  }

  void NewParagraph() {
    // Inside a skipped group \par adds no block. Otherwise pending text goes into the old block
    // first, and the new block takes block_ as it stands.
    if (Top().skip) return;
    Flush();
    cursor_.insertBlock(block_);
  }

  void ApplyBlock() {
    if (!Top().skip) cursor_.setBlockFormat(block_);
  }

  void ControlWord() {
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    // Control symbols: a backslash followed by one non-letter, read here without a parameter or
    // delimiter.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      if (c == '\\' || c == '{' || c == '}') {
        Put(QChar(static_cast<char16_t>(c)));
      } else if (c == '*') {
        Top().skip = true;
      } else if (c == '\'') {
        if (pos_ + 2 <= text_.size()) {
          const std::string hex = text_.substr(pos_, 2);
          pos_ += 2;
          char* end = nullptr;
          const unsigned long byte = std::strtoul(hex.c_str(), &end, 16);
          // The two characters after \' are always consumed. If they are not both hex digits,
          // nothing is put. At the very end of the text, the \' is dropped.
          if (end == hex.c_str() + 2) Put(Cp1252(static_cast<unsigned>(byte)));
        }
      } else if (c == '~') {
        Put(QChar(0x00A0));
      } else if (c == '-' || c == '_') {
        // Optional and non-breaking hyphens: nothing to show / a hyphen.
        if (c == '_') Put(QChar('-'));
      }
      return;
    }
    std::string word;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])))
      word.push_back(text_[pos_++]);
    bool hasParam = false;
    long param = 0;
    bool negative = false;
    if (pos_ < text_.size() && text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      hasParam = true;
      // Digits past 10^8 are still consumed but no longer grow the value, so the parameter stays
      // near 10^9 at most and fits a long. "\fs20 " gives word fs and parameter 20.
      if (param < 100000000) param = param * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    if (negative) param = -param;
    // A single space ends a control word and is not text; any further space is.
    if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    Apply(word, hasParam, param);
  }

  void Apply(const std::string& word, bool hasParam, long param) {
    State& s = Top();
    // These groups hold no shown text, so the rest of the group is skipped; the skip flag ends
    // with that group's State.
    if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info") {
      s.skip = true;
    } else if (word == "par") {
      NewParagraph();
    } else if (word == "line") {
      Put(QChar(QChar::LineSeparator));
    } else if (word == "tab") {
      Put(QChar('\t'));
    } else if (word == "pard") {
      // \pard resets every paragraph property at once, including alignment and spacing set before
      // it.
      block_ = QTextBlockFormat();
      ApplyBlock();
    } else if (word == "qc" || word == "ql" || word == "qr" || word == "qj") {
      block_.setAlignment(word == "qc"   ? Qt::AlignHCenter
                          : word == "qr" ? Qt::AlignRight
                          : word == "qj" ? Qt::AlignJustify
                                         : Qt::AlignLeft);
      ApplyBlock();
    } else if (word == "sa") {
      block_.setBottomMargin(SpacingPoints(param));
      ApplyBlock();
    } else if (word == "b") {
      s.bold = !hasParam || param != 0;
    } else if (word == "i") {
      s.italic = !hasParam || param != 0;
    } else if (word == "ul") {
      s.underline = !hasParam || param != 0;
    } else if (word == "ulnone") {
      s.underline = false;
    } else if (word == "fs") {
      // Sizes outside 1 to 3999 half-points are ignored, and the previous size stays.
      if (hasParam && param > 0 && param < 4000) s.halfPoints = static_cast<int>(param);
    } else if (word == "plain") {
      s.bold = s.italic = s.underline = false;
      s.halfPoints = 24;
    } else if (word == "uc") {
      if (hasParam && param >= 0 && param < 10) s.unicodeSkip = static_cast<int>(param);
    } else if (word == "u") {
      if (hasParam) Put(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
      SkipReplacement(s.unicodeSkip);
    } else if (word == "rquote") {
      Put(QChar(0x2019));
    } else if (word == "lquote") {
      Put(QChar(0x2018));
    } else if (word == "rdblquote") {
      Put(QChar(0x201D));
    } else if (word == "ldblquote") {
      Put(QChar(0x201C));
    } else if (word == "endash") {
      Put(QChar(0x2013));
    } else if (word == "emdash") {
      Put(QChar(0x2014));
    } else if (word == "bullet") {
      Put(QChar(0x2022));
    }
  }

  // Skips the characters that stand in for a \u character in readers without Unicode.
  void SkipReplacement(int count) {
    // Counts one fallback character per plain byte and one per \'hh, which moves 4 bytes, or fewer
    // at the end of the text. It stops early at a brace or any other control word so that group
    // structure is never consumed.
    for (int i = 0; i < count && pos_ < text_.size(); ++i) {
      const char c = text_[pos_];
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          pos_ += std::min<std::size_t>(4, text_.size() - pos_);
          continue;
        }
        return;
      }
      ++pos_;
    }
  }

  const std::string& text_;
  QTextDocument& document_;
  QTextCursor cursor_;
  QTextBlockFormat block_;
  std::vector<State> states_;
  // Text read but not yet inserted; Flush inserts it in one piece with a single format.
  QString pending_;
  std::size_t pos_ = 0;
};

}  // namespace

// Run clears the document first, so the result holds only this RTF.
void ReadRtf(const std::string& rtf, QTextDocument& document) { Reader(rtf, document).Run(); }

std::unique_ptr<QTextDocument> RtfToDocument(const std::string& rtf) {
  // The caller owns the new document, which has no Qt parent.
  auto document = std::make_unique<QTextDocument>();
  ReadRtf(rtf, *document);
  return document;
}

}  // namespace quillon
