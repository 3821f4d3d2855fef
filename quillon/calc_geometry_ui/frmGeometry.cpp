// frmGeometry: the Calculate Geometry dialog's window, its layout for the chosen layer, the
// measure and field box handlers, Advanced, Cancel, Manual and OK (see the header for the
// behaviour). Field names are compared without regard to letter case (Unicode case folding);
// naming-rule checks count and quote whole characters.
#include "quillon/calc_geometry_ui/frmGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/spatialref/SpatialReference.h"
#include "platform/ui/Twips.h"
#include "quillon/calc_geometry/CalcGeometry.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/calc_geometry_ui/frmSpheroidOptionsExt.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/dialogs/RtfReader.h"
#include "quillon/dialogs/frmMessageBox.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/resources/Resources.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {
namespace {

using ErrorHandling::kCrLf;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

// Module name under which RunProcedure reports the failures of every handler in this file.
constexpr const char* kModule = "frmGeometry";
// Layer-type mask of ReturnLayersByType: point 8 + polyline 16 + polygon 32 + multipoint 64.
constexpr std::int32_t kCandidateLayers = 120;

// The odd and even row colours alternate behind the measure check boxes. kExistingField marks a
// field box whose text names an existing numeric field; kNewField marks one whose text would make
// a new field.
const QColor kWindowBack(212, 208, 200);
const QColor kOddRowBack(226, 222, 214);
const QColor kEvenRowBack(235, 231, 223);
const QColor kMeasurePanelBack(242, 240, 234);
const QColor kExistingField(255, 255, 195);
const QColor kNewField(255, 255, 255);

// Tool tips for a disabled Advanced button. The point tip is set after the geographic one, so a
// point layer in any system shows the point tip.
constexpr const char* kGeographicOnlyTip =
    "Advanced functions available only for Geographic Datasets:";
constexpr const char* kPointTip = "Advanced functions irrelevant for Point feature classes:";
// Rule drawn under the heading of each message that cmdOK_Click builds.
constexpr const char* kRuleLine = "---------------------------------------------------------";

// The string_view overload passes an explicit length, because a view need not end in a null
// character.
QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every field-name match in this file goes through here, so "Area" and "AREA" count as one field.
bool SameText(const std::string& a, const std::string& b) {
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

// Without auto-fill, a child widget does not paint its Window colour, and the parent's background
// shows through.
void SetBackground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

// The background of a field box's edit part (and of its list).
void SetFieldBoxColour(QComboBox& box, const QColor& colour) {
  // The editable box's text part is a separate line edit with its own palette, so both palettes
  // get the colour.
  QPalette palette = box.palette();
  palette.setColor(QPalette::Base, colour);
  box.setPalette(palette);
  if (QLineEdit* edit = box.lineEdit()) {
    QPalette editPalette = edit->palette();
    editPalette.setColor(QPalette::Base, colour);
    edit->setPalette(editPalette);
  }
}

// The naming rule of a data-source text: the longest name allowed, 0 for no checks.
int NameLengthLimit(const std::string& dataSourceType) {
  // Shapefile is tested first, so a text that contains both Shapefile and one of the class words
  // gives 10. For example, "Shapefile Feature Class" gives 10, a text containing "Polygon Feature
  // Class" gives 16, and anything else gives 0, which turns the name checks off.
  const QString text = Q(dataSourceType);
  if (text.contains(QStringLiteral("Shapefile"), Qt::CaseInsensitive)) return 10;
  for (const char* word : {"Arc Feature Class", "Point Feature Class", "Polygon Feature Class"})
    if (text.contains(QString::fromLatin1(word), Qt::CaseInsensitive)) return 16;
  return 0;
}

// Only unaccented Latin letters count, so a name such as "Länge" is flagged for its 'ä'.
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsNameCharacter(char32_t c) {
  return IsAsciiLetter(c) || (c >= U'0' && c <= U'9') || c == U'_';
}

// Converts one code point back to UTF-8, so a character outside the basic plane is quoted whole in
// the message.
std::string CharacterText(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// The problem lines of one name under a rule allowing `limit` characters (0: no rule).
std::string NameProblems(const std::string& caption, const std::string& name, int limit) {
  // With no rule, or an empty name, there is nothing to report.
  if (limit == 0 || name.empty()) return {};
  const std::string head = "  --> Option '" + caption + "',  Field Name = " + name;
  // Characters are counted as code points rather than UTF-8 bytes. For example, "Fläche" counts 6
  // and not 7.
  const QList<uint> characters = Q(name).toUcs4();
  std::string lines;
  // For example, with limit 10 the name "Perimeter_m2" has 12 characters and gets the "(> 10
  // characters)" line.
  if (characters.size() > limit)
    lines += head + "  (> " + std::to_string(limit) + " characters)" + kCrLf;
  // A name starting with a digit or an underscore, such as "2ndX", gets a "Begins with" line but
  // no "Contains" line for that character.
  if (!characters.isEmpty() && !IsAsciiLetter(characters.front()))
    lines += head + "  (Begins with invalid character '" + CharacterText(characters.front()) +
             "')" + kCrLf;
  // Each bad character gets its own line, so "a b c" gives two lines. A leading character such as
  // '-' is reported both as a bad beginning and as a bad content.
  for (const uint c : characters)
    if (!IsNameCharacter(c))
      lines += head + "  (Contains invalid character '" + CharacterText(c) + "')" + kCrLf;
  return lines;
}

}  // namespace

// The introduction shown in txtMessage_, as RTF. Raw string literals keep the control words'
// backslashes, and the two header lines are joined with kCrLf.
std::string GeometryIntroductionRtf() {
  return std::string(
             R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}})") +
         kCrLf +
         R"({\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\f0\fs16 This function will calculate a )"
         "number of geometric attributes of points, multipoints, polygons and polylines and add "
         "them to your "
         "feature attribute table.  You may add the attributes to existing fields or create new "
         "fields.  "
         "Please refer to the manual for descriptions of the geometric measures. "
         R"(\b Important:\b0   This function will modify your feature class!  If you are concerned about this, )"
         R"(please make a backup copy of your data before running this function.\fs20\par)" +
         kCrLf + "}";
}

