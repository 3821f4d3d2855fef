// frmSelectGraphics: the modal dialog " Select Graphics:" of Select Graphic Elements by Type.
//
// It adds graphic elements of the current view (the page layout's in the layout view, else the
// focus map's) to the selection in three ways at once: by kind (eleven check boxes, each with
// its count, enabled only for kinds that have elements), by name (a list of the names in use,
// "Road [2]", with a check box per entry, sorted by character code) and by a typed name pattern
// (NamePattern). Receiving the application fills the dialog once (FillGraphicsOptions) and sets
// the extension's ShouldContinue False. Without named elements the name section is disabled and
// shows "<-- No Names Found -->".
//
// OK reads the pattern whole first: one that cannot be read (a "[" never closed) is refused with
// the message "Invalid Name Pattern:" saying why, nothing is selected and the dialog stays open.
// Otherwise it selects (it never unselects), and when anything was selected refreshes the whole
// view (geography, graphics and graphic selection) and marks the document changed; then it
// closes. Close and the close box change nothing. Handlers are top procedures of module
// "frmSelectGraphics".
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "quillon/graphic_tools/GraphicElementTools.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;

inline constexpr const char* kSelectGraphicsCaption = " Select Graphics:";
inline constexpr const char* kNoNamesFound = "<-- No Names Found -->";
inline constexpr const char* kInvalidPatternTitle = "Invalid Name Pattern:";

class frmSelectGraphics : public QDialog {
 public:
  explicit frmSelectGraphics(QWidget* parent = nullptr);
  ~frmSelectGraphics() override;

  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);

  void cmdOK_Click();
  void cmdClose_Click();
  void cmdHelp_Click();

  const SelectGraphicsModel& Model() const { return model_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillGraphicsOptions();

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  SelectGraphicsModel model_;

  QLabel* lblInstructions_ = nullptr;
  std::array<QCheckBox*, kGraphicKindCount> kindBoxes_{};
  QLabel* lblSelByName_ = nullptr;
  QLabel* lblSelFromList_ = nullptr;
  QListWidget* lbxNamesActive_ = nullptr;
  QListWidget* lbxNamesInactive_ = nullptr;
  QLabel* lblTypeName_ = nullptr;
  QLineEdit* txtName_ = nullptr;
  QLabel* lblWildcards_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace quillon
