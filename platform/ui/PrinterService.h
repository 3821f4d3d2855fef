// The printer service: prints a report (a QTextDocument) on paper or to a PDF file.
//
// Print shows the print dialog and prints the document on the printer the user chose; it
// returns false when the user cancelled. PrintToPdf writes the document to the PDF file at
// path (replacing it) without asking; it returns true when written. Both lay the document out
// inside margins of marginInches inches on every side of the page (0 allowed). Margins that
// are not finite, negative, or leave no room on the page, and a PDF path that cannot be
// written, raise platform::Error (InvalidArgument) with a clear message; nothing is printed.
//
// The application owns its printer (UiServices::Printer): the host puts its Qt face there
// (QtPrinterService.h), a test a RecordingPrinter. Without one, the request goes to standard
// error and nothing is printed (Print answers as a cancel, PrintToPdf false).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/UiServices.h"

class QTextDocument;

namespace platform {

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  virtual bool Print(const QTextDocument& document, double marginInches) = 0;
  virtual bool PrintToPdf(const QTextDocument& document, const std::string& path,
                          double marginInches) = 0;
};

// Keeps every job (the document's plain text, the PDF path, empty for Print, and the
// margins); prints nothing. Print answers SetPrintAnswer's value (true at first); PrintToPdf
// answers true.
class RecordingPrinter : public PrinterService {
 public:
  struct Job {
    std::string plainText;
    std::string pdfPath;
    double marginInches = 0;
  };
  bool Print(const QTextDocument& document, double marginInches) override;
  bool PrintToPdf(const QTextDocument& document, const std::string& path,
                  double marginInches) override;
  void SetPrintAnswer(bool answer) { printAnswer_ = answer; }
  const std::vector<Job>& Jobs() const { return jobs_; }

 private:
  bool printAnswer_ = true;
  std::vector<Job> jobs_;
};

// Prints through the application's printer.
bool PrintDocument(const UiServices& services, const QTextDocument& document, double marginInches);
bool PrintDocumentToPdf(const UiServices& services, const QTextDocument& document,
                        const std::string& path, double marginInches);

}  // namespace platform