// One text for lblSpheroidOptions_, used both when laying out for a layer and after Advanced.
std::string SpheroidLabelText(const std::string& name, double semiMajorAxis, double semiMinorAxis) {
  return "Spheroid: " + name +
         ",  Maj.Rad. = " + MyGeneralOperations::TrimZerosAndDecimals(semiMajorAxis, false) +
         "m,  Min.Rad. = " + MyGeneralOperations::TrimZerosAndDecimals(semiMinorAxis, false) + "m";
}

// All positions and sizes are in twips and are converted by PlaceInTwips. Widgets are created in
// the order they should stack, since later siblings draw on top.
frmGeometry::frmGeometry(QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, "frmGeometry", kGeometryCaption, 9120, 5985);

  // Created back to front: the frames lie behind the controls drawn over them.
  txtMessage_ = new QTextEdit(this);
  txtMessage_->setObjectName(QStringLiteral("txtMessage"));
  txtMessage_->setReadOnly(true);
  txtMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PlaceInTwips(*txtMessage_, 0, 0, 9075, 960);

  imgLayers_ = MakeBoxFrame(this, "imgLayers");
  PlaceInTwips(*imgLayers_, 0, 990, 3060, 4155);
  // Releases of the mouse on this frame reach imgLayers_Click through eventFilter.
  imgLayers_->installEventFilter(this);

  lblLayer_ = MakePlacedLabel(this, "lblLayer", "Select Feature Layer:", 773, 1095);
  lbxLayers_ = new QListWidget(this);
  lbxLayers_->setObjectName(QStringLiteral("lbxLayers"));
  lbxLayers_->setSelectionMode(QAbstractItemView::SingleSelection);
  PlaceInTwips(*lbxLayers_, 90, 1305, 2880, 3180);

  // The record options fill the inside of imgLayers' border, so that a count of a million and
  // more shows whole within it.
  optAll_ = new QRadioButton(this);
  optAll_->setObjectName(QStringLiteral("optAll"));
  PlaceInTwips(*optAll_, 60, 4590, 2985, 225);
  optSel_ = new QRadioButton(this);
  optSel_->setObjectName(QStringLiteral("optSel"));
  PlaceInTwips(*optSel_, 60, 4860, 2985, 225);

  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 375, 5235, 1065, 345);
  cmdAdvanced_ = MakeButton(this, "cmdAdvanced", "Advanced");
  PlaceInTwips(*cmdAdvanced_, 1560, 5235, 1065, 345);
  cmdManual_ = MakeButton(this, "cmdManual", "Manual");
  PlaceInTwips(*cmdManual_, 375, 5595, 1065, 345);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 1560, 5595, 1065, 345);

  // The measure area's background: a plain light panel.
  imgOptions_ = new QFrame(this);
  imgOptions_->setObjectName(QStringLiteral("imgOptions"));
  imgOptions_->setFrameShape(QFrame::Panel);
  imgOptions_->setFrameShadow(QFrame::Sunken);
  SetBackground(*imgOptions_, kMeasurePanelBack);
  PlaceInTwips(*imgOptions_, 3090, 990, 5985, 4965);

  lbSelFeatureType_ = MakePlacedLabel(this, "lbSelFeatureType",
                                      "Selected Feature Class and Characteristics", 3195, 1080);
  lbSelFeatureType_->setFont(DialogFont("Arial", 8.25, true));
  lbSelFeatureType_->adjustSize();
  // The spheroid's name and axes, on a second line where one is too short: within the panel, to
  // the end of the rule under the headings, and above lblSelGeometry.
  lblSpheroidOptions_ =
      MakePlacedLabel(this, "lblSpheroidOptions", "Spheroid Parameters:", 3195, 1335);
  lblSpheroidOptions_->setFont(DialogFont("Arial"));
  lblSpheroidOptions_->setWordWrap(true);
  lblSpheroidOptions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceInTwips(*lblSpheroidOptions_, 3195, 1335, 8970 - 3195, 420);
  lblSelGeometry_ = MakePlacedLabel(this, "lblSelGeometry", "Select Geometry:", 3180, 1770);
  lblFields_ = MakePlacedLabel(this, "lblFields",
                               "Enter name for new field, or select existing field:", 5325, 1770);

  line1_ = new QFrame(this);
  line1_->setObjectName(QStringLiteral("Line1"));
  line1_->setFrameShape(QFrame::HLine);
  line1_->setFrameShadow(QFrame::Plain);
  line1_->setGeometry(platform::TwipsToPixels(3180), platform::TwipsToPixels(2010),
                      platform::TwipsToPixels(8970 - 3180), 1);

  // The check boxes sit 345 twips apart from 2160 down. Each lambda captures its box number n, so
  // one handler, chk_Click, serves all 11 boxes.
  for (int n = 1; n <= kMeasureBoxCount; ++n) {
    auto* check = new QCheckBox(this);
    check->setObjectName(QStringLiteral("chk%1").arg(n));
    PlaceInTwips(*check, 3270, 2160 + 345 * (n - 1), 1920, 240);
    measureBoxes_[static_cast<std::size_t>(n - 1)] = check;
    connect(check, &QCheckBox::toggled, this, [this, n] { chk_Click(n); });
  }
  // FieldBoxIndex gives -1 for the second field of boxes 7 to 11, so exactly 17 combo boxes are
  // made and each is stored at its index. For example, box 3 field 2 goes to index 5 and is named
  // "cbx32".
  for (int n = 1; n <= kMeasureBoxCount; ++n) {
    for (int field = 1; field <= 2; ++field) {
      const int index = FieldBoxIndex(n, field);
      if (index < 0) continue;
      auto* box = new QComboBox(this);
      box->setObjectName(Q(FieldBoxName(n, field)));
      box->setEditable(true);
      // A field box keeps the list it was given: typed names are not added to it, and it
      // completes nothing on its own.
      box->setInsertPolicy(QComboBox::NoInsert);
      box->setCompleter(nullptr);
      const int left = field == 2 ? 7215 : (n >= 9 ? 5295 : 5310);
      PlaceInTwips(*box, left, 2115 + 345 * (n - 1), 1740, 315);
      fieldBoxes_[static_cast<std::size_t>(index)] = box;
      // textEdited fires only for what the user types, not for clear, addItem or setCurrentIndex.
      // So FillComboBox's own changes never turn a box white.
      connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, index] { cbx_Change(index); });
      // Focus leaving a field box reaches cbx_LostFocus through eventFilter, which checks the
      // typed name against the fields.
      box->installEventFilter(this);
    }
  }

  // A row of -1 (no current row, as when the list is cleared while being filled) lays nothing out.
  connect(lbxLayers_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lbxLayers_Click();
  });
  connect(cmdAdvanced_, &QPushButton::clicked, this, [this] { cmdAdvanced_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

frmGeometry::~frmGeometry() = default;

// ---- Opening and layout ---------------------------------------------------------------------

void frmGeometry::FindExtension() {
  // The continue flag starts false here, and only cmdOK_Click sets it true. So a dialog closed in
  // any other way leaves the command's click to stop.
  const auto& application = platform::RequireObject(application_, "the application");
  extension_ = FindQuillonExtension(*application);
  platform::RequireObject(extension_, "the Quillon Tools extension was not found.")
      ->SetShouldContinue(false);
}

void frmGeometry::SetArcApplication(std::shared_ptr<platform::Application> theApplication) {
  // Order matters here. The document is needed for the table-of-contents layer name and the focus
  // map, Load runs before the list is filled, and the list choice then triggers the layout.
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    application_ = std::move(theApplication);
    document_ = platform::RequireObject(application_, "the application")->Document();
    platform::RequireObject(document_, "the map document");

    selectedLayerName_ = TocFeatureLayerName(*document_);

    if (!extension_) FindExtension();

    layerList_ = MyGeneralOperations::ReturnLayersByType(
        *platform::RequireObject(document_->FocusMap(), "the focus map"), kCandidateLayers);

    // Load runs only once, because loaded_ is set on entry.
    if (!loaded_) Load();

    const int chosen =
        FillLayerList(*lbxLayers_, layerList_, selectedLayerName_, Qt::CaseInsensitive);
    // With no row chosen, no currentRowChanged signal comes, so the controls are laid out
    // directly.
    if (chosen < 0)
      SetGeometryControls();
    else
      lbxLayers_->setCurrentRow(chosen);  // lays the dialog out for its layer (lbxLayers_Click)
    // Runs after the layout, so every new application starts planetographic, whatever Advanced
    // chose before.
    isPlanetocentric_ = false;
  });
}

