// The Qt face of the spatial-reference dialog.
//
// SpatialReferenceChooser is the window: a search box over the coordinate-system catalogue
// (name or code, see SpatialReferenceDialog.h) with the matching systems listed by name,
// authority and code; "Load .prj File..." reads a system from a file; "Unknown" chooses the
// unknown system at once; OK takes the selected or loaded system; Cancel chooses nothing.
// The system the dialog holds is named under the list ("Selected: ..."). A .prj that cannot
// be read, or a database entry PROJ cannot build, is shown in red in the window with the
// reason, and nothing is chosen by it; the window stays open.
//
// QtSpatialReferenceDialog shows a chooser modally over the active window.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/framework/SpatialReferenceDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace platform {

class SpatialReferenceChooser : public QDialog {
 public:
  SpatialReferenceChooser(const std::string& title, SpatialReferencePtr current,
                          QWidget* parent = nullptr);

  // Lists the catalogue entries matching text (as typed in the search box).
  void Search(const std::string& text);
  // Reads a system from a .prj file; true when read (it becomes the selected system), false
  // when not (the reason is shown).
  bool LoadPrjFile(const std::string& path);
  // The chosen system once the window was accepted; nullptr otherwise.
  SpatialReferencePtr Chosen() const { return result() == QDialog::Accepted ? held_ : nullptr; }
  // The system the window holds now (selected in the list or loaded), and the error shown.
  SpatialReferencePtr Held() const { return held_; }
  QString ErrorText() const;

 private:
  void Hold(SpatialReferencePtr system);
  void ShowError(const QString& text);
  void OnSelectionChanged();

  std::vector<CoordinateSystemEntry> shown_;
  SpatialReferencePtr held_;
  QLineEdit* search_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* selected_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* ok_ = nullptr;
};

class QtSpatialReferenceDialog : public SpatialReferenceDialog {
 public:
  SpatialReferencePtr Choose(const std::string& title, const SpatialReferencePtr& current) override;
};

}  // namespace platform
