/*
 * Builds and runs the dialog that adds graphic elements of the current view to the selection by
 * kind, by listed name and by typed pattern. SetArcApplication stores the application and document
 * and calls FillGraphicsOptions, which builds model_ from the selection container and mirrors it
 * in the controls. cmdOK_Click turns the controls back into a SelectGraphicsChoice, checks the
 * pattern and hands the choice and model_ to SelectChosenGraphics. List rows are created in
 * model_.entries order and sent back as entry indexes, so the two must stay in step.
 */
#include "quillon/graphic_tools_ui/frmSelectGraphics.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/graphic_tools/NamePattern.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

constexpr const char* kModule = "frmSelectGraphics";

// Where each kind's box stands (kind-table order): left, top, width. Each box holds its kind's
// word and a count of up to seven digits.
constexpr int kBoxPlaces[kGraphicKindCount][3] = {
    {210, 540, 1935},    // points
    {2220, 540, 2280},   // text
    {210, 957, 1935},    // lines
    {2220, 957, 2280},   // pictures
    {210, 2625, 1935},   // circles
    {210, 2208, 1935},   // ellipses
    {210, 1791, 1935},   // rectangles
    {210, 1374, 1935},   // polygons
    {2220, 1374, 2280},  // data graphs
    {2220, 2208, 2280},  // group elements
    {2220, 1791, 2280},  // frames
};

// How far the name controls stand right of the kind boxes' columns (twips): the part of the
// window beside the boxes starts there, and the buttons below move half as far.
constexpr int kNamePartLeft = 1140;

}  // namespace

frmSelectGraphics::frmSelectGraphics(QWidget* parent) : QDialog(parent) {
  // With kNamePartLeft at 1140 the window is 7080 by 3525 twips, and the back frame is 7035 wide
  // from a left edge of 30.
  SetUpFixedDialog(*this, "frmSelectGraphics", kSelectGraphicsCaption, 5940 + kNamePartLeft, 3525);
  auto* back = MakeBoxFrame(this, "imgBack1");
  PlaceInTwips(*back, 30, 30, 5895 + kNamePartLeft, 3075);

  lblInstructions_ =
      MakePlacedLabel(this, "lblInstructions", "Select graphic elements by type:", 225, 165);
  // Box k takes kind k's word, control name and place, so kGraphicKinds and kBoxPlaces must list
  // the kinds in the same order.
  for (std::size_t k = 0; k < kGraphicKindCount; ++k) {
    auto* box = new QCheckBox(QString::fromLatin1(kGraphicKinds[k].word), this);
    box->setObjectName(QString::fromLatin1(kGraphicKinds[k].controlName));
    PlaceInTwips(*box, kBoxPlaces[k][0], kBoxPlaces[k][1], kBoxPlaces[k][2], 270);
    kindBoxes_[k] = box;
  }
  lblSelByName_ = MakePlacedLabel(this, "lblSelByName",
                                  "Select graphic elements by name:", 3435 + kNamePartLeft, 165);
  lblSelFromList_ =
      MakePlacedLabel(this, "lblSelFromList", "Select Name from List:", 3825 + kNamePartLeft, 480);
  lbxNamesActive_ = new QListWidget(this);
  lbxNamesActive_->setObjectName(QStringLiteral("lbxNamesActive"));
  PlaceInTwips(*lbxNamesActive_, 3450 + kNamePartLeft, 720, 2355, 1410);
  // The inactive list sits in the active list's place and holds just the no-names line;
  // FillGraphicsOptions shows exactly one of the two.
  lbxNamesInactive_ = new QListWidget(this);
  lbxNamesInactive_->setObjectName(QStringLiteral("lbxNamesInactive"));
  lbxNamesInactive_->addItem(QString::fromLatin1(kNoNamesFound));
  PlaceInTwips(*lbxNamesInactive_, 3450 + kNamePartLeft, 720, 2355, 1425);
  lblTypeName_ = MakePlacedLabel(this, "lblTypeName", "Type Name:", 4185 + kNamePartLeft, 2280);
  txtName_ = new QLineEdit(QStringLiteral("Text1"), this);
  txtName_->setObjectName(QStringLiteral("txtName"));
  PlaceInTwips(*txtName_, 3450 + kNamePartLeft, 2490, 2340, 300);
  // The doubled ampersand shows one "&".
  lblWildcards_ = MakePlacedLabel(this, "lblWildcards", "(can include wildcards * and &)",
                                  3540 + kNamePartLeft, 2805);

  cmdClose_ = MakeButton(this, "cmdClose", "Close");
  // The buttons move half of kNamePartLeft, which is 570 twips: Close starts at 1935, Manual at
  // 3008 and OK at 4095.
  PlaceInTwips(*cmdClose_, 1365 + kNamePartLeft / 2, 3180, 1065, 330);
  cmdHelp_ = MakeButton(this, "cmdHelp", "Manual");
  PlaceInTwips(*cmdHelp_, 2438 + kNamePartLeft / 2, 3180, 1065, 330);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 3525 + kNamePartLeft / 2, 3180, 1065, 330);

  for (QLabel* label : {lblInstructions_, lblSelByName_}) SetGreyBackground(*label);
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(cmdHelp_, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
}