void frmGeometry::Load() {
  loaded_ = true;
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    PlaceOnScreen(*this, 1.0 / 2.0);
    if (!extension_) FindExtension();

    SetBackground(*this, kWindowBack);
    // Boxes 1, 3, 5 and so on take kOddRowBack, and 2, 4 and so on take kEvenRowBack.
    for (int n = 1; n <= kMeasureBoxCount; ++n)
      SetBackground(*measureBoxes_[static_cast<std::size_t>(n - 1)],
                    n % 2 == 1 ? kOddRowBack : kEvenRowBack);

    ReadRtf(GeometryIntroductionRtf(), *txtMessage_->document());
    // Puts the cursor at the start, so the introduction shows from its first line rather than
    // scrolled to the end.
    txtMessage_->moveCursor(QTextCursor::Start);
  });
}

void frmGeometry::lbxLayers_Click() {
  RunProcedure({"lbxLayers_Click", kModule, Role::Top}, [&] { SetGeometryControls(); });
}

void frmGeometry::imgLayers_Click() {
  RunProcedure({"imgLayers_Click", kModule, Role::Top}, [] {});
}

std::shared_ptr<platform::FeatureLayer> frmGeometry::ChosenLayer() const {
  return FeatureLayerAt(layerList_, lbxLayers_->currentRow());
}

