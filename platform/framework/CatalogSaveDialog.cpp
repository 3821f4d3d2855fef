/*
 * Captures the settings a caller makes on a save dialog into a Shown record, then answers
 * DoModalSave in one of two ways: the cancelling face always refuses, and the scripted face takes
 * the next queued answer from a shared ScriptedCatalogSave. The script logs each Shown along with
 * whether that show was answered as a save. The factory closure holds a shared_ptr to the script,
 * so the script outlives every dialog made from it.
 */
#include "platform/framework/CatalogSaveDialog.h"

#include <iostream>
#include <utility>

namespace platform {
namespace {

// What a dialog holds before it is shown; shared by the cancelling and the scripted faces.
class RecordedSettings : public CatalogSaveDialog {
 public:
  void SetTitle(const std::string& title) override { shown_.title = title; }
  void SetButtonCaption(const std::string& caption) override { shown_.buttonCaption = caption; }
  void SetAllowMultiSelect(bool allow) override { shown_.allowMultiSelect = allow; }
  void AddFilter(const std::string& filterId, bool isDefault) override {
    // Filters are appended in call order and duplicates are kept, so a test sees exactly what the
    // caller added.
    shown_.filters.push_back(ScriptedCatalogSave::Filter{filterId, isDefault});
  }
  void SetName(const std::string& name) override { shown_.name = name; }
  void SetStartingLocation(const std::string& location) override {
    shown_.startingLocation = location;
  }

 protected:
  // Each DoModalSave passes this record to the script by value, so later setter calls do not
  // change what was logged.
  ScriptedCatalogSave::Shown shown_;
};

// Used when no factory is installed: cancels every time.
class CancellingDialog : public RecordedSettings {
 public:
  bool DoModalSave(long long /*parentWindow*/) override {
    std::cerr << "Quillon Tools: no catalog save dialog to show (" << shown_.title << "); cancelled"
              << std::endl;
    return false;
  }
  // Returns an empty location because DoModalSave always returns false.
  CatalogLocation FinalLocation() const override { return {}; }
  std::string Name() const override { return {}; }
};

}  // namespace

class ScriptedCatalogSaveDialog : public RecordedSettings {
 public:
  explicit ScriptedCatalogSaveDialog(std::shared_ptr<ScriptedCatalogSave> script)
      : script_(std::move(script)) {}

  bool DoModalSave(long long /*parentWindow*/) override {
    // Overwrites the previous answer on every show; before the first show, FinalLocation and Name
    // return default values.
    answer_ = script_->NextAnswer(shown_);
    return answer_.save;
  }
  CatalogLocation FinalLocation() const override { return answer_.location; }
  std::string Name() const override { return answer_.name; }

 private:
  std::shared_ptr<ScriptedCatalogSave> script_;
  ScriptedCatalogSave::Answer answer_;
};

// With an empty queue the default Answer is used: save false, empty location and name, which is a
// cancel.
ScriptedCatalogSave::Answer ScriptedCatalogSave::NextAnswer(Shown shown) {
  Answer answer;
  if (!answers_.empty()) {
    answer = std::move(answers_.front());
    answers_.pop_front();
  }
  // Records the outcome from the answer itself, so a queued cancel logs saved as false.
  shown.saved = answer.save;
  shown_.push_back(std::move(shown));
  return answer;
}

CatalogSaveDialogFactory ScriptedCatalogSave::Factory() {
  // shared_from_this needs the script to be owned by a std::shared_ptr already.
  std::shared_ptr<ScriptedCatalogSave> self = shared_from_this();
  return [self]() -> std::shared_ptr<CatalogSaveDialog> {
    return std::make_shared<ScriptedCatalogSaveDialog>(self);
  };
}

std::shared_ptr<CatalogSaveDialog> NewCancellingCatalogSaveDialog() {
  return std::make_shared<CancellingDialog>();
}

}  // namespace platform
