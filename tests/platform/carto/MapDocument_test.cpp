// The map document: the focus map always first, which view is active, the table of contents'
// selected item and update count, the changed flag, and the extensions' stored values.
#include "platform/carto/MapDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A new document holds one map named "Layers" as its focus map. The data view is active, so the
// active view is that map's own view. The document is unchanged, has no path and has nothing
// selected.
TEST(MapDocument, NewDocumentHasOneFocusMapAndTheDataViewActive) {
  MapDocument document;
  ASSERT_EQ(document.MapCount(), 1);
  EXPECT_EQ(document.FocusMap()->Name(), "Layers");
  EXPECT_FALSE(document.IsLayoutViewActive());
  EXPECT_EQ(&document.ActiveView(), &document.FocusMap()->ActiveView());
  EXPECT_FALSE(document.IsChanged());
  EXPECT_TRUE(document.FilePath().empty());
  EXPECT_EQ(document.SelectedItem(), nullptr);
}

// SetFocusMap moves c to the front while the others keep their order, so a, b, c becomes c, a, b.
// The active view follows the new focus map.
TEST(MapDocument, SetFocusMapPutsItFirstAndTheOthersKeepTheirOrder) {
  MapDocument document;
  auto a = document.FocusMap();
  auto b = std::make_shared<Map>("B");
  auto c = std::make_shared<Map>("C");
  document.AddMap(b);
  document.AddMap(c);
  document.SetFocusMap(c);
  EXPECT_EQ(document.Maps(), (std::vector<MapPtr>{c, a, b}));
  EXPECT_EQ(document.FocusMap(), c);
  EXPECT_EQ(&document.ActiveView(), &c->ActiveView());
  // A map that is not in the document cannot become the focus map. Adding the same map twice is
  // refused, and index 3 is past the three maps.
  EXPECT_THROW(document.SetFocusMap(std::make_shared<Map>("stranger")), Error);
  EXPECT_THROW(document.AddMap(b), Error);
  EXPECT_THROW(document.Map(3), Error);

  // ReplaceMaps refuses an empty list and a list with a repeat. The count check shows that a
  // refused call leaves the maps as they were.
  EXPECT_THROW(document.ReplaceMaps({}), Error);
  EXPECT_THROW(document.ReplaceMaps({b, b}), Error);
  EXPECT_EQ(document.MapCount(), 3);  // unchanged after a refusal
}

// While the layout view is active, ActiveView is the page layout's view, which has no focus map.
// Switching back gives the focus map's view again.
TEST(MapDocument, ActiveViewIsTheLayoutsWhileTheLayoutViewIsActive) {
  MapDocument document;
  document.SetLayoutViewActive(true);
  ActiveView& view = document.ActiveView();
  EXPECT_EQ(&view, &document.PageLayout().ActiveView());
  EXPECT_EQ(view.FocusMap(), nullptr);
  EXPECT_EQ(view.PageLayout(), &document.PageLayout());
  document.SetLayoutViewActive(false);
  EXPECT_EQ(document.ActiveView().FocusMap(), document.FocusMap().get());
}

// Setting null clears the selected item. UpdateContents only counts its calls here, so two calls
// give 2. SetChanged with no argument sets the flag.
TEST(MapDocument, ContentsSelectionUpdatesAndChangedFlag) {
  MapDocument document;
  auto layer = std::make_shared<RasterLayer>("Relief", "", true);
  document.FocusMap()->AddLayer(layer);
  document.SetSelectedItem(layer);
  EXPECT_EQ(document.SelectedItem(), layer);
  document.SetSelectedItem(nullptr);
  EXPECT_EQ(document.SelectedItem(), nullptr);

  document.UpdateContents();
  document.UpdateContents();
  EXPECT_EQ(document.UpdateContentsCount(), 2);
  document.SetChanged();
  EXPECT_TRUE(document.IsChanged());
  document.SetChanged(false);
  EXPECT_FALSE(document.IsChanged());
}

// Values are stored per extension id, and ids are matched without regard to case. An empty array
// still counts as stored values.
TEST(MapDocument, ExtensionValuesAreKeptPerIdInOrder) {
  MapDocument document;
  EXPECT_EQ(document.ExtensionValues("Quillon.clsExtension").Count(), 0);
  VariantArray values;
  values.Add(3.0);
  values.Add(std::int32_t{7});
  values.Add(std::string("/home/user"));
  values.Add(true);
  document.SetExtensionValues("Quillon.clsExtension", values);
  document.SetExtensionValues("Other.Extension", VariantArray());

  const VariantArray read = document.ExtensionValues("quillon.CLSEXTENSION");
  ASSERT_EQ(read.Count(), 4);
  EXPECT_EQ(std::get<double>(read.Element(0)), 3.0);
  EXPECT_EQ(std::get<std::int32_t>(read.Element(1)), 7);
  EXPECT_EQ(std::get<std::string>(read.Element(2)), "/home/user");
  EXPECT_EQ(std::get<bool>(read.Element(3)), true);
  EXPECT_TRUE(document.HasExtensionValues("other.extension"));

  // Storing under a differently cased id replaces the four values with one. ExtensionIds keeps the
  // spelling and order in which each id was first stored.
  VariantArray replaced;
  replaced.Add(1.5);
  document.SetExtensionValues("QUILLON.clsExtension", replaced);
  EXPECT_EQ(document.ExtensionValues("Quillon.clsExtension").Count(), 1);
  EXPECT_EQ(document.ExtensionIds(),
            (std::vector<std::string>{"Quillon.clsExtension", "Other.Extension"}));
}

}  // namespace
