#include "platform/ui/QtShellService.h"

#include <QDesktopServices>
#include <QDir>
#include <QString>

namespace platform {

QUrl QtShellService::DocumentUrl(const std::string& path, const std::string& workingFolder) {
  const QString file = QString::fromStdString(path);
  const QDir folder = workingFolder.empty() ? QDir::current()
                                            : QDir(QString::fromStdString(workingFolder));
  return QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(file)));
}

void QtShellService::OpenDocument(const std::string& path, const std::string& workingFolder) {
  QDesktopServices::openUrl(DocumentUrl(path, workingFolder));
}

}  // namespace platform
