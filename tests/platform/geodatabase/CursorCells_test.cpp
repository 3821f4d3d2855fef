// Attribute updates of shapefile rows write only the cells they change: the bytes of each
// written cell as a dBASE writer formats them, a row whose values cannot all be stored left
// exactly as it was, and what was written seen by every later read, delete and insert.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"
#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/DbaseCells.h"

namespace {

using namespace quillon::test;
using CursorCells = GeodatabaseTest;

// The bytes of one cell: header and record lengths from the header, the cell's offset from the
// widths of the field descriptors before it.
std::string CellBytes(const std::string& dbf, int record, int field) {
  const std::string bytes = FileBytes(dbf);
  const auto u = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(i)));
  };
  const std::size_t header = u(8) | u(9) << 8, length = u(10) | u(11) << 8;
  std::size_t offset = 1;
  for (int i = 0; i < field; ++i) offset += u(32 + 32 * static_cast<std::size_t>(i) + 16);
  const std::size_t width = u(32 + 32 * static_cast<std::size_t>(field) + 16);
  return bytes.substr(header + static_cast<std::size_t>(record) * length + offset, width);
}

// NAME C(6), V N(12,3), W N(10,0), WHEN D; one square; texts in cp1252.
std::shared_ptr<platform::FeatureClass> WriteCells(const TempFolder& folder) {
  WriteOgrFixture({.path = folder / "cells.shp",
                   .layer = "cells",
                   .type = wkbPolygon,
                   .fields = {{.name = "NAME", .type = OFTString, .width = 6},
                              {.name = "V", .type = OFTReal, .width = 12, .precision = 3},
                              {.name = "W", .type = OFTInteger, .width = 10},
                              {.name = "WHEN", .type = OFTDate}},
                   .features = {{SquareWkt(0, 0, 1), {"a", "1", "2", "2020/01/02"}},
                                {SquareWkt(2, 0, 1), {"b", "3", "4", "2021/03/04"}}},
                   .options = {"ENCODING=CP1252"}});
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder.Path());
  return ws->OpenFeatureClass("cells");
}

TEST_F(CursorCells, WrittenCellsHoldTheDbaseTextOfTheirValue) {
  struct Case {
    const char* what;
    int field;  // 0-based among the attributes
    platform::Variant value;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a real with its decimals", 1, platform::Variant{5.5}, "       5.500"},
      {"a negative real rounded to the decimals", 1, platform::Variant{-0.0004}, "      -0.000"},
      {"a whole number", 2, platform::Variant{std::int32_t{12345}}, "     12345"},
      {"a null number", 1, platform::Variant{}, "************"},
      {"a text in the file's encoding", 0, platform::Variant{std::string("é€")}, "\xE9\x80    "},
      {"a date", 3, platform::Variant{platform::DateTime{2024, 2, 29, 0, 0, 0}}, "20240229"},
      {"a null date", 3, platform::Variant{}, "00000000"},
  };
  const std::string dbf = folder_ / "cells.dbf";
  auto fc = WriteCells(folder_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string other = CellBytes(dbf, 0, c.field == 0 ? 1 : 0);
    {
      auto cursor = fc->Update(nullptr, false);
      auto row = cursor->NextFeature();
      row->SetValue(2 + c.field, c.value);
      cursor->UpdateFeature(*row);
    }
    EXPECT_EQ(CellBytes(dbf, 0, c.field), c.bytes);
    EXPECT_EQ(CellBytes(dbf, 0, c.field == 0 ? 1 : 0), other);
  }
}

