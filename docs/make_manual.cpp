// Build-time tool: turns the user manual (Markdown) into the PDF the about box and the
// dialogs open ("Quillon_Manual.pdf"), with Qt only.
//
//   quillon-make-manual <manual.md> <output.pdf> [<more output.pdf> ...]
//
// The Markdown is read as UTF-8 (GitHub dialect) into a QTextDocument and printed on Letter
// pages with one-inch margins by QPdfWriter; every output path gets the same file. Runs
// without a display (QT_QPA_PLATFORM=offscreen). Exit status 1 with a message on failure.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: quillon-make-manual <manual.md> <output.pdf>...\n");
    return 1;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "Unable to read the manual source %s\n", argv[1]);
    return 1;
  }
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  document.setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
  const QString first = QString::fromLocal8Bit(argv[2]);
  {
    QPdfWriter writer(first);
    writer.setTitle(QStringLiteral("Quillon Tools User Manual"));
    writer.setCreator(QStringLiteral("Quillon Tools"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(1, 1, 1, 1), QPageLayout::Inch));
    document.print(&writer);
  }
  if (!QFile::exists(first)) {
    std::fprintf(stderr, "Unable to write %s\n", argv[2]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const QString copy = QString::fromLocal8Bit(argv[i]);
    QFile::remove(copy);
    if (!QFile::copy(first, copy)) {
      std::fprintf(stderr, "Unable to write %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
