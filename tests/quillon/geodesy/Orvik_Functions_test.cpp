// The spheroid catalogue: the host lists over PROJ's database, and the custom file.
#include "quillon/geodesy/Orvik_Functions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/RecordingReports.h"
#include "support/TempFolder.h"
#include "support/ThreadCpuTime.h"

namespace {

using namespace quillon::Orvik_Functions;
using ::testing::HasSubstr;

// Host codes of the earth list in catalogue order. Tests index this array by list position, so
// each entry must stay at the position of its record; it holds 56 codes, the earth list's count.
constexpr std::int32_t kEarthCodes[] = {
    7001,   7002, 7041, 7003, 7004,   7005,   7006,   7007,   7008, 7009,   7034,   7013,
    7010,   7011, 7012, 7014, 7042,   7015,   7044,   7016,   7045, 7018,   7031,   7036,
    7019,   7020, 7021, 7022, 7023,   7024,   7025,   7032,   7033, 7027,   7035,   7028,
    7029,   7026, 7043, 7030, 107001, 107002, 107003, 107004, 7053, 107006, 107007, 107008,
    107036, 7052, 7051, 7054, 7055,   7057,   7058,   107037};

// A fixture with a fresh temporary folder as the library folder.
class OrvikFunctions : public quillon::test::RecordingReportsTest {
 protected:
  // Written in binary mode so the line endings a test gives reach the file unchanged. The
  // temporary stream is closed at the end of the statement, before GetSpheroids reads the file.
  void WriteSpheroidsFile(const std::string& content) const {
    std::ofstream(folder_ + "/spheroids.dat", std::ios::binary) << content;
  }
  // Puts both semi-axes in one vector, so a record's axes compare in a single EXPECT_EQ.
  static std::vector<double> Axes(const SpheroidRecord& record) {
    return {record.semiMajorAxis, record.semiMinorAxis};
  }

