// The Qt face of the clipboard service: the application's clipboard (QGuiApplication).
//
// CopyRtf puts one QMimeData holding the RTF bytes as "text/rtf" and as "application/rtf"
// (both names are in use on Linux desktops) and the plain text as "text/plain"; CopyText puts
// the plain text alone. Line ends are copied as given.
#pragma once

#include <QMimeData>
#include <memory>

#include "platform/framework/ClipboardService.h"

namespace platform {

class QtClipboardService : public ClipboardService {
 public:
  void CopyRtf(const std::string& rtf, const std::string& plainText) override;
  void CopyText(const std::string& text) override;
  // The data CopyRtf puts on the clipboard.
  static std::unique_ptr<QMimeData> RtfMimeData(const std::string& rtf,
                                                const std::string& plainText);
};

}  // namespace platform
