/*
 * Builds and runs the dialog that gives one name either to every graphic element of the focus map
 * or to its selected ones. The constructor lays out the controls in twips and wires the three
 * buttons. SetArcApplication must come next: it stores the application and document and counts the
 * elements, which cmdOK_Click and cmdManual_Click rely on. OK passes the typed name and the chosen
 * scope to NameGraphics and then closes the dialog; an empty name needs confirmation first.
 */
#include "quillon/graphic_tools_ui/frmNameElements.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/graphic_tools/GraphicElementTools.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

constexpr const char* kModule = "frmNameElements";
constexpr const char* kCrLf = "\r\n";

}  // namespace

// The window is 4680 by 1590 twips, and the border frame sits 30 twips in from the left and top,
// above the button row at 1245.
frmNameElements::frmNameElements(QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, "frmNameElements", kNameElementsCaption, 4680, 1590);
  auto* border = MakeBoxFrame(this, "imgBorder");
  PlaceInTwips(*border, 30, 30, 4620, 1170);
  lblName_ = MakePlacedLabel(this, "lblName", "Name:", 165, 225);
  txtName_ = new QLineEdit(this);
  txtName_->setObjectName(QStringLiteral("txtName"));
  PlaceInTwips(*txtName_, 705, 150, 3855, 315);
  // Each option as high as its circle, so that the circle shows whole; 30 twips taller and 15
  // higher, its middle stays where it was.
  optAll_ = new QRadioButton(QStringLiteral("Name All Graphics"), this);
  optAll_->setObjectName(QStringLiteral("optAll"));
  PlaceInTwips(*optAll_, 1065, 555, 2745, 225);
  optSel_ = new QRadioButton(QStringLiteral("Name Selected Graphics"), this);
  optSel_->setObjectName(QStringLiteral("optSel"));
  PlaceInTwips(*optSel_, 1065, 840, 3240, 225);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 998, 1245, 885, 345);
  cmdManual_ = MakeButton(this, "cmdManual", "Manual");
  PlaceInTwips(*cmdManual_, 1905, 1245, 885, 345);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 2798, 1245, 885, 345);
  // Each button calls its handler through a lambda, so the handlers remain plain public members.
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
}

frmNameElements::~frmNameElements() = default;

void frmNameElements::SetArcApplication(std::shared_ptr<platform::Application> theApplication) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    // Its centre at a third of the screen's width and a third of its height.
    PlaceOnScreenByShares(*this, {1.0 / 3.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 2.0});
    application_ = std::move(theApplication);
    document_ = platform::RequireObject(application_, "the application")->Document();
    const platform::GraphicsContainer& container =
        platform::RequireObject(document_, "the map document")->FocusMap()->GraphicsContainer();
    // The counts are taken only here; the captions and the empty-name confirmation in cmdOK_Click
    // show these stored values, not a fresh count.
    selectedCount_ = container.SelectionCount();
    optSel_->setText(
        QString::fromStdString("Name Selected Graphics (n = " + std::to_string(selectedCount_) + ")"));
    totalCount_ = container.ElementCount();
    optAll_->setText(
        QString::fromStdString("Name All Graphics (n = " + std::to_string(totalCount_) + ")"));
    // With no selection the selected option cannot be chosen, so optAll is checked instead;
    // otherwise optSel starts checked.
    optSel_->setEnabled(selectedCount_ > 0);
    (selectedCount_ > 0 ? optSel_ : optAll_)->setChecked(true);
  });
}

void frmNameElements::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    const std::string name = txtName_->text().toStdString();
    // The two options are radio buttons of one parent, so anything but optAll means the selected
    // elements only.
    const bool all = optAll_->isChecked();
    // Only the empty name asks first; for example, with 12 elements and optAll the message starts
    // "Your 'Name' value is an empty string, so your 12 graphic elements will be".
    if (name.empty()) {
      const std::string text =
          all ? "Your 'Name' value is an empty string, so your " + std::to_string(totalCount_) +
                    " graphic elements will be" + kCrLf +
                    "assigned no name (i.e. they will be assigned the empty string for a name)."
              : "Your 'Name' value is an empty string, so your " + std::to_string(selectedCount_) +
                    " selected graphic elements will" + kCrLf +
                    "be assigned no name (i.e. they will be assigned the empty string for a name).";
      const platform::MessageBoxResult answer = platform::ServicesOf(application_).ShowMessage(
          text + kCrLf + "Any existing name will be removed." + kCrLf + kCrLf +
              "Please click 'OK' to confirm this action, or 'Cancel' to exit without making "
              "changes...",
          kConfirmActionTitle, platform::MessageBoxButtons::OkCancel);
      // Any answer but OK returns before NameGraphics and accept, so nothing is named and the
      // dialog stays open.
      if (answer != platform::MessageBoxResult::Ok) return;
    }
    // The second argument is true for the selected elements only; the name goes as typed, since
    // nothing trims it.
    NameGraphics(*document_, !all, name);
    accept();
  });
}

// reject closes the dialog without naming anything.
void frmNameElements::cmdCancel_Click() { reject(); }

void frmNameElements::cmdManual_Click() {
  RunProcedure({"cmdManual_Click", kModule, Role::Top}, [&] {
    // Opens the manual file from the extension's library folder through the application's
    // services.
    MyGeneralOperations::OpenDoc(platform::ServicesOf(application_), kManualFileName,
                                 ExtensionLibraryFolder(application_));
  });
}

void frmNameElements::keyPressEvent(QKeyEvent* event) {
  // Keys that IgnoreEscape does not swallow get QDialog's usual handling, so Enter still presses
  // OK, the default button.
  if (!IgnoreEscape(event)) QDialog::keyPressEvent(event);
}

}  // namespace quillon
