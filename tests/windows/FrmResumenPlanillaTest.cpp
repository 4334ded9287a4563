// The recap's window over a small recap: the tree and its totals, the spreadsheets
// and the printed page (read back from its PDF).

#include "windows/FrmResumenPlanilla.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "EntornoQt.h"
#include "support/CarpetaTemporal.h"
#include "support/Salida.h"

namespace znm::ventanas {
namespace {

namespace fs = std::filesystem;

// Builds a recap of one company, one group and one cost centre with an earning and a deduction, so
// the same totals hold at every level and each expected figure can be traced to a literal here.
// The fixture opens the window over it, and the tests read the result from three sides: the cells
// of the tree, the text of an exported PDF, and the files that saving leaves in a temporary
// folder.
TResumenPlanilla Resumen() {
  TResumenPlanilla r;
  r.Empresa = "EMPRESA DE PRUEBA S.A.S.";
  r.Desde = EncodeDate(2024, 5, 1);
  r.Hasta = EncodeDate(2024, 5, 31);
  TCentroResumen c{100, "ADMINISTRACIÓN", {}, {1300000, 52000.5, 1, 1}};
  c.Conceptos = {{true, 1, "1", "SUELDO BASICO", 1, 30, 1300000}, {false, 50, "50", "SALUD", 1, 0, 52000.5}};
  r.Grupos = {{10, "REGIONAL ANTIOQUIA", {c}, c.Totales}};
  r.Totales = c.Totales;
  r.EmpleadosSinPeriodo = 1;
  r.FilasSinPeriodo = 2;
  return r;
}

class VentanaResumen : public testing::Test {
 protected:
  // Declared before the window because members are initialised in order and the window is
  // constructed from it; FTemporal likewise comes before the path taken from it.
  TResumenPlanilla FResumen = Resumen();
  TFrmResumenPlanilla FVentana{FResumen,
                               {"EMPRESA DE PRUEBA S.A.S.", "900123456", ""},
                               TFormatSettings::Colombia(),
                               EncodeDateTime(2024, 6, 3, 14, 5, 9, 0)};
  const TCarpetaTemporal FTemporal{"znm-resumen"};
  const fs::path FCarpeta = FTemporal.Ruta();
};

TEST_F(VentanaResumen, ElArbolVaDeLaEmpresaALosConceptosConSusTotales) {
  const QTreeWidget* a = FVentana.Arbol();
  ASSERT_EQ(a->topLevelItemCount(), 2) << "the company, and the employees left out";
  const QTreeWidgetItem* lEmpresa = a->topLevelItem(0);
  EXPECT_EQ(lEmpresa->text(0), "EMPRESA DE PRUEBA S.A.S.");
  EXPECT_EQ(lEmpresa->text(5), "1.300.000,00");
  EXPECT_EQ(lEmpresa->text(6), "52.000,50");
  EXPECT_EQ(lEmpresa->text(7), "1.247.999,50");
  // The net is earnings less deductions: 1300000 - 52000.5 = 1247999.5, written with Colombian
  // separators.
  const QTreeWidgetItem* lCentro = lEmpresa->child(0)->child(0);
  EXPECT_EQ(lEmpresa->child(0)->text(0), "10  REGIONAL ANTIOQUIA");
  EXPECT_EQ(lCentro->text(0), "100  ADMINISTRACIÓN");
  ASSERT_EQ(lCentro->childCount(), 2);
  EXPECT_EQ(lCentro->child(0)->text(0), "1  SUELDO BASICO");
  EXPECT_EQ(lCentro->child(0)->text(4), "30");
  EXPECT_EQ(lCentro->child(0)->text(5), "1.300.000,00");
  EXPECT_EQ(lCentro->child(1)->text(1), "Deducción");
  EXPECT_EQ(lCentro->child(1)->text(6), "52.000,50");
  // This is EmpleadosSinPeriodo, 1, and not FilasSinPeriodo, 2; the printed page shows the rows.
  EXPECT_EQ(a->topLevelItem(1)->text(2), "1");
}

TEST_F(VentanaResumen, LaPaginaImpresaLlevaTituloEmpresaTablaYNumero) {
  const std::string lPdf = (FCarpeta / "resumen.pdf").string();
  FVentana.ExportarPdfA(QString::fromStdString(lPdf));
  // With -layout the text keeps its place on the page, so a label such as the period stays on one
  // line and can be searched for whole. The quotes keep the shell from splitting the path.
  const std::string lTexto = SalidaDe("pdftotext -layout '" + lPdf + "' -").Texto;
  for (const char* lEsperado :
       {"Resumen de la planilla", "EMPRESA DE PRUEBA S.A.S.", "NIT: 900123456", "Periodo: 01/05/2024 - 31/05/2024",
        "Página 1 de 1", "REGIONAL ANTIOQUIA", "SUELDO BASICO", "1.300.000,00", "Total de la empresa", "1.247.999,50",
        "Sin periodo de pago, fuera de la planilla (2 filas)"})
    EXPECT_NE(lTexto.find(lEsperado), std::string::npos) << lEsperado << "\n" << lTexto;
}

TEST_F(VentanaResumen, SeGuardaPorLaTerminacionYOtraSeRechaza) {
  const std::string lCsv = (FCarpeta / "resumen.csv").string();
  FVentana.GuardarEn(QString::fromStdString(lCsv));
  std::ifstream f(lCsv, std::ios::binary);
  std::string lPrimera;
  std::getline(f, lPrimera);
  // The file must open with the UTF-8 byte order mark, followed by the first heading and a
  // semicolon. Searching backwards from position 0 can only match at the start, so 0 means the
  // prefix is there.
  EXPECT_EQ(lPrimera.rfind("\xEF\xBB\xBFNivel;", 0), 0u) << lPrimera;

  // Must exist before GuardarEn, which does not return until the box that refuses the .ods ending
  // is closed.
  TRespondedor lRespuestas({AceptarCaja()});
  FVentana.GuardarEn(QString::fromStdString((FCarpeta / "resumen.ods").string()));
  ASSERT_TRUE(lRespuestas.Agotado());
  EXPECT_TRUE(lRespuestas.Vistos()[0].contains("no termina en .xlsx ni en .csv"))
      << lRespuestas.Vistos()[0].toStdString();
  EXPECT_FALSE(fs::exists(FCarpeta / "resumen.ods"));
}

}  // namespace
}  // namespace znm::ventanas
