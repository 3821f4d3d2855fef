/*
 * Keeps child controls placed as their container resizes. SetAnchors records, for each axis, a
 * control's start and size as fixed pixels, container fractions or distances from the far edge, as
 * its AnchorTypes selects. DoAnchors turns those records back into geometry against the
 * container's current size. AnchorObjectList holds one entry per control and filters a form's
 * events, so each resize of that form re-applies all entries. Anchors must be recorded at the
 * design size before the form is attached.
 */
#include "quillon/dialogs/Anchor.h"

#include <QEvent>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"

namespace quillon {
namespace {

// The start, size and container size of a control along one axis.
struct Axis {
  float start;
  float size;
  float container;
};

Axis ReadAxis(const QWidget& control, const QWidget& container, bool horizontal) {
  const QRect g = control.geometry();
  if (horizontal)
    return {static_cast<float>(g.x()), static_cast<float>(g.width()),
            static_cast<float>(container.width())};
  return {static_cast<float>(g.y()), static_cast<float>(g.height()),
          static_cast<float>(container.height())};
}

// Stores only what the kind needs. For enumStartEnd, start 5 and width 337 in 350 keep 13; at
// width 500 the width becomes 487 and the start stays 5. For enumSize, start 100 and width 40 in
// 400 keep centre 0.3 and half-width 20, so at 600 the start is 160 and the width stays 40.
void Record(AnchorTypes type, const Axis& a, Anchor& first, Anchor& second, Anchor& size) {
  first.AnchorType = type;
  const float c = a.container;
  switch (type) {
    case AnchorTypes::enumNone:
      // A zero container makes these quotients infinite or NaN; ToPixels later turns such values
      // into 0.
      first.Value = a.start / c;
      size.Value = a.size / c;
      break;
    case AnchorTypes::enumStart:
      first.Value = a.start;
      size.Value = a.size / c;
      break;
    case AnchorTypes::enumStartSize:
      first.Value = a.start;
      break;
    case AnchorTypes::enumStartEnd:
      first.Value = a.start;
      size.Value = c - a.size;
      break;
    case AnchorTypes::enumSize:
      first.Value = (a.start + a.size / 2.0f) / c;
      second.Value = a.size / 2.0f;
      break;
    case AnchorTypes::enumSizeEnd:
      // Keeps the distance from the far edge to the start: start 350 in 400 stores 50, so at 600
      // the start becomes 550 and the size is unchanged.
      first.Value = c - a.start;
      break;
    case AnchorTypes::enumEnd:
      first.Value = a.size / c;
      second.Value = c - a.size - a.start;
      size.Value = a.size / c;
      break;
  }
}

int ToPixels(float value) {
  if (!std::isfinite(value)) return 0;
  // Clamping before lround keeps the result inside int range.
  const double clamped = std::clamp(static_cast<double>(value), -1e9, 1e9);
  return static_cast<int>(std::lround(clamped));
}

// The new start and size along one axis; false when the kind is not one of the seven.
bool Apply(const Anchor& first, const Anchor& second, const Anchor& size, const Axis& a, int& start,
           int& extent) {
  const float c = a.container;
  float newStart = a.start;
  float newSize = a.size;
  switch (first.AnchorType) {
    case AnchorTypes::enumNone:
      newStart = first.Value * c;
      newSize = size.Value * c;
      break;
    case AnchorTypes::enumStart:
      newSize = size.Value * c;
      break;
    case AnchorTypes::enumStartSize:
      break;
    case AnchorTypes::enumStartEnd:
      newSize = c - size.Value;
      break;
    case AnchorTypes::enumSize:
      newStart = first.Value * c - second.Value;
      break;
    case AnchorTypes::enumSizeEnd:
      newStart = c - first.Value;
      break;
    case AnchorTypes::enumEnd:
      newStart = c - first.Value * c - second.Value;
      newSize = size.Value * c;
      break;
    // Any value outside the seven kinds leaves that axis untouched.
    default:
      return false;
  }
  start = ToPixels(newStart);
  // A negative size, for example a margin larger than a shrunken container, is floored at 0.
  extent = std::max(0, ToPixels(newSize));
  return true;
}

}  // namespace

void AnchorObject::SetAnchors(AnchorTypes xType, AnchorTypes yType) {
  QWidget* control = control_.data();
  // Raises when the control is gone; DoAnchors instead skips such entries quietly.
  platform::RequireObject(control, "AnchorObject.Control");
  QWidget* container = control->parentWidget();
  if (container == nullptr)
    platform::Raise(platform::ErrorNumber::Automation,
                    "The anchored control has no container to measure against.");
  Record(xType, ReadAxis(*control, *container, true), x_, x2_, xSize_);
  Record(yType, ReadAxis(*control, *container, false), y_, y2_, ySize_);
}

void AnchorObject::DoAnchors() {
  QWidget* control = control_.data();
  if (control == nullptr || control->parentWidget() == nullptr) return;
  const QWidget& container = *control->parentWidget();
  QRect g = control->geometry();
  int start = 0;
  int extent = 0;
  if (Apply(x_, x2_, xSize_, ReadAxis(*control, container, true), start, extent)) {
    g.moveLeft(start);
    g.setWidth(extent);
  }
  if (Apply(y_, y2_, ySize_, ReadAxis(*control, container, false), start, extent)) {
    g.moveTop(start);
    g.setHeight(extent);
  }
  // Geometry is set only on a change, which avoids extra move and resize events.
  if (g != control->geometry()) control->setGeometry(g);
}

AnchorObjectList::~AnchorObjectList() { SetForm(nullptr); }

void AnchorObjectList::SetForm(QWidget* form) {
  // Re-attaching the same form does nothing, so the filter is never installed twice.
  if (form_ == form) return;
  if (form_) form_->removeEventFilter(this);
  form_ = form;
  if (form_) form_->installEventFilter(this);
}

// IndexOf is one-based and returns 0 for absent, so an existing entry is reused and anchoring a
// control again overwrites its records.
AnchorObject& AnchorObjectList::Item(QWidget* control) {
  if (const std::int32_t index = IndexOf(control); index != 0)
    return *entries_[static_cast<std::size_t>(index - 1)];
  auto entry = std::make_unique<AnchorObject>();
  entry->SetControl(control);
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

std::int32_t AnchorObjectList::IndexOf(const QWidget* control) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->Control() == control) return static_cast<std::int32_t>(i + 1);
  return 0;
}

void AnchorObjectList::Remove(const QWidget* control) {
  const std::int32_t index = IndexOf(control);
  if (index == 0)
    platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                    "The control has no entry in the anchor list.");
  entries_.erase(entries_.begin() + (index - 1));
}

void AnchorObjectList::SetAnchors() {
  // Records every entry as enumNone on both axes, making each control scale in proportion to the
  // container.
  for (auto& entry : entries_) entry->SetAnchors(AnchorTypes::enumNone, AnchorTypes::enumNone);
}

void AnchorObjectList::DoAnchors() {
  for (auto& entry : entries_) entry->DoAnchors();
}

bool AnchorObjectList::eventFilter(QObject* watched, QEvent* event) {
  // Reacts only to the attached form's resizes and still passes the event on to the base filter.
  if (event->type() == QEvent::Resize && watched == form_.data()) DoAnchors();
  return QObject::eventFilter(watched, event);
}

}  // namespace quillon
