#include "platform/ui/QtShellService.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace platform {

QUrl QtShellService::DocumentUrl(const std::string& path, const std::string& workingFolder) {
  const QString file = QString::fromStdString(path);
  // An address with a scheme of two or more letters (https:, mailto:, file:) opens as it
  // stands; anything else is a file relative to the working folder.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(file).hasMatch()) return QUrl(file);
  const QDir folder =
      workingFolder.empty() ? QDir::current() : QDir(QString::fromStdString(workingFolder));
  return QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(file)));
}

void QtShellService::OpenDocument(const std::string& path, const std::string& workingFolder) {
  QDesktopServices::openUrl(DocumentUrl(path, workingFolder));
}

bool QtShellService::StartProgram(const std::string& path) {
  return QProcess::startDetached(QString::fromStdString(path), {});
}

}  // namespace platform
