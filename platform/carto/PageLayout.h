// The page layout: its own graphics container (layout graphics and frames) and its active
// view (the layout view).
#pragma once

#include "platform/carto/ActiveView.h"
#include "platform/carto/Graphics.h"

namespace platform {

class PageLayout {
 public:
  PageLayout() : view_(*this) {}
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  platform::GraphicsContainer& GraphicsContainer() { return graphics_; }
  const platform::GraphicsContainer& GraphicsContainer() const { return graphics_; }
  platform::ActiveView& ActiveView() { return view_; }
  const platform::ActiveView& ActiveView() const { return view_; }

 private:
  platform::GraphicsContainer graphics_;
  platform::ActiveView view_;
};

}  // namespace platform
