// The two progress dialogs' common body: frmVelProgressMeter and frmVelProgressPercent are
// twins that differ only in a few places, sizes and fonts of their controls and in what their
// Stop button does. Everything else lives here.
//
// Window: client area 5145 x 4785 twips, fixed size, a title bar with a close box only, not in
// the task bar; its caption " Current Status..." is replaced by the frame's " Current Status:".
// Controls carry the object names jobs and tests find them by, placed in twips
// (platform/ui/Twips.h): Timer1 (500 ms), txtDetails (the log), chkClose "Close When
// Finished...", cmdDetails, Picture1 holding the clock lblCurrentTime, the bar pct_barBorder
// holding icnProgressLine, cmdStop, and the labels lblTimeLeft, lblIndex, lblRecordNumber,
// lblEstCompletionTime, lblPercentDone, lblBeginTime.
//
// The dialog loads on the first use of a control accessor, not when it is made, so that the job
// sets SetExpanded, SetAutoClose, ShouldContinue, ProgBeginTime and ProgRecCount first.
// Frame() alone does not load.
//
// Frame: the host frame (ProgressFrame) is a platform::ModelessFrame holding this window; it
// owns the window from then on and deletes it when it closes. Hiding the frame closes it: every
// hide ends the dialog's use (the job drops the dialog right after). Closing the frame, by the
// user or by code, unloads the dialog (RecCountText empty) and is no stop request:
// ShouldContinue keeps its value. IsUnloaded() tells a job that the window is gone.
//
// Every member and handler reports its failures as a top procedure of the dialog's module
// ("frmVelProgressMeter" or "progress_single") and returns its neutral value.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/framework/UiServices.h"
#include "platform/ui/ModelessFrame.h"
#include "quillon/progress/ProgressTime.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace quillon {

inline constexpr const char* kProgressWindowCaption = " Current Status...";
inline constexpr const char* kProgressFrameCaption = " Current Status:";
inline constexpr int kProgressClientWidth = 5145;      // twips
inline constexpr int kProgressExpandedHeight = 4785;   // twips
inline constexpr int kProgressCollapsedHeight = 2295;  // twips

// The host frame that holds a progress dialog: caption, visibility and height in pixels.
class ProgressFrame {
 public:
  explicit ProgressFrame(QWidget* dialog, std::function<void()> onClosed);
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // True shows the frame; False hides it, which closes it for good.
  void SetVisible(bool visible);
  bool Visible() const;
  // The frame's outer height: the window's client height becomes pixels less the border the
  // dialog measured at load (SetBorderPixels), so the client area keeps its size in twips.
  void SetHeight(int pixels);
  void SetBorderPixels(int pixels) { borderPixels_ = pixels; }
  bool IsOpen() const { return frame_.IsOpen(); }
  void Close() { frame_.Close(); }

 private:
  platform::ModelessFrame frame_;
  QPointer<QWidget> window_;
  int borderPixels_ = 0;
};

// What differs between the two dialogs' layouts (twips; a size of 0 sizes a label to its text).
struct ProgressDialogLayout {
  const char* module;
  int cmdDetailsLeft, picture1Left, picture1Width, picture1Height;
  int clockLeft, clockTop;
  int timeLeftTop, indexTop, percentLeft, percentWidth, percentHeight;
  int beginTop, beginWidth, beginHeight;
  bool dialogFonts;  // Meter: Arial clock, percentage and begin label; transparent labels
};

class ProgressDialog : public QWidget {
 public:
  ~ProgressDialog() override;

  // ---- public members ----
  std::shared_ptr<ProgressFrame> Frame();
  // The light update (description and header) while RefreshPercent + 0.1 > the percentage,
  // else a full refresh: events are pumped, RefreshPercent rises by 0.1, the record line, bar,
  // percentage and, at most once a second, the two time labels are rewritten (64-bit
  // estimates). Times come from the clock the job hands over (SetClock).
  void Est_Time_Left(std::int32_t theRecordNumber, const std::string& theCurrentDescription,
                     const std::string& strRecNumHeader);
  bool ShouldContinue() const { return shouldContinue_; }
  void SetShouldContinue(bool booContinue) { shouldContinue_ = booContinue; }
  ProgressTimePoint ProgBeginTime() const { return progBeginTime_; }
  void SetProgBeginTime(const ProgressTimePoint& dateBeginTime) { progBeginTime_ = dateBeginTime; }
  void SetProgRecCount(std::int32_t lngRecCount);
  bool SetExpanded() const { return setExpanded_; }
  void SetSetExpanded(bool MakeExpanded) { setExpanded_ = MakeExpanded; }
  bool SetAutoClose() const { return setAutoClose_; }
  void SetSetAutoClose(bool MakeAutoClose) { setAutoClose_ = MakeAutoClose; }
  void ExpandProgress();