// Raises for a field box that does not exist. For example, FieldBox(7, 2) raises, because box 7
// has a single field box.
QComboBox& frmGeometry::FieldBox(int box, int field) const {
  const int index = FieldBoxIndex(box, field);
  if (index < 0)
    platform::Raise(
        platform::ErrorNumber::SubscriptOutOfRange,
        "Measure box " + std::to_string(box) + " has no field box " + std::to_string(field) + ".");
  return *fieldBoxes_[static_cast<std::size_t>(index)];
}

void frmGeometry::SetGeometryControls() {
  RunProcedure({"SetGeometryControls", kModule, Role::Inner}, [&] {
    // Each field box is emptied, hidden and left with one empty item. A second field box that its
    // case does not use therefore gives empty text in cmdOK_Click.
    for (QComboBox* box : fieldBoxes_) {
      box->clear();
      box->hide();
      box->addItem(QString());
    }
    // With no candidate layers the dialog is disabled except for Cancel and Manual.
    if (!layerList_.empty())
      LayOutForChosenLayer();
    else
      LayOutWithoutLayers();
    // Runs after the layout has unticked every box, so OK normally ends up disabled until a
    // measure is ticked.
    CheckOK();
  });
}

void frmGeometry::LayOutForChosenLayer() {
  const std::shared_ptr<platform::FeatureLayer> layer = ChosenLayer();
  // A layer without a feature class raises, and the failure is reported under SetGeometryControls.
  const platform::FeatureClassPtr featureClass =
      platform::RequireObject(layer->FeatureClass(), "the chosen layer's feature class");

  const platform::SpatialReferencePtr spatialReference = featureClass->SpatialReference();
  const CoordinateSystemKind kind = ReturnCoordinateSystemKind(spatialReference);
  platform::SpatialReferencePtr geographic;
  // Advanced, which opens the spheroid dialog, is offered only for geographic layers. A projected
  // layer still takes its spheroid from the geographic system beneath its projection, for the
  // spheroidal measures the engine takes there.
  if (kind == CoordinateSystemKind::Geographic) {
    cmdAdvanced_->setEnabled(true);
    cmdAdvanced_->setToolTip(QString());
    geographic = spatialReference;
  } else {
    cmdAdvanced_->setEnabled(false);
    cmdAdvanced_->setToolTip(QString::fromLatin1(kGeographicOnlyTip));
    isPlanetocentric_ = false;
    if (kind == CoordinateSystemKind::Projected)
      geographic = platform::RequireObject(spatialReference->GeographicCoordinateSystem(),
                                           "the projection's geographic coordinate system");
  }
  // Shown when the layer has neither a geographic nor a projected system.
  std::string spheroidLabel = "Spheroid Unknown";
  if (geographic) {
    spheroidName_ = geographic->SpheroidName();
    semiMajorAxis_ = geographic->SemiMajorAxis();
    semiMinorAxis_ = geographic->SemiMinorAxis();
    spheroidLabel = SpheroidLabelText(spheroidName_, semiMajorAxis_, semiMinorAxis_);
  }
  lblSpheroidOptions_->setText(Q(spheroidLabel));

  const platform::GeometryType shapeType = featureClass->ShapeType();
  // Tested after the coordinate system, so a geographic point layer also loses Advanced and the
  // planetocentric choice.
  if (shapeType == platform::GeometryType::Point) {
    cmdAdvanced_->setEnabled(false);
    cmdAdvanced_->setToolTip(QString::fromLatin1(kPointTip));
    isPlanetocentric_ = false;
  }

  // Rebuilt for each layer. Only numeric fields that FindField also finds by name are listed, and
  // they feed every field box and every existing-field check.
  numericFieldNames_.clear();
  const platform::Fields& fields = featureClass->Fields();
  for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
    const platform::Field& field = fields.Field(i);
    if (aml_func_mod::FieldIsNumeric(&field) && featureClass->FindField(field.Name()) >= 0)
      numericFieldNames_.push_back(field.Name());
  }

  // An unknown case gives no rows; then the title, the check boxes and the in-use flags are left
  // as they were.
  const std::span<const GeometryMeasureRow> rows = GeometryMeasureRows(shapeType, kind);
  if (!rows.empty()) {
    lbSelFeatureType_->setText(Q(GeometryCaseTitle(shapeType, kind)));
    lbSelFeatureType_->adjustSize();
    fieldBoxInUse_ = GeometryFieldBoxesInUse(shapeType, kind);
    for (int n = 1; n <= kMeasureBoxCount; ++n) {
      QCheckBox& check = *measureBoxes_[static_cast<std::size_t>(n - 1)];
      // Boxes 1 to rows.size() get their row's caption and default names. The boxes after them are
      // hidden and unticked, so they can neither count for OK nor enter the request.
      if (static_cast<std::size_t>(n) <= rows.size()) {
        const GeometryMeasureRow& row = rows[static_cast<std::size_t>(n - 1)];
        check.setVisible(true);
        // Unticking a ticked box fires toggled, and chk_Click then hides its field boxes.
        check.setChecked(false);
        check.setText(Q(row.Caption));
        // FillComboBox leaves the box hidden. It shows only when its measure is ticked and its
        // flag is in use (chk_Click).
        FillComboBox(FieldBox(n, 1), std::string(row.FirstField), numericFieldNames_);
        if (row.HasSecondField())
          FillComboBox(FieldBox(n, 2), std::string(row.SecondField), numericFieldNames_);
      } else {
        // A hidden box is also unticked, so cmdOK_Click, which reads every ticked box, never picks
        // up a measure the case lacks.
        check.setVisible(false);
        check.setChecked(false);
        check.setText(QString());
      }
    }
  }

  ShowRecordOptions(*optAll_, *optSel_, *layer, {"Calculate All Records", "Selected Records"});
}