  // Declared before folder_, which is initialised from it. Members are built in declaration order,
  // so swapping the two would call Path on a folder not yet built.
  quillon::test::TempFolder temp_;
  const std::string folder_ = temp_.Path();
};

TEST_F(OrvikFunctions, EveryListedCodeResolvesInTheHostsDatabase) {
  // Codes the EPSG authority does not have (any more) come from the ESRI authority.
  const std::set<std::int32_t> esriEarthCodes = {7023,   7026,   107001, 107002, 107003, 107004,
                                                 107006, 107007, 107008, 107036, 107037};
  for (std::int32_t code : kEarthCodes) {
    const auto spheroid = platform::SpatialReference::SpheroidFromCode(code);
    ASSERT_TRUE(spheroid.has_value()) << code;
    EXPECT_EQ(spheroid->authority, esriEarthCodes.contains(code) ? "ESRI" : "EPSG") << code;
    EXPECT_GT(spheroid->semiMajorAxis, 6.3e6) << code;
    EXPECT_LE(spheroid->semiMinorAxis, spheroid->semiMajorAxis) << code;
  }
  // The planetary list's codes run unbroken from 107900 to 107970, 71 codes, all under the ESRI
  // authority.
  for (std::int32_t code = 107900; code <= 107970; ++code) {
    const auto spheroid = platform::SpatialReference::SpheroidFromCode(code);
    ASSERT_TRUE(spheroid.has_value()) << code;
    EXPECT_EQ(spheroid->authority, "ESRI") << code;
  }
}

TEST_F(OrvikFunctions, WithoutTheFileTheCatalogueHoldsTheTwoHostLists) {
  // The fixture's folder is fresh and empty, so no custom file is read and both custom members
  // stay empty optionals.
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(catalog->custom.has_value());
  EXPECT_FALSE(catalog->customKeys.has_value());

  // 71 planetary and 56 earth entries, each with a key list in the same order as the collection's
  // own keys.
  ASSERT_EQ(catalog->planetary.Count(), 71);
  ASSERT_EQ(catalog->planetaryKeys.size(), 71u);
  EXPECT_EQ(catalog->planetaryKeys.front(), "Mercury");
  EXPECT_EQ(catalog->planetaryKeys[3], "The Moon");
  EXPECT_EQ(catalog->planetaryKeys[6], "Mars - Deimos");
  EXPECT_EQ(catalog->planetaryKeys.back(), "Pluto - Charon");
  EXPECT_EQ(catalog->planetary.Keys(), catalog->planetaryKeys);

  ASSERT_EQ(catalog->earth.Count(), 56);
  ASSERT_EQ(catalog->earthKeys.size(), 56u);
  EXPECT_THAT(
      std::vector<std::string>(catalog->earthKeys.begin(), catalog->earthKeys.begin() + 3),
      ::testing::ElementsAre("Airy 1830", "Airy modified", "Average Terrestrial System 1977"));
  EXPECT_EQ(catalog->earthKeys[52], "Clarke 1880 (Intl Foot)");
  EXPECT_EQ(catalog->earthKeys[55], "Major auxiliary sphere based upon WGS 1984");
  EXPECT_EQ(catalog->earthKeys[23], "GRS 1967 = International 1967");
  EXPECT_EQ(catalog->earth.Keys(), catalog->earthKeys);

  // Each record: key, the host's semi-axes, the identifier, the host's spheroid, in list order.
  for (std::int32_t i = 0; i < catalog->earth.Count(); ++i) {
    // Record i came from code kEarthCodes[i]. Its semi-major axis is the host spheroid's own
    // value, and its text is the identifier from the host list's line.
    const SpheroidRecord& record = catalog->earth.ItemAt(i);
    EXPECT_EQ(record.key, catalog->earthKeys[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(record.hostSpheroid.has_value());
    EXPECT_EQ(record.hostSpheroid->code, kEarthCodes[i]);
    EXPECT_EQ(record.semiMajorAxis, record.hostSpheroid->semiMajorAxis);
    EXPECT_THAT(record.text, ::testing::StartsWith("esriSRSpheroid_"));
  }
  // Planetary codes are consecutive, so record i's code is 107900 + i.
  for (std::int32_t i = 0; i < catalog->planetary.Count(); ++i)
    EXPECT_EQ(catalog->planetary.ItemAt(i).hostSpheroid->code, 107900 + i);
}

TEST_F(OrvikFunctions, HostRecordsCarryTheDatabasesSemiAxesInMetres) {
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  struct Case {
    const platform::KeyedCollection<SpheroidRecord>* list;
    std::string key, identifier;
    double a, b, tolerance;
  };
  // b = a(1 − f), with f given as its reciprocal: 6378137 × (1 − 1/298.257223563) ≈ 6356752.314 m.
  const double wgs84B = 6378137.0 * (1 - 1 / 298.257223563);
  // The lower-case "wgs 1984" finds the same record, so Find ignores case. Spheres use tolerance 0
  // and must give the exact radius for both axes. The Clarke axes are converted at 0.3048 m per
  // foot.
  const Case cases[] = {
      {&catalog->earth, "WGS 1984", "esriSRSpheroid_WGS1984", 6378137.0, wgs84B, 1e-6},
      {&catalog->earth, "wgs 1984", "esriSRSpheroid_WGS1984", 6378137.0, wgs84B, 1e-6},
      {&catalog->earth, "Authalic sphere", "esriSRSpheroid_Sphere", 6371000.0, 6371000.0, 0},
      // Defined in international feet: 20926202 ft and 20854895 ft.
      {&catalog->earth, "Clarke 1880 (Intl Foot)", "esriSRSpheroid_Clarke1880_IntlFt",
       20926202 * 0.3048, 20854895 * 0.3048, 1e-6},
      {&catalog->earth, "International 1967", "esriSRSpheroid_International1967", 6378160.0,
       6378160.0 * (1 - 1 / 298.25), 1e-6},
      {&catalog->planetary, "Mars 2000", "esriSRSpheroid_Mars2000", 3396190.0,
       3396190.0 * (1 - 1 / 169.894447223612), 1e-6},
      {&catalog->planetary, "The Moon", "esriSRSpheroid_TheMoon", 1737400.0, 1737400.0, 0},
      {&catalog->planetary, "Mars - Deimos", "esriSRSpheroid_MarsDeimos", 6200.0, 6200.0, 0},
  };
  for (const Case& c : cases) {
    const SpheroidRecord* record = c.list->Find(c.key);
    ASSERT_NE(record, nullptr) << c.key;
    EXPECT_EQ(record->text, c.identifier);
    EXPECT_NEAR(record->semiMajorAxis, c.a, c.tolerance) << c.key;
    EXPECT_NEAR(record->semiMinorAxis, c.b, c.tolerance) << c.key;
  }
}

TEST_F(OrvikFunctions, TheHostListTextsHaveTheirFixedLines) {
  const std::string planets = ESRIPlanetString();
  const std::string earth = ESRICommonEarthString();
  for (const std::string line : {"esriSRSpheroid_Mercury 107900 Mercury. \r\n",
                                 "esriSRSpheroid_TheMoon 107903 The Moon. \r\n",
                                 "esriSRSpheroid_MarsDeimos 107906 Mars - Deimos. \r\n",
                                 "esriSRSpheroid_Venus1985 107901 Venus 1985. \r\n"})
    EXPECT_THAT(planets, HasSubstr(line));
  // rfind from position 0 can only match at the start, so this checks that the planet text begins
  // with the Mercury line.
  EXPECT_EQ(planets.rfind("esriSRSpheroid_Mercury 107900 Mercury. \r\n", 0), 0u);
  EXPECT_THAT(planets,
              ::testing::EndsWith("esriSRSpheroid_PlutoCharon 107970 Pluto - Charon. \r\n"));
  for (const std::string line :
       {"esriSRSpheroid_Airy1830 7001 Airy 1830. \r\n",
        "esriSRSpheroid_ModifiedAiry 7002 Airy modified. \r\n",
        "esriSRSpheroid_NWL9D 7025 Transit precise ephemeris. \r\n",
        "esriSRSpheroid_GRS1967 7036 GRS 1967 = International 1967. \r\n",
        "esriSRSpheroid_WGS1984 7030 WGS 1984. \r\n",
        "esriSRSpheroid_Clarke1880_IntlFt 7055 Clarke 1880 (Intl Foot) \r\n"})
    EXPECT_THAT(earth, HasSubstr(line));
  EXPECT_THAT(earth, ::testing::EndsWith(
                         "esriSRSpheroid_MajorAuxiliarySphere_WGS1984 107037 Major auxiliary "
                         "sphere based upon WGS 1984.\r\n"));
  // Counts CR LF pairs, stepping past both characters of each. The counts 71 and 56 equal the list
  // sizes, one line per record.
  const auto lineCount = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++count;
    return count;
  };
  EXPECT_EQ(lineCount(planets), 71u);
  EXPECT_EQ(lineCount(earth), 56u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OrvikFunctions, CustomKeysAreMadeUniqueWithoutRegardToCase) {
  WriteSpheroidsFile(
      "WGS 1984,6378137,6356752.314245,first\r\n"
      "WGS 1984,6378137,6356752.314245,second\r\n"
      "wgs 1984,6378137,6356752.314245,third\r\n");
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(catalog->customKeys.has_value());
  // Keys clash without regard to case. The second "WGS 1984" becomes "WGS 1984 (2)" and the
  // lower-case third becomes "wgs 1984 (3)"; each keeps its own spelling and takes the next number
  // for that name.
  EXPECT_EQ(*catalog->customKeys,
            (std::vector<std::string>{"WGS 1984", "WGS 1984 (2)", "wgs 1984 (3)"}));
  ASSERT_TRUE(catalog->custom.has_value());
  EXPECT_EQ(catalog->custom->Keys(), *catalog->customKeys);
  // Item also ignores case: "wgs 1984 (2)" reaches the record stored as "WGS 1984 (2)".
  EXPECT_EQ(catalog->custom->Item("wgs 1984 (2)").text, "second");
  // Custom records have no host spheroid behind them.
  EXPECT_FALSE(catalog->custom->Item("WGS 1984").hostSpheroid.has_value());
  EXPECT_EQ(catalog->planetary.Count(), 71);  // the host lists are built as usual
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OrvikFunctions, ANumberedNameAlreadyInTheListIsPassedOver) {
  // Trace: the literal "A (2)" is kept, and "a" is free. The next "A" clashes with "a", finds (2)
  // taken and becomes "A (3)". The literal "a (3)" then clashes and becomes "a (3) (2)". The third
  // "A" passes over (2) and (3) to "A (4)". "A (2)" again becomes "A (2) (2)". Finally "a (2)"
  // clashes, finds "a (2) (2)" taken and becomes "a (2) (3)".
  WriteSpheroidsFile(
      "A (2),2,1,literal\r\n"
      "a,2,1,first\r\n"
      "A,2,1,second\r\n"
      "a (3),2,1,literal too\r\n"
      "A,2,1,third\r\n"
      "A (2),2,1,again\r\n"
      "a (2),2,1,and again\r\n");
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(catalog->customKeys.has_value());
  EXPECT_EQ(*catalog->customKeys, (std::vector<std::string>{"A (2)", "a", "A (3)", "a (3) (2)",
                                                            "A (4)", "A (2) (2)", "a (2) (3)"}));
}

TEST_F(OrvikFunctions, ManyEqualNamesAreNumberedQuickly) {
  constexpr int kCount = 20000;
  std::string content;
  // Names alternate between two spellings of one name, so every line after the first clashes. The
  // last, index 19999, is odd, so it keeps the lower-case spelling with number 20000.
  for (int i = 0; i < kCount; ++i) content += i % 2 ? "wgs 1984,2,1,x\n" : "WGS 1984,2,1,x\n";
  WriteSpheroidsFile(content);
  const double start = quillon::test::ThreadCpuSeconds();
  const auto catalog = GetSpheroids(folder_);
  const double seconds = quillon::test::ThreadCpuSeconds() - start;
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(catalog->customKeys.has_value());
  const auto& keys = *catalog->customKeys;
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(keys[0], "WGS 1984");
  EXPECT_EQ(keys[1], "wgs 1984 (2)");
  EXPECT_EQ(keys[2], "WGS 1984 (3)");
  EXPECT_EQ(keys[kCount - 1], "wgs 1984 (20000)");
  // Numbering by rescanning took some 14 s here; one pass takes a few hundredths.
  EXPECT_LT(seconds, 1.0);
}

// Only lines with exactly four comma-separated fields, a non-empty name and two decimal numbers
// are taken. The name is kept as written, blanks and all, while blanks around the numbers are
// allowed.
TEST_F(OrvikFunctions, CustomLinesOfTheWrongFormAreSkipped) {
  WriteSpheroidsFile(
      "Name,Major,Minor,Notes\r\n"  // column titles: the axes are words
      "\r\n"                        // empty line
      "Three,1,2\r\n"               // three fields
      "Five,1,2,notes,\r\n"         // five fields (a comma at the end)
      "Word,6378137,polar,x\r\n"    // the semi-minor field is a word
      "Grouped,6,378,137,1,x\r\n"   // grouping commas make more fields
      "Hex,0x10,1,x\r\n"
      "Infinite,inf,1,x\r\n"
      ",1,1,no name\r\n"   // an empty name
      "Trailing,2,1,\r\n"  // three fields and a comma: four, the last empty
      "  Padded , 6378137.0 , 6356752.3 ,free text, with blanks \r\n"  // five fields: skipped
      " Blanks,  6378137.0  , 6356752.3e0 ,free text\r\n"
      "Exp,+6.378137E6,6.3567523e+6,x");  // the last line needs no end mark
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(catalog->customKeys.has_value());
  EXPECT_EQ(*catalog->customKeys, (std::vector<std::string>{"Trailing", " Blanks", "Exp"}));
  const auto& custom = *catalog->custom;
  // An empty fourth field gives an empty text.
  EXPECT_EQ(custom.Item("Trailing").text, "");
  EXPECT_EQ(Axes(custom.Item(" Blanks")), (std::vector<double>{6378137.0, 6356752.3}));
  EXPECT_EQ(custom.Item(" Blanks").text, "free text");
  EXPECT_EQ(Axes(custom.Item("Exp")), (std::vector<double>{6378137.0, 6356752.3}));
  EXPECT_TRUE(catalog->leftOutLines.empty());  // lines of the wrong form are not named
  EXPECT_TRUE(Reports().empty());
}

// A line whose axes make no spheroid (an axis not above 0, the polar axis longer than the
// equatorial one) is left out of the list and named with its line number; a sphere is taken.
TEST_F(OrvikFunctions, CustomLinesWithoutASoundSpheroidAreLeftOutAndNamed) {
  // Only the first failing check is named: Zero reports its semi-major axis 0 and not its minor
  // -5, and Negative reports its semi-major axis alone. Line numbers count every line, including
  // one ended by LF alone. Ball, with equal axes, is taken.
  WriteSpheroidsFile(
      "Zero,0,-5,x\r\n"
      "Tall,5,3376200,x\n"
      "Earth,6378137,6356752.3,x\r\n"
      "Ball,1000,1000,x\r\n"
      "Negative,-6378137,-6378137,x\r\n"
      "Fat,6378137,6400000,x");
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(catalog->customKeys.has_value());
  EXPECT_EQ(*catalog->customKeys, (std::vector<std::string>{"Earth", "Ball"}));
  EXPECT_EQ(
      catalog->leftOutLines,
      (std::vector<std::string>{
          "line 1 (Zero): The semi-major axis must be a finite number greater than 0: 0",
          "line 2 (Tall): The semi-minor axis (3376200) is larger than the semi-major axis (5)",
          "line 5 (Negative): The semi-major axis must be a finite number greater than 0: "
          "-6378137",
          "line 6 (Fat): The semi-minor axis (6400000) is larger than the semi-major axis "
          "(6378137)"}));
  EXPECT_TRUE(Reports().empty());

  // Only unsound lines: no custom list, and the lines are still named.
  WriteSpheroidsFile("Fat,1,2,x\r\n");
  // The file is rewritten before this call, and the result reflects the new content, so the file
  // is read again on each call.
  const auto none = GetSpheroids(folder_);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->customKeys.has_value());
  EXPECT_EQ(none->leftOutLines.size(), 1u);
}

TEST_F(OrvikFunctions, CustomLinesEndAtCrCrLfOrLf) {
  // Lone CR, CR LF and LF each end a line, in any mix. "\n\r\n" and "\r\r" leave an empty line
  // between, which is skipped, and the last line needs no end.
  for (const std::string content :
       {"A,2,1,a\rB,4,3,b\rC,6,5,c", "A,2,1,a\r\nB,4,3,b\r\nC,6,5,c\r\n",
        "A,2,1,a\nB,4,3,b\nC,6,5,c\n", "A,2,1,a\r\nB,4,3,b\nC,6,5,c\r",
        "A,2,1,a\n\r\nB,4,3,b\r\rC,6,5,c"}) {
    WriteSpheroidsFile(content);
    const auto catalog = GetSpheroids(folder_);
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(catalog->customKeys.has_value());
    EXPECT_EQ(*catalog->customKeys, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(catalog->custom->Item("C").text, "c");
  }
}

TEST_F(OrvikFunctions, AFileWithoutTakenLinesGivesNoCustomList) {
  // Only a column-title line, which is skipped, so nothing is taken and the custom list stays
  // absent rather than empty.
  WriteSpheroidsFile("Name,Major,Minor,Notes\r\n");
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  EXPECT_FALSE(catalog->custom.has_value());
  EXPECT_FALSE(catalog->customKeys.has_value());
}

TEST_F(OrvikFunctions, ABinaryFileIsReportedAndGivesNoCatalogue) {
  // The length 13 keeps the NUL byte and the bytes after it; without it the literal would end at
  // the NUL.
  WriteSpheroidsFile(std::string("A,1,2,a\r\n\0\x01\x02\xFF", 13));
  // A file that is not text fails the whole call, not just the custom list. The single report
  // carries a tab, the function and module names, and the file's path.
  EXPECT_EQ(GetSpheroids(folder_), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tGetSpheroids Orvik_Functions "));
  EXPECT_THAT(Reports()[0], HasSubstr("is not a text file"));
  EXPECT_THAT(Reports()[0], HasSubstr(folder_ + "/spheroids.dat"));
}

TEST_F(OrvikFunctions, AnUnreadableFileIsReportedAndGivesNoCatalogue) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  WriteSpheroidsFile("A,1,2,a\r\n");
  // Removing every permission bit makes opening fail for any user but the superuser.
  std::filesystem::permissions(folder_ + "/spheroids.dat", std::filesystem::perms::none);
  EXPECT_EQ(GetSpheroids(folder_), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tGetSpheroids Orvik_Functions "));
  EXPECT_THAT(Reports()[0], HasSubstr("cannot open the custom spheroid file"));
}

TEST_F(OrvikFunctions, AFolderNamedLikeTheFileCountsAsMissing) {
  // A folder at the file's path is taken as no file: the catalogue comes back without a custom
  // list and without a report.
  std::filesystem::create_directory(folder_ + "/spheroids.dat");
  const auto catalog = GetSpheroids(folder_);
  ASSERT_NE(catalog, nullptr);
  EXPECT_FALSE(catalog->custom.has_value());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OrvikFunctions, TheFileLiesInTheLibraryFolder) {
  // The file name is joined to the folder with exactly one "/", whether or not the folder already
  // ends in one, "/" itself included.
  EXPECT_EQ(CustomSpheroidFilePath("/"), "/spheroids.dat");
  EXPECT_EQ(CustomSpheroidFilePath("/opt/quillon"), "/opt/quillon/spheroids.dat");
  EXPECT_EQ(CustomSpheroidFilePath("/opt/quillon/"), "/opt/quillon/spheroids.dat");
  // The folder given is used, with or without its final "/".
  WriteSpheroidsFile("A,2,1,a\r\n");
  const auto catalog = GetSpheroids(folder_ + "/");
  ASSERT_NE(catalog, nullptr);
  EXPECT_TRUE(catalog->custom.has_value());
}

TEST_F(OrvikFunctions, ASpheroidTheHostCannotCreateIsLeftOut) {
  int calls = 0;
  // Replaces the host lookup. It counts its calls, gives no spheroid for 107903, throws for 7030,
  // and otherwise builds axes of 2 × code and 1 × code.
  const SpheroidFactory factory = [&](std::int32_t code) -> std::optional<platform::Spheroid> {
    ++calls;
    if (code == 107903) return std::nullopt;                       // The Moon
    if (code == 7030) throw platform::Error(440, "host failure");  // WGS 1984
    return platform::Spheroid{"TEST", code, "test", 2.0 * code, 1.0 * code};
  };
  const auto catalog = GetSpheroids(folder_, factory);
  ASSERT_NE(catalog, nullptr);
  // Each code of both host lists is asked for once, 71 + 56 = 127 calls, even after a failure.
  EXPECT_EQ(calls, 71 + 56);
  // A missing spheroid and a thrown error both leave out only that record, with no report. Later
  // keys move up by one, so Venus 2000 stays at index 2 and Mars 1979 now sits at 3.
  EXPECT_EQ(catalog->planetary.Count(), 70);
  EXPECT_EQ(catalog->planetaryKeys.size(), 70u);
  EXPECT_FALSE(catalog->planetary.Contains("The Moon"));
  EXPECT_EQ(catalog->planetaryKeys[2], "Venus 2000");
  EXPECT_EQ(catalog->planetaryKeys[3], "Mars 1979");
  EXPECT_EQ(catalog->earth.Count(), 55);
  EXPECT_FALSE(catalog->earth.Contains("WGS 1984"));
  // Mercury has code 107900, so the factory gives 215800 and 107900.
  EXPECT_EQ(Axes(catalog->planetary.Item("Mercury")), (std::vector<double>{215800.0, 107900.0}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OrvikFunctions, CreateSpheroidFromCodeNeverReports) {
  const SpheroidFactory host = HostSpheroidFactory();
  // The code arrives as text and is parsed before the factory is asked.
  const auto wgs84 = CreateSpheroidFromCode(host, "7030");
  ASSERT_TRUE(wgs84.has_value());
  EXPECT_EQ(wgs84->semiMajorAxis, 6378137.0);
  EXPECT_TRUE(CreateSpheroidFromCode(host, " 107905 ").has_value());
  // Blanks round the digits are allowed. An empty text, words, a decimal point, a value beyond
  // std::int32_t, 999, a minus sign or hex notation each give no spheroid.
  for (const std::string code : {"", "abc", "7030.5", "99999999999", "999", "-7030", "0x1B5E"})
    EXPECT_FALSE(CreateSpheroidFromCode(host, code).has_value()) << code;
  // An empty factory also gives no spheroid, and no exception escapes.
  EXPECT_FALSE(CreateSpheroidFromCode(SpheroidFactory(), "7030").has_value());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
