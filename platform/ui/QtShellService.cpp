#include "platform/ui/QtShellService.h"

#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

namespace {

// Whether the desktop has a program for the local file (see the header).
bool DesktopOpens(const QString& file) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (mime.isEmpty()) return true;
  QProcess query;
  query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                     QMimeDatabase().mimeTypeForFile(file).name()});
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return true;  // no answer: let xdg-open try
  }
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

bool QtShellService::OpenDocument(const std::string& path, const std::string& workingFolder) {
  const QUrl url = DocumentUrl(path, workingFolder);
  if (url.isLocalFile() && !DesktopOpens(url.toLocalFile())) return false;
  return QDesktopServices::openUrl(url);
}

bool QtShellService::StartProgram(const std::string& path) {
  return QProcess::startDetached(QString::fromStdString(path), {});
}

}  // namespace platform
