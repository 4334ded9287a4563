// The payroll recap against the sheet it sums: read back from the sheet's own lines,
// over both engines and the three orders.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BaseHoja.h"
#include "Python.h"
#include "runtime/Text.h"

namespace znm {
namespace {

// What a clerk adding up the sheet by hand finds for one cost centre of a group.
struct TCentroLeido {
  std::map<int, Extended> Importes;  // by concept code, every cell of it
  std::map<int, Extended> Cantidades;
  // Blocks in which the concept appears, counted once per block however many cells it fills there.
  std::map<int, int> Bloques;
  // Sums of the totals lines, which the sheet prints in whole pesos, so they can drift from the
  // exact amounts by up to half a peso per block.
  Extended Devengado = 0, Deducciones = 0, Neto = 0;
  int NumeroBloques = 0;
  // A set, because an employee with several blocks in one cost centre must count once.
  std::set<std::string> Empleados;
};

struct THojaLeida {
  // Kept apart from Centros, because a map sorts by key and would lose the order of the pages.
  std::vector<std::pair<int, int>> Orden;  // groups and cost centres as the pages meet them
  std::map<std::pair<int, int>, TCentroLeido> Centros;
};

// Turns the sheet's format into one that stold reads: "52.000,50" loses its point and its comma
// becomes a point, giving 52000.50. A blank text counts as zero.
Extended Numero(const std::string& pTexto) {
  std::string lLimpio;
  for (char c : Trim(pTexto))
    if (c != '.') lLimpio += c == ',' ? '.' : c;
  return lLimpio.empty() ? 0 : std::stold(lLimpio);
}

// The number that follows pRotulo in a totals line.
Extended Total(const std::string& pLinea, const std::string& pRotulo) {
  // The label must occur in the line, since npos plus its size would wrap round to a wrong start.
  // The number ends at the next two spaces; when there are none, substr cuts the huge length to
  // the rest of the line.
  const size_t lInicio = pLinea.find(pRotulo) + pRotulo.size();
  return Numero(pLinea.substr(lInicio, pLinea.find("  ", lInicio) - lInicio));
}

// Walks the lines once, carrying the current group, cost centre and block. Heading lines set the
// first two, any other line starting with "@" opens an employee's block, the lines after it hold
// concept cells, and the totals line closes it.
THojaLeida LeerHoja(const std::vector<std::string>& pLineas) {
  THojaLeida h;
  int lGrupo = 0, lCentro = 0;
  // Points into the map; std::map keeps its nodes in place on insertion, so the pointer stays
  // valid while more cost centres are added.
  TCentroLeido* lActual = nullptr;
  std::set<int> lConceptosDelBloque;
  bool lEnBloque = false;
  for (const std::string& l : pLineas) {
    // The headings have to be matched before the general "@" case below, which would otherwise
    // take them for the start of a block.
    if (l.rfind("@P L A N", 0) == 0) continue;
    if (l.rfind("@Regional   : ", 0) == 0) {
      // Columns count from 1: "@Regional   : " takes 14, so the code starts at column 15.
      lGrupo = std::stoi(Col(l, 15, 11));
    } else if (l.rfind("@Dependencia: ", 0) == 0) {
      lCentro = std::stoi(Col(l, 15, 11));
    } else if (l.rfind('@', 0) == 0) {
      const std::pair<int, int> lClave{lGrupo, lCentro};
      // Tested before the operator[] of the next line, which creates the entry. A cost centre
      // continued on another page is thus listed once and goes on adding to the same sums.
      if (!h.Centros.count(lClave)) h.Orden.push_back(lClave);
      lActual = &h.Centros[lClave];
      ++lActual->NumeroBloques;
      lActual->Empleados.insert(Trim(Col(l, 92, 16)));
      lConceptosDelBloque.clear();
      lEnBloque = true;
    } else if (l.rfind("Total Devengado: ", 0) == 0) {
      lActual->Devengado += Total(l, "Total Devengado: ");
      lActual->Deducciones += Total(l, "Total Deducciones: ");
      lActual->Neto += Total(l, "Neto a Pagar: ");
      // Whatever follows the totals is ignored until the next block header, so closing lines are
      // not parsed as concept cells.
      lEnBloque = false;
    } else if (lEnBloque && Trim(l).size() > 0) {
      // A line holds up to three cells of 47 columns, starting at columns 1, 49 and 97 with one
      // column between them; a blank cell is skipped because a column may run out before its
      // neighbours.
      for (size_t lColumna = 0; lColumna < 3; ++lColumna) {
        const std::string lCelda = Col(l, 1 + lColumna * 48, 47);
        if (Trim(lCelda).empty()) continue;
        // Within a cell the code takes columns 1 to 6, the quantity 29 to 33 and the amount 35 to
        // 46.
        const int lCodigo = std::stoi(Col(lCelda, 1, 6));
        lActual->Importes[lCodigo] += Numero(Col(lCelda, 35, 12));
        // The quantity's decimal mark is always ".".
        const std::string lCantidad = Trim(Col(lCelda, 29, 5));
        // Numero would not do here: it drops points, so a quantity of "8.5" would be read as 85.
        lActual->Cantidades[lCodigo] += lCantidad.empty() ? 0 : std::stold(lCantidad);
        // The insertion succeeds only the first time a code is met in the block, so a concept on
        // two rows of one block raises the count once.
        if (lConceptosDelBloque.insert(lCodigo).second) ++lActual->Bloques[lCodigo];
      }
    }
  }
  return h;
}

// Every case the sheet tests meet, in one company: cents, a missing concept, an
// employee in two cost centres, two payroll classes, overflowing columns, a row
// without level-2 group, a second group, and an employee without a pay period.
void PlanillaVariada(TBaseHoja& b) {
  ContratoQueDesbordaLasColumnas(b);  // employee 7, group 10, cost centre 100
  b.Empleado(1001, "PEÑA GÓMEZ", "JOSÉ");
  b.Contrato(1001, "C-1", 1, "C01", 1300000);
  b.Empleado(1002, "ARIAS", "LUZ");
  b.Contrato(1002, "C-1", 2, "C02", 900000);
  b.Empleado(8, "MORA", "EVA");
  b.Contrato(8, "C-1", 1, "C01", 1000000);
  b.Contrato(8, "C-2", 1, "C01", 1000000);
  b.Empleado(5, "SIN", "PERIODO");
  b.Contrato(5, "C-5", 3, "C01", 0);  // group 3 has periods only in July
  b.Empleado(2001, "BOGOTANO", "PEDRO");
  b.Contrato(2001, "C-1", 1, "C02", 2000000);
  b.Empleado(3001, "SIN", "REGIONAL");
  b.Contrato(3001, "C-1", 1, "C02", 500000);
  const std::string f = "2024-05-15 00:00:00";
  // Each special row has its purpose: concept 77 has no name to be found, 1002 changes payroll
  // class within the month, 8 has one contract in each cost centre, the two rows of 5 fall outside
  // any pay period, and 3001 carries -1 where the others carry a group code. The expected counts
  // and names in the tests below depend on these rows, so a change here must be followed there.
  b.Movimientos({{1001, "C-1", 1, 1300000, 30},
                 {1001, "C-1", 2, 162000},
                 {1001, "C-1", 50, 52000.5},
                 {1001, "C-1", 77, 300},
                 {1002, "C-1", 1, 900000, 15, f, 10, 100, 1},
                 {1002, "C-1", 3, 45000, 8.5, f, 10, 100, 2},
                 {1002, "C-1", 51, 36000, 0, f, 10, 100, 1},
                 {1002, "C-1", 1, 100000, 2, f, 10, 100, 2},
                 {8, "C-1", 1, 1000, 0, f, 10, 100},
                 {8, "C-2", 1, 2000, 0, f, 10, 200},
                 {8, "C-2", 50, 80, 0, f, 10, 200},
                 {5, "C-5", 1, 10, 0, f, 10, 200},
                 {5, "C-5", 2, 10, 0, f, 10, 200},
                 {2001, "C-1", 1, 2000000, 30, f, 20, 100},
                 {2001, "C-1", 51, 80000, 0, f, 20, 100},
                 {3001, "C-1", 1, 500000, 0, f, -1, 100}});
}

class ResumenPorOrden : public PorMotorYCaso<const char*> {};

TEST_P(ResumenPorOrden, CuadraConLasLineasDeLaPlanilla) {
  TBaseHoja b(Motor());
  PlanillaVariada(b);
  b.AbrirNomina(std::get<1>(GetParam()));
  // Generar has to run before the recap is read, so that both sides of the comparison come from
  // the same generation.
  const THojaLeida h = LeerHoja(b.Generar());
  const TResumenPlanilla& r = b.Resumen().Planilla;

  std::vector<std::pair<int, int>> lOrden;
  Extended lDevengado = 0, lDeducciones = 0, lNeto = 0;
  int lBloques = 0;
  for (const TGrupoResumen& g : r.Grupos) {
    // Collects amounts and blocks but not employees: 8 works in two cost centres of one group, so
    // adding up the heads of the centres would count that employee twice.
    TTotalesResumen lDelGrupo;
    for (const TCentroResumen& c : g.Centros) {
      SCOPED_TRACE("grupo " + std::to_string(g.Codigo) + ", centro " + std::to_string(c.Codigo));
      lOrden.emplace_back(g.Codigo, c.Codigo);
      // The lookup throws if the recap has a cost centre that the sheet never printed.
      const TCentroLeido& lLeido = h.Centros.at({g.Codigo, c.Codigo});
      // The sheet prints each block's totals in whole pesos.
      const Extended lRedondeo = 0.5L * lLeido.NumeroBloques;
      EXPECT_NEAR(c.Totales.Devengado, lLeido.Devengado, lRedondeo);
      EXPECT_NEAR(c.Totales.Deducciones, lLeido.Deducciones, lRedondeo);
      EXPECT_NEAR(c.Totales.Neto(), lLeido.Neto, lRedondeo);
      EXPECT_EQ(c.Totales.Bloques, lLeido.NumeroBloques);
      EXPECT_EQ(c.Totales.Empleados, int(lLeido.Empleados.size()));
      // The sheet's cells are gathered by code alone, so the recap's entries are added up by code
      // too before the two are compared.
      std::map<int, Extended> lImportes, lCantidades;
      std::map<int, int> lBloquesConcepto;
      for (const TConceptoResumen& k : c.Conceptos) {
        lImportes[k.Codigo] += k.Importe;
        lCantidades[k.Codigo] += k.Cantidad;
        lBloquesConcepto[k.Codigo] += k.Bloques;
      }
      // Sizes are compared first because the operator[] below adds a zero entry for a code it
      // lacks. With equal sizes and every code of the sheet matched, the recap can have no extra
      // concept either.
      ASSERT_EQ(lImportes.size(), lLeido.Importes.size());
      for (const auto& [lCodigo, lImporte] : lLeido.Importes) {
        // Cells are not rounded to whole pesos as the totals are, so amounts must agree within
        // half a cent and quantities within half a tenth, however many blocks were added.
        EXPECT_NEAR(lImportes[lCodigo], lImporte, 0.005) << "concepto " << lCodigo;
        EXPECT_NEAR(lCantidades[lCodigo], lLeido.Cantidades.at(lCodigo), 0.05) << "concepto " << lCodigo;
        EXPECT_EQ(lBloquesConcepto[lCodigo], lLeido.Bloques.at(lCodigo)) << "concepto " << lCodigo;
      }
      lDelGrupo.Devengado += c.Totales.Devengado;
      lDelGrupo.Deducciones += c.Totales.Deducciones;
      lDelGrupo.Bloques += c.Totales.Bloques;
    }
    // Exact equality is right here, as both sides add the same unrounded figures of the recap;
    // only comparisons with printed totals need a margin.
    EXPECT_EQ(g.Totales.Devengado, lDelGrupo.Devengado);
    EXPECT_EQ(g.Totales.Deducciones, lDelGrupo.Deducciones);
    EXPECT_EQ(g.Totales.Bloques, lDelGrupo.Bloques);
    lDevengado += g.Totales.Devengado;
    lDeducciones += g.Totales.Deducciones;
    lBloques += g.Totales.Bloques;
  }
  for (const auto& [lClave, lLeido] : h.Centros) lNeto += lLeido.Neto;
  // Compares the order of first appearance, so the recap must list groups and cost centres as the
  // pages do, not merely hold the same ones.
  EXPECT_EQ(lOrden, h.Orden) << "the recap follows the sheet's pages";
  EXPECT_EQ(r.Totales.Devengado, lDevengado);
  EXPECT_EQ(r.Totales.Deducciones, lDeducciones);
  EXPECT_NEAR(r.Totales.Neto(), lNeto, 0.5 * lBloques);
  EXPECT_EQ(r.Totales.Bloques, b.Resumen().Bloques);
  EXPECT_EQ(r.Totales.Empleados, 6) << "7, 8, 1001, 1002, 2001, 3001; 5 has no pay period";
  EXPECT_EQ(r.EmpleadosSinPeriodo, 1);
  EXPECT_EQ(r.FilasSinPeriodo, 2);
}

INSTANTIATE_TEST_SUITE_P(Ordenes, ResumenPorOrden,
                         testing::Combine(AmbosMotores(),
                                          testing::Values(KOrdenIdentificacion, KOrdenClase, KOrdenAlfabetico)),
                         [](const auto& pInfo) {
                           // The order is recognised by comparing pointers, not text. That works
                           // because the parameters are the very constants given to Values; an
                           // equal string from elsewhere would end up as "_Alfabetico".
                           const char* lOrden = std::get<1>(pInfo.param);
                           return std::get<0>(pInfo.param) + (lOrden == KOrdenIdentificacion ? "_Identificacion"
                                                              : lOrden == KOrdenClase        ? "_Clase"
                                                                                             : "_Alfabetico");
                         });

class Resumen : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(Resumen);

TEST_P(Resumen, NombraSusNivelesComoLaPlanillaYOrdenaSusConceptos) {
  TBaseHoja b(GetParam());
  PlanillaVariada(b);
  b.AbrirNomina(KOrdenIdentificacion);
  b.Generar();
  const TResumenPlanilla& r = b.Resumen().Planilla;
  EXPECT_EQ(r.Empresa, "COMERCIALIZADORA ANDINA DE TEXTILES DEL NORTE S.A.S.");
  EXPECT_EQ(r.Desde, EncodeDate(2024, 5, 1));
  EXPECT_EQ(r.Hasta, EncodeDate(2024, 5, 31));
  // The row without level-2 group begins the sheet, and so the recap.
  ASSERT_EQ(r.Grupos.size(), 3u);
  EXPECT_EQ(r.Grupos[0].Nombre, "NO EXISTE EN BASE DE DATOS");
  const TGrupoResumen& g = r.Grupos[1];
  EXPECT_EQ(g.Nombre, "REGIONAL ANTIOQUIA");
  EXPECT_EQ(r.Grupos[2].Nombre, "REGIONAL BOGOTÁ");
  ASSERT_EQ(g.Centros.size(), 2u);
  EXPECT_EQ(g.Centros[0].Nombre, "ADMINISTRACIÓN");
  EXPECT_EQ(g.Centros[1].Nombre, "PRODUCCIÓN");
  EXPECT_EQ(g.Totales.Empleados, 4) << "8 counts once in its group, once in each cost centre";
  EXPECT_EQ(g.Centros[1].Totales.Empleados, 1);

  const std::vector<TConceptoResumen>& k = g.Centros[0].Conceptos;
  std::vector<std::string> lConceptos;
  // Writes each concept as sign, code and name, such as "+1 SUELDO BASICO". PlanillaVariada's own
  // movements use codes below 100, so the filter drops higher ones, which can only come from the
  // overflowing contract.
  for (const TConceptoResumen& c : k)
    if (c.Codigo < 100) lConceptos.push_back((c.Devengo ? "+" : "-") + c.TextoCodigo + " " + c.Nombre);
  // Earnings come before deductions, each in ascending order of code. Concept 77, which has no
  // name in the database, is listed among the deductions.
  EXPECT_EQ(lConceptos,
            (std::vector<std::string>{"+1 SUELDO BASICO", "+2 AUXILIO DE TRANSPORTE", "+3 HORAS EXTRAS DIURNAS",
                                      "-50 SALUD", "-51 PENSIÓN", "-77 NO EXISTE EN BASE DE DATOS"}));
  EXPECT_EQ(k[0].Bloques, 3) << "1001, 1002 and 8";
  // Adds up to 2301000: 1002 brings two rows of the concept, and 8 only the 1000 of contract C-1,
  // because C-2 belongs to the other cost centre.
  EXPECT_EQ(k[0].Importe, 1300000 + 900000 + 100000 + 1000);
  EXPECT_EQ(k[0].Cantidad, 30 + 15 + 2);
}

// A stop keeps in the recap what the sheet kept: the blocks written before it.
TEST_P(Resumen, UnaDetencionResumeLosBloquesEscritos) {
  TBaseHoja b(GetParam());
  PlanillaVariada(b);
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  v.DetenerEnFila = 3;
  Observar(b.Modulo(), v);
  const THojaLeida h = LeerHoja(b.Generar());
  // Without a real stop the comparison below would also pass on a complete sheet and prove nothing
  // about stopping.
  ASSERT_TRUE(b.Resumen().Detenido);
  int lBloques = 0;
  for (const auto& [lClave, c] : h.Centros) lBloques += c.NumeroBloques;
  EXPECT_EQ(b.Resumen().Planilla.Totales.Bloques, lBloques);
}

// The recap's workbook: a worksheet per level, each row of a level with its totals.
TEST_P(Resumen, ElLibroLlevaUnaHojaPorNivel) {
  TBaseHoja b(GetParam());
  PlanillaVariada(b);
  b.AbrirNomina(KOrdenIdentificacion);
  b.Generar();
  const TResumenPlanilla& r = b.Resumen().Planilla;
  const std::string lRuta = b.Carpeta() + "/Resumen.xlsx";
  EscribirResumen(r, lRuta, TFormatoTabla::Xlsx, TFormatSettings::Colombia());
  // The script prints Python lists, so the expected text must follow their notation, quotes and
  // datetime values included. max_row - 1 leaves out the header row.
  const std::string lLeido = Python(R"py(
import sys, openpyxl
libro = openpyxl.load_workbook(sys.argv[1])
print(libro.properties.title, [h.title for h in libro.worksheets])
for h in libro.worksheets:
    print(h.title, h.max_row - 1, [c.value for c in h[1]])
print([c.value for c in libro["Empresa"][2]])
)py",
                                    lRuta);
  // The row counts of the two deepest levels are taken from the recap's tree, one row per cost
  // centre and one per concept within a cost centre.
  size_t lCentros = 0, lConceptos = 0;
  for (const TGrupoResumen& g : r.Grupos) {
    lCentros += g.Centros.size();
    for (const TCentroResumen& c : g.Centros) lConceptos += c.Conceptos.size();
  }
  // These five columns close the header of three of the four worksheets, so the text carries the
  // list's closing bracket.
  const std::string lTotales = "'Total Devengado', 'Total Deducciones', 'Neto a Pagar', 'Empleados', 'Bloques']";
  std::ostringstream lEmpresa;
  // The default six digits would print an amount like 1247999.5 as 1.248e+06, which could not
  // match the figure read back.
  lEmpresa.precision(17);
  // After the dates come the employee without a pay period (1) and that employee's rows (2); the 6
  // after the amounts counts the employees on the sheet.
  lEmpresa << "['COMERCIALIZADORA ANDINA DE TEXTILES DEL NORTE S.A.S.', datetime.datetime(2024, 5, 1, 0, 0), "
              "datetime.datetime(2024, 5, 31, 0, 0), 1, 2, "
           << double(r.Totales.Devengado) << ", " << double(r.Totales.Deducciones) << ", " << double(r.Totales.Neto())
           << ", 6, " << r.Totales.Bloques << "]\n";
  EXPECT_EQ(lLeido,
            "Resumen de la planilla ['Empresa', 'Grupos', 'Centros de costo', 'Conceptos']\n"
            "Empresa 1 ['Empresa', 'Desde', 'Hasta', 'Empleados sin periodo', 'Filas sin periodo', " +
                lTotales + "\n" + "Grupos 3 ['Código grupo', 'Grupo', " + lTotales +
                "\n"
                "Centros de costo " +
                std::to_string(lCentros) + " ['Código grupo', 'Grupo', 'Código centro', 'Centro de costo', " +
                lTotales +
                "\n"
                "Conceptos " +
                std::to_string(lConceptos) +
                " ['Código grupo', 'Grupo', 'Código centro', 'Centro de costo', 'Código concepto', "
                "'Concepto', 'Tipo', 'Bloques', 'Cantidad', 'Importe']\n" +
                lEmpresa.str());
}

// The recap's CSV: the tree from the top, each row naming its level, and at its end
// the employees the sheet left out.
TEST_P(Resumen, ElCsvRecorreElArbolDesdeLaEmpresa) {
  TBaseHoja b(GetParam());
  b.Empleado(1001, "PEÑA GÓMEZ", "JOSÉ");
  b.Contrato(1001, "C-1", 1, "C01", 1300000);
  b.Empleado(5, "SIN", "PERIODO");
  b.Contrato(5, "C-5", 3, "C01", 0);
  // Small enough to check by hand: 1300000 less 52000.50 leaves 1247999.50, repeated at company,
  // group and cost centre level. Employee 5 has one row and no pay period, so that row appears
  // only in the last line.
  b.Movimientos({{1001, "C-1", 1, 1300000, 30}, {1001, "C-1", 50, 52000.5}, {5, "C-5", 1, 10}});
  b.AbrirNomina(KOrdenIdentificacion);
  b.Generar();
  const std::string lRuta = b.Carpeta() + "/Resumen.csv";
  EscribirResumen(b.Resumen().Planilla, lRuta, TFormatoTabla::Csv, TFormatSettings::Colombia());
  // Read in binary, so that the byte order mark and the CR LF endings are part of the comparison.
  std::ifstream f(lRuta, std::ios::binary);
  const std::string lBytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Fields are parted by semicolons because the comma is the decimal mark. Every row has the
  // header's 15 fields, with blanks where its level has no value; the last row fills only its
  // level, the row count in the name and the number of employees.
  EXPECT_EQ(lBytes,
            "\xEF\xBB\xBF"
            "Nivel;Código grupo;Código centro;Código;Nombre;Desde;Hasta;Tipo;Cantidad;Importe;"
            "Total Devengado;Total Deducciones;Neto a Pagar;Empleados;Bloques\r\n"
            "Empresa;;;;COMERCIALIZADORA ANDINA DE TEXTILES DEL NORTE S.A.S.;01/05/2024;31/05/2024;;;;"
            "1300000,00;52000,50;1247999,50;1;1\r\n"
            "Grupo;10;;10;REGIONAL ANTIOQUIA;;;;;;1300000,00;52000,50;1247999,50;1;1\r\n"
            "Centro de costo;10;100;100;ADMINISTRACIÓN;;;;;;1300000,00;52000,50;1247999,50;1;1\r\n"
            "Concepto;10;100;1;SUELDO BASICO;;;Devengo;30;1300000,00;;;;;1\r\n"
            "Concepto;10;100;50;SALUD;;;Deducción;0;52000,50;;;;;1\r\n"
            "Sin periodo de pago;;;;Filas fuera de la planilla: 1;;;;;;;;;1;\r\n");
}

}  // namespace
}  // namespace znm
