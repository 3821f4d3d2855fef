// Unique and valid names of MyGeneralOperations.
#include "quillon/util/MyGeneralOperations_Names.h"

#include "DatasetsTestSupport.h"
#include "platform/geodatabase/Field.h"

namespace {

using namespace quillon::MyGeneralOperations;
using quillon::test::TempFolderTest;

// Every test here works in the temporary folder of TempFolderTest: Path, MakeFile and MakeFolder
// place entries under it, and each test ends by expecting Reports() to be empty.
class MyGeneralOperationsNames : public TempFolderTest {};

TEST_F(MyGeneralOperationsNames, UniquePathsNumberTheFirstFreeCandidate) {
  // Both routines are run through one function pointer, so they must share a signature and pass
  // the same expectations on the same folder layout.
  for (auto* unique : {&MakeUniqueShapeFilename, &MakeUniquedBASEName}) {
    // The folder is wiped at the start of each pass; without this, the files made while testing
    // the first routine would push up the numbers expected for the second.
    std::filesystem::remove_all(Path("out"));
    EXPECT_EQ(unique(Path("out/Roads.shp")), Path("out/Roads.shp"));  // nothing there
    MakeFile("out/Roads.shp");
    // Numbering starts at _2 and goes before the extension: with Roads.shp taken the result is
    // Roads_2.shp, and with Roads_2.shp taken as well it is Roads_3.shp.
    EXPECT_EQ(unique(Path("out/Roads.shp")), Path("out/Roads_2.shp"));
    MakeFile("out/Roads_2.shp");
    EXPECT_EQ(unique(Path("out/Roads.shp")), Path("out/Roads_3.shp"));
    // Only the named file is tested: a Roads_3.dbf does not take Roads_3.shp.
    MakeFile("out/Roads_3.dbf");
    EXPECT_EQ(unique(Path("out/Roads.shp")), Path("out/Roads_3.shp"));
    // No extension: the whole path is the base.
    MakeFile("out/my.data/roads");
    EXPECT_EQ(unique(Path("out/my.data/roads")), Path("out/my.data/roads_2"));
    // Mended: a "." among the last five characters but in a folder name is no extension.
    MakeFile("out/a.b/cd");
    EXPECT_EQ(unique(Path("out/a.b/cd")), Path("out/a.b/cd_2"));
    // A folder of that name counts as taken.
    MakeFolder("out/Tables.dbf");
    EXPECT_EQ(unique(Path("out/Tables.dbf")), Path("out/Tables_2.dbf"));
  }
  EXPECT_TRUE(Reports().empty());
}

// ReturnDBASEFieldName edits its argument in place and returns the same text. Trace of "1st
// Street": the space becomes "_" and the leading digit gets a "z" in front, giving the eleven
// characters z1st_Street, and the cut to ten leaves z1st_Stree. An empty name becomes zField, and
// a leading "_" also earns the "z".
TEST_F(MyGeneralOperationsNames, ReturnDBASEFieldNameCleansAndCuts) {
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {"", "zField"},
      {"1st Street", "z1st_Stree"},
      {"Population", "Population"},
      {"LongFieldName12", "LongFieldN"},
      {"my field!", "my_field_"},
      {"_x", "z_x"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr__e"},  // one "_" per character, not per byte
      {"\xC3\xA9t\xC3\xA9", "z_t_"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(ReturnDBASEFieldName(name), c.expected) << c.name;
    EXPECT_EQ(name, c.expected);
  }
  EXPECT_TRUE(Reports().empty());
}

// Taken names are matched without regard to case, and a clash is settled by cutting the name so
// that a counter from 1 upward still fits in ten characters: Population against POPULATION becomes
// Populatio1, and ABCDEFGHIJ with 1 to 9 used keeps only eight letters for the counter 10.
TEST_F(MyGeneralOperationsNames, ReturnDBASEFieldNameAvoidsTakenNames) {
  struct Case {
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
  };
  const Case cases[] = {
      {"Population", {"POPULATION"}, "Populatio1"},
      {"Area", {"Area", "Area1"}, "Area2"},
      {"Area", {"Perimeter"}, "Area"},
      {"Area", {}, "Area"},
      {"ABCDEFGHIJ",
       {"abcdefghij", "ABCDEFGHI1", "ABCDEFGHI2", "ABCDEFGHI3", "ABCDEFGHI4", "ABCDEFGHI5",
        "ABCDEFGHI6", "ABCDEFGHI7", "ABCDEFGHI8", "ABCDEFGHI9"},
       "ABCDEFGH10"},  // two digits take two characters
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(ReturnDBASEFieldName(name, c.taken), c.expected) << c.name;
    EXPECT_EQ(name, c.expected);
  }
  EXPECT_TRUE(Reports().empty());
}

// Each entry of the VariantArray is compared as text: the bool true clashes with True, giving
// True1, and the number 1 leaves the name 1 alone only because cleaning has already turned it into
// z1.
TEST_F(MyGeneralOperationsNames, ReturnDBASEFieldNameReadsAVariantArrayAsTexts) {
  platform::VariantArray taken;
  taken.Add(std::string("Code"));
  taken.Add(std::int32_t{1});
  taken.Add(std::string("Code1"));
  taken.Add(platform::Variant{});
  taken.Add(true);
  std::string name = "Code";
  EXPECT_EQ(ReturnDBASEFieldName(name, taken), "Code2");
  name = "True";
  EXPECT_EQ(ReturnDBASEFieldName(name, taken), "True1");
  name = "1";  // "z1" after cleaning
  EXPECT_EQ(ReturnDBASEFieldName(name, taken), "z1");
  EXPECT_TRUE(Reports().empty());
}

// The names of a Fields collection count as taken too: Shape_Length is cut to Shape_Leng, which
// clashes with SHAPE_LENG and becomes Shape_Len1, and fid clashes with FID.
TEST_F(MyGeneralOperationsNames, ReturnDBASEFieldNameAvoidsTheNamesOfAFieldsCollection) {
  platform::Fields fields;
  fields.AddField(platform::Field("FID", platform::FieldType::OID));
  fields.AddField(platform::Field("Shape", platform::FieldType::Geometry));
  fields.AddField(platform::Field("SHAPE_LENG", platform::FieldType::Double));
  std::string name = "Shape_Length";
  EXPECT_EQ(ReturnDBASEFieldName(name, fields), "Shape_Len1");
  name = "fid";
  EXPECT_EQ(ReturnDBASEFieldName(name, fields), "fid1");
  EXPECT_EQ(name, "fid1");
  EXPECT_TRUE(Reports().empty());
}

// Each flag adds dots, backslashes or spaces to the characters turned into "_", and letterFirst
// puts "z" before a text that does not open with a letter, so an empty text gives "z". There is no
// ten-character cut here, and a two-byte character such as é still becomes one "_".
TEST_F(MyGeneralOperationsNames, ReplaceBadCharsKeepsTheLength) {
  struct Case {
    std::string text;
    bool dots, backslashes, spaces, letterFirst;
    std::string expected;
  };
  const Case cases[] = {
      {"", true, true, true, true, "z"},
      {"my.out file-2", true, true, true, true, "my_out_file_2"},
      {"2020_roads", true, true, true, true, "z2020_roads"},
      {"2020_roads", true, true, true, false, "2020_roads"},
      {"my.out file", false, true, false, true, "my.out file"},
      {"a\\b.c d", false, false, false, false, "a\\b.c d"},
      {"a\\b.c d", true, true, true, false, "a_b_c_d"},
      {"R\xC3\xA9seau", true, true, true, true, "R_seau"},
      {"_private", true, true, true, true, "z_private"},
      {"A_very_long_output_name_with_no_limit_at_all", true, true, true, true,
       "A_very_long_output_name_with_no_limit_at_all"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceBadChars(c.text, c.dots, c.backslashes, c.spaces, c.letterFirst), c.expected)
        << c.text;
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
