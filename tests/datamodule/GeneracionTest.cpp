// The sheet written end to end from a small database, against lines written by hand
// from the layouts.

#include <gtest/gtest.h>

#include "BaseHoja.h"
#include "framework/Sesion.h"
#include "runtime/Errors.h"

namespace znm {
namespace {

// Builds, for one employee with three movements, the lines a generation must write and compares
// them one by one, for each pairing of engine and regional setting; a second test checks the
// wording of the closing summary. The helpers rebuild each layout from its column widths, while
// texts that depend on separators and date order come ready-made from the parameter. The database
// is filled and the format and period set first, then the payroll is opened, then the sheet is
// generated.
const std::string KTitulo = "@P L A N I L L A  D E  N O M I N A";

// The widths add up to 143: 34 title, 1, 40 company, 32 blanks, 20 clock, 1, 15 page. The company
// name is longer than 40 characters, so its cut is tested too.
std::string LineaTitulo(const std::string& pFechaHora, int pPagina) {
  return KTitulo + " " + Izq("COMERCIALIZADORA ANDINA DE TEXTILES DEL NORTE S.A.S.", 40) + Blancos(32) +
         Izq(pFechaHora, 20) + " " + Izq("PAGINA " + std::to_string(pPagina), 15);
}

std::string LineaRegional(const std::string& pCodigo, const std::string& pNombre) {
  return "@Regional   : " + Der(pCodigo, 11) + " " + Izq(pNombre, 59) + Blancos(49);
}

// The dates begin at character 116 and end the line without padding, so its length follows the
// date format.
std::string LineaDependencia(const std::string& pCodigo, const std::string& pNombre, const std::string& pFechas) {
  return "@Dependencia: " + Der(pCodigo, 11) + " " + Izq(pNombre, 40) + Blancos(31) + "Fecha de Proceso: " + pFechas;
}

// 47 characters: 6 code, 20 name, 5 quantity and 12 amount, with one blank after each. AUXILIO DE
// TRANSPORTE has 21 characters and loses its last.
std::string Celda(const std::string& pCodigo, const std::string& pNombre, const std::string& pCantidad,
                  const std::string& pImporte) {
  return Izq(pCodigo, 6) + " " + Izq(pNombre, 20) + " " + Der(pCantidad, 5) + " " + Der(pImporte, 12) + " ";
}

struct TRegional {
  const char* Nombre;
  TFormatSettings Formato;
  const char* FechaHora;
  const char* Fechas;
  // Expected in two places: right-aligned in 15 columns on the employee line and in 12 in the
  // concept cell, which 1.300.000,00 fills exactly.
  const char* Sueldo;
  const char* Salud;
  const char* Auxilio;
  // The net is 1,462,000 - 52,000.50 = 1,409,999.50, printed as 1,410,000; the deductions round up
  // to 52,001.
  const char* Totales;
};

TFormatSettings Punto() {
  TFormatSettings f;
  f.DecimalSeparator = ".";
  f.ThousandSeparator = ",";
  f.ShortDateFormat = "mm/dd/yyyy";
  f.LongTimeFormat = "hh:nn:ss";
  return f;
}

class GeneracionRegional : public PorMotorYCaso<TRegional> {};

TEST_P(GeneracionRegional, UnBloqueSeEscribeByteAByte) {
  const TRegional& r = std::get<1>(GetParam());
  TBaseHoja b(Motor());
  b.Modulo().Formato = r.Formato;
  b.Empleado(1001, "PEÑA GÓMEZ", "JOSÉ ÁNGEL");
  b.Contrato(1001, "C-1", 1, "C01", 1300000);
  b.Movimientos({{1001, "C-1", 1, 1300000, 30, "2024-05-31 00:00:00"},
                 {1001, "C-1", 2, 162000},
                 {1001, "C-1", 50, 52000.5, 0, "2024-06-01 00:00:00"}});
  // The last movement lies outside the period: in the totals, not in the period amount.
  gDtFechaFinal = EncodeDate(2024, 6, 30);
  b.AbrirNomina(KOrdenIdentificacion);
  const std::vector<std::string> lLineas = b.Generar();

  const std::string lNombre = "PEÑA GÓMEZ" + Blancos(15) + " JOSÉ ÁNGEL";
  const std::vector<std::string> lEsperadas = {
      LineaTitulo(r.FechaHora, 1),
      LineaRegional("10", "REGIONAL ANTIOQUIA"),
      LineaDependencia("100", "ADMINISTRACIÓN", r.Fechas),
      Blancos(144),
      Izq("@" + lNombre, 53) + Blancos(4) + Izq("C01-ANALISTA DE NÓMINA", 30) + Blancos(4) + Der("CC 1001", 16) +
          "   SUELDO BASICO" + Der(r.Sueldo, 15),
      Celda("1", "SUELDO BASICO", "30.00", r.Sueldo) + " " + Celda("50", "SALUD", "", r.Salud) + " " + Blancos(47),
      Celda("2", "AUXILIO DE TRANSPORTE", "", r.Auxilio) + " " + Blancos(47) + " " + Blancos(47),
      Blancos(144),
      r.Totales,
      std::string(141, '_'),
  };
  // A wrong count stops the test here, before the loop can index past the shorter list.
  ASSERT_EQ(lLineas.size(), lEsperadas.size());
  for (size_t i = 0; i < lLineas.size(); ++i) EXPECT_EQ(lLineas[i], lEsperadas[i]) << "line " << i + 1;
  EXPECT_EQ(lLineas[0].size(), 143u);
}

// The generated name joins engine and setting with an underscore, because test names must be
// unique and free of other punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ajustes, GeneracionRegional,
    testing::Combine(
        AmbosMotores(),
        testing::Values(TRegional{"ComaDecimal", TFormatSettings::Colombia(), "03/06/2024 14:05:09",
                                  "01/05/2024 - 30/06/2024", "1.300.000,00", "52.000,50", "162.000,00",
                                  "Total Devengado: 1.462.000  Total Deducciones: 52.001  Neto a Pagar: 1.410.000  "
                                  "1 Periodo: 1.462.000  "},
                        TRegional{"PuntoDecimal", Punto(), "06/03/2024 14:05:09", "05/01/2024 - 06/30/2024",
                                  "1,300,000.00", "52,000.50", "162,000.00",
                                  "Total Devengado: 1,462,000  Total Deducciones: 52,001  Neto a Pagar: 1,410,000  "
                                  "1 Periodo: 1,462,000  "})),
    [](const auto& pInfo) { return std::get<0>(pInfo.param) + "_" + std::get<1>(pInfo.param).Nombre; });

// Each count takes its noun in its number: the summary of a one-row sheet reads right.
TEST(TextoResumen, CadaCuentaLlevaSuSustantivoEnSuNumero) {
  TResumenGeneracion lUno;
  lUno.Filas = lUno.Empleados = lUno.Bloques = lUno.Paginas = 1;
  EXPECT_EQ(TextoResumen(lUno), "Planilla escrita: 1 fila, 1 empleado, 1 bloque, 1 página");
  // Filas keeps its default, which shows that zero takes the plural.
  TResumenGeneracion lVarios;
  lVarios.Empleados = 2;
  lVarios.Bloques = 3;
  lVarios.Paginas = 17;
  lVarios.Detenido = true;
  EXPECT_EQ(TextoResumen(lVarios), "Proceso detenido por el usuario: 0 filas, 2 empleados, 3 bloques, 17 páginas");
}

}  // namespace
}  // namespace znm
