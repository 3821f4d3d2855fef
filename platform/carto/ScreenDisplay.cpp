// The display estimate of a view that no window shows (see ScreenDisplay.h).
#include "platform/carto/ScreenDisplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/carto/ActiveView.h"
#include "platform/carto/Graphics.h"
#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

namespace platform {

namespace {

constexpr double kLineHeightEm = 1.15;
constexpr double kCharacterWidthEm = 0.55;
constexpr double kDefaultFontSize = 10;  // points

}  // namespace

Envelope EstimatedScreenDisplay::TextBounds(const GraphicElement& text) const {
  const auto anchor = std::dynamic_pointer_cast<const Point>(text.Geometry());
  if (!anchor || anchor->IsEmpty() || !std::isfinite(anchor->X()) || !std::isfinite(anchor->Y()))
    return Envelope();
  const double fontSize = std::isfinite(text.Symbol().fontSize) && text.Symbol().fontSize > 0
                              ? text.Symbol().fontSize
                              : kDefaultFontSize;
  // One point of font size in the view's units.
  double unitsPerPoint = 1.0 / 72.0;  // the layout view: inches of the page
  if (view_->PageLayout() == nullptr) {
    Envelope extent;
    try {
      extent = view_->Extent();
    } catch (const Error&) {
    }
    const double unitsPerPixel =
        extent.IsEmpty() ? 0
                         : std::max(extent.Width() / kFrameWidth, extent.Height() / kFrameHeight);
    if (!std::isfinite(unitsPerPixel) || !(unitsPerPixel > 0)) {
      return Envelope(anchor->X(), anchor->Y(), anchor->X(), anchor->Y());
    }
    unitsPerPoint = unitsPerPixel * kPixelsPerInch / 72.0;
  }
  // The number of lines and the code points of the widest.
  std::size_t lines = 0, widest = 0;
  const std::string_view characters = text.Text();
  for (std::size_t start = 0; start <= characters.size(); ++lines) {
    const std::size_t end = std::min(characters.find('\n', start), characters.size());
    widest = std::max(widest, CodePointCount(characters.substr(start, end - start)));
    start = end + 1;
  }
  const double em = fontSize * unitsPerPoint;
  const double halfWidth = 0.5 * kCharacterWidthEm * em * static_cast<double>(widest);
  const double halfHeight = 0.5 * kLineHeightEm * em * static_cast<double>(lines);
  return Envelope(anchor->X() - halfWidth, anchor->Y() - halfHeight, anchor->X() + halfWidth,
                  anchor->Y() + halfHeight);
}

}  // namespace platform
