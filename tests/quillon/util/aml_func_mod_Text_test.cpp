// Text, path and number routines of aml_func_mod.
#include <cmath>
#include <limits>

#include "DatasetsTestSupport.h"
#include "platform/geodatabase/Field.h"
#include "quillon/util/aml_func_mod.h"

namespace {

using namespace quillon::aml_func_mod;
using quillon::test::TempFolderTest;
using Tokens = std::vector<std::string>;

class AmlFuncModText : public TempFolderTest {};

// ParseString trims each token of blanks and replaces the list's old contents. A delimiter at the
// start gives an empty first token and two in a row give an empty one between them, but a single
// delimiter at the end adds nothing. Single quotes shield delimiters: quotes opening a token are
// dropped and quotes inside one become spaces, while a quote that is never closed, or that closes
// on the last character, stays as it is.
TEST_F(AmlFuncModText, ParseStringSplitsAtTheDelimiter) {
  struct Case {
    std::string text;
    char delimiter;
    Tokens expected;
  };
  const Case cases[] = {
      {"10.0.2414", '.', {"10", "0", "2414"}},
      {" a . b ", '.', {"a", "b"}},
      {"a..b", '.', {"a", "", "b"}},
      {".a", '.', {"", "a"}},
      {"a.", '.', {"a"}},
      {"a..", '.', {"a", ""}},
      {"'a.b'.c", '.', {"a.b", "c"}},
      {"ab'c.d'e.f", '.', {"ab c.d e", "f"}},
      {"10", '.', {"10"}},
      {"a.b.  ", '.', {"a", "b", ""}},  // blanks behind the last delimiter
      {"'a.b'", '.', {"'a.b'"}},        // the closing quote is the last character
      {"x.'y.z", '.', {"x", "'y.z"}},   // a quote never closed
      {"/data/roads.shp", '/', {"", "data", "roads.shp"}},
      {"a  b   c", ' ', {"a", "b", "c"}},  // a run of blanks separates like one
      {"\xC3\xA9t\xC3\xA9.hiver", '.', {"\xC3\xA9t\xC3\xA9", "hiver"}},
  };
  for (const Case& c : cases) {
    // The list starts filled so that the test shows old entries are dropped rather than added to.
    Tokens tokens{"stale", "entries"};
    ParseString(c.text, tokens, c.delimiter);
    EXPECT_EQ(tokens, c.expected) << "'" << c.text << "'";
  }
  EXPECT_TRUE(Reports().empty());
}

// A text that yields no token at all, even "..." made only of delimiters, leaves the list as it
// was.
TEST_F(AmlFuncModText, ParseStringLeavesTheListAloneWhenThereAreNoTokens) {
  for (const std::string text : {"", "...", " . . ", "   "}) {
    Tokens prepared{"kept"};
    ParseString(text, prepared, '.');
    EXPECT_EQ(prepared, Tokens{"kept"}) << "'" << text << "'";
    Tokens fresh;
    ParseString(text, fresh, '.');
    EXPECT_TRUE(fresh.empty());
  }
  EXPECT_TRUE(Reports().empty());
}

// Without a replacement every occurrence is deleted and the search goes on from where the match
// was, so aabb loses one ab and keeps the ab formed by the join. A replacement overwrites in place
// from the match, character for character, cut at the text's end: in a.b.c the first point takes
// XY over .b, giving aXY.c, and the second takes XY over .c, giving aXYXY.
TEST_F(AmlFuncModText, SubstDeletesOrOverwrites) {
  struct Case {
    std::string text, find;
    std::optional<std::string> replacement;
    std::string expected;
  };
  const Case cases[] = {
      {"a.b.c", ".", std::nullopt, "abc"},
      {"aabb", "ab", std::nullopt, "ab"},  // a joined occurrence before the position stays
      {"a.b.c", ".", "-", "a-b-c"},
      {"a.b.c", ".", "XY", "aXYXY"},  // each overwrite keeps the length
      {"ab.", ".", "XYZ", "abX"},     // cut at the text's end
      {"a..b", "..", "-", "a-.b"},    // a shorter one leaves the rest in place
      {"\xC3\xA9.\xC3\xA9", ".", "\xC3\xBC", "\xC3\xA9\xC3\xBC\xC3\xA9"},  // characters, not bytes
      {"\xC3\xA9.x", ".", "ab",
       "\xC3\xA9"
       "ab"},
      {"abc", "", std::nullopt, "abc"},  // an empty find changes nothing
      {"abc", "b", "", "abc"},           // nor does an empty replacement
      {"abc", "z", std::nullopt, "abc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Subst(c.text, c.find, c.replacement), c.expected) << c.text << " / " << c.find;
  EXPECT_TRUE(Reports().empty());
}

// Both match case exactly; when the text is not found both return empty, and an empty find gives
// the whole text after and nothing before.
TEST_F(AmlFuncModText, AfterAndBeforeTheFirstOccurrence) {
  struct Case {
    std::string text, find, after, before;
  };
  const Case cases[] = {
      {"roads.shp.xml", ".", "shp.xml", "roads"},
      {"roads.", ".", "", "roads"},
      {".shp", ".", "shp", ""},
      {"roads", ".", "", ""},
      {"Roads", "r", "", ""},  // exact match
      {"abc", "", "abc", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(After(c.text, c.find), c.after) << c.text;
    EXPECT_EQ(Before(c.text, c.find), c.before) << c.text;
  }
}

// The right characters are stripped from the end first and then the left ones from the start, each
// matched without regard to case and counted as whole characters; the text is changed in place and
// also returned.
TEST_F(AmlFuncModText, BasicTrimAvenueTrimsTheRightEndFirst) {
  struct Case {
    std::string text, left, right, expected;
  };
  const Case cases[] = {
      {"12.5000000000000", "", "0", "12.5"},
      {"3.0000000000000", "", "0", "3."},
      {"3.", "", ".", "3"},
      {"100", "", "0", "1"},      // it knows nothing of decimal points
      {"aXbA", "a", "a", "Xb"},   // letters match in either case
      {"0.500", "0", "0", ".5"},  // right first (0.5), then the left zero
      {"xxx", "x", "x", ""},
      {"\xC3\xA9"
       "a\xC3\xA9",
       "\xC3\xA9", "\xC3\xA9", "a"},
      {"", "a", "a", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(BasicTrimAvenue(text, c.left, c.right), c.expected) << c.text;
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(AmlFuncModText, InsertCommasGroupsTheIntegerPart) {
  struct Case {
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1000, "-1,000"},
      {-123, "-123"},
      {1234, "1,234"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {-1234567, "-1,234,567"},
      {1234.5678, "1,234.5678"},
      {0.5, "0.5"},
      {-0.0, "0"},
      {2147483647, "2,147,483,647"},
      {1e20, "100,000,000,000,000,000,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(InsertCommas(c.value), c.expected) << c.value;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AmlFuncModText, InsertCommasRefusesANumberThatIsNotFinite) {
  EXPECT_EQ(InsertCommas(std::numeric_limits<double>::quiet_NaN()), "");
  ExpectOneReport("InsertCommas aml_func_mod ");
}

// ClipExtension cuts from the last point of the last component only, ReturnDir keeps everything up
// to the last slash, and ReturnFilename gives the last component. A final slash is ignored, so
// /data/ has the directory / and the file name data, and blanks around the path are trimmed first.
TEST_F(AmlFuncModText, PathRoutinesSplitAtSlashAndDotsOfTheLastComponent) {
  struct Case {
    std::string path, clipped, dir, filename;
  };
  const Case cases[] = {
      {"/data/roads.shp", "/data/roads", "/data/", "roads.shp"},
      {"/data/", "/data/", "/", "data"},
      {"roads.shp", "roads", "roads.shp/", "roads.shp"},
      {"//server/share/f.shp", "//server/share/f", "//server/share/", "f.shp"},
      {"/data/roads.shp.xml", "/data/roads.shp", "/data/", "roads.shp.xml"},
      {" /data/roads.shp ", "/data/roads", "/data/", "roads.shp"},
      // Mended: a "." in a folder name is no extension.
      {"/maps1.2/roads", "/maps1.2/roads", "/maps1.2/", "roads"},
      {"/maps1.2/roads.shp", "/maps1.2/roads", "/maps1.2/", "roads.shp"},
      {"/a.b/roads.", "/a.b/roads", "/a.b/", "roads."},
      {"/data//roads", "/data//roads", "/data//", "roads"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipExtension(c.path), c.clipped) << c.path;
    EXPECT_EQ(ReturnDir(c.path), c.dir) << c.path;
    EXPECT_EQ(ReturnFilename(c.path), c.filename) << c.path;
  }
  // SetExtension swaps an existing extension or adds one, and a point in a folder name is not
  // taken as one.
  EXPECT_EQ(SetExtension("roads.shp", "dbf"), "roads.dbf");
  EXPECT_EQ(SetExtension("roads", "shp"), "roads.shp");
  EXPECT_EQ(SetExtension("/maps1.2/roads", "shp"), "/maps1.2/roads.shp");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AmlFuncModText, PathRoutinesReportAPathWithoutParts) {
  struct Case {
    std::string path;
    std::string (*routine)(const std::string&);
    std::string location;
  };
  const Case cases[] = {
      {"", ClipExtension, "ClipExtension aml_func_mod Line : "},
      {" . . ", ClipExtension, "ClipExtension aml_func_mod Line : "},
      {"/", ReturnDir, "ReturnDir aml_func_mod Line : "},
      {" // ", ReturnDir, "ReturnDir aml_func_mod Line : "},
      {"", ReturnFilename, "ReturnFilename aml_func_mod Line : "},
  };
  // Each path with no name part gives an empty text and exactly one report carrying the routine's
  // line label.
  for (const Case& c : cases) {
    dialog_->Clear();
    EXPECT_EQ(c.routine(c.path), "") << "'" << c.path << "'";
    ExpectOneReport(c.location);
  }
  // SetExtension goes on with the empty clip: one report, from ClipExtension.
  dialog_->Clear();
  EXPECT_EQ(SetExtension("", "shp"), ".shp");
  ExpectOneReport("ClipExtension aml_func_mod ");
}

// Among the type codes -1 to 12, only 0 to 3 count as numeric. For a Field, Double and
// SmallInteger count while OID does not, and a null pointer gives false with one report.
TEST_F(AmlFuncModText, FieldIsNumericForTheFourNumberTypes) {
  for (std::int32_t code = -1; code <= 12; ++code)
    EXPECT_EQ(FieldIsNumeric(code), code >= 0 && code <= 3) << code;
  const platform::Field area("Area", platform::FieldType::Double);
  const platform::Field oid("FID", platform::FieldType::OID);
  const platform::Field count("Count", platform::FieldType::SmallInteger);
  EXPECT_TRUE(FieldIsNumeric(&area));
  EXPECT_TRUE(FieldIsNumeric(&count));
  EXPECT_FALSE(FieldIsNumeric(&oid));
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(FieldIsNumeric(static_cast<const platform::Field*>(nullptr)));
  ExpectOneReport("FieldIsNumeric aml_func_mod Line : ");
}

// The counter starts at _2 and skips files and folders alike. An extension is seen only when the
// last point is among the last five characters: .txt qualifies, while .backup puts its point
// seventh from the end, so the _2 goes after the whole name.
TEST_F(AmlFuncModText, MakeUniqueFilenameNumbersTheFirstFreePath) {
  EXPECT_EQ(MakeUniqueFilename(Path("out/polys.txt")), Path("out/polys.txt"));  // nothing there
  MakeFile("out/polys.txt");
  EXPECT_EQ(MakeUniqueFilename(Path("out/polys.txt")), Path("out/polys_2.txt"));
  MakeFile("out/polys_2.txt");
  MakeFolder("out/polys_3.txt");  // a folder counts as taken
  EXPECT_EQ(MakeUniqueFilename(Path("out/polys.txt")), Path("out/polys_4.txt"));
  MakeFile("out/data.backup");  // the last "." is too far from the end
  EXPECT_EQ(MakeUniqueFilename(Path("out/data.backup")), Path("out/data.backup_2"));
  MakeFile("out/a.b/cd");  // mended: the "." among the last five is in a folder name
  EXPECT_EQ(MakeUniqueFilename(Path("out/a.b/cd")), Path("out/a.b/cd_2"));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
