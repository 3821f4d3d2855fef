/*
 * Lists and resolves catalog locations on disk, and runs the modal save dialog built on them.
 * CatalogLocationOf turns a path into a location record by asking the file system, and for a path
 * with nothing on disk it reads the parent geodatabase's feature dataset names. CatalogEntries
 * uses it to decide how to list a container, and BrowseStartFor walks up through parents until
 * CatalogLocationOf accepts one. DoModalSave builds the widgets and wires their signals to local
 * lambdas that share the browsed path in current; it stores the chosen location and name only when
 * Save accepts. The title, caption, preset name and starting location are read once as the dialog
 * is built, so they must be set before DoModalSave.
 */
#include "platform/ui/QtCatalogSaveDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Error.h"
#include "platform/geodatabase/Workspace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Lowercases byte by byte with std::tolower in the current C locale; the cast to unsigned char
// keeps bytes above 127 from reaching tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Only the text's tail is lowered, so the suffix must already be lower case: ("A.GDB", ".gdb") is
// true, but a suffix of ".GDB" never matches. The size check keeps the substr start from
// underflowing.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && Lower(text.substr(text.size() - suffix.size())) == suffix;
}

// Strips every trailing slash but keeps a lone "/", so the root stays a path: "/data//" becomes
// "/data", "/" stays "/", and "" stays "".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The parent folder of a path without a trailing "/" ("/" for a top-level name).
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A name with no slash at all has the current folder "." as its parent; "/data" gives "/", and
  // "/data/x.shp" gives "/data".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Gives the text after the last slash, or the whole path when it has none: "/data/roads.shp" gives
// "roads.shp".
std::string LeafOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Avoids a doubled slash at the root: ("/", "x") gives "/x", while ("/data", "x") gives "/data/x".
std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsGdbFolder(const std::string& path) {
  std::error_code error;
  return EndsWithNoCase(path, ".gdb") && fs::is_directory(path, error);
}

// Rethrows the captured exception so its message can be picked by type: the platform Error's
// description first, then a standard exception's what(), then a fixed text for anything else.
std::string ReasonOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const Error& error) {
    return error.Description();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown failure";
  }
}

// The feature dataset names of a geodatabase; raises what the workspace raises.
std::vector<std::string> FeatureDatasetsOf(const std::string& gdbPath) {
  // Opens the geodatabase afresh on every call, and callers catch whatever the open or the listing
  // throws.
  return WorkspaceFactory(WorkspaceType::FileGeodatabase)
      .OpenFromFile(gdbPath)
      ->FeatureDatasetNames();
}

// Gives the category text shown in the dialog's Type column; the final return is reached only for
// a value outside the enum.
const char* KindText(CatalogEntryKind kind) {
  switch (kind) {
    case CatalogEntryKind::Folder:
      return CatalogCategory::kFolder;
    case CatalogEntryKind::FileGeodatabase:
      return CatalogCategory::kFileGdb;
    case CatalogEntryKind::FeatureDataset:
      return CatalogCategory::kFileGdbFeatureDataset;
    case CatalogEntryKind::Shapefile:
      return CatalogCategory::kShapefile;
    case CatalogEntryKind::Unreadable:
      return "Unreadable";
  }
  return "";
}

}  // namespace

