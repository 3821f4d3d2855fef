/*
 * Prints a QTextDocument through Qt, either after the user accepts a print dialog or straight into
 * a PDF file. Both entry points run the same steps in the same order: they check for a GUI
 * application, build a high-resolution QPrinter, check and apply the margins, and then hand the
 * document to Render. Render lays out a clone of the document at the printer's resolution, with no
 * frame margin of its own. Print answers false when the dialog is cancelled, and PrintToPdf raises
 * when the target path cannot be opened for writing.
 */
#include "platform/ui/QtPrinterService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <memory>

#include "platform/core/Error.h"

namespace platform {
namespace {

void RequireApplication() {
  // A bare QCoreApplication, or no application at all, is rejected, because the printer and the
  // text layout need the GUI application's fonts and paint devices.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    Raise(ErrorNumber::InvalidArgument, "Printing needs the application's window system.");
}

void SetMargins(QPrinter& printer, double marginInches) {
  if (!std::isfinite(marginInches) || marginInches < 0)
    Raise(ErrorNumber::InvalidArgument,
          "The print margins must be a finite number of inches, 0 or more.");
  // The margins are checked against the full paper size in inches. On an 8.5 by 11 inch page, a
  // margin of 4.25 gives 2 × 4.25 = 8.5, which is not less than the width, so it raises. A margin
  // of 4.2 passes this check.
  const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
  if (2 * marginInches >= paper.width() || 2 * marginInches >= paper.height() ||
      !printer.setPageMargins(QMarginsF(marginInches, marginInches, marginInches, marginInches),
                              QPageLayout::Inch))
    Raise(ErrorNumber::InvalidArgument,
          "Margins of " + QString::number(marginInches).toStdString() +
              " inches leave no room on a page of " + QString::number(paper.width()).toStdString() +
              " by " + QString::number(paper.height()).toStdString() + " inches.");
}

// Lays a copy of the document out on the printer's page area and prints it.
void Render(const QTextDocument& document, QPrinter& printer) {
  // The layout is done on a clone, so the caller's document keeps its own paint device, root-frame
  // margin and page size.
  std::unique_ptr<QTextDocument> copy(document.clone());
  copy->documentLayout()->setPaintDevice(&printer);
  QTextFrameFormat root = copy->rootFrame()->frameFormat();
  // Setting the root frame margin to 0 makes the text start exactly at the printer's margins
  // instead of being inset again by the document's default frame margin.
  root.setMargin(0);
  copy->rootFrame()->setFrameFormat(root);
  // printer.width() and height() give the printable area in device pixels at high resolution, so
  // the pages break where the printer's pages end.
  copy->setPageSize(QSizeF(printer.width(), printer.height()));
  copy->print(&printer);
}

}  // namespace

bool QtPrinterService::Print(const QTextDocument& document, double marginInches) {
  RequireApplication();
  QPrinter printer(QPrinter::HighResolution);
  SetMargins(printer, marginInches);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowModality(Qt::ApplicationModal);
  // When the dialog is cancelled, nothing is laid out or printed.
  if (dialog.exec() != QDialog::Accepted) return false;
  Render(document, printer);
  return true;
}

bool QtPrinterService::PrintToPdf(const QTextDocument& document, const std::string& path,
                                  double marginInches) {
  RequireApplication();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  SetMargins(printer, marginInches);
  const QString file = QString::fromStdString(path);
  {
    QFile probe(file);
    // The empty-path test short-circuits before the probe opens anything. Otherwise the probe
    // opens the file for writing once, so a bad folder or a missing permission raises with Qt's
    // reason before any rendering starts.
    if (path.empty() || !probe.open(QIODevice::WriteOnly))
      Raise(ErrorNumber::InvalidArgument,
            "Cannot write the PDF file '" + path + "': " + probe.errorString().toStdString());
  }
  printer.setOutputFileName(file);
  Render(document, printer);
  return true;
}

}  // namespace platform