void frmGeometry::LayOutWithoutLayers() {
  // Without layers the record options get fixed texts, because there is no layer to count records
  // in.
  optAll_->setChecked(true);
  optAll_->setText(QStringLiteral("Calculate All Records"));
  optSel_->setText(QStringLiteral("Only Selected Records"));
  // Only the direct children of the dialog are walked, and all of the controls are direct
  // children. Names are compared ignoring case.
  for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString name = control->objectName();
    bool keep = false;
    for (const char* kept : {"cmdCancel", "cmdManual", "txtMessage", "Line1"})
      keep = keep || name.compare(QString::fromLatin1(kept), Qt::CaseInsensitive) == 0;
    if (!keep) control->setEnabled(false);
  }
  for (QCheckBox* check : measureBoxes_)
    check->setText(QString::fromLatin1(kNoFeatureLayersCaption));
  // With every flag false, ticking a box could show no field box.
  fieldBoxInUse_.fill(false);
}

void frmGeometry::FillComboBox(QComboBox& fieldBox, const std::string& defaultName,
                               const std::vector<std::string>& fieldNames) {
  RunProcedure({"FillComboBox", kModule, Role::Inner}, [&] {
    // For example, with numeric fields {"ID", "AREA"} and default "Area", match becomes 1 and
    // "AREA" shows with the existing-field colour. With default "Perim" there is no match, so
    // "Perim" is put first with the new-field colour.
    fieldBox.clear();
    fieldBox.hide();
    int match = -1;
    for (std::size_t i = 0; i < fieldNames.size(); ++i) {
      // The loop does not stop at a match, so if two names differ only in letter case, the later
      // one is chosen.
      if (SameText(fieldNames[i], defaultName)) match = static_cast<int>(i);
      fieldBox.addItem(Q(fieldNames[i]));
    }
    if (match >= 0) {
      fieldBox.setCurrentIndex(match);
      SetFieldBoxColour(fieldBox, kExistingField);
    } else {
      // The default name is not an existing numeric field, so it heads the list as a name for a
      // new field.
      fieldBox.insertItem(0, Q(defaultName));
      fieldBox.setCurrentIndex(0);
      SetFieldBoxColour(fieldBox, kNewField);
    }
    fieldBox.update();
  });
}