// Cells written together in one record: the bytes between them (a cell not written) stay as
// they were, and nothing outside the written cells changes.
TEST_F(CursorCells, CellsWrittenTogetherLeaveTheCellsBetweenThem) {
  const std::string dbf = folder_ / "cells.dbf";
  auto fc = WriteCells(folder_);
  struct Case {
    const char* what;
    std::vector<std::pair<int, platform::Variant>> values;  // field (0-based), value
  };
  const std::vector<Case> cases = {
      {"a gap between", {{0, platform::Variant{std::string("xy")}}, {2, platform::Variant{7}}}},
      {"next to each other", {{2, platform::Variant{9}}, {1, platform::Variant{2.25}}}},
      {"all but one", {{0, platform::Variant{std::string("q")}}, {1, platform::Variant{1.0}},
                       {3, platform::Variant{platform::DateTime{2000, 1, 1, 0, 0, 0}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected = FileBytes(dbf);
    {
      auto cursor = fc->Update(nullptr, false);
      cursor->NextFeature();
      auto row = cursor->NextFeature();  // the second record
      for (const auto& [field, value] : c.values) row->SetValue(2 + field, value);
      cursor->UpdateFeature(*row);
    }
    const std::string after = FileBytes(dbf);
    ASSERT_EQ(after.size(), expected.size());
    // Put the written cells' new bytes into the old file: the rest must be unchanged.
    const auto u = [&](std::size_t i) {
      return static_cast<std::size_t>(static_cast<unsigned char>(after.at(i)));
    };
    const std::size_t header = u(8) | u(9) << 8, length = u(10) | u(11) << 8;
    for (const auto& [field, value] : c.values) {
      std::size_t offset = 1;
      for (int i = 0; i < field; ++i) offset += u(32 + 32 * static_cast<std::size_t>(i) + 16);
      const std::string cell = CellBytes(dbf, 1, field);
      expected.replace(header + length + offset, cell.size(), cell);
    }
    EXPECT_EQ(after, expected);
  }
}

// The dBASE text of a real is printf's "%.*f" in the C locale, character for character:
// edge values, then values of every magnitude a cell can hold, at every precision.
TEST(DbaseNumbers, FixedTextIsPrintfText) {
  const auto check = [](double value, int decimals) {
    char ours[512], printed[512];
    const int length = platform::detail::FormatFixed(value, decimals, ours, sizeof ours);
    const int expected = std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
    ASSERT_EQ(length, expected) << value << " with " << decimals << " decimals";
    ASSERT_EQ(std::string(ours, static_cast<std::size_t>(length)), std::string(printed))
        << decimals << " decimals";
  };
  const double edges[] = {0.0,
                          -0.0,
                          0.5,
                          1.5,
                          2.5,
                          -2.5,
                          0.125,
                          0.0005,
                          -0.0004,
                          1e-300,
                          -1e-320,
                          std::numeric_limits<double>::denorm_min(),
                          0.1 + 0.2,
                          123456789012345678.0,
                          9007199254740993.0,
                          1e22,
                          1e23,
                          -1.7976931348623157e308,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::quiet_NaN()};
  for (const double value : edges)
    for (const int decimals : {0, 1, 2, 3, 6, 11, 15, 17, 20, 31})
      check(value, decimals);
  // Random bit patterns with exponents from 1e-30 to 1e30, and halves that round either way.
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 20000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-10, 10)(random);
    const int exponent = std::uniform_int_distribution<int>(-30, 30)(random);
    const int decimals = std::uniform_int_distribution<int>(0, 20)(random);
    check(std::ldexp(mantissa, exponent * 10 / 3), decimals);
    check(std::round(mantissa * 1000) / 1000 + 0.0005, 3);
  }
  // A number too long for the buffer is refused rather than cut.
  char small[8];
  EXPECT_EQ(platform::detail::FormatFixed(123456.25, 3, small, sizeof small), -1);
}

// A value the file's encoding cannot hold fails the row before anything of it is written: the
// number set on the same row is not stored either, and the next row is updated as usual.
TEST_F(CursorCells, ARowThatFailsKeepsItsOldBytes) {
  const std::string dbf = folder_ / "cells.dbf";
  auto fc = WriteCells(folder_);
  const std::string before = FileBytes(dbf);
  auto cursor = fc->Update(nullptr, false);
  auto row = cursor->NextFeature();
  row->SetValue(3, platform::Variant{9.0});
  row->SetValue(2, platform::Variant{std::string("日本")});
  try {
    cursor->UpdateFeature(*row);
    ADD_FAILURE() << "a text cp1252 cannot hold was stored";
  } catch (const platform::Error& error) {
    EXPECT_NE(error.Description().find("CP1252"), std::string::npos) << error.Description();
  }
  EXPECT_EQ(FileBytes(dbf), before);
  row = cursor->NextFeature();
  row->SetValue(3, platform::Variant{8.0});
  cursor->UpdateFeature(*row);
  cursor.reset();
  EXPECT_EQ(CellBytes(dbf, 0, 1), "       1.000");
  EXPECT_EQ(CellBytes(dbf, 1, 1), "       8.000");
}

// OGR's handle on the file does not see cells written beside it; reads by OID (while the
// cursor is open and after), new cursors, deletes and inserts in the same cursor all work on
// the stored values.
TEST_F(CursorCells, LaterReadsDeletesAndInsertsSeeTheWrittenCells) {
  auto fc = WriteCells(folder_);
  {
    auto cursor = fc->Update(nullptr, false);
    auto row = cursor->NextFeature();
    row->SetValue(3, platform::Variant{10.0});
    cursor->UpdateFeature(*row);
    EXPECT_EQ(fc->GetFeature(0)->Value(3), platform::Variant{10.0});
    row = cursor->NextFeature();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->OID(), 1);
    row->SetValue(3, platform::Variant{20.0});
    cursor->UpdateFeature(*row);
    cursor->DeleteRow();
    EXPECT_EQ(cursor->NextFeature(), nullptr);
  }
  {
    auto insert = fc->Insert(false);
    auto buffer = fc->CreateFeatureBuffer();
    buffer->SetShape(fc->GetFeature(0)->ShapeCopy());
    buffer->SetValue(3, platform::Variant{30.0});
    insert->InsertFeature(*buffer);
  }
  {
    auto cursor = fc->Update(nullptr, false);
    while (auto row = cursor->NextFeature()) {
      row->SetValue(4, platform::Variant{std::int32_t{7}});
      cursor->UpdateFeature(*row);
    }
  }
  const auto rows = ReadWithOgr(folder_ / "cells.shp", "");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].values.at("V"), "10.000");
  EXPECT_EQ(rows[0].values.at("NAME"), "a");
  EXPECT_EQ(rows[1].values.at("V"), "30.000");
  EXPECT_EQ(rows[0].values.at("W"), "7");
  EXPECT_EQ(rows[1].values.at("W"), "7");
  EXPECT_EQ(fc->FeatureCount(), 2);
}

}  // namespace
