// frmNameElements: the modal dialog " Name Elements:" of Name Graphic Elements. It gives one
// name (txtName, as typed, blanks included) to every graphic element of the focus map (optAll)
// or to the selected ones (optSel), also in the layout view. Receiving the application counts
// both once: the captions read "Name All Graphics (n = <total>)" and "Name Selected Graphics
// (n = <selected>)"; without a selection optSel is disabled and optAll chosen, else optSel is
// chosen.
//
// OK with the empty name first asks "Confirm Action:" (OK and Cancel): anything but OK keeps
// the dialog open and changes nothing. Naming marks the map document changed, so that closing
// the document asks to save and no name is lost. Cancel and the close box change nothing; Escape
// does nothing. Handlers are top procedures of module "frmNameElements".
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

inline constexpr const char* kNameElementsCaption = " Name Elements:";
inline constexpr const char* kConfirmActionTitle = "Confirm Action:";

class frmNameElements : public QDialog {
 public:
  explicit frmNameElements(QWidget* parent = nullptr);
  ~frmNameElements() override;

  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);

  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdManual_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::int32_t selectedCount_ = 0;
  std::int32_t totalCount_ = 0;

  QLabel* lblName_ = nullptr;
  QLineEdit* txtName_ = nullptr;
  QRadioButton* optAll_ = nullptr;
  QRadioButton* optSel_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace quillon
