// The Qt face of the printer service: QPrinter at high resolution, through QPrintDialog for
// Print and straight to a PDF file for PrintToPdf.
//
// The page margins are set on the printer in inches, and the document (a copy; the caller's
// is left alone) is laid out at the printer's resolution on the page area inside them, with
// no margins of its own, so that its text starts exactly at the margins. Page breaks the
// document asks for are kept. Printing needs a QGuiApplication (fonts); without one it raises.
#pragma once

#include "platform/ui/PrinterService.h"

namespace platform {

class QtPrinterService : public PrinterService {
 public:
  bool Print(const QTextDocument& document, double marginInches) override;
  bool PrintToPdf(const QTextDocument& document, const std::string& path,
                  double marginInches) override;
};

}  // namespace platform
