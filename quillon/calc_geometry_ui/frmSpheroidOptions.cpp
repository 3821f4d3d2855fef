/*
 * Lets the user choose the spheroid, meaning a name and its semi-major and semi-minor radii in
 * meters, that later measures use. The user can pick it from the planetary, Earth or custom
 * catalogue lists, type the radii, or restore the values passed in; the "Ext" variant also asks
 * whether the data are planetocentric or planetographic. The constructor builds the controls at
 * twip positions, shifting everything below the optional centric area down by its height, and Load
 * places the window and registers the resize anchors. SetArcApplication must then be called to
 * fill the lists and the starting values, and to mark the extension's spheroid as cancelled. The
 * handlers keep a working name and working radii, and only a successful OK copies them into the
 * extension.
 */
#include "quillon/calc_geometry_ui/frmSpheroidOptions.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "platform/framework/Application.h"
#include "platform/ui/QtTextBox.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"
#include "quillon/util/NumberText.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

// Height added by the planetocentric area: the constructor adds it (as d) to the top of every
// control below that area and to the dialog's height.
constexpr int kCentricAreaTwips = 1080;
constexpr const char* kCurrentPrefix = "Current Spheroid = ";
// The custom list's label until the hand-over names the file's folder.
constexpr const char* kCustomListCaption = "Custom Spheroids [from spheroids.dat:]";
// The most left-out lines of the custom file one message names.
constexpr std::size_t kLeftOutLinesShown = 10;

// The caption is converted as Latin-1, so it must be single-byte text such as the ASCII captions
// used here.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The lists are not editable, so their current text is always one of the keys put in by
// FillSorted, or the missing-file entry. LoadFromList relies on this when it looks the text up in
// the catalogue.
QComboBox* MakeList(QWidget* parent, const char* name) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(false);
  return list;
}

// Fills list with keys sorted by character codes (byte order of the UTF-8 texts: upper case
// before lower case, a name before its longer variants, accented letters after "z") and selects
// the first entry. Keys are unique, so the order of equal keys does not matter.
void FillSorted(QComboBox& list, std::vector<std::string> keys) {
  // std::string compares bytes. For example, "WGS_1984" sorts before "WGS_1984_Major_Auxiliary"
  // and "Zeta" before "alpha".
  std::sort(keys.begin(), keys.end());
  list.clear();
  for (const std::string& key : keys) list.addItem(QString::fromStdString(key));
  list.setCurrentIndex(0);
}

// Gives list the system colour role as its background.
void SetListBackground(QComboBox& list, QPalette::ColorRole role) {
  // Both Base and Button get the colour, so that a non-editable combo box shows it whichever role
  // the style paints it with.
  QPalette palette = list.palette();
  const QColor colour = QGuiApplication::palette().color(role);
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  list.setPalette(palette);
}

}  // namespace

// The radius is fixed to 13 decimals, then the trailing zeros and then a trailing decimal point
// are trimmed. For example, 6378137 becomes "6378137.0000000000000", then "6378137.", then
// "6378137"; 6356752.314245 ends as "6356752.314245". A non-finite radius raises an error instead.
std::string SpheroidAxisText(double axis) {
  if (!std::isfinite(axis))
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The spheroid axis is not a finite number.");
  std::string text = detail::FixedDecimalText(axis, 13, false);
  aml_func_mod::BasicTrimAvenue(text, "", "0");
  aml_func_mod::BasicTrimAvenue(text, "", ".");
  return text;
}

std::string InvalidAxisHeadline(SpheroidAxes::Axis axis) {
  return axis == SpheroidAxes::Axis::SemiMajor
             ? "The Semi-Major (Equatorial) Radius is not valid..."
             : "The Semi-Minor (Polar) Radius is not valid...";
}

// The headline names the faulty radius; the fault's own text follows on a new line.
std::string SpheroidAxesMessage(const SpheroidAxes::AxesFault& fault) {
  return InvalidAxisHeadline(fault.axis) + "\r\n" + fault.text;
}

// The room for the path is the label width less the fixed head and tail, and the path is elided in
// its middle to fit. SetArcApplication puts the full path in the tooltip.
QString CustomListLabelText(const std::string& path, const QFont& font, int width) {
  const QString head = QStringLiteral("Custom Spheroids [from ");
  const QString tail = QStringLiteral(":]");
  const QFontMetrics metrics(font);
  const int room = width - metrics.horizontalAdvance(head + tail);
  return head + metrics.elidedText(QString::fromStdString(path), Qt::ElideMiddle, room) + tail;
}

