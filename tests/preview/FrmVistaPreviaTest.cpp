// The preview window on the offscreen platform: its first page, moving between
// pages, zoom, search, opening another sheet and exporting from the toolbar's actions.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "Apoyo.h"
#include "preview/DlgConfigurarPagina.h"
#include "preview/FrmVistaPrevia.h"

namespace znm {
namespace {

// Drives the preview window through its actions, spin box, search field and keyboard, and checks
// the page, size, status text and pixels that result. SetUp loads a sheet of 100 lines, then
// builds the report and the window on it; at 23 lines a page that gives the five pages the tests
// count on. Pagina() and IrAPagina() count pages from 0, while the spin box and the status text
// count from 1. Tests that meet a modal dialog start a timer before they trigger the action,
// because the dialog holds trigger() until it closes.
class Ventana : public ConInforme {
 protected:
  void SetUp() override {
    std::vector<std::string> l;
    for (int i = 1; i <= 100; ++i) l.push_back("linea " + std::to_string(i) + (i == 60 ? " Muñoz Peña" : ""));
    Cargar(l);
    gStCodiUsua = "PRUEBA";
    FInforme = std::make_unique<TInformePlanilla>(FDtm, TEmpresaInforme{"Empresa", "1", ""});
    FVentana = std::make_unique<TFrmVistaPrevia>(*FInforme, QString::fromStdString(Ruta("PRUEBAZNmRplns.txt")));
  }
  // Pixels of the page on screen that are the search hit's colour.
  int PixelesResaltados() {
    // grab() paints the widget at once, even in a window never shown, so the count reflects the
    // last action without waiting for the event loop.
    const QImage lImagen = FVentana->VistaPagina()->grab().toImage();
    int n = 0;
    for (int y = 0; y < lImagen.height(); ++y)
      for (int x = 0; x < lImagen.width(); ++x) {
        const QColor c = lImagen.pixelColor(x, y);
        // Light yellow passes: the blue limit keeps out the white paper, the red and green limits
        // the black text. The comparison adds 0 or 1.
        n += c.red() > 200 && c.green() > 180 && c.blue() < 150;
      }
    return n;
  }