void frmGeometry::CheckOK() {
  RunProcedure({"CheckOK", kModule, Role::Inner}, [&] {
    bool anyTicked = false;
    for (const QCheckBox* check : measureBoxes_)
      anyTicked = anyTicked || check->checkState() == Qt::Checked;
    // OK needs at least one ticked box. Hidden boxes are always unticked, so they never count.
    cmdOK_->setEnabled(anyTicked);
  });
}

// ---- Measure and field boxes ------------------------------------------------------------------

void frmGeometry::chk_Click(int box) {
  // The procedure name carries the box number (for example "chk3_Click"), so a failure report
  // names the box.
  const std::string procedure = "chk" + std::to_string(box) + "_Click";
  RunProcedure({procedure.c_str(), kModule, Role::Top}, [&] {
    if (box < 1 || box > kMeasureBoxCount)
      platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                      "There is no measure box " + std::to_string(box) + ".");
    const bool ticked =
        measureBoxes_[static_cast<std::size_t>(box - 1)]->checkState() == Qt::Checked;
    for (int field = 1; field <= 2; ++field) {
      const int index = FieldBoxIndex(box, field);
      if (index < 0) continue;
      // A field box shows only while its measure is ticked and the case uses it. Unticking hides
      // it, but its text is kept.
      fieldBoxes_[static_cast<std::size_t>(index)]->setVisible(
          ticked && fieldBoxInUse_[static_cast<std::size_t>(index)]);
    }
    CheckOK();
  });
}

namespace {
// "cbx" + the field box's control number ("cbx31") for a FieldBoxIndex.
std::string FieldBoxProcedure(int fieldBoxIndex, const char* event) {
  // Reverse lookup from an index to its control. For example, index 5 gives "cbx32" + event.
  for (int box = 1; box <= kMeasureBoxCount; ++box)
    for (int field = 1; field <= 2; ++field)
      if (FieldBoxIndex(box, field) == fieldBoxIndex) return FieldBoxName(box, field) + event;
  // An index of no field box gives a bare "cbx" + event. The handler then raises for that index.
  return std::string("cbx") + event;
}
}  // namespace

void frmGeometry::cbx_Change(int fieldBoxIndex) {
  const std::string procedure = FieldBoxProcedure(fieldBoxIndex, "_Change");
  RunProcedure({procedure.c_str(), kModule, Role::Top}, [&] {
    if (fieldBoxIndex < 0 || fieldBoxIndex >= static_cast<int>(kFieldBoxCount))
      platform::Raise(platform::ErrorNumber::SubscriptOutOfRange, "There is no such field box.");
    // Any typing marks the box as a new field, until focus leaves and CheckComboBoxEntry finds a
    // match.
    SetFieldBoxColour(*fieldBoxes_[static_cast<std::size_t>(fieldBoxIndex)], kNewField);
  });
}

void frmGeometry::cbx_LostFocus(int fieldBoxIndex) {
  const std::string procedure = FieldBoxProcedure(fieldBoxIndex, "_LostFocus");
  RunProcedure({procedure.c_str(), kModule, Role::Top}, [&] {
    if (fieldBoxIndex < 0 || fieldBoxIndex >= static_cast<int>(kFieldBoxCount))
      platform::Raise(platform::ErrorNumber::SubscriptOutOfRange, "There is no such field box.");
    CheckComboBoxEntry(*fieldBoxes_[static_cast<std::size_t>(fieldBoxIndex)]);
  });
}

void frmGeometry::CheckComboBoxEntry(QComboBox& fieldBox) {
  RunProcedure({"CheckComboBoxEntry", kModule, Role::Inner}, [&] {
    // The search stops at the first case-insensitive match.
    const std::string text = fieldBox.currentText().toStdString();
    int found = -1;
    for (std::size_t i = 0; i < numericFieldNames_.size() && found < 0; ++i)
      if (SameText(numericFieldNames_[i], text)) found = static_cast<int>(i);
    // The list is rebuilt from numericFieldNames_ alone, so found indexes it directly and a
    // default name inserted by FillComboBox drops out. For example, typing "area" leaves the box
    // showing "AREA".
    if (found >= 0) {
      fieldBox.clear();
      for (const std::string& name : numericFieldNames_) fieldBox.addItem(Q(name));
      fieldBox.setCurrentIndex(found);
      SetFieldBoxColour(fieldBox, kExistingField);
    } else {
      // No match: the typed text stays as it is and is taken as a new field name.
      SetFieldBoxColour(fieldBox, kNewField);
    }
    fieldBox.update();
  });
}