// Tries a directory first, then a regular file (a dBASE table before a shapefile), and only when
// neither exists, a feature dataset inside the parent geodatabase.
std::optional<CatalogLocation> CatalogLocationOf(const std::string& rawPath) {
  if (rawPath.empty()) return std::nullopt;
  const std::string path = WithoutTrailingSlash(rawPath);
  std::error_code error;
  // With the error_code overload, a missing path gets a status that is neither a directory nor a
  // regular file, so it falls through to the geodatabase lookup instead of throwing.
  const fs::file_status status = fs::status(path, error);
  CatalogLocation location;
  location.fullName = path;
  if (fs::is_directory(status)) {
    // A directory whose name ends in ".gdb", in any case, is a geodatabase whatever it holds:
    // "/data/Roads.GDB/" gives kFileGdb with fullName "/data/Roads.GDB".
    location.category =
        EndsWithNoCase(path, ".gdb") ? CatalogCategory::kFileGdb : CatalogCategory::kFolder;
    return location;
  }
  if (fs::is_regular_file(status)) {
    // A dBASE file that is no shapefile's attribute table is a table of its folder.
    if (EndsWithNoCase(path, ".dbf") &&
        !fs::exists(path.substr(0, path.size() - 4) + ".shp", error)) {
      const std::string leaf = LeafOf(path);
      location.category = CatalogCategory::kDbaseTable;
      location.isDataset = true;
      location.datasetWorkspacePath = ParentOf(path);
      // Drops the four-character extension: "/data/parcels.dbf" gives workspace "/data" and
      // dataset name "parcels".
      location.datasetName = leaf.substr(0, leaf.size() - 4);
      return location;
    }
    // Any other regular file, including a ".dbf" that has a ".shp" beside it, is not a location.
    if (!EndsWithNoCase(path, ".shp")) return std::nullopt;
    const std::string leaf = LeafOf(path);
    location.category = CatalogCategory::kShapefile;
    location.isDataset = true;
    location.datasetWorkspacePath = ParentOf(path);
    location.datasetName = leaf.substr(0, leaf.size() - 4);
    return location;
  }
  // Not on disk: a feature dataset inside a geodatabase?
  const std::string gdb = ParentOf(path);
  // Only a direct child of a geodatabase folder can be a feature dataset:
  // "/data/City.gdb/Transport" checks "/data/City.gdb".
  if (!IsGdbFolder(gdb)) return std::nullopt;
  // Any failure to open or read the geodatabase is swallowed by the catch below, so such a path
  // answers nullopt instead of raising.
  try {
    // Matching ignores case, but the stored name goes into fullName and datasetName, so a typed
    // "transport" becomes "/data/City.gdb/Transport".
    const std::string wanted = Lower(LeafOf(path));
    for (const std::string& name : FeatureDatasetsOf(gdb)) {
      if (Lower(name) != wanted) continue;
      location.fullName = JoinPath(gdb, name);
      location.category = CatalogCategory::kFileGdbFeatureDataset;
      location.isDataset = true;
      location.datasetWorkspacePath = gdb;
      location.isFeatureDataset = true;
      location.datasetName = name;
      return location;
    }
  } catch (...) {
  }
  return std::nullopt;
}

// Classifies the container with CatalogLocationOf, then lists a geodatabase through its feature
// dataset names or a folder through a directory scan; a failure becomes an Unreadable entry
// instead of an exception.
std::vector<CatalogEntry> CatalogEntries(const std::string& rawContainer) {
  const std::string container = WithoutTrailingSlash(rawContainer);
  std::vector<CatalogEntry> entries;
  // Appends one Unreadable entry named after the container and returns the list; a scan that fails
  // part way returns the entries read so far followed by this entry, unsorted.
  const auto unreadable = [&](std::string reason) {
    entries.push_back(CatalogEntry{CatalogEntryKind::Unreadable, LeafOf(container), container,
                                   std::move(reason)});
    return entries;
  };
  const std::optional<CatalogLocation> location = CatalogLocationOf(container);
  if (!location) return unreadable("not a folder, geodatabase or feature dataset");
  // A feature dataset or a shapefile is a valid location that holds nothing to browse, so the
  // answer is an empty list, not an Unreadable entry.
  if (location->category == CatalogCategory::kFileGdbFeatureDataset ||
      location->category == CatalogCategory::kShapefile)
    return entries;
  if (location->category == CatalogCategory::kFileGdb) {
    try {
      for (const std::string& name : FeatureDatasetsOf(container))
        entries.push_back(
            CatalogEntry{CatalogEntryKind::FeatureDataset, name, JoinPath(container, name), {}});
    } catch (...) {
      return unreadable(ReasonOf(std::current_exception()));
    }
  } else {
    std::error_code error;
    // The error_code constructor and increment report failures (no permission, a vanished folder)
    // through error instead of throwing, so error is checked after construction, after each step
    // and once after the loop.
    fs::directory_iterator it(container, error);
    if (error) return unreadable(error.message());
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) return unreadable(error.message());
      const std::string name = it->path().filename().string();
      // Skips names that start with "." (hidden entries); an empty filename is skipped as well.
      if (name.empty() || name.front() == '.') continue;
      std::error_code statusError;
      const std::string path = JoinPath(container, name);
      // Status errors are ignored per entry: such an entry answers false to both tests and is
      // neither listed nor reported.
      if (it->is_directory(statusError)) {
        entries.push_back(CatalogEntry{EndsWithNoCase(name, ".gdb")
                                           ? CatalogEntryKind::FileGeodatabase
                                           : CatalogEntryKind::Folder,
                                       name,
                                       path,
                                       {}});
      } else if (it->is_regular_file(statusError) && EndsWithNoCase(name, ".shp")) {
        entries.push_back(CatalogEntry{CatalogEntryKind::Shapefile, name, path, {}});
      }
    }
    // An increment that fails on its way to the end leaves the loop without passing the in-loop
    // check, so that failure is caught here.
    if (error) return unreadable(error.message());
  }
  // Sorts by the lowered name, so "b.shp" comes after "A.gdb"; the early Unreadable returns skip
  // this sort.
  std::sort(entries.begin(), entries.end(), [](const CatalogEntry& a, const CatalogEntry& b) {
    return Lower(a.name) < Lower(b.name);
  });
  return entries;
}

