#include "quillon/dialogs/DialogParts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPushButton>
#include <QWidget>

#include "support/QtTestApplication.h"

namespace quillon {
namespace {

// Every font the dialogs name: its family, size and weight.
struct DialogFontCase {
  const char* family;
  double points;
  bool bold;
};

const DialogFontCase kDialogFonts[] = {
    {kDialogFamily, 8.25, false}, {kDialogFamily, 8.25, true}, {"Arial", 8.25, true},
    {"Arial", 9.75, true},        {"Arial", 11.25, false},     {"Trebuchet MS", 8.25, false},
};

TEST(DialogFont, AsksForTheRequestedFamilyThenTheFallbacks) {
  for (const DialogFontCase& c : kDialogFonts) {
    const QFont font = DialogFont(c.family, c.points, c.bold);
    EXPECT_EQ(font.families(), QStringList{QString::fromLatin1(c.family)} + DialogFontFallbacks())
        << c.family;
    EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
    EXPECT_EQ(font.pointSizeF(), c.points) << c.family;
    EXPECT_EQ(font.bold(), c.bold) << c.family;
  }
  EXPECT_EQ(DialogFont().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(DialogFont().pointSizeF(), 8.25);
  EXPECT_FALSE(DialogFont().bold());
}

// The family a font resolves to is the named one or one with Arial's metrics: the build
// scripts install Liberation Sans, so the list never falls through to DejaVu, which is also
// the font matcher's own choice for every family the dialogs name.
void ExpectNarrowFamily(const QFont& font, const char* requestedFamily) {
  const QString resolved = QFontInfo(font).family();
  const QStringList narrow = {QString::fromLatin1(requestedFamily),
                              QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
  EXPECT_TRUE(narrow.contains(resolved))
      << requestedFamily << " resolves to " << resolved.toStdString();
}

TEST(DialogFont, ResolvesToTheRequestedFamilyOrOneWithArialsMetrics) {
  test::EnsureQtApplication();
  for (const DialogFontCase& c : kDialogFonts) {
    const QFont font = DialogFont(c.family, c.points, c.bold);
    ExpectNarrowFamily(font, c.family);
    EXPECT_EQ(QFontInfo(font).bold(), c.bold) << c.family;
  }
}

TEST(DialogFont, ButtonsCarryTheDialogFont) {
  test::EnsureQtApplication();
  QWidget parent;
  QPushButton* button = MakeButton(&parent, "cmdCopy", "Copy to Clipboard");
  EXPECT_EQ(button->font(), DialogFont());
  ExpectNarrowFamily(button->font(), kDialogFamily);
}

}  // namespace
}  // namespace quillon
