// The box that ends a generation, on the offscreen platform's small screen.

#include "windows/DlgResumenGeneracion.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "EntornoQt.h"

namespace znm::ventanas {
namespace {

// Fills a summary with more error text than a small screen can show, opens the box over it, and
// checks that the box stays inside the available area while its list takes the overflow in a
// scroll bar.
TEST(DlgResumenGeneracion, CabeEnLaPantallaConMuchosErroresYSuListaSeDesplaza) {
  TResumenGeneracion r;
  r.Filas = 11729;
  r.Archivo = "/home/nomina/planillas/PRUEBAZNmRplns.txt";
  const std::string lLargo =
      "El contrato C2013-00008 del empleado no existe: su línea no muestra cargo ni sueldo; " + std::string(200, 'x');
  for (int i = 0; i < 26; ++i) r.Errores.push_back({3421441.0 + i, "Rojas Valencia Nohemí", lLargo});
  TDlgResumenGeneracion lCaja(r, {}, TFormatSettings::Colombia(), nullptr);
  lCaja.show();
  ASSERT_TRUE(Esperar([&] { return lCaja.isVisible(); }));
  const QRect lPantalla = lCaja.screen()->availableGeometry();
  EXPECT_TRUE(lPantalla.contains(lCaja.frameGeometry())) << lCaja.frameGeometry().height();
  QPushButton* lAceptar = lCaja.Botones()->button(QDialogButtonBox::Ok);
  // Mapped from the button's own corner, since a child's geometry is relative to its parent and
  // not to the screen.
  EXPECT_TRUE(lPantalla.contains(QRect(lAceptar->mapToGlobal(QPoint(0, 0)), lAceptar->size())));
  // A block is a paragraph, not a wrapped line: each error stays one block however many lines its
  // long text fills.
  EXPECT_EQ(lCaja.LstErrores()->document()->blockCount(), 26);
  EXPECT_GT(lCaja.LstErrores()->verticalScrollBar()->maximum(), 0) << "the errors scroll, the box does not grow";
  EXPECT_TRUE(lCaja.LstErrores()->toPlainText().startsWith("3421441   Rojas Valencia Nohemí: El contrato"));
}

}  // namespace
}  // namespace znm::ventanas
