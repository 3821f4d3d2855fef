/*
 * Builds and drives a progress window whose controls are placed in twips from a
 * ProgressDialogLayout that each dialog variant fills in. Loading is deferred: the first control
 * accessor, text accessor or Est_Time_Left call runs Form_Load, which centres the window, resets
 * the progress state, sizes the host frame and starts the clock timer. Frame() creates the
 * ProgressFrame on first call, and the frame's close callback runs Form_Unload, whose unloaded_
 * flag halts the timer handler and any update already pumping events. Est_Time_Left is the
 * per-record path: plain label writes until the percentage passes the refresh mark, then a full
 * redraw of the bar, percentage and time estimates. Each handler runs inside RunProcedure, tagged
 * with the layout's module name.
 */
#include "quillon/progress_ui/ProgressDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <cmath>
#include <utility>

#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/resources/Resources.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;
using platform::TwipsToPixels;

// Start texts written by Form_Load; they stay until a full refresh at least one second after load
// rewrites both time labels.
constexpr const char* kTimeLeftStart = "Estimated time remaining: ---:---:---";
constexpr const char* kCompletionStart = "Estimated completion time: -----------";
constexpr int kBarBorderWidth = 4215;  // twips
// The bar's full length is kBarBorderWidth - kBarInset = 4125 twips; Est_Time_Left scales that
// length by the fraction done.
constexpr int kBarInset = 90;          // twips: the bar's border and margins

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The object name is what callers find the label by; position and size are left to the caller's
// PlaceInTwips.
QLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Sets a label's text; a label sized to its text (autoSize) follows it. A label grown past
// the right edge of its window (this platform's stand-ins for the dialogs' fonts are wider)
// moves left just enough to be read whole.
void SetLabel(QLabel* label, const std::string& text, bool autoSize) {
  label->setText(Q(text));
  if (!autoSize) return;
  // homeLeft is set only on lblPercentDone by the constructor: restoring it before resizing lets a
  // label that was pushed left return to its place when its text shrinks, while labels without it
  // keep their current x.
  const QVariant homeLeft = label->property("homeLeft");
  if (homeLeft.isValid()) label->move(homeLeft.toInt(), label->y());
  label->adjustSize();
  const QWidget* parent = label->parentWidget();
  // Example: in a 400-pixel-wide parent, a label at x 300 that grows to 150 pixels would end at
  // 450, so it moves to x 250; a label wider than the parent is pinned at x 0.
  if (parent != nullptr && label->x() + label->width() > parent->width())
    label->move(std::max(0, parent->width() - label->width()), label->y());
}

// CRLF and lone CR as LF, for showing.
QString ForDisplay(const std::string& text) {
  std::string shown;
  // The output is never longer than the input, since each CR or CRLF becomes one LF.
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      shown.push_back('\n');
      // Example: "a\r\nb\rc" becomes "a\nb\nc"; skipping the LF after a CR keeps CRLF as one line
      // break instead of two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      shown.push_back(text[i]);
    }
  }
  return Q(shown);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ProgressFrame

ProgressFrame::ProgressFrame(QWidget* dialog, std::function<void()> onClosed)
    : frame_(dialog, std::move(onClosed)), window_(dialog) {}

// window_ is a QPointer, so once the dialog widget is destroyed it reads null: SetCaption then
// does nothing and Caption returns an empty string.
void ProgressFrame::SetCaption(const std::string& caption) {
  if (window_) window_->setWindowTitle(Q(caption));
}

std::string ProgressFrame::Caption() const {
  return window_ ? window_->windowTitle().toStdString() : std::string();
}

void ProgressFrame::SetVisible(bool visible) {
  if (visible) {
    frame_.Show();
  } else {
    frame_.Close();
  }
}

// All three must hold: the frame still open, the window still alive and the widget shown.
bool ProgressFrame::Visible() const { return frame_.IsOpen() && window_ && window_->isVisible(); }

void ProgressFrame::SetHeight(int pixels) {
  if (!window_ || !frame_.IsOpen()) return;
  // Example: 200 pixels with a 30-pixel border gives a client height of 170; both terms are
  // clamped at 0 so the fixed height is never negative.
  window_->setFixedHeight(std::max(0, pixels - std::max(0, borderPixels_)));
}

// ---------------------------------------------------------------------------------------------
// ProgressDialog

