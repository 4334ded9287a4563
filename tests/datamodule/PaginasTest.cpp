// Pages, groups and blocks of the sheet, seen through the kind of each line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BaseHoja.h"
#include "framework/Sesion.h"
#include "runtime/Errors.h"
#include "runtime/Text.h"

namespace znm {
namespace {

// An employee with one contract in group 1 and pConceptos earnings of 1000 each.
void EmpleadoConConceptos(TBaseHoja& b, double pEmpleado, const std::string& pContrato, int pConceptos,
                          int pNivel2 = 10, int pCentro = 100, int pPrimero = 101) {
  // The number in the surname keeps employees apart. Concept codes count up from pPrimero: three
  // concepts from 101 give 101, 102 and 103.
  b.Empleado(pEmpleado, "APELLIDO" + std::to_string(int(pEmpleado)), "NOMBRE");
  b.Contrato(pEmpleado, pContrato, 1, "C01", 1000000);
  std::vector<TMov> lMovs;
  for (int i = 0; i < pConceptos; ++i) lMovs.push_back({pEmpleado, pContrato, pPrimero + i, 1000});
  for (TMov& m : lMovs) {
    m.Nivel2 = pNivel2;
    m.Centro = pCentro;
  }
  b.Movimientos(lMovs);
}

// Three names for one fixture, so results sort into pages, blocks and whole runs; GetParam picks
// the database each test builds its TBaseHoja on.
class Paginas : public PorMotor {};
class Bloques : public PorMotor {};
class Generacion : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(Paginas);
ZNM_EN_AMBOS_MOTORES(Bloques);
ZNM_EN_AMBOS_MOTORES(Generacion);

// A page has 46 lines: four of header (TRDS), then per block one employee line, its concept lines,
// S, the totals and a blank. One concept makes 4 + 5 = 9 lines, so F37 fills the page before the
// next group starts its own.
TEST_P(Paginas, CadaCambioDeGrupoEmpiezaPaginaTrasLlenarLaAnterior) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 1, 10, 100);
  EmpleadoConConceptos(b, 2, "C-2", 1, 10, 200);
  EmpleadoConConceptos(b, 3, "C-3", 1, 20, 200);
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  EXPECT_EQ(Forma(l), "TRDSECSt_ F37 TRDSECSt_ F37 TRDSECSt_");
  EXPECT_NE(l[46].find("PAGINA 2"), std::string::npos);
  EXPECT_EQ(l[48].substr(14, 11), Der("200", 11));
  EXPECT_EQ(l[93].substr(14, 11), Der("20", 11));
  EXPECT_EQ(b.Resumen().Paginas, 3);
}

// A generation keeps the header's names and time while pages share them: each page
// still names its own group and cost centre, and shows the time it began.
TEST_P(Paginas, CadaPaginaNombraSuRegionalSuDependenciaYSuHora) {
  TBaseHoja b(GetParam());
  // From page to page first the cost centre changes, then the level-2 group, then the cost centre
  // goes back to 100. A name kept too long, or kept under the wrong code, would show in the list.
  EmpleadoConConceptos(b, 1, "C-1", 1, 10, 100);
  EmpleadoConConceptos(b, 2, "C-2", 1, 10, 200);
  EmpleadoConConceptos(b, 3, "C-3", 1, 20, 200);
  EmpleadoConConceptos(b, 4, "C-4", 1, 20, 100);
  int lLecturas = 0;  // a second later at every reading
  b.Modulo().Reloj = [&] {
    ++lLecturas;
    return EncodeDateTime(2024, 6, 3, 14, uint16_t(lLecturas / 60), uint16_t(lLecturas % 60), 0);
  };
  b.AbrirNomina(KOrdenIdentificacion);
  std::vector<std::string> lNombres, lHoras;
  for (const std::string& l : b.Generar()) {
    if (l.rfind("@P L A N", 0) == 0) lHoras.push_back(Col(l, 108, 20));
    if (l.rfind("@Regional", 0) == 0 || l.rfind("@Dependencia", 0) == 0) lNombres.push_back(Trim(Col(l, 1, 66)));
  }
  EXPECT_EQ(lNombres, (std::vector<std::string>{
                          "@Regional   :          10 REGIONAL ANTIOQUIA", "@Dependencia:         100 ADMINISTRACIÓN",
                          "@Regional   :          10 REGIONAL ANTIOQUIA", "@Dependencia:         200 PRODUCCIÓN",
                          "@Regional   :          20 REGIONAL BOGOTÁ", "@Dependencia:         100 ADMINISTRACIÓN",
                          "@Regional   :          20 REGIONAL BOGOTÁ", "@Dependencia:         200 PRODUCCIÓN"}));
  ASSERT_EQ(lHoras.size(), 4u);
  // Strictly rising times mean the clock was read again for each page; equal ones would mean an
  // earlier page's time was reused.
  for (size_t i = 1; i < lHoras.size(); ++i) EXPECT_LT(lHoras[i - 1], lHoras[i]) << "page " << i + 1;
}