  // Declared before the window, which is built on a reference to it, so that it is destroyed after
  // the window.
  std::unique_ptr<TInformePlanilla> FInforme;
  std::unique_ptr<TFrmVistaPrevia> FVentana;
};

TEST_F(Ventana, AbreEnLaPrimeraPaginaAlCienPorCiento) {
  EXPECT_EQ(FVentana->Pagina(), 0);
  EXPECT_DOUBLE_EQ(FVentana->Zoom(), 1);
  const double lPixelesMm = FVentana->VistaPagina()->logicalDpiX() / 25.4;
  // The paper is Letter on its side, 11 x 8.5 inches: at 96 dots per inch that is 1056 x 816
  // pixels. One pixel is allowed for rounding.
  EXPECT_NEAR(FVentana->VistaPagina()->width(), 279.4 * lPixelesMm, 1);
  EXPECT_NEAR(FVentana->VistaPagina()->height(), 215.9 * lPixelesMm, 1);
  EXPECT_EQ(FVentana->SpnPagina->value(), 1);
  EXPECT_EQ(FVentana->SpnPagina->maximum(), 5);
  EXPECT_FALSE(FVentana->AccAnterior->isEnabled());
  EXPECT_TRUE(FVentana->AccSiguiente->isEnabled());
}

TEST_F(Ventana, SeMueveEntrePaginasSinSalirDelInforme) {
  FVentana->AccUltima->trigger();
  EXPECT_EQ(FVentana->Pagina(), 4);
  EXPECT_FALSE(FVentana->AccSiguiente->isEnabled());
  FVentana->AccSiguiente->trigger();
  EXPECT_EQ(FVentana->Pagina(), 4);
  FVentana->AccAnterior->trigger();
  EXPECT_EQ(FVentana->Pagina(), 3);
  // The spin box counts from 1, so 2 is page index 1.
  FVentana->SpnPagina->setValue(2);
  EXPECT_EQ(FVentana->Pagina(), 1);
  FVentana->AccPrimera->trigger();
  EXPECT_EQ(FVentana->Pagina(), 0);
  EXPECT_EQ(FVentana->SpnPagina->value(), 1);
  // A page past the end is held to the last one, index 4.
  FVentana->IrAPagina(99);
  EXPECT_EQ(FVentana->Pagina(), 4);
}

TEST_F(Ventana, ElZoomCambiaElTamanoDeLaPagina) {
  const int lAncho = FVentana->VistaPagina()->width();
  FVentana->AccAcercar->trigger();
  EXPECT_NEAR(FVentana->VistaPagina()->width(), lAncho * 1.25, 2);
  FVentana->AccAlejar->trigger();
  FVentana->AccAlejar->trigger();
  // Each step is a factor of 1.25, so two steps out from 1.25 pass through 1 and end at 0.8 of the
  // first width.
  EXPECT_NEAR(FVentana->VistaPagina()->width(), lAncho / 1.25, 2);
  // Both fits below depend on the window's size, so it gets a known one and is shown before they
  // are triggered.
  FVentana->resize(800, 700);
  FVentana->show();
  FVentana->AccPaginaCompleta->trigger();
  EXPECT_LT(FVentana->VistaPagina()->width(), 800);
  EXPECT_LT(FVentana->VistaPagina()->height(), 700);
  FVentana->AccAnchoPagina->trigger();
  EXPECT_NEAR(FVentana->VistaPagina()->width(), 800, 40);
}

TEST_F(Ventana, BuscarLlevaALaPaginaDelHallazgoYLoResalta) {
  EXPECT_EQ(PixelesResaltados(), 0);
  // The sheet has "Peña": the hit shows that case is ignored, for the Ñ too.
  FVentana->EdtBuscar->setText(QStringLiteral("PEÑA"));
  FVentana->AccBuscarSiguiente->trigger();
  ASSERT_TRUE(FVentana->Resaltado());
  EXPECT_EQ(FVentana->Resaltado()->Linea, 59);
  EXPECT_EQ(FVentana->Pagina(), 2);
  EXPECT_GT(PixelesResaltados(), 50);
  EXPECT_EQ(FVentana->Estado(), QStringLiteral("«PEÑA»: página 3, línea 14"));

  EXPECT_TRUE(FVentana->Buscar(QStringLiteral("linea 7"), true));
  // Forward from index 59, the next line that contains the text is "linea 70", index 69.
  EXPECT_EQ(FVentana->Resaltado()->Linea, 69) << "the next after the hit at hand";
  EXPECT_TRUE(FVentana->Buscar(QStringLiteral("linea 7"), false));
  // Going back from index 69, no line holds the text until "linea 7" itself, index 6, on the first
  // page.
  EXPECT_EQ(FVentana->Resaltado()->Linea, 6) << "back to the one before it";
  EXPECT_EQ(FVentana->Pagina(), 0);

  EXPECT_FALSE(FVentana->Buscar(QStringLiteral("no está"), true));
  EXPECT_EQ(FVentana->Estado(), QStringLiteral("No se encontró «no está»"));
  EXPECT_EQ(PixelesResaltados(), 0);
}

TEST_F(Ventana, AbrirOtraHojaLaMuestraYUnaQueFaltaDejaLaActual) {
  FVentana->IrAPagina(3);
  EXPECT_FALSE(FVentana->AbrirHoja(QString::fromStdString(Ruta("no-existe.txt"))));
  EXPECT_TRUE(FVentana->Estado().startsWith(QStringLiteral("No se pudo abrir el archivo")))
      << FVentana->Estado().toStdString();
  EXPECT_EQ(FVentana->SpnPagina->maximum(), 5);
  EXPECT_EQ(FVentana->Pagina(), 3);

  // A file that turns out to be no sheet part way leaves the sheet shown whole.
  std::string lCortada;
  for (int i = 0; i < 40; ++i) lCortada += "linea\r\n";
  std::ofstream(Ruta("cortada.txt"), std::ios::binary) << lCortada << "de unix\n";
  EXPECT_FALSE(FVentana->AbrirHoja(QString::fromStdString(Ruta("cortada.txt"))));
  EXPECT_TRUE(
      FVentana->Estado().endsWith(QStringLiteral("no es una planilla: la línea 41 termina en LF sin CR (una "
                                                 "planilla termina sus líneas en CR LF)")))
      << FVentana->Estado().toStdString();
  EXPECT_EQ(FVentana->SpnPagina->maximum(), 5);
  EXPECT_EQ(FVentana->Pagina(), 3);
  EXPECT_EQ(FDtm.CdsInforme.RecordCount(), 100);

  // Thirty lines fill one page of 23 and put 7 on a second, so the spin box must drop from 5 to 2
  // and the page shown return to the first.
  std::vector<std::string> lOtra(30, "otra");
  ASSERT_TRUE(FVentana->AbrirHoja(QString::fromStdString(Hoja("OTROZNmRplns.txt", lOtra))));
  EXPECT_EQ(FVentana->Pagina(), 0);
  EXPECT_EQ(FVentana->SpnPagina->maximum(), 2);
  EXPECT_EQ(FDtm.CdsInforme.RecordCount(), 30);
}

TEST_F(Ventana, ExportaLoQueMuestra) {
  const std::string lPdf = Ruta("vista.pdf");
  ASSERT_TRUE(FVentana->ExportarA(QString::fromStdString(lPdf)));
  EXPECT_NE(Salida("pdfinfo '" + lPdf + "'").find("Pages:           5\n"), std::string::npos);
  EXPECT_FALSE(FVentana->ExportarA(QString::fromStdString(Ruta("no/existe.pdf"))));
  EXPECT_TRUE(FVentana->Estado().startsWith(QStringLiteral("No se pudo crear el archivo")))
      << FVentana->Estado().toStdString();
}

TEST_F(Ventana, ElPdfSeProponeJuntoALaPlanillaConElCodigoDelUsuario) {
  QString lPropuesto;
  QTimer lVigia;
  QObject::connect(&lVigia, &QTimer::timeout, [&] {
    // Runs inside the dialog's own event loop. Until a file dialog is up the cast gives null and
    // the timer simply tries again; reject() then lets trigger() return.
    if (auto* lDialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      lPropuesto = lDialogo->selectedFiles().value(0);
      lDialogo->reject();
    }
  });
  lVigia.start(5);
  FVentana->AccExportar->trigger();
  EXPECT_EQ(lPropuesto.toStdString(), Ruta("PRUEBAZNmRplns.pdf"));
  EXPECT_FALSE(std::filesystem::exists(Ruta("PRUEBAZNmRplns.pdf"))) << "cancelled: nothing written";
}

// A page of blanks (as a short sheet page's second report page) goes while the
// option is on, and the choice is there for the next preview.
TEST_F(Ventana, OmitirPaginasEnBlancoSeRecuerda) {
  std::vector<std::string> l;
  // Indexes 23 to 45 are exactly the second page of 23 lines, so that whole page is blank and its
  // neighbours are not.
  for (int i = 0; i < 69; ++i) l.push_back(i >= 23 && i < 46 ? std::string(141, ' ') : "linea " + std::to_string(i));
  Cargar(l);
  // The sheet was replaced after the report was built on the earlier one, so it is prepared again
  // before a new window opens on it.
  FInforme->Preparar();
  FVentana = std::make_unique<TFrmVistaPrevia>(*FInforme, QString::fromStdString(Ruta("PRUEBAZNmRplns.txt")));
  ASSERT_EQ(FInforme->Paginas(), 3);
  FVentana->IrAPagina(2);
  FVentana->AccOmitirEnBlanco->trigger();
  EXPECT_EQ(FInforme->Paginas(), 2);
  EXPECT_EQ(FVentana->Pagina(), 1) << "the page shown stays on screen, numbered anew";
  EXPECT_EQ(FVentana->SpnPagina->maximum(), 2);

  TInformePlanilla lOtro(FDtm, TEmpresaInforme{"Empresa", "1", ""});
  TFrmVistaPrevia lSiguiente(lOtro, QString::fromStdString(Ruta("PRUEBAZNmRplns.txt")));
  EXPECT_TRUE(lSiguiente.AccOmitirEnBlanco->isChecked());
  EXPECT_EQ(lOtro.Paginas(), 2);
  // Brings the third page back and, as the choice is remembered, leaves the option off again for
  // whatever preview comes next.
  lSiguiente.AccOmitirEnBlanco->trigger();
  EXPECT_EQ(lOtro.Paginas(), 3);
}

// "Página…" offers the paper and its orientation; the page on screen and the PDF take
// the paper, with the report's page whole on it, as the printer does.
TEST_F(Ventana, LaPaginaEnPantallaYElPdfSonLosDelPapelElegido) {
  EXPECT_EQ(FVentana->findChild<QLabel*>("LblZoom")->text(), "100 %");
  QTimer lVigia;
  QObject::connect(&lVigia, &QTimer::timeout, [&] {
    auto* lDialogo = qobject_cast<TDlgConfigurarPagina*>(QApplication::activeModalWidget());
    if (!lDialogo) return;
    lDialogo->CmbPapel()->setCurrentIndex(lDialogo->CmbPapel()->findText("A4", Qt::MatchStartsWith));
    lDialogo->findChild<QRadioButton*>("RdVertical")->click();
    lDialogo->accept();
  });
  lVigia.start(5);
  FVentana->AccConfigurarPagina->trigger();
  EXPECT_EQ(FVentana->Papel().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(FVentana->Papel().orientation(), QPageLayout::Portrait);
  const double lPixelesMm = FVentana->VistaPagina()->logicalDpiX() / 25.4;
  EXPECT_NEAR(FVentana->VistaPagina()->width(), 210 * lPixelesMm, 1);
  EXPECT_NEAR(FVentana->VistaPagina()->height(), 297 * lPixelesMm, 1);
  // Nothing drawn in the paper's right margin: the page is scaled, not cut.
  const QImage lImagen = FVentana->VistaPagina()->grab().toImage();
  // Ends as the rightmost column with a dark pixel. Each row is read from the right edge and only
  // down to the best column so far, so the value can only grow.
  int lDerecha = 0;
  for (int y = 0; y < lImagen.height(); ++y)
    for (int x = lImagen.width() - 1; x > lDerecha; --x)
      if (qGray(lImagen.pixel(x, y)) < 128) lDerecha = x;
  EXPECT_GT(lDerecha, lImagen.width() / 2);
  EXPECT_LT(lDerecha, lImagen.width() - 10 * lPixelesMm);

  const std::string lPdf = Ruta("vertical.pdf");
  ASSERT_TRUE(FVentana->ExportarA(QString::fromStdString(lPdf)));
  EXPECT_NE(Salida("pdfinfo '" + lPdf + "'").find("(A4)"), std::string::npos);
}

TEST_F(Ventana, ElTecladoLlevaALaBusquedaYALaPrimeraYUltimaPagina) {
  FVentana->show();
  FVentana->activateWindow();
  // Key shortcuts and focus need an active window; without this wait the keys below could arrive
  // too early and be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FVentana.get()));
  FVentana->VistaPagina()->setFocus();
  QTest::keyClick(FVentana->VistaPagina(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(FVentana->Pagina(), 4);
  QTest::keyClick(FVentana->VistaPagina(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(FVentana->Pagina(), 0);
  QTest::keyClick(FVentana->VistaPagina(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(FVentana->EdtBuscar->hasFocus());
  QTest::keyClicks(FVentana->EdtBuscar, "linea 60");
  QTest::keyClick(FVentana->EdtBuscar, Qt::Key_Return);
  EXPECT_EQ(FVentana->Pagina(), 2);
}

// A slot that fails tells why and leaves the window as it was; no exception reaches
// Qt's event loop, not from painting either.
TEST_F(Ventana, UnFalloDeUnaAccionSeDiceYLaVentanaSigue) {
  // With the data set closed, both the search and the painting of a page fail when they come to
  // read the lines.
  FDtm.CdsInforme.Close();
  FVentana->EdtBuscar->setText("linea");
  FVentana->AccBuscarSiguiente->trigger();
  EXPECT_TRUE(FVentana->Estado().contains("CdsInforme")) << FVentana->Estado().toStdString();
  FVentana->IrAPagina(3);
  // Forces the painting here and now, so that its failure happens inside the test.
  FVentana->VistaPagina()->grab();
  EXPECT_TRUE(FVentana->Estado().contains("CdsInforme")) << "the page that cannot be painted says why";
  EXPECT_EQ(FVentana->Pagina(), 3);
}

}  // namespace
}  // namespace znm