ProgressDialog::ProgressDialog(const ProgressDialogLayout& layout) : layout_(layout) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromLatin1(kProgressWindowCaption));
  setWindowIcon(DialogIcon());
  // Fixed at the expanded height here; ExpandProgress later changes only the height, through
  // ProgressFrame::SetHeight.
  setFixedSize(TwipsToPixels(kProgressClientWidth), TwipsToPixels(kProgressExpandedHeight));
  // The dialogs' font for every text without one of its own, whatever the desktop's font.
  setFont(DialogFont());
  // Only the meter layout has dialogFonts true; it selects the Arial fonts, the clock colour and
  // the Stop position below.
  const bool meter = layout_.dialogFonts;

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  // Not started here: Form_Load starts it and Form_Unload stops it.
  timer1_->setInterval(500);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });

  txtDetails_ = new QTextEdit(this);
  txtDetails_->setObjectName(QStringLiteral("txtDetails"));
  txtDetails_->setReadOnly(true);
  txtDetails_->setAcceptRichText(false);
  // Its top at 2310 twips lies below the collapsed height of 2295, and ExpandProgress also hides
  // it while collapsed.
  PlaceInTwips(*txtDetails_, 45, 2310, 5055, 2430);

  chkClose_ = new QCheckBox(QStringLiteral("Close When Finished..."), this);
  chkClose_->setObjectName(QStringLiteral("chkClose"));
  PlaceInTwips(*chkClose_, 75, 1965, 2340, 285);

  cmdDetails_ = new QPushButton(QStringLiteral("Show Details"), this);
  cmdDetails_->setObjectName(QStringLiteral("cmdDetails"));
  cmdDetails_->setAutoDefault(false);
  PlaceInTwips(*cmdDetails_, layout_.cmdDetailsLeft, 1935, 1320, 315);
  connect(cmdDetails_, &QPushButton::clicked, this, [this] { cmdDetails_Click(); });

  picture1_ = new QFrame(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Picture1 is the clock's parent, so clockLeft and clockTop are relative to Picture1, not to the
  // window.
  PlaceInTwips(*picture1_, layout_.picture1Left, 30, layout_.picture1Width, layout_.picture1Height);
  lblCurrentTime_ = MakeLabel(picture1_, "lblCurrentTime");
  lblCurrentTime_->setAlignment(Qt::AlignCenter);
  if (meter) {
    lblCurrentTime_->setFont(DialogFont("Arial", 9.75, true));
    QPalette palette = lblCurrentTime_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 64, 0));
    lblCurrentTime_->setPalette(palette);
  }
  PlaceInTwips(*lblCurrentTime_, layout_.clockLeft, layout_.clockTop, 1020, 225);

  pct_barBorder_ = new QFrame(this);
  pct_barBorder_->setObjectName(QStringLiteral("pct_barBorder"));
  pct_barBorder_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Without autoFillBackground the light grey Window colour set below would not be painted behind
  // the bar.
  pct_barBorder_->setAutoFillBackground(true);
  {
    QPalette palette = pct_barBorder_->palette();
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    pct_barBorder_->setPalette(palette);
  }
  PlaceInTwips(*pct_barBorder_, 15, 1560, kBarBorderWidth, 300);
  icnProgressLine_ = new QWidget(pct_barBorder_);
  icnProgressLine_->setObjectName(QStringLiteral("icnProgressLine"));
  icnProgressLine_->setAutoFillBackground(true);
  {
    QPalette palette = icnProgressLine_->palette();
    palette.setColor(QPalette::Window, QColor(0, 92, 200));
    icnProgressLine_->setPalette(palette);
  }
  // The line sits 15 twips inside the border at full length; Form_Load shrinks it to width 0
  // before the first update.
  PlaceInTwips(*icnProgressLine_, 15, 60, kBarBorderWidth - kBarInset, 105);

  cmdStop_ = new QPushButton(QStringLiteral("Stop"), this);
  cmdStop_->setObjectName(QStringLiteral("cmdStop"));
  cmdStop_->setAutoDefault(false);
  PlaceInTwips(*cmdStop_, meter ? 4005 : 4050, 1935, 1080, 315);
  connect(cmdStop_, &QPushButton::clicked, this, [this] { cmdStop_Click(); });

  lblTimeLeft_ = MakeLabel(this, "lblTimeLeft");
  // Sized 0 x 0: these labels are autoSize, so their first SetLabel call sizes them to their text.
  PlaceInTwips(*lblTimeLeft_, 90, layout_.timeLeftTop, 0, 0);
  lblIndex_ = MakeLabel(this, "lblIndex");
  PlaceInTwips(*lblIndex_, 90, layout_.indexTop, 0, 0);
  lblRecordNumber_ = MakeLabel(this, "lblRecordNumber");
  PlaceInTwips(*lblRecordNumber_, 90, 450, 0, 0);
  lblEstCompletionTime_ = MakeLabel(this, "lblEstCompletionTime");
  PlaceInTwips(*lblEstCompletionTime_, 90, 1245, 0, 0);
  lblPercentDone_ = MakeLabel(this, "lblPercentDone");
  PlaceInTwips(*lblPercentDone_, layout_.percentLeft, 1560, layout_.percentWidth,
               layout_.percentHeight);
  lblBeginTime_ = MakeLabel(this, "lblBeginTime");
  PlaceInTwips(*lblBeginTime_, 90, layout_.beginTop, layout_.beginWidth, layout_.beginHeight);
  // The begin label's height in twips reaches into the record line: keep it behind.
  lblBeginTime_->lower();
  // The left edge the layout gave lblPercentDone, which SetLabel restores before each resize.
  lblPercentDone_->setProperty("homeLeft", lblPercentDone_->x());
  // SetLabelText reads this property, so text written from outside resizes the same way as the
  // dialog's own writes.
  for (QLabel* label : {lblTimeLeft_, lblIndex_, lblRecordNumber_, lblEstCompletionTime_})
    label->setProperty("autoSize", true);
  lblPercentDone_->setProperty("autoSize", layout_.percentWidth == 0);
  lblBeginTime_->setProperty("autoSize", layout_.beginWidth == 0);
  if (meter) {
    lblPercentDone_->setAlignment(Qt::AlignCenter);
    lblPercentDone_->setFont(DialogFont("Arial", 11.25, false));
    lblBeginTime_->setFont(DialogFont("Arial", 11.25, false));
  } else {
    // In the non-meter layout every label paints its own background.
    for (QLabel* label : {lblCurrentTime_, lblTimeLeft_, lblIndex_, lblRecordNumber_,
                          lblEstCompletionTime_, lblPercentDone_, lblBeginTime_})
      label->setAutoFillBackground(true);
  }
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::EnsureLoaded() {
  if (loaded_) return;
  // Set before Form_Load runs, so any accessor reached during loading returns at once instead of
  // loading again.
  loaded_ = true;
  Form_Load();
}