// The plain variant, without the planetocentric area.
frmSpheroidOptions::frmSpheroidOptions(QWidget* parent) : frmSpheroidOptions(parent, false) {}

// The module name differs per variant, so errors and procedure names are reported under
// "frmSpheroidOptionsExt" or "frmSpheroidOptions".
frmSpheroidOptions::frmSpheroidOptions(QWidget* parent, bool withCentricArea)
    : QDialog(parent),
      withCentricArea_(withCentricArea),
      module_(withCentricArea ? "frmSpheroidOptionsExt" : "frmSpheroidOptions") {
  const int d = withCentricArea ? kCentricAreaTwips : 0;
  // The client area is 5895 twips wide and 4410 high, plus 1080 when the planetocentric area is
  // shown.
  SetUpResizableDialog(*this, module_,
                       withCentricArea ? " Advanced Geometry Parameters:" : kSpheroidOptionsCaption,
                       5895, 4410 + d);

  if (withCentricArea) {
    imgCentric_ = MakeBoxFrame(this, "imgCentric");
    PlaceInTwips(*imgCentric_, 60, 60, 5775, 1020);
    lblCentricVsGraphic_ = MakeLabel(this, "lblCentricVsGraphic",
                                     "Planetocentric vs. Planetographic", Qt::AlignCenter, true);
    PlaceInTwips(*lblCentricVsGraphic_, 180, 120, 5055, 255);
    optGraphic_ =
        new QRadioButton(QStringLiteral("Data are in Planeto [Geo] Graphic Coordinates"), this);
    optGraphic_->setObjectName(QStringLiteral("optGraphic"));
    PlaceInTwips(*optGraphic_, 300, 420, 4800, 255);
    optCentric_ =
        new QRadioButton(QStringLiteral("Data are in Planeto [Geo] Centric Coordinates"), this);
    optCentric_->setObjectName(QStringLiteral("optCentric"));
    PlaceInTwips(*optCentric_, 300, 720, 4800, 255);
    // Both radio buttons have the dialog as parent, so they are mutually exclusive; planetographic
    // is the starting choice.
    optGraphic_->setChecked(true);
    cmdHelp_ = MakeButton(this, "cmdHelp", "");
    cmdHelp_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    cmdHelp_->setToolTip(QStringLiteral("Help"));
    PlaceInTwips(*cmdHelp_, 5355, 120, 375, 375);
  }

  imgBackCurrent_ = MakeBoxFrame(this, "imgBackCurrent");
  PlaceInTwips(*imgBackCurrent_, 60, 60 + d, 5775, 1200);
  lblCurrent_ = MakeLabel(this, "lblCurrent", kCurrentPrefix, Qt::AlignCenter, true);
  PlaceInTwips(*lblCurrent_, 180, 150 + d, 5535, 255);
  lblMajor_ = MakeLabel(this, "lblMajor",
                        "Semi-Major (Equatorial) Radius =", Qt::AlignRight | Qt::AlignVCenter);
  PlaceInTwips(*lblMajor_, 120, 525 + d, 2790, 255);
  txtMajor_ = MakeTextBox(this, "txtMajor");
  PlaceInTwips(*txtMajor_, 2970, 495 + d, 1995, 315);
  lblM1_ = MakeLabel(this, "lblM1", "Meters");
  PlaceInTwips(*lblM1_, 5040, 525 + d, 675, 255);
  lblMinor_ =
      MakeLabel(this, "lblMinor", "Semi-Minor (Polar) Radius =", Qt::AlignRight | Qt::AlignVCenter);
  PlaceInTwips(*lblMinor_, 120, 885 + d, 2790, 255);
  txtMinor_ = MakeTextBox(this, "txtMinor");
  PlaceInTwips(*txtMinor_, 2970, 855 + d, 1995, 315);
  lblM2_ = MakeLabel(this, "lblM2", "Meters");
  PlaceInTwips(*lblM2_, 5040, 885 + d, 675, 255);

  imgBottomBack_ = MakeBoxFrame(this, "imgBottomBack");
  PlaceInTwips(*imgBottomBack_, 60, 1320 + d, 5775, 2535);
  // The empty quotes are a placeholder; SetArcApplication rewrites the caption with the name
  // passed in.
  cmdLoadCurrent_ = MakeButton(this, "cmdLoadCurrent", "Load '' Parameters");
  PlaceInTwips(*cmdLoadCurrent_, 180, 1440 + d, 5535, 375);
  // The fields are references to the member pointers, so assigning row.label, row.list and
  // row.button in the loop sets the members themselves.
  struct Row {
    QLabel*& label;
    QComboBox*& list;
    QPushButton*& button;
    const char* labelName;
    const char* caption;
    const char* listName;
    const char* buttonName;
  } rows[] = {
      {lblESRIPlanetary_, cbxESRIPlanets_, cmdLoadESRIPlanetary_, "lblESRIPlanetary",
       "ESRI Planetary Spheroids:", "cbxESRIPlanets", "cmdLoadESRIPlanetary"},
      {lblESRIEarth_, cbxESRIEarth_, cmdLoadESRIEarth_, "lblESRIEarth",
       "ESRI Earth Spheroids (Common):", "cbxESRIEarth", "cmdLoadESRIEarth"},
      {lblOrvik_, cbxOrvik_, cmdLoadOrvik_, "lblOrvik", kCustomListCaption, "cbxOrvik",
       "cmdLoadOrvik"},
  };
  // Each row is 645 twips tall: the label at rowTop, the list 255 lower, the button 240 lower.
  // Without the planetocentric area the rows start at 1905, 2550 and 3195.
  int rowTop = 1905 + d;
  for (Row& row : rows) {
    row.label = MakeLabel(this, row.labelName, row.caption);
    PlaceInTwips(*row.label, 180, rowTop, 4560, 255);
    row.list = MakeList(this, row.listName);
    PlaceInTwips(*row.list, 180, rowTop + 255, 4560, 315);
    row.button = MakeButton(this, row.buttonName, "Load");
    PlaceInTwips(*row.button, 4860, rowTop + 240, 855, 345);
    rowTop += 645;
  }

  cmdManual_ = MakeButton(this, "cmdManual", "Manual");
  PlaceInTwips(*cmdManual_, 2460, 3930 + d, 1035, 360);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 3570, 3930 + d, 1035, 360);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  // As the default button, OK is pressed by Enter.
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 4680, 3930 + d, 1035, 360);
  imgCornerBars_ = MakeCornerBars(this);
  PlaceInTwips(*imgCornerBars_, 5670, 4185 + d, 225, 225);

  connect(cmdLoadESRIPlanetary_, &QPushButton::clicked, this,
          [this] { cmdLoadESRIPlanetary_Click(); });
  connect(cmdLoadESRIEarth_, &QPushButton::clicked, this, [this] { cmdLoadESRIEarth_Click(); });
  connect(cmdLoadOrvik_, &QPushButton::clicked, this, [this] { cmdLoadOrvik_Click(); });
  connect(cmdLoadCurrent_, &QPushButton::clicked, this, [this] { cmdLoadCurrent_Click(); });
  // textChanged also fires on setText from code; editTracking_ lets AxisChanged tell typing from
  // the values the code writes.
  connect(txtMajor_, &QLineEdit::textChanged, this, [this] { txtMajor_Change(); });
  connect(txtMinor_, &QLineEdit::textChanged, this, [this] { txtMinor_Change(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
  // The filter sends each typed character through the KeyPress handlers before the box receives
  // it.
  txtMajor_->installEventFilter(this);
  txtMinor_->installEventFilter(this);

  Load();
}

// Form_Terminate: the anchor list stops following the window; the held objects go with it.
frmSpheroidOptions::~frmSpheroidOptions() { anchors_.SetForm(nullptr); }

// Called once from the constructor, after every control exists and has its twip position.
void frmSpheroidOptions::Load() {
  RunProcedure({"Form_Load", module_, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    PlaceOnScreen(*this, 1.0 / 3.0);
    // The window ends just below the bottom row of buttons, whatever its frame.
    resize(width(), cmdOK_->geometry().bottom() + 1);

    using enum AnchorTypes;
    if (withCentricArea_) {
      anchors_.Item(imgCentric_).SetAnchors(enumStartSize, enumStartEnd);
      anchors_.Item(lblCentricVsGraphic_).SetAnchors(enumStartSize, enumStartSize);
      anchors_.Item(optGraphic_).SetAnchors(enumStartSize, enumStartSize);
      anchors_.Item(optCentric_).SetAnchors(enumStartSize, enumStartSize);
      anchors_.Item(cmdHelp_).SetAnchors(enumSizeEnd, enumStartSize);
    }
    anchors_.Item(imgBackCurrent_).SetAnchors(enumStartSize, enumStartEnd);
    anchors_.Item(lblCurrent_).SetAnchors(enumStartSize, enumStartSize);
    anchors_.Item(lblMajor_).SetAnchors(enumStartSize, enumStartSize);
    anchors_.Item(txtMajor_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(lblM1_).SetAnchors(enumSizeEnd, enumStartSize);
    anchors_.Item(lblMinor_).SetAnchors(enumStartSize, enumStartSize);
    anchors_.Item(txtMinor_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(lblM2_).SetAnchors(enumSizeEnd, enumStartSize);
    anchors_.Item(imgBottomBack_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(cmdLoadCurrent_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(lblESRIPlanetary_).SetAnchors(enumStartSize, enumStartSize);
    anchors_.Item(cbxESRIPlanets_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(cmdLoadESRIPlanetary_).SetAnchors(enumSizeEnd, enumStartSize);
    anchors_.Item(lblESRIEarth_).SetAnchors(enumStartSize, enumStartSize);
    anchors_.Item(cbxESRIEarth_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(cmdLoadESRIEarth_).SetAnchors(enumSizeEnd, enumStartSize);
    anchors_.Item(lblOrvik_).SetAnchors(enumStartSize, enumStartSize);
    anchors_.Item(cbxOrvik_).SetAnchors(enumStartEnd, enumStartSize);
    anchors_.Item(cmdLoadOrvik_).SetAnchors(enumSizeEnd, enumStartSize);
    anchors_.Item(cmdManual_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.Item(cmdCancel_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.Item(cmdOK_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.Item(imgCornerBars_).SetAnchors(enumSizeEnd, enumSizeEnd);
    // The form is attached only after every control has its anchors; the destructor detaches it
    // again.
    anchors_.SetForm(this);
  });
}

// Must run before the dialog is shown: the lists, labels and starting radii are empty until then.
void frmSpheroidOptions::SetArcApplication(const SpheroidDialogParams& pParams) {
  RunProcedure({"ArcApplication", module_, Role::Top}, [&] {
    application_ = pParams.application;
    extension_ = pParams.extension;
    initialName_ = pParams.name;
    initialMajor_ = pParams.semiMajorAxis;
    initialMinor_ = pParams.semiMinorAxis;
    // With no application the document stays null; the library folder and message services are
    // still asked of the null application.
    document_ = application_ ? application_->Document() : nullptr;

    const std::string libraryFolder = ExtensionLibraryFolder(application_);
    catalogue_ = Orvik_Functions::GetSpheroids(libraryFolder);
    // Without a catalogue the procedure stops here with an error, and the lists stay unfilled.
    platform::RequireObject(catalogue_, "the spheroid catalogue");
    const std::string customPath = Orvik_Functions::CustomSpheroidFilePath(libraryFolder);
    lblOrvik_->setText(CustomListLabelText(customPath, lblOrvik_->font(), lblOrvik_->width()));
    lblOrvik_->setToolTip(QString::fromStdString(customPath));

    lblCurrent_->setText(QString::fromStdString(kCurrentPrefix + initialName_));
    txtMajor_->setText(QString::fromStdString(SpheroidAxisText(initialMajor_)));
    txtMinor_->setText(QString::fromStdString(SpheroidAxisText(initialMinor_)));
    cmdLoadCurrent_->setText(QString::fromStdString("Load '" + initialName_ + "' Parameters"));
    workingName_ = initialName_;
    workingMajor_ = initialMajor_;
    workingMinor_ = initialMinor_;

    // With no custom file, or no keys for it, the custom list holds only the missing-file entry.
    // It is disabled and coloured like a button, so it looks inactive.
    if (!catalogue_->custom || !catalogue_->customKeys) {
      cbxOrvik_->clear();
      cbxOrvik_->addItem(QString::fromLatin1(kMissingSpheroidFileEntry));
      cbxOrvik_->setEnabled(false);
      SetListBackground(*cbxOrvik_, QPalette::Button);
      cbxOrvik_->setCurrentIndex(0);
    } else {
      SetListBackground(*cbxOrvik_, QPalette::Base);
      cbxOrvik_->setEnabled(true);
      FillSorted(*cbxOrvik_, *catalogue_->customKeys);
    }
    FillSorted(*cbxESRIPlanets_, catalogue_->planetaryKeys);
    FillSorted(*cbxESRIEarth_, catalogue_->earthKeys);
    // Called after all lists are filled; it shows a message only when lines of the custom file
    // were left out.
    ShowLeftOutLines(customPath);

    // Until OK succeeds the extension's spheroid counts as cancelled, so closing the window in any
    // other way reads as a cancel.
    platform::RequireObject(extension_, "the Quillon Tools extension")
        ->SetCurrentSpheroidCanceled(true);
    // From here on, any text change in either radius box marks the spheroid as custom; the setText
    // calls above ran before this point.
    editTracking_ = true;
    // The planetographic choice is restored on every hand-over.
    if (withCentricArea_) {
      optGraphic_->setChecked(true);
      optCentric_->setChecked(false);
    }
    CheckOK();
  });
}

// Shows at most kLeftOutLinesShown lines. For example, with 13 left-out lines the first 10 are
// listed, followed by "... and 3 more.".
void frmSpheroidOptions::ShowLeftOutLines(const std::string& customPath) {
  const std::vector<std::string>& lines = catalogue_->leftOutLines;
  if (lines.empty()) return;
  std::string text = "These lines of " + customPath +
                     " were left out of the custom spheroids: their axes make no spheroid.";
  for (std::size_t i = 0; i < lines.size() && i < kLeftOutLinesShown; ++i)
    text += "\r\n" + lines[i];
  if (lines.size() > kLeftOutLinesShown)
    text += "\r\n... and " + std::to_string(lines.size() - kLeftOutLinesShown) + " more.";
  platform::ServicesOf(application_).ShowMessage(text, kLeftOutSpheroidsTitle);
}

// OK is enabled only while both working radii are greater than zero; the full check of the pair
// waits for cmdOK_Click.
void frmSpheroidOptions::CheckOK() {
  RunProcedure({"CheckOK", module_, Role::Inner},
               [&] { cmdOK_->setEnabled(workingMajor_ > 0 && workingMinor_ > 0); });
}

// Tracking is off while the boxes are rewritten. Otherwise the change handling would rename the
// spheroid CUSTOM and re-read the radii from their 13-decimal text.
void frmSpheroidOptions::ShowWorkingAxes() {
  editTracking_ = false;
  txtMajor_->setText(QString::fromStdString(SpheroidAxisText(workingMajor_)));
  txtMinor_->setText(QString::fromStdString(SpheroidAxisText(workingMinor_)));
  editTracking_ = true;
  // A box whose text did not change runs no change handling; OK follows the working axes.
  CheckOK();
}

// Takes the selected key, looks its record up in the given catalogue, and makes that record's name
// and radii the working values. A null catalogue raises through RequireObject, and RunProcedure
// reports the error.
void frmSpheroidOptions::LoadFromList(
    const char* procedure, QComboBox* list,
    const platform::KeyedCollection<Orvik_Functions::SpheroidRecord>* catalogue) {
  RunProcedure({procedure, module_, Role::Top}, [&] {
    platform::RequireObject(catalogue, "the spheroid list's catalogue");
    const Orvik_Functions::SpheroidRecord& record =
        catalogue->Item(list->currentText().toStdString());
    lblCurrent_->setText(QString::fromStdString(kCurrentPrefix + record.key));
    workingName_ = record.key;
    workingMajor_ = record.semiMajorAxis;
    workingMinor_ = record.semiMinorAxis;
    ShowWorkingAxes();
  });
}

void frmSpheroidOptions::cmdLoadESRIPlanetary_Click() {
  LoadFromList("cmdLoadESRIPlanetary_Click", cbxESRIPlanets_,
               catalogue_ ? &catalogue_->planetary : nullptr);
}

void frmSpheroidOptions::cmdLoadESRIEarth_Click() {
  LoadFromList("cmdLoadESRIEarth_Click", cbxESRIEarth_, catalogue_ ? &catalogue_->earth : nullptr);
}

void frmSpheroidOptions::cmdLoadOrvik_Click() {
  // The custom catalogue is optional, so when it is absent null is passed and LoadFromList raises.
  LoadFromList("cmdLoadOrvik_Click", cbxOrvik_,
               catalogue_ && catalogue_->custom ? &*catalogue_->custom : nullptr);
}

// Restores the name and radii that were handed over in SetArcApplication.
void frmSpheroidOptions::cmdLoadCurrent_Click() {
  RunProcedure({"cmdLoadCurrent_Click", module_, Role::Top}, [&] {
    workingName_ = initialName_;
    workingMajor_ = initialMajor_;
    workingMinor_ = initialMinor_;
    lblCurrent_->setText(QString::fromStdString(kCurrentPrefix + initialName_));
    ShowWorkingAxes();
  });
}

// While tracking, each change renames the spheroid CUSTOM and re-parses the box strictly. Text
// that does not parse stores kNoAxis. For example, typing "6378137" re-parses after every
// keystroke.
void frmSpheroidOptions::AxisChanged(const char* procedure, QLineEdit* box, double& workingAxis) {
  RunProcedure({procedure, module_, Role::Top}, [&] {
    if (editTracking_) {
      lblCurrent_->setText(QStringLiteral("Current Spheroid = <-- CUSTOM -->"));
      workingName_ = kCustomSpheroidName;
      const std::optional<double> value = platform::ParseStrictNumber(box->text().toStdString());
      workingAxis = value ? *value : kNoAxis;
    }
    CheckOK();
  });
}

void frmSpheroidOptions::txtMajor_Change() {
  AxisChanged("txtMajor_Change", txtMajor_, workingMajor_);
}
void frmSpheroidOptions::txtMinor_Change() {
  AxisChanged("txtMinor_Change", txtMinor_, workingMinor_);
}

// CheckNumericRealPositive may set keyAscii to 0; the event filter then drops the key.
void frmSpheroidOptions::AxisKeyPress(const char* procedure, QLineEdit* box,
                                      std::int16_t& keyAscii) {
  RunProcedure({procedure, module_, Role::Top}, [&] {
    platform::QtTextBox textBox(*box);
    MyGeneralOperations::CheckNumericRealPositive(keyAscii, textBox);
  });
}

void frmSpheroidOptions::txtMajor_KeyPress(std::int16_t& keyAscii) {
  AxisKeyPress("txtMajor_KeyPress", txtMajor_, keyAscii);
}
void frmSpheroidOptions::txtMinor_KeyPress(std::int16_t& keyAscii) {
  AxisKeyPress("txtMinor_KeyPress", txtMinor_, keyAscii);
}

// Only a key that types one character of code 32 or above, other than 127, is checked. Backspace,
// arrows and other keys pass straight to the box.
bool frmSpheroidOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == txtMajor_ || watched == txtMinor_)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Only keys that type one character are key presses for the filter.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() != 127) {
      const char16_t code = text[0].unicode();
      // A non-ASCII character becomes 0 and is dropped without running the check. For example, "é"
      // (code 233) is never typed, while "5" goes to the KeyPress handler.
      std::int16_t keyAscii = code < 128 ? static_cast<std::int16_t>(code) : 0;
      if (keyAscii != 0) {
        if (watched == txtMajor_)
          txtMajor_KeyPress(keyAscii);
        else
          txtMinor_KeyPress(keyAscii);
      }
      if (keyAscii == 0) return true;  // dropped
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The radii pair is validated first. On a fault, the message is shown, focus moves to the faulty
// box and the dialog stays open with the extension unchanged.
void frmSpheroidOptions::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", module_, Role::Top}, [&] {
    clsExtension& extension = *platform::RequireObject(extension_, "the Quillon Tools extension");
    if (const auto fault = SpheroidAxes::FindAxesFault(workingMajor_, workingMinor_)) {
      platform::ServicesOf(application_)
          .ShowMessage(SpheroidAxesMessage(*fault), kInvalidSpheroidTitle);
      (fault->axis == SpheroidAxes::Axis::SemiMajor ? txtMajor_ : txtMinor_)->setFocus();
      return;
    }
    extension.SetCurrentSpheroidCanceled(false);
    extension.SetCurrentSpheroidName(workingName_);
    extension.SetCurrentSpheroidMajorAxis(workingMajor_);
    extension.SetCurrentSpheroidMinorAxis(workingMinor_);
    // Only the dialog with the planetocentric area writes the latitude kind; the plain dialog
    // leaves it as it was.
    if (withCentricArea_) extension.SetCurrentSpheroidGeocentric(optCentric_->isChecked());
    accept();
  });
}

// Sets the cancelled flag again, even though SetArcApplication already set it, then closes the
// dialog.
void frmSpheroidOptions::cmdCancel_Click() {
  RunProcedure({"cmdCancel_Click", module_, Role::Top}, [&] {
    platform::RequireObject(extension_, "the Quillon Tools extension")
        ->SetCurrentSpheroidCanceled(true);
    reject();
  });
}

void frmSpheroidOptions::cmdManual_Click() {
  // Opens the manual found in the extension's library folder.
  RunProcedure({"cmdManual_Click", module_, Role::Top}, [&] {
    MyGeneralOperations::OpenDoc(platform::ServicesOf(application_), kManualFileName,
                                 ExtensionLibraryFolder(application_));
  });
}

}  // namespace quillon
