// Fuzz harness: the RTF reader (quillon/dialogs/RtfReader), and Qt's layout of what it reads,
// on pages as the report is printed; a huge spacing once made that layout hang.
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quillon/dialogs/RtfReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "rtf_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string rtf(reinterpret_cast<const char*>(data), size);
  QTextDocument document;
  quillon::ReadRtf(rtf, document);
  document.setPageSize(QSizeF(595, 842));  // an A4 page in points
  document.documentLayout()->documentSize();
  (void)document.toPlainText();
  return 0;
}
