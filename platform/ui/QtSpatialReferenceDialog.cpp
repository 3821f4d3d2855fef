/*
 * Builds the modal coordinate-system chooser and wires every control to one piece of state, the
 * held system. A search refills the list from SearchCoordinateSystems and keeps the results in
 * shown_, and each row stores its index into that vector. Selecting a row, loading a .prj file or
 * pressing Unknown all go through Hold, which updates the "Selected" label, hides any error and
 * enables OK only while a system is held. A failure while building a system becomes a red message
 * through ReasonOf and leaves the held system as it was. Choose runs the window modally and
 * returns Chosen, which is null unless the window was accepted.
 */
#include "platform/ui/QtSpatialReferenceDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "platform/core/Error.h"

namespace platform {
namespace {

// Rethrows the captured exception to pick the most specific text it can: the platform Error's
// description first, then std::exception::what(), and otherwise a fixed phrase.
QString ReasonOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const Error& error) {
    return QString::fromStdString(error.Description());
  } catch (const std::exception& error) {
    return QString::fromStdString(error.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

}  // namespace

SpatialReferenceChooser::SpatialReferenceChooser(const std::string& title,
                                                 SpatialReferencePtr current, QWidget* parent)
    : QDialog(parent), held_(std::move(current)) {
  setObjectName(QStringLiteral("spatialReferenceDialog"));
  setWindowTitle(title.empty() ? QStringLiteral("Spatial Reference")
                               : QString::fromStdString(title));
  auto* layout = new QVBoxLayout(this);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QStringLiteral("Search (name or code):"), this));
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("search"));
  searchRow->addWidget(search_, 1);
  layout->addLayout(searchRow);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("systems"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setColumnCount(3);
  list_->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Authority"), QStringLiteral("Code")});
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  layout->addWidget(list_, 1);

  selected_ = new QLabel(this);
  selected_->setObjectName(QStringLiteral("selected"));
  selected_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(selected_);
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("error"));
  error_->setStyleSheet(QStringLiteral("color: #b00000;"));
  error_->setWordWrap(true);
  error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The error label starts hidden. ErrorText goes by the label's visibility, not by its text, to
  // tell whether an error is showing.
  error_->hide();
  layout->addWidget(error_);

  auto* buttons = new QHBoxLayout;
  auto* load = new QPushButton(QStringLiteral("Load .prj File..."), this);
  load->setObjectName(QStringLiteral("loadPrj"));
  auto* unknown = new QPushButton(QStringLiteral("Unknown"), this);
  unknown->setObjectName(QStringLiteral("unknown"));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("ok"));
  // OK is the default button, but Hold keeps it disabled while nothing is held, so an empty choice
  // cannot be accepted through it.
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addWidget(load);
  buttons->addWidget(unknown);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(search_, &QLineEdit::textChanged,
          [this](const QString& text) { Search(text.toStdString()); });
  connect(list_, &QTreeWidget::itemSelectionChanged, [this] { OnSelectionChanged(); });
  // A double-click accepts only while some system is held. Without one, it does nothing.
  connect(list_, &QTreeWidget::itemDoubleClicked, [this] {
    if (held_) accept();
  });
  connect(load, &QPushButton::clicked, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Coordinate System"), QString(),
                                     QStringLiteral("Projection files (*.prj);;All files (*)"));
    if (!path.isEmpty()) LoadPrjFile(path.toStdString());
  });
  connect(unknown, &QPushButton::clicked, [this] {
    // Unknown bypasses both the list and OK: it holds the unknown system and accepts straight
    // away.
    Hold(SpatialReference::Unknown());
    accept();
  });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Hold runs on the starting system so that the label and OK's enabled state match it from the
  // start. A null current system leaves OK disabled and the label reading "(none)".
  Hold(held_);
  // The initial search with empty text fills the list with whatever the catalogue returns for an
  // empty query.
  Search({});
  resize(640, 480);
}

void SpatialReferenceChooser::Search(const std::string& text) {
  // shown_ is replaced before the list is cleared and refilled, so the indices stored in the rows
  // always point into the current results.
  shown_ = SearchCoordinateSystems(text);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(shown_.size()));
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    auto* item = new QTreeWidgetItem({QString::fromStdString(shown_[i].name),
                                      QString::fromStdString(shown_[i].authority),
                                      QString::fromStdString(shown_[i].code)});
    // Each row keeps its position in shown_ under Qt::UserRole, and OnSelectionChanged reads it
    // back instead of matching the text. For example, the fourth row stores 3 and maps to
    // shown_[3].
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    items.append(item);
  }
  // All rows are added in one call rather than one at a time.
  list_->addTopLevelItems(items);
}

bool SpatialReferenceChooser::LoadPrjFile(const std::string& path) {
  try {
    SpatialReferencePtr system = SpatialReference::FromPrjFile(path);
    // The list selection is cleared so the list does not show a different system from the loaded
    // one. Clearing it triggers OnSelectionChanged, which returns early on an empty selection.
    list_->clearSelection();
    Hold(std::move(system));
    return true;
  } catch (...) {
    ShowError(QStringLiteral("Cannot read a coordinate system from '%1': %2")
                  .arg(QString::fromStdString(path), ReasonOf(std::current_exception())));
    return false;
  }
}

QString SpatialReferenceChooser::ErrorText() const {
  // While the error label is hidden, the answer is an empty string even if the label still holds
  // text.
  return error_->isHidden() ? QString() : error_->text();
}

void SpatialReferenceChooser::Hold(SpatialReferencePtr system) {
  held_ = std::move(system);
  // Holding any system, including null, hides and empties an error left by an earlier failed load
  // or selection.
  error_->hide();
  error_->clear();
  selected_->setText(QStringLiteral("Selected: ") +
                     (held_ ? QString::fromStdString(held_->Name()) : QStringLiteral("(none)")));
  ok_->setEnabled(held_ != nullptr);
}

void SpatialReferenceChooser::ShowError(const QString& text) {
  error_->setText(text);
  error_->show();
}

void SpatialReferenceChooser::OnSelectionChanged() {
  const QList<QTreeWidgetItem*> items = list_->selectedItems();
  // Clearing the selection, whether by Search or by LoadPrjFile, arrives here with nothing
  // selected and changes nothing.
  if (items.isEmpty()) return;
  const auto index = static_cast<std::size_t>(items.front()->data(0, Qt::UserRole).toULongLong());
  // An index outside the current results is ignored rather than read.
  if (index >= shown_.size()) return;
  try {
    Hold(SpatialReferenceOf(shown_[index]));
  } catch (...) {
    ShowError(QStringLiteral("Cannot use %1:%2 (%3): %4")
                  .arg(QString::fromStdString(shown_[index].authority),
                       QString::fromStdString(shown_[index].code),
                       QString::fromStdString(shown_[index].name),
                       ReasonOf(std::current_exception())));
  }
}

SpatialReferencePtr QtSpatialReferenceDialog::Choose(const std::string& title,
                                                     const SpatialReferencePtr& current) {
  SpatialReferenceChooser chooser(title, current, QApplication::activeWindow());
  chooser.setWindowModality(Qt::ApplicationModal);
  // The return value of exec is not needed, because Chosen reads the dialog's result() itself.
  chooser.exec();
  return chooser.Chosen();
}

}  // namespace platform
