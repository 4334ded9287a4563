#include "windows/Espanol.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLocale>
#include <QPushButton>

#include "EntornoQt.h"

namespace znm::ventanas {
namespace {

// The test program's environment installed them once already; a second call changes nothing.
TEST(Espanol, LosTextosDeQtEnEspanolYLasFuentesDelDiseno) {
  InstalarEspanol();
  QDialogButtonBox lBotones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(lBotones.button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancelar");
  EXPECT_EQ(QLocale().language(), QLocale::Spanish);
  EXPECT_EQ(QLocale().monthName(2), "febrero");
  EXPECT_EQ(QFontInfo(QFont("Arial", 8)).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(QFont("MS Sans Serif", 8)).family(), "Liberation Sans");
}

}  // namespace
}  // namespace znm::ventanas
