/*
 * Keeps the closed state in one shared State that the frame, a CloseWatcher child of the window
 * and a connection to the window's destroyed signal all reach; whichever first sees the window
 * hidden by a close or by code, or destroyed, marks it closed and runs the callback. Deletion is
 * deferred with deleteLater. The destructor clears the callback before hiding, so its quiet close
 * runs nothing.
 */
#include "platform/ui/ModelessFrame.h"

#include <QEvent>
#include <QObject>
#include <utility>

namespace platform {

struct ModelessFrame::State {
  QPointer<QWidget> window;
  std::function<void()> onClosed;
  bool closed = false;

  // Marks the frame closed; runs the callback the first time only.
  void MarkClosed() {
    if (closed) return;
    closed = true;
    // The callback is moved out and cleared, and closed is set first, so a MarkClosed or
    // SetClosedCallback reached from inside the callback cannot run it again.
    std::function<void()> callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback) callback();
  }
};

namespace {

// Watches the window for the hide that closing causes; lives as the window's child.
class CloseWatcher : public QObject {
 public:
  CloseWatcher(QWidget* window, std::shared_ptr<ModelessFrame::State> state)
      : QObject(window), state_(std::move(state)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Spontaneous hides, such as minimizing, come from the window system and are skipped; close()
    // and hide() send non-spontaneous ones.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
      auto* window = static_cast<QWidget*>(watched);
      if (!window->isVisible()) {
        // Deferred deletion keeps the window alive while its own event is still being filtered.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->deleteLater();
        // The callback may drop the last frame reference: keep the state alive through it.
        std::shared_ptr<ModelessFrame::State> state = state_;
        state->MarkClosed();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::shared_ptr<ModelessFrame::State> state_;
};

}  // namespace

ModelessFrame::ModelessFrame(QWidget* window, std::function<void()> onClosed)
    : state_(std::make_shared<State>()) {
  state_->window = window;
  state_->onClosed = std::move(onClosed);
  if (window == nullptr) {
    state_->closed = true;
    state_->onClosed = nullptr;
    return;
  }
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  new CloseWatcher(window, state_);
  std::weak_ptr<State> weak = state_;
  // A weak pointer keeps this connection from holding State alive; it catches a window deleted
  // without being hidden first.
  QObject::connect(window, &QObject::destroyed, [weak] {
    if (auto state = weak.lock()) state->MarkClosed();
  });
}

ModelessFrame::~ModelessFrame() {
  // With the callback gone and closed set, the hide below reaches the watcher, which finds nothing
  // to run.
  state_->onClosed = nullptr;
  state_->closed = true;
  if (QWidget* window = state_->window) {
    if (window->isVisible()) {
      window->hide();
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->deleteLater();
  }
}

void ModelessFrame::SetClosedCallback(std::function<void()> onClosed) {
  if (!state_->closed) state_->onClosed = std::move(onClosed);
}

void ModelessFrame::Show() {
  QWidget* window = Window();
  if (window == nullptr) return;
  window->show();
  window->raise();
  window->activateWindow();
}

void ModelessFrame::Close() {
  if (state_->closed) return;
  std::shared_ptr<State> state = state_;
  if (QWidget* window = state->window) {
    window->close();  // hides (and deletes later) unless the window refuses
    // A window never shown stays invisible after close() without a hide, so it falls through and
    // is marked closed here.
    if (!state->closed && window->isVisible()) return;  // the window kept itself open
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->deleteLater();
  }
  state->MarkClosed();
}

bool ModelessFrame::IsOpen() const { return !state_->closed && state_->window != nullptr; }

// QPointer becomes null once the window is deleted.
QWidget* ModelessFrame::Window() const { return IsOpen() ? state_->window.data() : nullptr; }

}  // namespace platform