// Walks up one parent at a time until CatalogLocationOf accepts a path that is not a shapefile.
// For example, "/data/City.gdb/Transport/new_roads" fails on its own and then gives
// "/data/City.gdb/Transport" when that path is a feature dataset.
std::optional<std::string> BrowseStartFor(const std::string& startingLocation) {
  // Only absolute paths are walked, so ParentOf eventually yields "/" and the loop stops there.
  if (startingLocation.empty() || startingLocation.front() != '/') return std::nullopt;
  std::string path = WithoutTrailingSlash(startingLocation);
  while (true) {
    if (const std::optional<CatalogLocation> location = CatalogLocationOf(path);
        location && location->category != CatalogCategory::kShapefile)
      return location->fullName;
    if (path == "/") return std::nullopt;
    path = ParentOf(path);
  }
}

// An empty start folder means the user's home folder, which Qt supplies when the object is built.
QtCatalogSaveDialog::QtCatalogSaveDialog(std::string startFolder)
    : startFolder_(std::move(startFolder)) {
  if (startFolder_.empty()) startFolder_ = QDir::homePath().toStdString();
}

// A default filter goes to the front, so the last default added ends up first.
void QtCatalogSaveDialog::AddFilter(const std::string& filterId, bool isDefault) {
  if (isDefault)
    filters_.insert(filters_.begin(), filterId);
  else
    filters_.push_back(filterId);
}