TEST_P(Paginas, UnBloqueQueNoCabeEmpiezaEnLaPaginaSiguiente) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 12);
  EmpleadoConConceptos(b, 2, "C-2", 7);  // 4 + 16 + 11: 31 lines used
  // This block needs 12 + 4 = 16 lines, and 31 + 16 = 47 is one more than the page holds, so 15
  // filler lines close the page and the block moves whole.
  EmpleadoConConceptos(b, 3, "C-3", 12);
  b.AbrirNomina(KOrdenIdentificacion);
  EXPECT_EQ(Forma(b.Generar()), "TRDSE" + std::string(12, 'C') + "St_ E" + std::string(7, 'C') + "St_ F15 TRDSE" +
                                    std::string(12, 'C') + "St_");
}

TEST_P(Paginas, UnBloqueQueCabeTerminaEnLaUltimaLinea) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 12);
  EmpleadoConConceptos(b, 2, "C-2", 6);  // 30 lines used
  // 30 + 16 = 46: a block may fill the page to its last line, and then no filler or second header
  // follows.
  EmpleadoConConceptos(b, 3, "C-3", 12);
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  EXPECT_EQ(l.size(), 46u);
  EXPECT_EQ(Forma(l),
            "TRDSE" + std::string(12, 'C') + "St_ E" + std::string(6, 'C') + "St_ E" + std::string(12, 'C') + "St_");
}

TEST_P(Paginas, LaPaginaQueEmpiezaUnBloqueNombraElGrupoDelBloque) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 12);
  EmpleadoConConceptos(b, 2, "C-2", 12);
  EmpleadoConConceptos(b, 3, "C-3", 12);  // does not fit: its page begins with it
  EmpleadoConConceptos(b, 4, "C-4", 1, 20, 200);
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  // Two blocks use 4 + 16 + 16 = 36 lines, leaving 10 to fill. The third takes its page to 20
  // lines, and the change of group adds 26 before the last page.
  EXPECT_EQ(Forma(l), "TRDSE" + std::string(12, 'C') + "St_ E" + std::string(12, 'C') + "St_ F10 TRDSE" +
                          std::string(12, 'C') + "St_ F26 TRDSECSt_");
  EXPECT_EQ(l[47].substr(14, 11), Der("10", 11)) << "the block's level-2 group, not the next row's";
  EXPECT_EQ(l[48].substr(14, 11), Der("100", 11)) << "the block's cost centre, not the next row's";
  EXPECT_EQ(l[93].substr(14, 11), Der("20", 11));
  EXPECT_EQ(l[94].substr(14, 11), Der("200", 11));
}

TEST_P(Bloques, DosContratosDanDosBloquesConLosValoresDeCadaUno) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 1000000);
  b.Contrato(7, "C-2", 1, "C02", 2500000.5);
  b.Movimientos({{7, "C-1", 1, 1000000}, {7, "C-2", 2, 2000}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  // A block with one concept takes five lines, so the employee lines stand at 4 and 9, each ending
  // in its own contract's pay.
  ASSERT_EQ(Forma(l), "TRDSECSt_ ECSt_");
  EXPECT_EQ(l[4].substr(l[4].size() - 15), Der("1.000.000,00", 15));
  EXPECT_EQ(l[9].substr(l[9].size() - 15), Der("2.500.000,50", 15));
  EXPECT_EQ(Col(l[9], 58, 30), Izq("C02-OPERARIO", 30));
}

TEST_P(Bloques, CambioDeContratoYDeCentroDeCostoSigueEnPaginaNueva) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 1000000);
  b.Contrato(7, "C-2", 1, "C01", 1000000);
  b.Movimientos(
      {{7, "C-1", 1, 1000, 0, "2024-05-15 00:00:00", 10, 100}, {7, "C-2", 1, 2000, 0, "2024-05-15 00:00:00", 10, 200}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  EXPECT_EQ(Forma(l), "TRDSECSt_ F37 TRDSECSt_");
  EXPECT_EQ(l[48].substr(14, 11), Der("200", 11));
}

TEST_P(Bloques, TramosDeContratosAlternosDanUnBloqueCadaUno) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 1000000);
  b.Contrato(7, "C-2", 1, "C01", 1000000);
  // In this order the rows come as C-1, C-2, C-1. A block ends when the contract changes from one
  // row to the next, so C-1 gets two blocks instead of one merged block.
  b.Movimientos({{7, "C-1", 1, 1000}, {7, "C-2", 2, 2000}, {7, "C-1", 3, 3000}});
  b.AbrirNomina(KOrdenClase);
  EXPECT_EQ(Forma(b.Generar()), "TRDSECSt_ ECSt_ ECSt_");
}

