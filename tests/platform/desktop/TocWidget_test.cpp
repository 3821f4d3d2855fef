// The table of contents: it mirrors the document (maps, group layers with their members in map
// order, invalid layers marked, feature layers with their symbol's swatch), its check boxes show
// and hide layers, its current item is the document's selected item, and it takes no changes while
// a job runs.
#include "platform/desktop/TocWidget.h"

#include <gtest/gtest.h>

#include "platform/desktop/DesktopTestSupport.h"

namespace {

using platform::TocWidget;

class TocWidgetTest : public ::testing::Test, quillon::test::QtReady {
 protected:
  void SetUp() override {
    missing_ = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{data_.folder / "nowhere", platform::WorkspaceType::Shapefile, "roads"},
        "Roads");
    data_.group->Add(missing_);
    data_.document->AddMap(std::make_shared<platform::Map>("Inset"));
    toc_.SetDocument(data_.document);
  }

  quillon::test::DesktopData data_;
  platform::FeatureLayerPtr missing_;
  TocWidget toc_;
};

TEST_F(TocWidgetTest, ReflectsTheDocument) {
  ASSERT_EQ(toc_.topLevelItemCount(), 2);
  QTreeWidgetItem* map = toc_.topLevelItem(0);
  EXPECT_EQ(map->text(0), "Layers");
  EXPECT_TRUE(map->font(0).bold());  // the focus map
  EXPECT_FALSE(toc_.topLevelItem(1)->font(0).bold());
  ASSERT_EQ(map->childCount(), 3);
  EXPECT_EQ(map->child(0)->text(0), "Spots");
  EXPECT_EQ(map->child(1)->text(0), "Group");
  EXPECT_EQ(map->child(2)->text(0), "Squares");
  QTreeWidgetItem* group = map->child(1);
  ASSERT_EQ(group->childCount(), 2);
  EXPECT_EQ(group->child(0)->text(0), "Blocks");
  EXPECT_EQ(toc_.EntryOf(group)->layer, data_.group);

  QTreeWidgetItem* invalid = group->child(1);
  EXPECT_EQ(invalid->text(0), "Roads (data source not found)");
  EXPECT_FALSE(invalid->icon(0).isNull());
  EXPECT_EQ(invalid->foreground(0).color(), QColor(190, 0, 0));
  EXPECT_EQ(toc_.ItemFor(missing_.get()), invalid);
}

// A feature layer's swatch is drawn in its symbol's colour: the fill of a polygon layer, the
// marker of a point layer.
TEST_F(TocWidgetTest, FeatureLayersShowTheirSymbolAsASwatch) {
  for (const auto& layer : {data_.squares, data_.spots, data_.blocks}) {
    SCOPED_TRACE(layer->Name());
    ASSERT_TRUE(layer->RendererSymbol().has_value());
    const QTreeWidgetItem* item = toc_.ItemFor(layer.get());
    ASSERT_NE(item, nullptr);
    const QImage swatch =
        item->icon(0).pixmap(TocWidget::kSwatchSize, TocWidget::kSwatchSize).toImage();
    const platform::Color colour = layer->RendererSymbol()->color;
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2),
              QColor(colour.red, colour.green, colour.blue));
  }
}

TEST_F(TocWidgetTest, CheckBoxesToggleVisibility) {
  int heard = 0;
  toc_.SetVisibilityListener([&] { ++heard; });
  QTreeWidgetItem* squares = toc_.ItemFor(data_.squares.get());
  ASSERT_NE(squares, nullptr);
  EXPECT_EQ(squares->checkState(0), Qt::Checked);
  squares->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(data_.squares->Visible());
  EXPECT_TRUE(data_.document->IsChanged());
  EXPECT_EQ(heard, 1);
  squares->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(data_.squares->Visible());

  // A hidden layer is shown unchecked after a rebuild.
  data_.spots->SetVisible(false);
  toc_.Rebuild();
  EXPECT_EQ(toc_.ItemFor(data_.spots.get())->checkState(0), Qt::Unchecked);

  // While a job runs the box goes back and the layer keeps its visibility.
  toc_.SetEnabledForChanges(false);
  toc_.ItemFor(data_.squares.get())->setCheckState(0, Qt::Unchecked);
  EXPECT_TRUE(data_.squares->Visible());
  EXPECT_EQ(toc_.ItemFor(data_.squares.get())->checkState(0), Qt::Checked);
  EXPECT_EQ(heard, 2);
}

TEST_F(TocWidgetTest, TheCurrentItemIsTheDocumentsSelectedItem) {
  toc_.setCurrentItem(toc_.ItemFor(data_.blocks.get()));
  EXPECT_EQ(data_.document->SelectedItem(), data_.blocks);
  toc_.setCurrentItem(toc_.ItemFor(data_.group.get()));
  EXPECT_EQ(data_.document->SelectedItem(), data_.group);
  toc_.setCurrentItem(toc_.topLevelItem(0));  // a map is no layer
  EXPECT_EQ(data_.document->SelectedItem(), nullptr);

  // The selected item survives a rebuild.
  data_.document->SetSelectedItem(data_.spots);
  toc_.Rebuild();
  EXPECT_EQ(toc_.currentItem(), toc_.ItemFor(data_.spots.get()));
}

TEST_F(TocWidgetTest, OpensTheAttributeTableOfValidFeatureLayersOnly) {
  std::vector<std::pair<platform::TablePtr, platform::FeatureLayerPtr>> opened;
  toc_.SetOpenTableHandler([&](platform::TablePtr table, platform::FeatureLayerPtr layer) {
    opened.emplace_back(table, layer);
  });
  toc_.OpenAttributeTable(toc_.ItemFor(data_.squares.get()));
  toc_.OpenAttributeTable(toc_.ItemFor(missing_.get()));
  toc_.OpenAttributeTable(toc_.ItemFor(data_.group.get()));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, data_.squares->FeatureClass());
  EXPECT_EQ(opened[0].second, data_.squares);
}

}  // namespace