bool QtCatalogSaveDialog::DoModalSave(long long parentWindow) {
  // Clears any earlier result first, so a call that does not accept leaves FinalLocation and Name
  // empty.
  location_ = {};
  name_.clear();
  // A nonzero parentWindow is looked up as a native window id; when it is zero or matches no Qt
  // widget, the active window becomes the parent, and with neither the dialog has no parent.
  QWidget* parent = parentWindow != 0 ? QWidget::find(static_cast<WId>(parentWindow)) : nullptr;
  if (parent == nullptr) parent = QApplication::activeWindow();

  // The dialog lives on the stack and its widgets are parented to it, so they die with it; the
  // lambdas below capture locals by reference, which holds only because exec returns before those
  // locals go out of scope.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("catalogSaveDialog"));
  dialog.setWindowTitle(title_.empty() ? QStringLiteral("Save") : QString::fromStdString(title_));
  dialog.setWindowModality(Qt::ApplicationModal);
  auto* grid = new QGridLayout(&dialog);

  grid->addWidget(new QLabel(QStringLiteral("Look in:"), &dialog), 0, 0);
  auto* lookIn = new QLineEdit(&dialog);
  lookIn->setObjectName(QStringLiteral("lookIn"));
  auto* up = new QToolButton(&dialog);
  up->setObjectName(QStringLiteral("up"));
  up->setIcon(dialog.style()->standardIcon(QStyle::SP_FileDialogToParent));
  up->setToolTip(QStringLiteral("Up One Level"));
  auto* lookInRow = new QHBoxLayout;
  lookInRow->addWidget(lookIn, 1);
  lookInRow->addWidget(up);
  grid->addLayout(lookInRow, 0, 1, 1, 2);

  auto* list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("entries"));
  list->setRootIsDecorated(false);
  list->setColumnCount(2);
  list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid->addWidget(list, 1, 0, 1, 3);

  grid->addWidget(new QLabel(QStringLiteral("Name:"), &dialog), 2, 0);
  auto* nameBox = new QLineEdit(&dialog);
  nameBox->setObjectName(QStringLiteral("name"));
  grid->addWidget(nameBox, 2, 1);
  auto* save = new QPushButton(
      caption_.empty() ? QStringLiteral("Save") : QString::fromStdString(caption_), &dialog);
  save->setObjectName(QStringLiteral("save"));
  save->setDefault(true);
  // Save starts disabled and is enabled by the textChanged handler below once the name box holds
  // non-blank text.
  save->setEnabled(false);
  grid->addWidget(save, 2, 2);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  cancel->setObjectName(QStringLiteral("cancel"));
  grid->addWidget(cancel, 3, 2);

  // Holds the browsed location without a trailing slash; Up and Save both read it.
  std::string current;
  // Refills the list with the container's entries, storing each entry's full path under UserRole
  // and its kind as an int under UserRole + 1 for the handlers below.
  const auto browse = [&](const std::string& path) {
    current = WithoutTrailingSlash(path);
    lookIn->setText(QString::fromStdString(current));
    list->clear();
    QStyle* style = dialog.style();
    for (const CatalogEntry& entry : CatalogEntries(current)) {
      auto* item = new QTreeWidgetItem(list);
      item->setText(0, QString::fromStdString(entry.name));
      item->setData(0, Qt::UserRole, QString::fromStdString(entry.path));
      item->setData(0, Qt::UserRole + 1, static_cast<int>(entry.kind));
      QStyle::StandardPixmap icon = QStyle::SP_DirIcon;
      switch (entry.kind) {
        case CatalogEntryKind::Folder:
          icon = QStyle::SP_DirIcon;
          break;
        case CatalogEntryKind::FileGeodatabase:
          icon = QStyle::SP_DriveHDIcon;
          break;
        case CatalogEntryKind::FeatureDataset:
          icon = QStyle::SP_FileDialogListView;
          break;
        case CatalogEntryKind::Shapefile:
          icon = QStyle::SP_FileIcon;
          break;
        case CatalogEntryKind::Unreadable:
          icon = QStyle::SP_MessageBoxWarning;
          break;
      }
      item->setIcon(0, style->standardIcon(icon));
      // Unreadable rows show their reason and are enabled but not selectable, so they can never
      // become the selection that Save looks at.
      if (entry.kind == CatalogEntryKind::Unreadable) {
        item->setText(1, QStringLiteral("Unreadable: ") + QString::fromStdString(entry.reason));
        item->setFlags(Qt::ItemIsEnabled);
      } else {
        item->setText(1, QString::fromLatin1(KindText(entry.kind)));
      }
    }
  };
  // The current item counts only while it is still selected, so clearing the selection makes Save
  // use the browsed location.
  const auto selectedKind = [&]() -> std::optional<CatalogEntryKind> {
    QTreeWidgetItem* item = list->currentItem();
    if (item == nullptr || !item->isSelected()) return std::nullopt;
    return static_cast<CatalogEntryKind>(item->data(0, Qt::UserRole + 1).toInt());
  };

  // cleanPath collapses ".", ".." and doubled slashes before browsing; a typed path that is no
  // location lists as a single Unreadable row.
  QObject::connect(lookIn, &QLineEdit::returnPressed,
                   [&] { browse(QDir::cleanPath(lookIn->text()).toStdString()); });
  // Up from "/" stays at "/", because ParentOf("/") is "/".
  QObject::connect(up, &QToolButton::clicked, [&] { browse(ParentOf(current)); });
  // Shapefile and Unreadable rows do nothing on a double-click; a shapefile is chosen by selecting
  // it instead.
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, [&](QTreeWidgetItem* item, int) {
    const auto kind = static_cast<CatalogEntryKind>(item->data(0, Qt::UserRole + 1).toInt());
    if (kind == CatalogEntryKind::Folder || kind == CatalogEntryKind::FileGeodatabase ||
        kind == CatalogEntryKind::FeatureDataset)
      browse(item->data(0, Qt::UserRole).toString().toStdString());
  });
  // currentItem is non-null here because selectedKind answered Shapefile. Dropping four characters
  // removes ".shp", so "roads.shp" puts "roads" in the name box.
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, [&] {
    if (selectedKind() != CatalogEntryKind::Shapefile) return;
    QString name = list->currentItem()->text(0);
    nameBox->setText(name.left(name.size() - 4));
  });
  // A name made only of spaces counts as blank and keeps Save disabled.
  QObject::connect(nameBox, &QLineEdit::textChanged,
                   [&](const QString& text) { save->setEnabled(!text.trimmed().isEmpty()); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  // A selected shapefile resolves through its own path, which gives a Shapefile location in its
  // folder; otherwise the browsed container resolves. A path that no longer resolves shows a
  // warning and keeps the dialog open.
  QObject::connect(save, &QPushButton::clicked, [&] {
    const std::string chosenPath =
        selectedKind() == CatalogEntryKind::Shapefile
            ? list->currentItem()->data(0, Qt::UserRole).toString().toStdString()
            : current;
    const std::optional<CatalogLocation> chosen = CatalogLocationOf(chosenPath);
    if (!chosen) {
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           QStringLiteral("'%1' is not a folder, geodatabase or feature dataset "
                                          "to save in.")
                               .arg(QString::fromStdString(chosenPath)));
      return;
    }
    location_ = *chosen;
    // The saved name is trimmed of surrounding whitespace.
    name_ = nameBox->text().trimmed().toStdString();
    dialog.accept();
  });

  // Set after the textChanged connection, so a non-blank preset name enables Save at once.
  nameBox->setText(QString::fromStdString(presetName_));
  // Starts at the nearest browsable location for the starting location, and falls back to the
  // constructor's folder.
  browse(BrowseStartFor(startingLocation_).value_or(startFolder_));
  dialog.resize(560, 400);
  // Cancel or closing the window answers false and clears the location and name again.
  if (dialog.exec() != QDialog::Accepted) {
    location_ = {};
    name_.clear();
    return false;
  }
  return true;
}

}  // namespace platform
