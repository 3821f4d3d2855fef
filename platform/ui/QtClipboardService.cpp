/*
 * Copies RTF or plain text to the system clipboard through Qt. Both copy methods go through
 * Clipboard(), which finds no clipboard unless the running application is a QGuiApplication; in
 * that case it writes a notice to standard error and copies nothing.
 */
#include "platform/ui/QtClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <iostream>

namespace platform {
namespace {

QClipboard* Clipboard() {
  // qobject_cast gives null both when no application exists and when it is only a
  // QCoreApplication, so clipboard() is called only when it is usable.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    std::cerr << "Quillon Tools: no clipboard without a window system; nothing copied" << std::endl;
    return nullptr;
  }
  return QGuiApplication::clipboard();
}

}  // namespace

std::unique_ptr<QMimeData> QtClipboardService::RtfMimeData(const std::string& rtf,
                                                           const std::string& plainText) {
  auto data = std::make_unique<QMimeData>();
  // Copies exactly rtf.size() bytes, so embedded zero bytes are kept.
  const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
  data->setData(QStringLiteral("text/rtf"), bytes);
  data->setData(QStringLiteral("application/rtf"), bytes);
  data->setText(QString::fromStdString(plainText));
  return data;
}

void QtClipboardService::CopyRtf(const std::string& rtf, const std::string& plainText) {
  if (QClipboard* clipboard = Clipboard())
    clipboard->setMimeData(RtfMimeData(rtf, plainText).release());  // the clipboard owns it
}

void QtClipboardService::CopyText(const std::string& text) {
  if (QClipboard* clipboard = Clipboard()) clipboard->setText(QString::fromStdString(text));
}

}  // namespace platform
