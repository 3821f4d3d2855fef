// New layers' symbols (see LayerSymbols.h).
#include "platform/carto/LayerSymbols.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/carto/Map.h"

namespace platform {

namespace {

constexpr Color kPalette[] = {{214, 96, 77, 255},   {120, 170, 110, 255}, {110, 150, 200, 255},
                              {190, 120, 170, 255}, {230, 190, 90, 255},  {100, 180, 180, 255},
                              {222, 200, 160, 255}, {150, 130, 200, 255}};
constexpr std::size_t kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

std::uint8_t Channel(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

// The n-th colour offered: the palette's, then hues in steps of 137.5 degrees at saturation
// 0.55 and three brightnesses in turn.
Color Candidate(std::size_t n) {
  if (n < kPaletteSize) return kPalette[n];
  const double hue = std::fmod(static_cast<double>(n) * 137.508, 360.0) / 60.0;
  const double value = 0.9 - 0.15 * static_cast<double>(n % 3);
  const double saturation = 0.55;
  const double chroma = value * saturation;
  const double x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  const double m = value - chroma;
  // Red, green and blue by the sixth of the hue circle the hue lies in.
  const double sectors[6][3] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                                {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
  const double* rgb = sectors[static_cast<int>(hue) % 6];
  return {Channel(rgb[0] + m), Channel(rgb[1] + m), Channel(rgb[2] + m), 255};
}

bool SameRgb(const Color& a, const Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void CollectShown(const std::vector<LayerPtr>& layers, std::vector<Color>& shown) {
  for (const LayerPtr& layer : layers) {
    if (!layer || !layer->Visible()) continue;
    if (auto group = std::dynamic_pointer_cast<GroupLayer>(layer)) {
      CollectShown(group->Layers(), shown);
    } else if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer);
               feature && feature->RendererSymbol()) {
      shown.push_back(feature->RendererSymbol()->color);
    }
  }
}

Symbol SymbolNotIn(const std::vector<Color>& shown) {
  Color colour = kPalette[0];
  // Among shown.size() + 1 different candidates one is free; rounding may make two alike, so
  // a few more are offered before the last one is taken whatever it is.
  for (std::size_t n = 0; n < shown.size() + kPaletteSize + 4096; ++n) {
    colour = Candidate(n);
    bool used = false;
    for (const Color& each : shown) used = used || SameRgb(each, colour);
    if (!used) break;
  }
  Symbol symbol;
  symbol.color = colour;
  symbol.outlineColor = {Channel(colour.red * 0.6 / 255), Channel(colour.green * 0.6 / 255),
                         Channel(colour.blue * 0.6 / 255), 255};
  symbol.lineWidth = 1;
  symbol.markerSize = 8;
  return symbol;
}

void Give(const LayerPtr& layer, std::vector<Color>& shown) {
  if (auto group = std::dynamic_pointer_cast<GroupLayer>(layer)) {
    for (const LayerPtr& member : group->Layers()) Give(member, shown);
  } else if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer);
             feature && !feature->RendererSymbol()) {
    feature->SetRendererSymbol(SymbolNotIn(shown));
    shown.push_back(feature->RendererSymbol()->color);
  }
}

std::vector<LayerPtr> TopLevel(const Map& map) {
  std::vector<LayerPtr> layers;
  for (std::int32_t i = 0; i < map.LayerCount(); ++i) layers.push_back(map.Layer(i));
  return layers;
}

}  // namespace

Symbol NewLayerSymbol(const Map& map) {
  std::vector<Color> shown;
  CollectShown(TopLevel(map), shown);
  return SymbolNotIn(shown);
}

void GiveLayerSymbols(const Map& map, const LayerPtr& layer) {
  std::vector<Color> shown;
  CollectShown(TopLevel(map), shown);
  Give(layer, shown);
}

}  // namespace platform