TEST_P(Bloques, LasColumnasSeLlenanEnOrdenYLoQueNoCabeSuma) {
  TBaseHoja b(GetParam());
  ContratoQueDesbordaLasColumnas(b);
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  // Each column holds 12 concepts. Earnings 101 to 112 fill the first and 113 spills into the
  // second, where 201 to 211 follow; 212 to 223 fill the third. Columns start at 0, 48 and 96.
  ASSERT_EQ(Forma(l), "TRDSE" + std::string(12, 'C') + "St_");
  EXPECT_EQ(l[5].substr(0, 6), Izq("101", 6));
  EXPECT_EQ(l[5].substr(48, 6), Izq("113", 6)) << "the thirteenth earning opens column 2";
  EXPECT_EQ(l[6].substr(48, 6), Izq("201", 6));
  EXPECT_EQ(l[5].substr(96, 6), Izq("212", 6)) << "deductions beyond column 2 go to column 3";
  EXPECT_EQ(l[16].substr(96, 6), Izq("223", 6));
  EXPECT_EQ(l[18].rfind("Total Devengado: 130  Total Deducciones: 25  ", 0), 0u)
      << "the dropped deductions 224 and 225 are in the totals";
}

TEST_P(Bloques, UnConceptoDesconocidoMuestraSuCodigoComoDeduccion) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 0);
  b.Movimientos({{7, "C-1", 1, 1000}, {7, "C-1", 77, 300}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECSt_");
  // The not-found text is cut to the 20 characters of the name column, and the five blanks stand
  // where a quantity would be, since the row has none.
  EXPECT_EQ(l[5].substr(48, 47),
            Izq("77", 6) + " " + "NO EXISTE EN BASE DE" + " " + Blancos(5) + " " + Der("300,00", 12) + " ");
  EXPECT_EQ(l[7].rfind("Total Devengado: 1.000  Total Deducciones: 300  Neto a Pagar: 700  ", 0), 0u);
}

TEST_P(Bloques, SoloCuentanLasCantidadesPositivas) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 0);
  // Two rows of one concept on different days share one line. Adding 8 and -8 would give 0;
  // leaving out the negative one prints 8.00.
  b.Movimientos({{7, "C-1", 3, 100, 8, "2024-05-10 00:00:00"}, {7, "C-1", 3, 100, -8, "2024-05-11 00:00:00"}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECSt_");
  EXPECT_EQ(l[5].substr(28, 5), " 8.00");
}

TEST_P(Generacion, UnGrupoDePrototiposAusenteEscribeSinPeriodoYLoDice) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 9, "C01", 0);  // group 9 is not in the list
  b.Movimientos({{7, "C-1", 1, 1000}});
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  const auto l = b.Generar();
  // The unknown group does not stop the sheet: the block is printed with period 0, and the error
  // goes both to the progress view and to the summary.
  ASSERT_EQ(Forma(l), "TRDSECSt_");
  EXPECT_NE(l[7].find("1 Periodo: 0  "), std::string::npos);
  EXPECT_EQ(v.Errores, 1);
  ASSERT_EQ(v.LineasDeError.size(), 1u);
  EXPECT_EQ(v.LineasDeError[0].rfind("7   RÍOS ANA: El grupo de prototipos 9 del empleado 7 RÍOS ANA no existe", 0), 0u)
      << v.LineasDeError[0];
  ASSERT_EQ(b.Resumen().Errores.size(), 1u);
  EXPECT_EQ(b.Resumen().Errores[0].Empleado, 7);
  EXPECT_EQ(b.Resumen().Errores[0].Nombre, "RÍOS ANA");
}

TEST_P(Generacion, UnErrorAMitadOcultaYLiberaLaVentana) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 1);
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  // The table goes after AbrirNomina, so the failure comes with the window already shown, and the
  // way out must still hide and free it.
  b.Exec("drop table nm_contr");
  EXPECT_THROW(b.Modulo().GenerarPlanilla(b.Carpeta()), EDatabaseError);
  EXPECT_EQ(v.Mostrado, 1);
  EXPECT_EQ(v.Ocultado, 1);
  EXPECT_EQ(v.Frm, nullptr) << "the view was freed with its window";
}

