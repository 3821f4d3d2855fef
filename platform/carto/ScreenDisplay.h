// The display an active view is drawn on, as graphic elements measure themselves through it.
//
// A text element's size is not in map units: it is drawn at its font size in points on the
// screen (in a data view) or on the page (in the layout view), so the part of the map it covers
// depends on the view's scale. TextBounds gives the box its glyphs cover at the view's current
// scale, in the view's own units (map units in a data view, inches in the layout view), centred
// on the anchor as the text is drawn; an empty envelope for a text without a finite anchor
// point.
//
// The window that shows a view installs a display that measures with the fonts it draws in
// (ActiveView::SetScreenDisplay). A view that no window shows measures through
// EstimatedScreenDisplay: the view's extent fitted into a frame of 1024 x 768 pixels at 96 pixels
// per inch; a point of font size is 96 / 72 pixels in a data view and 1/72 inch in the layout
// view; a line of text is 1.15 em tall and each character (UTF-8 code point) 0.55 em wide, the
// widest line of a text broken by "\n" counting. A font size that is not finite or not
// positive counts as 10 points, the size a new text symbol has.
#pragma once

#include "platform/geometry/Geometry.h"

namespace platform {

class ActiveView;
class GraphicElement;

class ScreenDisplay {
 public:
  virtual ~ScreenDisplay() = default;
  virtual Envelope TextBounds(const GraphicElement& text) const = 0;
};

class EstimatedScreenDisplay : public ScreenDisplay {
 public:
  explicit EstimatedScreenDisplay(const ActiveView& view) : view_(&view) {}
  Envelope TextBounds(const GraphicElement& text) const override;

  static constexpr double kFrameWidth = 1024;  // pixels
  static constexpr double kFrameHeight = 768;  // pixels
  static constexpr double kPixelsPerInch = 96;

 private:
  const ActiveView* view_;
};

}  // namespace platform
