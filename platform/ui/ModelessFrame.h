// A modeless frame: shows a window (a QWidget or QDialog) without blocking the caller, and
// tells when it has closed.
//
// The frame owns the window it is given until the window closes; the window is deleted when
// it closes (WA_DeleteOnClose), whoever closes it. The window counts as closed when it is
// closed by the user (close box, Escape or a button of a dialog), by code (Close(), or the
// window's own close()/hide()), or deleted. Minimizing is not closing.
//
// The closed callback runs once, at the first of these, whether the user or the code closed
// the window (Close() on a window never shown counts too), but not when the frame itself is
// destroyed first: its owner is going away, and the window is closed quietly. A window that
// refuses to close (its close event ignored) stays open. The frame object outlives its window: a
// job that holds the frame may ask IsOpen() (false once closed) and call Close() again at any time,
// safely.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform {

class ModelessFrame {
 public:
  // Takes the window (nullptr gives a frame that is closed from the start).
  explicit ModelessFrame(QWidget* window, std::function<void()> onClosed = {});
  ~ModelessFrame();
  ModelessFrame(const ModelessFrame&) = delete;
  ModelessFrame& operator=(const ModelessFrame&) = delete;

  void SetClosedCallback(std::function<void()> onClosed);
  // Shows the window modelessly, raised and activated; nothing once closed.
  void Show();
  // Closes the window (a no-op once closed).
  void Close();
  bool IsOpen() const;
  // The window while it is open; nullptr once closed.
  QWidget* Window() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