void frmGeometry::cmdAdvanced_Click() {
  RunProcedure({"cmdAdvanced_Click", kModule, Role::Top}, [&] {
    // The spheroid dialog opens on the current spheroid. Its choice comes back through the
    // extension, not through the dialog object.
    frmSpheroidOptionsExt spheroidDialog(this);
    spheroidDialog.SetArcApplication(SpheroidDialogParams{application_, extension_, spheroidName_,
                                                          semiMajorAxis_, semiMinorAxis_});
    spheroidDialog.exec();
    clsExtension& extension =
        *platform::RequireObject(extension_, "the Quillon Tools extension was not found.");
    // A cancelled spheroid dialog leaves the name, axes and planetocentric flag unchanged.
    if (extension.CurrentSpheroidCanceled()) return;
    spheroidName_ = extension.CurrentSpheroidName();
    semiMajorAxis_ = extension.CurrentSpheroidMajorAxis();
    semiMinorAxis_ = extension.CurrentSpheroidMinorAxis();
    // The only place that sets the flag true. Laying out for a non-geographic or point layer, or
    // setting a new application, sets it back to false.
    isPlanetocentric_ = extension.CurrentSpheroidGeocentric();
    lblSpheroidOptions_->setText(
        Q(SpheroidLabelText(spheroidName_, semiMajorAxis_, semiMinorAxis_)));
  });
}

void frmGeometry::cmdCancel_Click() {
  RunProcedure({"cmdCancel_Click", kModule, Role::Top}, [&] {
    clsExtension& extension =
        *platform::RequireObject(extension_, "the Quillon Tools extension was not found.");
    // The record is cleared and the continue flag set to false before the dialog closes, so the
    // command calculates nothing.
    extension.SetGeometryOptions(nullptr);
    extension.SetShouldContinue(false);
    reject();
  });
}

void frmGeometry::cmdManual_Click() {
  RunProcedure({"cmdManual_Click", kModule, Role::Top}, [&] {
    // Opens the manual found in the extension's library folder.
    MyGeneralOperations::OpenDoc(platform::ServicesOf(application_), kManualFileName,
                                 ExtensionLibraryFolder(application_));
  });
}

// ---- Confirmation -----------------------------------------------------------------------------

bool frmGeometry::FieldExists(const std::string& name) {
  return RunProcedure({"FieldExists", kModule, Role::Inner}, [&] {
    // Only numeric fields are searched. A non-numeric field of the same name has already stopped
    // cmdOK_Click.
    for (const std::string& field : numericFieldNames_)
      if (SameText(field, name)) return true;
    return false;
  });
}

