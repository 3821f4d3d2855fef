/*
 * Sends documents to the printer service in UiServices when one is set, otherwise writes a notice
 * to standard error and returns false. RecordingPrinter keeps each job's plain text, PDF path
 * (empty for a printer job) and margin rather than printing.
 */
#include "platform/ui/PrinterService.h"

#include <QTextDocument>
#include <iostream>
#include <utility>

namespace platform {
bool RecordingPrinter::Print(const QTextDocument& document, double marginInches) {
  jobs_.push_back(Job{document.toPlainText().toStdString(), {}, marginInches});
  // The answer is set beforehand, so callers' handling of a failed print can be exercised.
  return printAnswer_;
}

bool RecordingPrinter::PrintToPdf(const QTextDocument& document, const std::string& path,
                                  double marginInches) {
  jobs_.push_back(Job{document.toPlainText().toStdString(), path, marginInches});
  // A PDF job always succeeds here, whatever printAnswer_ holds.
  return true;
}

bool PrintDocument(const UiServices& services, const QTextDocument& document, double marginInches) {
  if (const auto& service = services.Printer) return service->Print(document, marginInches);
  std::cerr << "Quillon Tools: no printer to print on; nothing printed" << std::endl;
  return false;
}

bool PrintDocumentToPdf(const UiServices& services, const QTextDocument& document,
                        const std::string& path, double marginInches) {
  if (const auto& service = services.Printer)
    return service->PrintToPdf(document, path, marginInches);
  std::cerr << "Quillon Tools: no printer service to write " << path << "; nothing printed"
            << std::endl;
  return false;
}

}  // namespace platform
