// Test support: answers the modal windows a test opens, from a timer, so that no test waits for
// a user and none hangs on a window it did not expect.
//
// A ModalScript holds steps, each answering one modal window, in the order the windows open.
// While it lives it looks at the active modal window every few milliseconds of event processing
// (a modal window's own event loop included):
// - the active modal window, unless its step is still at work, goes to the next step when that
//   step expects it (any window, or one of a given class: For<W>). The step runs from the event
//   loop, not inside the look, since it may open further modal windows and wait for them; those go
//   to the steps after it. A step must close its window before it returns; an exception it throws
//   is a test failure (and its window is closed), never thrown through Qt's event loop.
// - a window that no step expects (the next step wants another kind, or no step is left), and
//   a window its step left open, is a test failure that names the window; the window is then
//   closed: a QDialog rejected (if it refuses, ended, then hidden), another widget closed (or
//   hidden). The step that wanted another kind stays next in line.
// Steps left over are no failure by themselves: a test that wants each one used checks
// StepsLeft(). With no steps at all, the script is a guard that fails every modal window.
#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "support/QtTestApplication.h"

namespace quillon::test {

class ModalScript {
 public:
  // What answers one window.
  struct Step {
    // A step for any window.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, QWidget&>>>
    Step(F act) : answer(std::move(act)) {}  // implicit, so that a lambda is a step

    std::function<void(QWidget&)> answer;
    std::function<bool(const QWidget&)> accepts;  // empty: any window
    std::string expected;                         // the class wanted, for the failure message
  };

  // A step for a window of class W (or a class derived from it) only.
  template <class W>
  static Step For(std::function<void(W&)> act) {
    Step step([act = std::move(act)](QWidget& window) { act(dynamic_cast<W&>(window)); });
    step.accepts = [](const QWidget& window) { return dynamic_cast<const W*>(&window) != nullptr; };
    step.expected = ClassName(typeid(W));
    return step;
  }

  ModalScript() : ModalScript(std::vector<Step>{}) {}
  explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    EnsureQtApplication();
    QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
    poll_.start(5);
  }
  ~ModalScript() { poll_.stop(); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // Adds a step after the others.
  ModalScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }

  std::size_t StepsRun() const { return next_; }
  std::size_t StepsLeft() const { return steps_.size() - next_; }
  // The failures recorded so far, in order (each names its window).
  const std::vector<std::string>& Unexpected() const { return unexpected_; }

  // A window as a failure names it: its class, object name and title (and a message box's text).
  static std::string Describe(const QWidget& window) {
    std::string text = ClassName(typeid(window));
    if (!window.objectName().isEmpty()) text += " " + window.objectName().toStdString();
    text += " \"" + window.windowTitle().toStdString() + "\"";
    if (const auto* box = qobject_cast<const QMessageBox*>(&window))
      text += ": " + box->text().toStdString();
    return text;
  }

 private:
  static std::string ClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
  }

  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    for (const QPointer<QWidget>& busy : answering_)
      if (busy.data() == modal) return;  // its step is still at work
    if (next_ >= steps_.size()) {
      Fail(*modal, "unexpected modal window " + Describe(*modal) + " (no step left)");
      return;
    }
    const Step& step = steps_[next_];
    if (step.accepts && !step.accepts(*modal)) {
      Fail(*modal, "unexpected modal window " + Describe(*modal) + " (the next step wants a " +
                       step.expected + ")");
      return;
    }
    ++next_;
    QPointer<QWidget> target(modal);
    answering_.push_back(target);
    QTimer::singleShot(0, &poll_, [this, answer = step.answer, target] {
      if (!target) {  // gone before its step could run
        std::erase_if(answering_, [](const QPointer<QWidget>& busy) { return busy.isNull(); });
        return;
      }
      const std::string window = Describe(*target);
      std::string failure;
      // An exception must not cross Qt's event loop: it is a failure of the step.
      try {
        answer(*target);
      } catch (const std::exception& error) {
        failure = "the step for modal window " + window + " threw: " + error.what();
      }
      std::erase_if(answering_, [&](const QPointer<QWidget>& busy) { return busy == target; });
      if (target && target->isVisible() && target->isModal()) {
        Fail(*target,
             failure.empty() ? "modal window " + window + " left open by its step" : failure);
      } else if (!failure.empty()) {
        unexpected_.push_back(failure);
        ADD_FAILURE() << failure;
      }
    });
  }

  // Records a failure for the window and closes it.
  void Fail(QWidget& window, const std::string& message) {
    unexpected_.push_back(message);
    ADD_FAILURE() << message;
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
      dialog->reject();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    } else {
      window.close();
    }
    if (window.isVisible()) window.hide();
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<QPointer<QWidget>> answering_;
  std::vector<std::string> unexpected_;
  QTimer poll_;
};

}  // namespace quillon::test
