// Row values: reading each kind, the host's coercions, and "a value written is a value
// stored": dBASE widths and decimals, text lengths, ranges, NaN; non-editable fields.
#include "platform/geodatabase/Row.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"

namespace {

using namespace quillon::test;
using platform::Variant;
using Row = GeodatabaseTest;

std::vector<platform::Field> Attributes() {
  return {
      MakeField("Area", FieldType::Double, 16, 8),   MakeField("Lat", FieldType::Double, 16, 12),
      MakeField("Count", FieldType::Integer),        MakeField("Small", FieldType::SmallInteger),
      MakeField("Name", FieldType::String, 0, 0, 5), MakeField("Day", FieldType::Date)};
}

std::shared_ptr<platform::FeatureClass> MakeClass(const TempFolder& folder, WorkspaceType type) {
  auto fields = MakeClassFields(GeometryType::Point, nullptr, Attributes(),
                                type == WorkspaceType::Shapefile ? "" : "OBJECTID");
  if (type == WorkspaceType::Shapefile)
    return WorkspaceFactory::ForType(type)
        ->OpenFromFile(folder.Path())
        ->CreateFeatureClass("pts", fields, 1, "Shape");
  return WorkspaceFactory::ForType(type)
      ->Create(folder.Path(), "data")
      ->CreateFeatureClass("pts", fields, 1, "Shape");
}

struct Refusal {
  const char* field;
  Variant value;
  const char* expected;
  bool shapefileOnly;
};

TEST_F(Row, ValuesTheFieldCannotHoldAreRefusedBeforeAnythingIsWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Refusal> cases = {
      // Width 25 with 8 decimals holds 15 integer digits with the sign.
      {"Area", Variant{1e16}, "does not fit", true},
      {"Area", Variant{-1e15}, "does not fit", true},
      {"Lat", Variant{-1e15}, "does not fit", true},
      {"Area", Variant{std::nan("")}, "finite numbers only", true},
      {"Area", Variant{inf}, "finite numbers only", true},
      {"Name", Variant{std::string("abcdef")}, "longer than the 5 characters", false},
      {"Small", Variant{40000}, "Overflow", false},
      {"Count", Variant{3e9}, "Overflow", false},
      {"Count", Variant{std::string("12x")}, "is not a number", false},
      {"Day", Variant{1.5}, "only dates", false},
  };
  for (WorkspaceType type : {WorkspaceType::Shapefile, WorkspaceType::FileGeodatabase}) {
    TempFolder folder;
    auto fc = MakeClass(folder, type);
    auto buffer = fc->CreateFeatureBuffer();
    for (const auto& c : cases) {
      if (c.shapefileOnly && type != WorkspaceType::Shapefile) continue;
      try {
        buffer->SetValue(fc->FindField(c.field), c.value);
        ADD_FAILURE() << c.field << " accepted a value it cannot hold (workspace "
                      << static_cast<int>(type) << ")";
      } catch (const platform::Error& e) {
        EXPECT_NE(e.Description().find(c.expected), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find(std::string("'") + c.field + "'"), std::string::npos)
            << e.Description();
      }
    }
    EXPECT_EQ(fc->FeatureCount(), 0);
  }
}

// A whole-number dBASE field of an existing shapefile holds as many characters as its width,
// the minus sign included: N(4,0) holds -999 to 9999.
TEST_F(Row, WholeNumbersFitTheirFieldWidthWithTheSign) {
  WriteOgrFixture({.path = folder_ / "codes.shp",
                   .layer = "codes",
                   .type = wkbPoint,
                   .fields = {{.name = "CODE", .type = OFTInteger, .width = 4}}});
  auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("codes");
  const std::int32_t code = fc->FindField("CODE");
  auto buffer = fc->CreateFeatureBuffer();
  struct Case {
    Variant value;
    bool fits;
  };
  const Case cases[] = {{Variant{0}, true},       {Variant{9999}, true},   {Variant{-999}, true},
                        {Variant{9999.4}, true},  {Variant{10000}, false}, {Variant{-1000}, false},
                        {Variant{-999.6}, false}, {Variant{-32768}, false}};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE("case " + std::to_string(k));
    if (c.fits) {
      EXPECT_NO_THROW(buffer->SetValue(code, c.value));
    } else {
      try {
        buffer->SetValue(code, c.value);
        ADD_FAILURE() << "accepted";
      } catch (const platform::Error& e) {
        EXPECT_NE(e.Description().find("does not fit field 'CODE'"), std::string::npos)
            << e.Description();
        EXPECT_NE(e.Description().find("(width 4)"), std::string::npos) << e.Description();
      }
    }
  }
}