void ProgressDialog::Form_Load() {
  RunProcedure({"Form_Load", layout_.module, Role::Top}, [&] {
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      // Example: a 1920 x 1080 screen and a 400 x 300 window give a top-left of 760, 390; the
      // whole screen geometry is used, not its available area.
      move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
    // Outer height less client height, in twips.
    borderHeight_ = platform::PixelsToTwips(frameGeometry().height() - geometry().height());
    // The job may go on; time updates count from now and the refresh from 0 %.
    shouldContinue_ = true;
    lastTimeUpdate_ = Now();
    refreshPercent_ = 0.0f;
    chkClose_->setChecked(setAutoClose_);
    // The frame learns the border, then the height follows SetExpanded.
    if (const auto frame = Frame()) frame->SetBorderPixels(TwipsToPixels(borderHeight_));
    ExpandProgress();
    // The start texts: the begin time, the estimates' placeholders and the empty bar.
    const ProgressTimePoint now = Now();
    SetLabel(lblBeginTime_, "Began Job: " + ShortDateText(now) + " " + ClockTimeText(now),
             layout_.beginWidth == 0);
    SetLabel(lblTimeLeft_, kTimeLeftStart, true);
    SetLabel(lblEstCompletionTime_, kCompletionStart, true);
    SetLabel(lblPercentDone_, "(00.0%)", layout_.percentWidth == 0);
    SetLabel(lblRecordNumber_, "-----", true);
    SetLabel(lblIndex_, "-----", true);
    // The bar starts empty; Est_Time_Left widens it only on a full refresh.
    icnProgressLine_->resize(0, icnProgressLine_->height());
    timer1_->start();
  });
}

void ProgressDialog::Form_Unload() {
  RunProcedure({"Form_Unload", layout_.module, Role::Top}, [&] {
    // Read by Timer1_Timer and by Est_Time_Left after it pumps events, so neither touches the
    // closed window.
    unloaded_ = true;
    timer1_->stop();
    recCountText_.clear();
  });
}

std::shared_ptr<ProgressFrame> ProgressDialog::Frame() {
  // The nullptr passed to RunProcedure is what a failure returns, so callers check the result
  // before use. This call does not load the dialog.
  return RunProcedure({"Frame", layout_.module, Role::Top}, nullptr, [&] {
    if (!hostFrame_) {
      // The callback holds a QPointer, not a bare this, so it does nothing if the dialog is
      // already destroyed when the frame reports its close.
      QPointer<ProgressDialog> self(this);
      hostFrame_ = std::make_shared<ProgressFrame>(this, [self] {
        if (self) self->Form_Unload();
      });
      hostFrame_->SetCaption(kProgressFrameCaption);
    }
    return hostFrame_;
  });
}

