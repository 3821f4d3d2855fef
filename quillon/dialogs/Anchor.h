// Control anchoring: keeps a resizable dialog's controls in place when the dialog is resized.
//
// For each anchored control an AnchorObject records, once (SetAnchors), how the control's
// start and size along each axis relate to its container (the control's parent widget), and
// re-applies that relation on demand (DoAnchors). On the X axis the start is the left edge,
// the size the width and the container's size its width; on the Y axis the top, the height
// and the container's height. The far margin is the distance from the control's far edge
// (right or bottom) to the container's far edge.
//
//   kind            position                                  size
//   enumNone        start stays a fraction of the container   proportional
//   enumStart       fixed                                     proportional
//   enumStartSize   fixed                                     fixed
//   enumStartEnd    fixed                                     stretches, far margin stays
//   enumSize        centre stays a fraction of the container  fixed
//   enumSizeEnd     moves, far margin stays                   fixed
//   enumEnd         moves, far margin stays                   proportional
//
// Positions are rounded to whole pixels (halves away from zero) and a size that would come out
// negative (a dialog made smaller than a control's margins) is placed as 0.
//
// An AnchorObjectList keeps the anchored controls of one dialog in the order they were added
// (Item finds a control by identity or appends it). Once its Form is set, every resize of that
// widget re-applies all entries in list order (the list watches the form's QEvent::Resize
// through an event filter); before that, resizes do nothing. The list does not own the form
// or the controls.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillon {

enum class AnchorTypes : std::int32_t {
  enumNone = 0,
  enumStart = 1,
  enumStartSize = 2,
  enumStartEnd = 3,
  enumSize = 4,
  enumSizeEnd = 5,
  enumEnd = 6,
};

// One recorded quantity. MinValue and MaxValue are kept but not consulted by the anchoring.
struct Anchor {
  AnchorTypes AnchorType = AnchorTypes::enumNone;
  std::int32_t MinValue = -2147483647;
  std::int32_t MaxValue = 2147483647;
  float Value = 0.0f;
};

class AnchorObject {
 public:
  QWidget* Control() const { return control_.data(); }
  void SetControl(QWidget* control) { control_ = control; }
  const Anchor& X() const { return x_; }
  const Anchor& Y() const { return y_; }
  const Anchor& X2() const { return x2_; }
  const Anchor& Y2() const { return y2_; }

  // Records the control's present relation to its container. With C the container's size, P
  // the start and S the size, it records (as 32-bit floats, in pixels or as fractions of C):
  // enumNone P/C and S/C; enumStart P and S/C; enumStartSize P; enumStartEnd P and C-S;
  // enumSize (P+S/2)/C and S/2; enumSizeEnd C-P; enumEnd S/C, C-S-P and S/C. The first number
  // goes to X (Y), the second to X2 (Y2), the size part to a private size anchor. Any other
  // kind is stored and records nothing, and DoAnchors then leaves that axis alone. Raises for a
  // missing control or container.
  void SetAnchors(AnchorTypes xType, AnchorTypes yType);
  // Re-applies the recorded relation: start, then size, from C read afresh. A control that has
  // been destroyed, or has no container, is skipped; never fails.
  void DoAnchors();

 private:
  QPointer<QWidget> control_;
  Anchor x_, y_, x2_, y2_, xSize_, ySize_;
};

class AnchorObjectList : public QObject {
 public:
  AnchorObjectList() = default;
  ~AnchorObjectList() override;

  QWidget* Form() const { return form_.data(); }
  // Follows the resizes of form from now on (nullptr: stops following).
  void SetForm(QWidget* form);

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // The entry of control, appended when absent.
  AnchorObject& Item(QWidget* control);
  // 1-based position of control's entry; 0 when it has none.
  std::int32_t IndexOf(const QWidget* control) const;
  // Removes control's entry; raises when it has none.
  void Remove(const QWidget* control);
  // Re-records every entry as enumNone on both axes, in list order.
  void SetAnchors();
  // Re-applies every entry, in list order.
  void DoAnchors();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  std::vector<std::unique_ptr<AnchorObject>> entries_;
};

}  // namespace quillon