TEST_P(Generacion, LasFilasDeUnGrupoSinPeriodosSeSaltanPeroSeCuentan) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 1, 10, 100);
  b.Empleado(5, "SIN", "PERIODO");
  b.Contrato(5, "C-5", 3, "C01", 0);  // group 3 has periods only in July
  b.Movimientos(
      {{5, "C-5", 1, 10, 0, "2024-05-15 00:00:00", 10, 200}, {5, "C-5", 2, 10, 0, "2024-05-16 00:00:00", 10, 200}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  // The skipped rows still change the cost centre to 200, so a second page opens with its header
  // and no block. The count of 3 is the printed row plus the two skipped.
  EXPECT_EQ(Forma(l), "TRDSECSt_ F37 TRDS");
  EXPECT_EQ(b.Resumen().Filas, 3);
}

TEST_P(Generacion, FilasSinCodigosDeGrupoLoDicenYCuentanComoCero) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 1, 10, 100);
  EmpleadoConConceptos(b, 2, "C-2", 1, -1, -1);
  const std::string lSinNivel = Der("0", 11) + " " + Izq("NO EXISTE EN BASE DE DATOS", 59) + Blancos(49);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  // Counts over both runs, as the messages pile up in v; the 2 at the end belong to the second run
  // because the first gave none. rfind at position 0 is a prefix test.
  auto Avisos = [&] {
    int n = 0;
    for (const std::string& m : v.Mensajes) n += m.rfind("Registro No Tiene Definido", 0) == 0;
    return n;
  };
  // Both engines sort the null codes first: no group break for them, and their first
  // page header comes with the block.
  b.AbrirNomina(KOrdenIdentificacion);
  auto l = b.Generar();
  EXPECT_EQ(Forma(l), "TRDSECSt_ F37 TRDSECSt_");
  EXPECT_EQ(l[1].substr(14), lSinNivel);
  EXPECT_EQ(Avisos(), 0);
  // Met after rows with codes, they make a group break with code 0 and both notices.
  b.AbrirNomina("order by cod_niv2 desc, cod_ccos desc, a.cod_empl");
  l = b.Generar();
  EXPECT_EQ(Forma(l), "TRDSECSt_ F37 TRDSECSt_");
  EXPECT_EQ(l[47].substr(14), lSinNivel);
  EXPECT_EQ(l[48].substr(14, 11), Der("0", 11));
  EXPECT_EQ(Avisos(), 2);
}

TEST_P(Generacion, UnaDetencionTerminaLaPlanillaTrasElEmpleadoEnCurso) {
  TBaseHoja b(GetParam());
  EmpleadoConConceptos(b, 1, "C-1", 3);
  EmpleadoConConceptos(b, 2, "C-2", 3);
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  // Row 2 is in the middle of the first employee's three rows: the third is still read and the
  // block printed whole, and employee 2 does not appear.
  v.DetenerEnFila = 2;
  Observar(b.Modulo(), v);
  const auto l = b.Generar();
  EXPECT_EQ(Forma(l), "TRDSECCCSt_");
  EXPECT_TRUE(b.Resumen().Detenido);
  EXPECT_EQ(v.Ocultado, 1);
  EXPECT_EQ(v.Frm, nullptr) << "the view was freed with its window";
}