void ProgressDialog::ExpandProgress() {
  RunProcedure({"ExpandProgress", layout_.module, Role::Top}, [&] {
    const std::shared_ptr<ProgressFrame> frame = Frame();
    if (setExpanded_) {
      txtDetails_->setVisible(true);
      // Before load borderHeight_ is 0, so the height requested is the client height alone.
      if (frame) frame->SetHeight(TwipsToPixels(borderHeight_ + kProgressExpandedHeight));
      cmdDetails_->setText(QStringLiteral("Minimize"));
    } else {
      txtDetails_->setVisible(false);
      if (frame) frame->SetHeight(TwipsToPixels(borderHeight_ + kProgressCollapsedHeight));
      cmdDetails_->setText(QStringLiteral("Show Details"));
    }
  });
}

void ProgressDialog::SetProgRecCount(std::int32_t lngRecCount) {
  RunProcedure({"ProgRecCount", layout_.module, Role::Top}, [&] {
    progRecCount_ = lngRecCount;
    // The total is formatted once here and reused in every record line instead of on each refresh.
    recCountText_ = aml_func_mod::InsertCommas(static_cast<double>(lngRecCount));
  });
}

void ProgressDialog::Est_Time_Left(std::int32_t theRecordNumber,
                                   const std::string& theCurrentDescription,
                                   const std::string& strRecNumHeader) {
  // Taken outside the lambda because processEvents below can close the frame and destroy this
  // dialog; self then reads null.
  QPointer<ProgressDialog> self(this);
  RunProcedure({"Est_Time_Left", layout_.module, Role::Top}, [&] {
    EnsureLoaded();
    const float fraction = ProgressFraction(theRecordNumber, progRecCount_);
    const float percentage = ProgressPercentage(theRecordNumber, progRecCount_);
    // The refresh mark rises by only 0.1 per full refresh. Example: the mark at 0 and a percentage
    // of 0.05 gives 0.1 > 0.05, a light update; a jump to 5 gives a full refresh on every call
    // until the mark catches up near 4.9.
    if (refreshPercent_ + 0.1f > percentage) {
      SetLabel(lblIndex_, theCurrentDescription, true);
      SetLabel(lblRecordNumber_, strRecNumHeader, true);
    } else {
      // Pumping here lets Stop clicks and frame closes be handled while the job's loop holds the
      // thread.
      QCoreApplication::processEvents();
      // self is tested first, so unloaded_ is read only while the dialog still exists.
      if (!self || unloaded_) return;  // closed while events were processed
      refreshPercent_ = refreshPercent_ + 0.1f;
      SetLabel(lblIndex_, theCurrentDescription, true);
      // With a total of 0 the "n of total" part is left out.
      if (progRecCount_ != 0) {
        SetLabel(lblRecordNumber_,
                 strRecNumHeader +
                     aml_func_mod::InsertCommas(static_cast<double>(theRecordNumber)) + " of " +
                     recCountText_ + "...",
                 true);
      } else {
        SetLabel(lblRecordNumber_, strRecNumHeader, true);
      }
      // Example: a fraction of 0.5 gives 0.5 x 4125 = 2062.5 twips, rounded to 2063 before the
      // conversion to pixels.
      const double barTwips =
          static_cast<double>(fraction) * static_cast<double>(kBarBorderWidth - kBarInset);
      icnProgressLine_->resize(TwipsToPixels(static_cast<int>(std::lround(barTwips))),
                               icnProgressLine_->height());
      // repaint draws at once rather than queueing, so the bar updates even while the job keeps
      // the event loop busy.
      icnProgressLine_->repaint();
      SetLabel(lblPercentDone_, "(" + PercentText(percentage) + "%)", layout_.percentWidth == 0);
      const ProgressTimePoint now = Now();
      // Elapsed time counts from progBeginTime_, which the job sets, not from the load time.
      const std::int64_t elapsed = WholeSecondsBetween(progBeginTime_, now);
      const std::int64_t total = EstimatedTotalSeconds(elapsed, theRecordNumber, progRecCount_);
      const std::int64_t left = total - elapsed;
      // Light updates never move lastTimeUpdate_, so the time labels change at most once a second.
      if (WholeSecondsBetween(lastTimeUpdate_, now) >= 1) {
        lastTimeUpdate_ = now;
        const ProgressTimePoint completion = progBeginTime_ + std::chrono::seconds(total);
        std::string completionText = "Estimated completion time: " + ClockTimeText(completion);
        // A total over 86400 seconds (one day) appends the date: 90000 s does, 86400 s does not.
        if (total > 86400) completionText += ", " + ShortDateText(completion);
        SetLabel(lblEstCompletionTime_, completionText, true);
        SetLabel(lblTimeLeft_, "Estimated time remaining:  " + TimeLeftText(left), true);
      }
    }
    // These repaints run on both paths, so a light update shows its new record line at once.
    lblRecordNumber_->repaint();
    pct_barBorder_->repaint();
    repaint();
  });
}

