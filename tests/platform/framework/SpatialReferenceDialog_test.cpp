// Tests of the coordinate-system search over PROJ's database, of the rules it matches by, and
// of the service's install point (scripted answers; a cancel with none installed).
#include "platform/framework/SpatialReferenceDialog.h"
#include "platform/framework/UiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

using platform::CoordinateSystemEntry;
using platform::SpatialReferenceKind;

// True if any entry matches both authority and code exactly, with case counted.
bool Has(const std::vector<CoordinateSystemEntry>& entries, const std::string& authority,
         const std::string& code) {
  return std::any_of(entries.begin(), entries.end(), [&](const CoordinateSystemEntry& e) {
    return e.authority == authority && e.code == code;
  });
}

std::string Lower(std::string text) {
  // Casting to unsigned char first keeps std::tolower defined for chars with negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(SpatialReferenceDialog, CatalogueHoldsGeographicAndProjectedSystemsOnly) {
  const auto& catalogue = platform::CoordinateSystemCatalogue();
  ASSERT_GT(catalogue.size(), 5000u);
  // The same reference is returned on each call, so the catalogue is built only once.
  EXPECT_EQ(&catalogue, &platform::CoordinateSystemCatalogue());  // read once
  for (const CoordinateSystemEntry& entry : catalogue)
    ASSERT_TRUE(entry.kind == SpatialReferenceKind::Geographic ||
                entry.kind == SpatialReferenceKind::Projected)
        << entry.authority << ":" << entry.code;
  // Geocentric and vertical systems are left out.
  EXPECT_FALSE(Has(catalogue, "EPSG", "4978"));
  EXPECT_FALSE(Has(catalogue, "EPSG", "5703"));
}

TEST(SpatialReferenceDialog, FindsByCodeExactly) {
  // The spaces around the code are trimmed; every result must have the code 4326, whichever
  // authority it comes from.
  const auto found = platform::SearchCoordinateSystems(" 4326 ");
  ASSERT_TRUE(Has(found, "EPSG", "4326"));
  for (const CoordinateSystemEntry& entry : found) {
    EXPECT_EQ(entry.code, "4326");
  }
  const auto wgs84 = *std::find_if(found.begin(), found.end(),
                                   [](const auto& e) { return e.authority == "EPSG"; });
  EXPECT_EQ(wgs84.name, "WGS 84");
  EXPECT_EQ(wgs84.kind, SpatialReferenceKind::Geographic);
  // SpatialReferenceOf yields an object whose name differs from the catalogue entry's name.
  EXPECT_EQ(platform::SpatialReferenceOf(wgs84)->Name(), "GCS_WGS_1984");

  // The "epsg:" prefix is matched without case and narrows the search to one authority, so one
  // entry is left.
  const auto qualified = platform::SearchCoordinateSystems("epsg:32633");
  ASSERT_EQ(qualified.size(), 1u);
  EXPECT_EQ(qualified[0].name, "WGS 84 / UTM zone 33N");
}

TEST(SpatialReferenceDialog, FindsByNameSubstringWithoutCase) {
  const auto found = platform::SearchCoordinateSystems("utm ZONE 33n");
  ASSERT_TRUE(Has(found, "EPSG", "32633"));  // WGS 84 / UTM zone 33N
  ASSERT_TRUE(Has(found, "EPSG", "25833"));  // ETRS89 / UTM zone 33N
  for (const CoordinateSystemEntry& entry : found) {
    // Each result's name, lower-cased, must hold the query, and all of them must be projected
    // systems.
    EXPECT_NE(Lower(entry.name).find("utm zone 33n"), std::string::npos) << entry.name;
    EXPECT_EQ(entry.kind, SpatialReferenceKind::Projected);
  }
  const auto utm =
      *std::find_if(found.begin(), found.end(), [](const auto& e) { return e.code == "32633"; });
  EXPECT_EQ(platform::SpatialReferenceOf(utm)->Name(), "WGS_1984_UTM_Zone_33N");
}

TEST(SpatialReferenceDialog, MatchingRules) {
  // A small fixed list lets the rules be checked with the overload that takes its own entries.
  const std::vector<CoordinateSystemEntry> entries = {
      {"EPSG", "4326", "WGS 84", SpatialReferenceKind::Geographic},
      {"EPSG", "43260", "Made-up 4326 system", SpatialReferenceKind::Projected},
      {"ESRI", "104905", "GCS_Mars_2000", SpatialReferenceKind::Geographic},
  };
  struct Case {
    const char* text;
    std::vector<std::string> codes;
  };
  // "4326" matches one entry by code and one by name. "432" matches no code, since codes are
  // compared whole, only the name holding it. "EPSG:104905" finds nothing, because that code
  // belongs to another authority. A query of only spaces returns every entry, in list order.
  const Case cases[] = {
      {"4326", {"4326", "43260"}},  // the code, and the name holding the digits
      {"432", {"43260"}},           // codes are matched whole: only the name holds "432"
      {"esri:104905", {"104905"}}, {"EPSG:104905", {}},
      {"mars", {"104905"}},        {"   ", {"4326", "43260", "104905"}},
      {"zzz no such system", {}},
  };
  for (const Case& c : cases) {
    // Labels any failure with the query that caused it.
    SCOPED_TRACE(c.text);
    std::vector<std::string> codes;
    for (const auto& entry : platform::SearchCoordinateSystems(entries, c.text))
      codes.push_back(entry.code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(SpatialReferenceDialog, NonsenseFindsNothing) {
  EXPECT_TRUE(platform::SearchCoordinateSystems("qwzx no such system").empty());
  // A long number that is no code and appears in no name finds nothing.
  EXPECT_TRUE(platform::SearchCoordinateSystems("999999999").empty());
}

TEST(SpatialReferenceDialog, ScriptedAnswersInOrderAndNoDialogCancels) {
  platform::UiServices services;
  // With no dialog installed, choosing returns nullptr, as a cancel does.
  EXPECT_EQ(services.ChooseSpatialReference("Output System"), nullptr);

  auto script = std::make_shared<platform::ScriptedSpatialReferenceDialog>();
  const auto utm = platform::SpatialReference::FromEpsg(32633);
  script->QueueAnswer(utm);
  // A queued nullptr answers as a cancel, just as the empty queue does for the third request.
  script->QueueAnswer(nullptr);
  services.SpatialReferenceDialog = script;
  const auto current = platform::SpatialReference::FromEpsg(4326);
  EXPECT_EQ(services.ChooseSpatialReference("First", current), utm);
  EXPECT_EQ(services.ChooseSpatialReference("Second"), nullptr);
  EXPECT_EQ(services.ChooseSpatialReference("Third"), nullptr);  // queue empty: cancel

  // All three requests are recorded. A request made without a current system records nullptr.
  ASSERT_EQ(script->Requests().size(), 3u);
  EXPECT_EQ(script->Requests()[0].title, "First");
  EXPECT_EQ(script->Requests()[0].current, current);
  EXPECT_EQ(script->Requests()[2].title, "Third");
  EXPECT_EQ(script->Requests()[2].current, nullptr);
}

}  // namespace