  // ---- controls (the first use loads the dialog) ----
  QLabel* lblCurrentTime();
  QLabel* lblBeginTime();
  QLabel* lblTimeLeft();
  QLabel* lblIndex();
  QLabel* lblRecordNumber();
  QLabel* lblEstCompletionTime();
  QLabel* lblPercentDone();
  QTextEdit* txtDetails();
  QFrame* pct_barBorder();
  QWidget* icnProgressLine();
  QPushButton* cmdDetails();
  QPushButton* cmdStop();
  QCheckBox* chkClose();
  QTimer* Timer1();
  // Writes a label's text; a label that sizes itself to its text follows it.
  static void SetLabelText(QLabel* label, const std::string& text);
  // The log box's text as written (CRLF line ends included; shown with LF line ends), and
  // writing it (optionally with the caret at its end).
  std::string txtDetailsText();
  void SetTxtDetailsText(const std::string& text, bool caretToEnd);

  // The clock every time of the dialog reads (the application's); nullptr: the system clock.
  void SetClock(std::shared_ptr<platform::Clock> clock) { clock_ = std::move(clock); }
  ProgressTimePoint Now() const;

  // ---- state, for the job and for tests ----
  const std::string& RecCountText() const { return recCountText_; }
  float RefreshPercent() const { return refreshPercent_; }
  ProgressTimePoint LastTimeUpdate() const { return lastTimeUpdate_; }
  std::int32_t BorderHeight() const { return borderHeight_; }
  bool IsLoaded() const { return loaded_; }
  // True once the window has closed (unload ran); the dialog then takes no more updates.
  bool IsUnloaded() const { return unloaded_; }
  const char* Module() const { return layout_.module; }

  // Event handlers. The clock timer rewrites lblCurrentTime and pumps events only when the
  // clock text changes.
  void cmdDetails_Click();
  virtual void cmdStop_Click() = 0;
  void Timer1_Timer();

 protected:
  explicit ProgressDialog(const ProgressDialogLayout& layout);
  void EnsureLoaded();

 private:
  // Centres the window on the screen, measures BorderHeight, sets ShouldContinue True,
  // LastTimeUpdate now, RefreshPercent 0 and chkClose from SetAutoClose, sizes the frame and
  // writes the start texts.
  void Form_Load();
  // Runs when the frame closes: stops the clock and empties RecCountText.
  void Form_Unload();

  ProgressDialogLayout layout_;
  std::shared_ptr<platform::Clock> clock_;
  bool loaded_ = false;
  bool unloaded_ = false;
  std::shared_ptr<ProgressFrame> hostFrame_;
  std::string detailsText_;

  bool shouldContinue_ = false;
  ProgressTimePoint progBeginTime_{};
  std::int32_t progRecCount_ = 0;
  std::string recCountText_;
  ProgressTimePoint lastTimeUpdate_{};
  float refreshPercent_ = 0.0f;
  bool setExpanded_ = false;
  bool setAutoClose_ = false;
  std::int32_t borderHeight_ = 0;

  QTimer* timer1_ = nullptr;
  QTextEdit* txtDetails_ = nullptr;
  QCheckBox* chkClose_ = nullptr;
  QPushButton* cmdDetails_ = nullptr;
  QFrame* picture1_ = nullptr;
  QLabel* lblCurrentTime_ = nullptr;
  QFrame* pct_barBorder_ = nullptr;
  QWidget* icnProgressLine_ = nullptr;
  QPushButton* cmdStop_ = nullptr;
  QLabel* lblTimeLeft_ = nullptr;
  QLabel* lblIndex_ = nullptr;
  QLabel* lblRecordNumber_ = nullptr;
  QLabel* lblEstCompletionTime_ = nullptr;
  QLabel* lblPercentDone_ = nullptr;
  QLabel* lblBeginTime_ = nullptr;
};

}  // namespace quillon