void ProgressDialog::SetLabelText(QLabel* label, const std::string& text) {
  // Labels that never got the autoSize property read false and keep their size.
  if (label != nullptr) SetLabel(label, text, label->property("autoSize").toBool());
}

// Every control accessor calls EnsureLoaded, so the first use of any control loads the dialog.
QLabel* ProgressDialog::lblCurrentTime() {
  EnsureLoaded();
  return lblCurrentTime_;
}
QLabel* ProgressDialog::lblBeginTime() {
  EnsureLoaded();
  return lblBeginTime_;
}
QLabel* ProgressDialog::lblTimeLeft() {
  EnsureLoaded();
  return lblTimeLeft_;
}
QLabel* ProgressDialog::lblIndex() {
  EnsureLoaded();
  return lblIndex_;
}
QLabel* ProgressDialog::lblRecordNumber() {
  EnsureLoaded();
  return lblRecordNumber_;
}
QLabel* ProgressDialog::lblEstCompletionTime() {
  EnsureLoaded();
  return lblEstCompletionTime_;
}
QLabel* ProgressDialog::lblPercentDone() {
  EnsureLoaded();
  return lblPercentDone_;
}
QTextEdit* ProgressDialog::txtDetails() {
  EnsureLoaded();
  return txtDetails_;
}
QFrame* ProgressDialog::pct_barBorder() {
  EnsureLoaded();
  return pct_barBorder_;
}
QWidget* ProgressDialog::icnProgressLine() {
  EnsureLoaded();
  return icnProgressLine_;
}
QPushButton* ProgressDialog::cmdDetails() {
  EnsureLoaded();
  return cmdDetails_;
}
QPushButton* ProgressDialog::cmdStop() {
  EnsureLoaded();
  return cmdStop_;
}
QCheckBox* ProgressDialog::chkClose() {
  EnsureLoaded();
  return chkClose_;
}
QTimer* ProgressDialog::Timer1() {
  EnsureLoaded();
  return timer1_;
}

std::string ProgressDialog::txtDetailsText() {
  EnsureLoaded();
  // The text as written, CRs included; the widget holds the LF-only form from ForDisplay.
  return detailsText_;
}

void ProgressDialog::SetTxtDetailsText(const std::string& text, bool caretToEnd) {
  EnsureLoaded();
  detailsText_ = text;
  // Saved first because setPlainText moves the caret back to the start.
  const int position = txtDetails_->textCursor().position();
  txtDetails_->setPlainText(ForDisplay(text));
  QTextCursor cursor = txtDetails_->textCursor();
  if (caretToEnd) {
    cursor.movePosition(QTextCursor::End);
  } else {
    // characterCount counts the closing paragraph separator, so minus one is the last valid
    // position. Example: new text "abc" gives 4 - 1 = 3, and a saved position of 10 becomes 3.
    cursor.setPosition(std::min(position, txtDetails_->document()->characterCount() - 1));
  }
  txtDetails_->setTextCursor(cursor);
  // The view scrolls only when the caret was sent to the end; otherwise it is left where it was.
  if (caretToEnd) txtDetails_->ensureCursorVisible();
}

void ProgressDialog::cmdDetails_Click() {
  RunProcedure({"cmdDetails_Click", layout_.module, Role::Top}, [&] {
    // Toggled before ExpandProgress, which reads it to choose the height and the button caption.
    setExpanded_ = !setExpanded_;
    ExpandProgress();
  });
}

void ProgressDialog::Timer1_Timer() {
  RunProcedure({"Timer1_Timer", layout_.module, Role::Top}, [&] {
    if (unloaded_) return;
    const QString now = Q(ClockTimeText(Now()));
    // Events are pumped only when the shown time changes, not on every tick.
    if (now != lblCurrentTime_->text()) {
      lblCurrentTime_->setText(now);
      QCoreApplication::processEvents();
    }
  });
}

ProgressTimePoint ProgressDialog::Now() const {
  // A null clock_ means the system clock.
  return clock_ ? clock_->Now() : std::chrono::system_clock::now();
}

}  // namespace quillon