// The command line's walk: the rows read forward only, as the server returns them, a
// batch at a time. The sheet is the one the loaded rows give, also where a batch ends
// inside an employee, a contract or a group, and a stop ends both alike.
TEST_P(Generacion, LasFilasLeidasSoloAvanzandoDanLaMismaPlanilla) {
  TBaseHoja b(GetParam());
  std::vector<TMov> lMovs;
  for (int e = 1; e <= 240; ++e) {
    b.Empleado(e, "APELLIDO" + std::to_string(e), "NOMBRE");
    for (const char* lContrato : {"C-1", "C-2"}) {
      // Employees whose number divides by 7 get a second contract: 34 of 240, so 274 contracts of
      // 8 rows make 2192 rows.
      if (lContrato[2] == '2' && e % 7 != 0) continue;
      b.Contrato(e, lContrato, 1, "C01", 1000000 + e);
      for (int c = 0; c < 4; ++c) {
        lMovs.push_back({double(e), lContrato, 101 + c, 1000.0 + e});
        lMovs.push_back({double(e), lContrato, 201 + c, 10.0 + c});
      }
    }
  }
  for (TMov& m : lMovs) {
    // Employee 1 has no level-2 code. The others get 10 up to employee 89, 20 up to 179 and 30
    // beyond, while the cost centre goes round 100, 200 and 300.
    m.Nivel2 = m.Empleado == 1 ? -1 : 10 * (1 + int(m.Empleado) / 90);
    m.Centro = 100 * (1 + int(m.Empleado) % 3);
  }
  b.Movimientos(lMovs);
  ASSERT_GT(lMovs.size(), 2048u) << "the rows span several batches";
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  auto Generar = [&](bool pSoloAvance, int pDetenerEnFila) {
    // Set before AbrirNomina, so the query opens in the mode being compared; it is opened anew for
    // every run.
    b.Modulo().QryNomina.SoloAvance = pSoloAvance;
    v.DetenerEnFila = pDetenerEnFila;
    b.AbrirNomina(KOrdenIdentificacion);
    std::vector<std::string> lLineas = b.Generar();
    const TResumenGeneracion& r = b.Resumen();
    // The counters join the sheet as one more line, so a single comparison covers both, and the
    // mark at its end tells a stopped run.
    lLineas.push_back(std::to_string(r.Filas) + " " + std::to_string(r.Empleados) + " " + std::to_string(r.Bloques) +
                      " " + std::to_string(r.Paginas) + (r.Detenido ? " detenido" : ""));
    return lLineas;
  };
  const std::vector<std::string> lCargadas = Generar(false, 0);
  EXPECT_EQ(Generar(true, 0), lCargadas);
  EXPECT_FALSE(b.Modulo().QryNomina.Active()) << "its rows were read once";
  const std::vector<std::string> lDetenidaCargadas = Generar(false, 1500);
  // " detenido" has 9 characters, so this asks for the mark at the very end of the counters;
  // without it find returns npos and the check fails.
  EXPECT_EQ(lDetenidaCargadas.back().find(" detenido"), lDetenidaCargadas.back().size() - 9);
  EXPECT_EQ(Generar(true, 1500), lDetenidaCargadas);
}

TEST_P(Generacion, ElOrdenAlfabeticoSigueLosApellidos) {
  TBaseHoja b(GetParam());
  b.Empleado(1, "ZAPATA", "LUIS");
  b.Empleado(2, "ÁLVAREZ", "EVA");
  b.Empleado(3, "MUÑOZ", "IVÁN");
  for (double e : {1.0, 2.0, 3.0}) {
    b.Contrato(e, "C-1", 1, "C01", 0);
    b.Movimientos({{e, "C-1", 1, 100}});
  }
  b.AbrirNomina(KOrdenAlfabetico);
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECSt_ ECSt_ ECSt_");
  // Byte order of UTF-8: "M" < "Z" < "Á".
  EXPECT_EQ(l[4].rfind("@MUÑOZ", 0), 0u);
  EXPECT_EQ(l[9].rfind("@ZAPATA", 0), 0u);
  EXPECT_EQ(l[14].rfind("@ÁLVAREZ", 0), 0u);
}

TEST_P(Generacion, UnaPlanillaExistenteSeReemplazaYSinFilasQuedaVacia) {
  TBaseHoja b(GetParam());
  { std::ofstream(b.Archivo()) << "viejo contenido\r\n"; }
  b.AbrirNomina(KOrdenIdentificacion);
  // With no rows not even a page header is written, and the old text must go all the same, or an
  // earlier sheet would pass for this one.
  EXPECT_TRUE(b.Generar().empty());
  EXPECT_EQ(std::filesystem::file_size(b.Archivo()), 0u);
}

TEST_P(Generacion, UnCodigoDeUsuarioConSeparadorSeRechazaAntesDeEscribir) {
  TBaseHoja b(GetParam());
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  // The user code begins the file's name, so a separator in it would lead to another folder. Both
  // kinds are refused, whichever the platform uses.
  for (const char* lCodigo : {"../otro", "a\\b"}) {
    gStCodiUsua = lCodigo;
    EXPECT_THROW(b.Modulo().GenerarPlanilla(b.Carpeta()), EInOutError);
  }
  EXPECT_EQ(v.Mostrado, 0);
  // Where the backslash is an ordinary character, a file of this name could be created; none may
  // be left behind.
  EXPECT_FALSE(std::filesystem::exists(b.Carpeta() + "/a\\bZNmRplns.txt"));
}

TEST_P(Generacion, UnaCarpetaInexistenteFallaAntesDeLaVentanaDeProgreso) {
  TBaseHoja b(GetParam());
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  EXPECT_THROW(b.Modulo().GenerarPlanilla(b.Carpeta() + "/no-existe"), EInOutError);
  // The folder has to be checked before the progress window is shown, so this error leaves no
  // window to close.
  EXPECT_EQ(v.Mostrado, 0);
}

}  // namespace
}  // namespace znm
