// The host program's window over the built library, loaded with dlopen into this
// process as znmrplns-host loads it.

#include "VentanaAnfitrion.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "EntornoPlugin.h"

namespace znm {
namespace {

class VentanaAnfitrion : public testing::Test {
 protected:
  void SetUp() override {
    AplicacionQt();
    FArchivo = CrearBaseDemo();
    TOpcionesAnfitrion o;
    o.Base = QString::fromStdString(FArchivo);
    o.Biblioteca = ZNM_BIBLIOTECA;
    FVentana = std::make_unique<TVentanaAnfitrion>(AbrirModulo(ZNM_BIBLIOTECA), o);
    // If this fails, GoogleTest skips the test's body but still runs TearDown.
    ASSERT_TRUE(FVentana->Cargar(""));
    FVentana->show();
    // The form is found by object name among the window's children, so this can only come after
    // the load.
    FFormulario = FVentana->findChild<QWidget*>("FrmNmRPlns");
  }
  void TearDown() override {
    // The window is null if SetUp threw before making it, and TearDown runs even then.
    if (FVentana) {
      FVentana->close();
      // The unload may finish only after close has returned, so events are processed until it has.
      // The window and the database file go after that.
      Esperar([&] { return !FVentana->Cargado(); });
    }
    FVentana.reset();
    std::filesystem::remove(FArchivo);
  }

  std::string FArchivo;
  std::unique_ptr<TVentanaAnfitrion> FVentana;
  QPointer<QWidget> FFormulario;
};

TEST_F(VentanaAnfitrion, ElFormularioQuedaEnLaVentanaYSigueSuTamano) {
  ASSERT_TRUE(FFormulario);
  EXPECT_TRUE(FVentana->isAncestorOf(FFormulario));
  FVentana->resize(1100, 800);
  // The layout follows the resize through events, so the sizes are compared until they agree.
  EXPECT_TRUE(Esperar([&] { return FFormulario->size() == FVentana->centralWidget()->size(); }));
}

TEST_F(VentanaAnfitrion, CancelarDescargaElModuloYCierraLaVentana) {
  ASSERT_TRUE(FFormulario);
  FFormulario->findChild<QPushButton*>("BitBtnCancela")->click();
  EXPECT_TRUE(Esperar([&] { return !FVentana->isVisible(); }));
  EXPECT_FALSE(FVentana->Cargado());
  // The pointer is a QPointer, so it becomes null when the module deletes the form.
  EXPECT_FALSE(FFormulario) << "el módulo destruye su formulario en la descarga";
}

TEST_F(VentanaAnfitrion, AcercaDeMuestraLoQueDanLosGetters) {
  QString lTexto;
  QTimer lRespondedor;
  QObject::connect(&lRespondedor, &QTimer::timeout, [&] {
    if (auto* lCaja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      lTexto = lCaja->text();
      lCaja->accept();
    }
  });
  // The timer starts before the action is triggered, because the box blocks that call and can only
  // be answered from its own event loop.
  lRespondedor.start(10);
  // This takes the first entry of the first menu by position, so reordering the menus breaks the
  // test.
  FVentana->menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
  EXPECT_NE(lTexto.indexOf("{7BD3ED75-5159-460C-88B5-DE005F129ACB}"), -1) << lTexto.toStdString();
  EXPECT_NE(lTexto.indexOf("ZNmRplnsBD.ZNmRplns"), -1);
  EXPECT_NE(lTexto.indexOf("7ac0e35f9c1a0d47"), -1);
}

// The module shows nothing inside a failed load: the host has the message to tell.
TEST(VentanaAnfitrionSinBase, UnaCargaFallidaDaElMensajeSinMostrarNada) {
  AplicacionQt();
  TOpcionesAnfitrion o;
  o.Base = "/no/existe/demo.db";
  o.Biblioteca = ZNM_BIBLIOTECA;
  TVentanaAnfitrion lVentana(AbrirModulo(ZNM_BIBLIOTECA), o);
  const TVigiaModales lVigia;
  // The window turns the module's failure into a false result and keeps the message in Error().
  EXPECT_FALSE(lVentana.Cargar(""));
  EXPECT_TRUE(lVentana.Error().contains("/no/existe/demo.db")) << lVentana.Error().toStdString();
  EXPECT_FALSE(lVentana.Cargado());
  EXPECT_TRUE(lVigia.Modales().empty()) << lVigia.Modales()[0].toStdString();
}

}  // namespace
}  // namespace znm