frmSelectGraphics::~frmSelectGraphics() = default;

void frmSelectGraphics::SetArcApplication(std::shared_ptr<platform::Application> theApplication) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    // Two thirds of the way across the free width; its top at two thirds of the screen's
    // height less a third of its own.
    PlaceOnScreenByShares(*this, {2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0});
    application_ = std::move(theApplication);
    document_ = platform::RequireObject(application_, "the application")->Document();
    platform::RequireObject(document_, "the map document");
    // The extension is looked up only while none is held, and ShouldContinue is set to false only
    // when one is found.
    if (!extension_) {
      extension_ = FindQuillonExtension(*application_);
      if (extension_) extension_->SetShouldContinue(false);
    }
    FillGraphicsOptions();
  });
}

void frmSelectGraphics::FillGraphicsOptions() {
  // The model is rebuilt from the selection container on each call, and the controls below are
  // reset from it.
  model_ = quillon::FillGraphicsOptions(SelectionContainer(*document_));
  for (std::size_t k = 0; k < kGraphicKindCount; ++k) {
    const std::size_t count = model_.kinds[k].size();
    kindBoxes_[k]->setText(QString::fromStdString(std::string(kGraphicKinds[k].word) + " [" +
                                                  std::to_string(count) + "]"));
    // A kind with no elements reads "[0]" and is disabled, which also keeps cmdOK_Click from
    // choosing it.
    kindBoxes_[k]->setEnabled(count > 0);
  }
  // One flag drives the whole name section: its labels, both lists, the name box and the wildcard
  // label are enabled together.
  const bool names = model_.NamesFound();
  for (QWidget* control : std::initializer_list<QWidget*>{
           lblSelByName_, lblSelFromList_, lblTypeName_, lbxNamesActive_, lbxNamesInactive_,
           txtName_, lblWildcards_})
    control->setEnabled(names);
  // The name box loses its initial "Text1" here, so it is empty once the dialog is filled.
  txtName_->clear();
  lbxNamesActive_->clear();
  lbxNamesActive_->setVisible(names);
  lbxNamesInactive_->setVisible(!names);
  // Rows follow model_.entries order and start unchecked; only the text is shown, and cmdOK_Click
  // sends the row number back.
  for (const auto& [text, group] : model_.entries) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), lbxNamesActive_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void frmSelectGraphics::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    SelectGraphicsChoice choice;
    for (std::size_t k = 0; k < kGraphicKindCount; ++k)
      choice.kinds[k] = kindBoxes_[k]->isEnabled() && kindBoxes_[k]->isChecked();
    for (int row = 0; row < lbxNamesActive_->count(); ++row)
      if (lbxNamesActive_->item(row)->checkState() == Qt::Checked)
        choice.entries.push_back(static_cast<std::size_t>(row));
    choice.pattern = txtName_->text().toStdString();
    // The pattern is read only when the name section is enabled and the box is not empty; Parse's
    // result is dropped, since the call serves only as a check.
    if (model_.NamesFound() && !choice.pattern.empty()) {
      try {
        NamePattern::Parse(choice.pattern);
      } catch (const platform::Error& error) {
        // The message is Parse's reason followed by the instruction; returning before accept keeps
        // the dialog open with nothing selected.
        platform::ServicesOf(application_)
            .ShowMessage(std::string(error.what()) +
                             ".  Nothing was selected: correct the pattern and press OK again.",
                         kInvalidPatternTitle);
        txtName_->setFocus();
        return;
      }
    }
    platform::GraphicsContainer& container = SelectionContainer(*document_);
    // SelectChosenGraphics reports whether it selected anything. Only then is the view redrawn in
    // the three phases, with no data and no envelope, and the document marked changed.
    if (SelectChosenGraphics(container, model_, choice)) {
      document_->ActiveView().PartialRefresh(platform::ViewDrawPhase::Geography +
                                                 platform::ViewDrawPhase::Graphics +
                                                 platform::ViewDrawPhase::GraphicSelection,
                                             nullptr, nullptr);
      document_->SetChanged(true);
    }
    // The dialog closes after OK whether or not anything was selected.
    accept();
  });
}

void frmSelectGraphics::cmdClose_Click() { reject(); }

void frmSelectGraphics::cmdHelp_Click() {
  RunProcedure({"cmdHelp_Click", kModule, Role::Top}, [&] {
    MyGeneralOperations::OpenDoc(platform::ServicesOf(application_), kManualFileName,
                                 ExtensionLibraryFolder(application_));
  });
}

void frmSelectGraphics::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Escape does nothing.
  if (!IgnoreEscape(event)) QDialog::keyPressEvent(event);
}

}  // namespace quillon