TEST_F(Row, EveryValueThatFitsIsStoredAsWritten) {
  for (WorkspaceType type : {WorkspaceType::Shapefile, WorkspaceType::FileGeodatabase}) {
    TempFolder folder;
    auto fc = MakeClass(folder, type);
    struct Value {
      const char* field;
      Variant written;
      Variant read;
    };
    const std::vector<Value> values = {
        {"Area", Variant{999999999999999.5}, Variant{999999999999999.5}},
        {"Area", Variant{-99999999999999.25}, Variant{-99999999999999.25}},
        {"Area", Variant{0.12345678}, Variant{0.12345678}},
        {"Lat", Variant{-179.123456789012}, Variant{-179.123456789012}},
        {"Count", Variant{std::numeric_limits<std::int32_t>::min()},
         Variant{std::numeric_limits<std::int32_t>::min()}},
        {"Count", Variant{2.5}, Variant{2}},    // half to even
        {"Count", Variant{true}, Variant{-1}},  // True is -1
        {"Count", Variant{std::string(" 42 ")}, Variant{42}},
        {"Small", Variant{-32768}, Variant{-32768}},
        {"Name", Variant{12.5}, Variant{std::string("12.5")}},
        {"Name", Variant{std::string("\xC3\xA9t\xC3\xA9")},
         Variant{std::string("\xC3\xA9t\xC3\xA9")}},
        {"Day", Variant{platform::DateTime{2024, 2, 29, 0, 0, 0}},
         Variant{platform::DateTime{2024, 2, 29, 0, 0, 0}}},
        {"Area", Variant{}, Variant{}},
    };
    {
      auto cursor = fc->Insert(true);
      auto buffer = fc->CreateFeatureBuffer();
      buffer->SetShape(std::make_shared<platform::Point>(1, 1));
      for (const auto& v : values) {
        buffer->SetValue(fc->FindField(v.field), v.written);
        cursor->InsertFeature(*buffer);
        buffer->SetValue(fc->FindField(v.field), Variant{});
      }
    }
    auto cursor = fc->Search(nullptr, false);
    for (const auto& v : values) {
      auto row = cursor->NextRow();
      ASSERT_TRUE(row);
      EXPECT_EQ(row->Value(fc->FindField(v.field)), v.read)
          << v.field << " in workspace " << static_cast<int>(type);
      EXPECT_EQ(std::get<std::int32_t>(row->Value(0)), row->OID());
      EXPECT_TRUE(std::holds_alternative<std::monostate>(row->Value(1)));  // the shape field
    }
  }
}

TEST_F(Row, FieldsThatAreNotEditableRefuseValues) {
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  auto fc = gdb->CreateFeatureClass("Parcels", MakeClassFields(GeometryType::Polygon, nullptr, {}),
                                    1, "Shape");
  auto buffer = fc->CreateFeatureBuffer();
  for (const char* name : {"OBJECTID", "Shape", "Shape_Area", "Shape_Length"}) {
    try {
      buffer->SetValue(fc->FindField(name), Variant{1.0});
      ADD_FAILURE() << name << " took a value";
    } catch (const platform::Error& e) {
      EXPECT_NE(e.Description().find("is not editable"), std::string::npos) << e.Description();
    }
  }
  EXPECT_THROW(buffer->SetValue(99, Variant{1.0}), platform::Error);
  EXPECT_THROW(buffer->SetShape(std::make_shared<platform::Point>(1, 1)), platform::Error);
  EXPECT_EQ(buffer->OID(), -1);
}

}  // namespace
