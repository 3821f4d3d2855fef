// Extents and recorded refreshes of a data view or the layout view (see ActiveView.h).
#include "platform/carto/ActiveView.h"

#include <cmath>

#include "platform/carto/LayerExtent.h"
#include "platform/carto/Map.h"
#include "platform/carto/PageLayout.h"
#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

namespace {

// Shared by SetExtent and SetFullExtent. An empty envelope is refused first. Then each of the four
// bounds must be finite, so an infinite or NaN corner raises InvalidArgument with the caller's
// wording.
void RequireUsableExtent(const Envelope& extent, const char* what) {
  if (extent.IsEmpty())
    Raise(ErrorNumber::InvalidArgument, std::string("The ") + what + " is empty");
  for (double v : {extent.XMin(), extent.YMin(), extent.XMax(), extent.YMax()}) {
    if (!std::isfinite(v)) {
      Raise(ErrorNumber::InvalidArgument,
            std::string("The ") + what + " has a coordinate that is not a finite number");
    }
  }
}

}  // namespace

Envelope ExtentInMap(const Layer& layer, const SpatialReferencePtr& mapReference) {
  Envelope extent = layer.Extent();
  if (extent.IsEmpty()) return extent;
  const SpatialReferencePtr& layerReference = extent.SpatialReference();
  // The layer's extent is kept unprojected when either reference is missing or unknown, or when
  // both references are the same.
  if (!mapReference || mapReference->IsUnknown() || !layerReference ||
      layerReference->IsUnknown() || layerReference->IsSame(*mapReference)) {
    return extent;
  }
  // If projection fails, the result is an empty envelope, which FullExtent's union leaves out
  // instead of aborting the whole computation.
  try {
    Project(extent, mapReference);
    return extent;
  } catch (const Error&) {
    return Envelope();
  }
}

Envelope ActiveView::Extent() const { return extent_ ? *extent_ : FullExtent(); }

void ActiveView::SetExtent(const Envelope& extent) {
  RequireUsableExtent(extent, "extent of a view");
  extent_ = extent;
}

Envelope ActiveView::FullExtent() const {
  if (fullExtent_) return *fullExtent_;
  Envelope full;
  if (map_) {
    for (const auto& layer : map_->Layers(true)) {
      // Group layers themselves are skipped, because Layers(true) also yields their members and
      // adds those extents one by one. Invalid layers add nothing.
      if (dynamic_cast<const GroupLayer*>(layer.get()) || !layer->Valid()) continue;
      full.Union(ExtentInMap(*layer, map_->SpatialReference()));
    }
    full.Union(map_->GraphicsContainer().Bounds());
  } else if (layout_) {
    full.Union(layout_->GraphicsContainer().Bounds());
  }
  return full;
}

void ActiveView::SetFullExtent(const Envelope& extent) {
  // An empty envelope clears the fixed full extent rather than raising, so FullExtent goes back to
  // computing it on each call.
  if (extent.IsEmpty()) {
    fullExtent_.reset();
    return;
  }
  RequireUsableExtent(extent, "full extent of a view");
  fullExtent_ = extent;
}

void ActiveView::Refresh() {
  ++refreshCount_;
  if (listener_) listener_();
}

void ActiveView::PartialRefresh(std::int32_t phase, const void* data, const Envelope* envelope) {
  PartialRefreshRecord record;
  record.phase = phase;
  record.data = data;
  // A null envelope leaves the record's envelope unset, which stands for the whole view.
  if (envelope) record.envelope = *envelope;
  partialRefreshes_.push_back(std::move(record));
  if (listener_) listener_();
}

void ActiveView::ClearRefreshRecords() {
  refreshCount_ = 0;
  partialRefreshes_.clear();
}

}  // namespace platform