void frmGeometry::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    const std::shared_ptr<platform::FeatureLayer> layer = ChosenLayer();
    // The name rule depends on the data source text, for example 10 characters for a shapefile.
    const int limit = NameLengthLimit(layer->DataSourceType());

    const std::string problemHead =
        std::string(
            "The following field names might not be valid, either because they are too "
            "long or they contain ") +
        "invalid characters.  If they are invalid, they may corrupt your data.  Please click "
        "'YES' to continue " +
        "and use these field names, or 'NO' if you wish to exit and define new names:" + kCrLf +
        kRuleLine + kCrLf;
    const std::string overwriteHead =
        std::string(
            "The following field names already exist in your dataset, and therefore the "
            "existing data will be overwritten. ") +
        "Please click 'YES' to continue " +
        "and use these field names, or 'NO' if you wish to exit and define new names:" + kCrLf +
        kRuleLine + kCrLf;

    // The record is built first, but it is stored in the extension only after every check and
    // question has passed. Any return before that leaves the dialog open and the extension
    // unchanged.
    auto options = std::make_shared<GeometryOptions>();
    options->Layer = layer;
    options->AllRecords = optAll_->isChecked();
    std::vector<std::string> names;
    std::vector<std::string> captions;
    // names and captions stay parallel. Boxes 1 to 6 add two entries under one caption, and boxes
    // 7 to 11 add one. For example, ticking boxes 2 and 8 gives the names of cbx21, cbx22 and
    // cbx81.
    for (int n = 1; n <= kMeasureBoxCount; ++n) {
      const QCheckBox& check = *measureBoxes_[static_cast<std::size_t>(n - 1)];
      if (check.checkState() != Qt::Checked) continue;
      const std::string caption = check.text().toStdString();
      MeasureRequest request;
      request.Box = static_cast<std::int16_t>(n);
      request.FirstField = FieldBox(n, 1).currentText().toStdString();
      names.push_back(request.FirstField);
      captions.push_back(caption);
      // For a one-field measure among boxes 1 to 6, the second field box holds only the empty item
      // from SetGeometryControls, so SecondField stays empty.
      if (n <= 6) {
        request.SecondField = FieldBox(n, 2).currentText().toStdString();
        names.push_back(request.SecondField);
        captions.push_back(caption);
      }
      options->Requests.push_back(std::move(request));
    }
    // The flags come from the case that the layout chose, not from which boxes are visible.
    options->FieldBoxInUse = fieldBoxInUse_;

    // A field that holds no number (text, a date...) never takes a measure: no question, the
    // names must change first.
    std::string nonNumeric;
    // Checks run in a fixed order: non-numeric fields first, which permit no override, then
    // naming-rule problems, then overwrites. Each of the last two can be refused with No.
    if (const platform::FeatureClassPtr featureClass = layer->FeatureClass()) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string kind = NonNumericFieldKind(*featureClass, names[i]);
        if (!kind.empty())
          nonNumeric += "  --> Option '" + captions[i] + "',  Field Name = " + names[i] + "  (" +
                        kind + " field)" + kCrLf;
      }
    }
    // A non-numeric field gives no Yes/No choice. The user has to change the name first.
    if (!nonNumeric.empty()) {
      application_->Services().ShowMessage(
          std::string("The following fields exist in your dataset but do not hold numbers, so ") +
              "they cannot hold the measures.  Please choose a numeric field or a new field " +
              "name for each of them:" + kCrLf + kRuleLine + kCrLf + nonNumeric,
          kNonNumericFieldsCaption, platform::MessageBoxButtons::Ok,
          platform::MessageBoxIcon::Warning);
      return;
    }

    // Empty names pass here unreported, and the engine receives them unchanged.
    std::string problems;
    for (std::size_t i = 0; i < names.size(); ++i)
      problems += NameProblems(captions[i], names[i], limit);
    if (!problems.empty() && !AskYesNo(application_, problemHead + problems, kProblemsCaption))
      return;

    // Each name that matches an existing numeric field is listed once per use, so one field named
    // twice is listed twice.
    std::string overwrites;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (FieldExists(names[i]))
        overwrites += "  --> Option '" + captions[i] + "',  Field Name = " + names[i] + kCrLf;
    if (!overwrites.empty() &&
        !AskYesNo(application_, overwriteHead + overwrites, kConfirmFieldsCaption))
      return;

    // Values from the layer's layout, or from Advanced if it ran since.
    options->SpheroidName = spheroidName_;
    options->SemiMajorAxis = semiMajorAxis_;
    options->SemiMinorAxis = semiMinorAxis_;
    options->IsPlanetocentric = isPlanetocentric_;
    clsExtension& extension =
        *platform::RequireObject(extension_, "the Quillon Tools extension was not found.");
    // The record is stored before the flag and before accept. The command reads both once exec
    // returns.
    extension.SetGeometryOptions(std::move(options));
    extension.SetShouldContinue(true);
    accept();
  });
}

// ---- Window events ----------------------------------------------------------------------------

bool frmGeometry::eventFilter(QObject* watched, QEvent* event) {
  // The layer frame has no click signal of its own, so a mouse release on it counts as its click.
  if (watched == imgLayers_ && event->type() == QEvent::MouseButtonRelease) {
    imgLayers_Click();
  } else if (event->type() == QEvent::FocusOut) {
    // Opening the box's own list or leaving the window is no loss of focus for the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus that moves into the box's own drop-down list, or away with the whole window, is not
    // taken as leaving the box.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      for (std::size_t i = 0; i < fieldBoxes_.size(); ++i)
        if (watched == fieldBoxes_[i]) cbx_LostFocus(static_cast<int>(i));
    }
  }
  // The filter never consumes an event. The watched widget still gets every one.
  return QDialog::eventFilter(watched, event);
}

void frmGeometry::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Escape does nothing.
  if (IgnoreEscape(event)) return;
  QDialog::keyPressEvent(event);
}

void frmGeometry::done(int result) {
  // accept, reject and the close box all end in done, so the references are always dropped before
  // the dialog closes.
  Unload();
  QDialog::done(result);
}

void frmGeometry::Unload() {
  RunProcedure({"Form_Unload", kModule, Role::Top}, [&] {
    // Drops the dialog's references to the application, document, extension and layers. A later
    // SetArcApplication fills them again.
    document_.reset();
    application_.reset();
    extension_.reset();
    layerList_.clear();
    numericFieldNames_.clear();
  });
}

}  // namespace quillon
