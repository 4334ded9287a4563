// The sheet's body lines, byte for byte: concept cells, employee line, concept rows,
// totals, separator, filler, and the checked output under them; the rows and totals of
// a block as a generation writes them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "BaseHoja.h"
#include "SumideroMemoria.h"
#include "datamodule/DNmRplns.h"
#include "dataset/ServidorRemoto.h"
#include "framework/SDCOMConnection.h"
#include "runtime/Errors.h"
#include "runtime/Text.h"
#include "support/Globales.h"
#include "support/PorMotor.h"
#include "support/ServidorConFallos.h"

namespace znm {
namespace {

// Checks the body lines of the sheet at two levels. The THoja tests call the module's line writers
// directly, with a sink in memory and a server that must receive no request; the TBloque tests
// fill a small database, run a whole generation and pick the lines of interest out of its bytes.
// Both compare complete lines, blanks included, so a shift of one column fails. The last tests
// cover the output itself: page filler, line ends, failed writes and closes, and reopening.
std::string B(size_t n) { return std::string(n, ' '); }

// Starts from the Colombian settings and swaps the two separators, so the date and time patterns
// stay the same.
TFormatSettings Punto() {
  TFormatSettings lFormato = TFormatSettings::Colombia();
  lFormato.DecimalSeparator = ".";
  lFormato.ThousandSeparator = ",";
  return lFormato;
}

// The body writers read no query: the module's server over an empty SQLite database,
// which no request may reach.
class TServidorSinConsultas {
 public:
  // Needed because declaring the copy constructor, even as deleted, removes the implicit default
  // one.
  TServidorSinConsultas() = default;
  TServidorSinConsultas(const TServidorSinConsultas&) = delete;
  TServidorSinConsultas& operator=(const TServidorSinConsultas&) = delete;
  // Runs when the test ends, so it also counts requests made in the test body. EXPECT is used
  // because the fatal ASSERT returns from the function, which a destructor does not allow.
  ~TServidorSinConsultas() { EXPECT_EQ(Servidor.Peticiones.size(), 0u) << "no query is expected"; }

 private:
  // Must stay above Servidor: members are built in declaration order, and Servidor is built from
  // this one's server.
  TBaseConServidor FSqlite{"sqlite", ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr")};

 public:
  TServidorConFallos Servidor{FSqlite.Servidor()};
};

class THoja : public ConGlobales {
 protected:
  // Each test begins with the sheet already open. The module owns the sink, but the bytes land in
  // FSalida, where they can be read after the sheet is closed.
  THoja() {
    FModulo.Formato = TFormatSettings::Colombia();
    FModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(FSalida));
  }

  // Closes the sheet before reading, so a test calls it once, after its last write. The lines come
  // back as the bytes written, not converted to UTF-8.
  std::vector<std::string> Lineas() {
    FModulo.CerrarHoja();
    EXPECT_TRUE(FSalida.Cerrada);
    return LineasDe(FSalida.Bytes);
  }

  // Drops the returned flag, for tests that look only at the text; those about a salary that does
  // not fit call ArmarLineaEmpleado themselves.
  std::string Empleado(std::string_view pNombre, std::string_view pCargo, std::string_view pIdentificacion,
                       Extended pSueldo) {
    std::string lLinea;
    FModulo.ArmarLineaEmpleado(lLinea, pNombre, pCargo, pIdentificacion, pSueldo);
    return lLinea;
  }

  // Declared before the module, whose sheet writes into it until the end.
  TSalidaMemoria FSalida;
  // Built before the module that receives its server and destroyed after it, so the check for
  // requests also covers the module's destruction.
  TServidorSinConsultas FServidor;
  TDtmNmRplns FModulo{FServidor.Servidor};
};

struct TCasoCelda {
  const char* Nombre;
  // Chooses the decimal point with thousands commas instead of the Colombian format. It affects
  // the amount alone: the quantity is written with a point in both.
  bool Punto;
  const char* Codigo;
  const char* Concepto;
  Extended Cantidad;
  Extended Importe;
  // A string and not a literal, because the rows are put together from pieces and runs of blanks.
  std::string Esperada;
  // The flags default to false, so only rows whose number becomes asterisks have to give them.
  bool CantidadFuera = false;
  bool ImporteFuera = false;
};
void PrintTo(const TCasoCelda& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// Columns 1-6 code, 8-27 name, 29-33 quantity, 35-46 amount, blanks at 7, 28, 34 and 47.
const TCasoCelda KCasosCelda[] = {
    {"Devengo", false, "1", "SUELDO BASICO", 30, 1500000,
     "1" + B(5) + " " + "SUELDO BASICO" + B(7) + " " + "30.00" + " " + "1.500.000,00" + " "},
    {"DevengoPunto", true, "1", "SUELDO BASICO", 30, 1500000,
     "1" + B(5) + " " + "SUELDO BASICO" + B(7) + " " + "30.00" + " " + "1,500,000.00" + " "},
    {"VeinteMillonesPierdeSuSegundoDecimal", true, "1", "SUELDO BASICO", 0, 20000000,
     "1" + B(5) + " " + "SUELDO BASICO" + B(7) + " " + B(5) + " " + "20,000,000.0" + " "},
    {"CienMillonesQuedaConElSeparador", true, "1", "SUELDO BASICO", 0, 100000000,
     "1" + B(5) + " " + "SUELDO BASICO" + B(7) + " " + B(5) + " " + "100,000,000." + " "},
    {"CienMillonesComa", false, "1", "SUELDO BASICO", 0, 100000000,
     "1" + B(5) + " " + "SUELDO BASICO" + B(7) + " " + B(5) + " " + "100.000.000," + " "},
    {"MenosDeUnoSinCero", false, "50", "SALUD", 0, 0.5L,
     "50" + B(4) + " " + "SALUD" + B(15) + " " + B(5) + " " + B(9) + ",50" + " "},
    {"CantidadCortada", false, "3", "HORAS EXTRAS DIURNAS", 1234, 98765.4L,
     "3" + B(5) + " " + "HORAS EXTRAS DIURNAS" + " " + "1234." + " " + B(3) + "98.765,40" + " "},
    {"CantidadPuntoImporteComa", false, "3", "HORAS EXTRAS", 7.5L, 1234.5L,
     "3" + B(5) + " " + "HORAS EXTRAS" + B(8) + " " + B(2) + "7.5" + " " + B(4) + "1.234,50" + " "},
    {"NombreYCodigoCortados", true, "1234567", "AUXILIO DE TRANSPORTE", 0, 117172,
     "123456" + std::string(" ") + "AUXILIO DE TRANSPORT" + " " + B(5) + " " + B(2) + "117,172.00" + " "},
    {"ImporteNegativo", true, "51", "PENSIÓN", 0, -1500.5L,
     "51" + B(4) + " " + "PENSIÓN" + B(13) + " " + B(5) + " " + B(3) + "-1,500.50" + " "},
    {"ImporteCero", false, "2", "AUXILIO", 0, 0,
     "2" + B(5) + " " + "AUXILIO" + B(13) + " " + B(5) + " " + B(9) + ",00" + " "},
    // Integer digits are never cut: a number that cannot be shown whole fills its column with "*".
    {"MilMillonesNoCabe", false, "1", "SUELDO", 0, 1e9L,
     "1" + B(5) + " " + "SUELDO" + B(14) + " " + B(5) + " " + std::string(12, '*') + " ", false, true},
    {"NueveTrillonesNoCabe", false, "1", "SUELDO", 0, 9e18L,
     "1" + B(5) + " " + "SUELDO" + B(14) + " " + B(5) + " " + std::string(12, '*') + " ", false, true},
    {"ImporteQueNoEsNumero", false, "1", "SUELDO", 0, std::numeric_limits<Extended>::quiet_NaN(),
     "1" + B(5) + " " + "SUELDO" + B(14) + " " + B(5) + " " + std::string(12, '*') + " ", false, true},
    {"CantidadDeCincoCifrasPierdeSusDecimales", false, "3", "HORAS", 12345, 10,
     "3" + B(5) + " " + "HORAS" + B(15) + " " + "12345" + " " + B(7) + "10,00" + " "},
    {"CantidadDeSeisCifrasNoCabe", false, "3", "HORAS", 123456, 10,
     "3" + B(5) + " " + "HORAS" + B(15) + " " + "*****" + " " + B(7) + "10,00" + " ", true},
    {"CantidadMasAllaDeFormatearNumero", false, "3", "HORAS", 1e19L, 10,
     "3" + B(5) + " " + "HORAS" + B(15) + " " + "*****" + " " + B(7) + "10,00" + " ", true},
};

// Takes the parameter through WithParamInterface because THoja already brings the test base class;
// TestWithParam would add a second one.
class TCelda : public THoja, public testing::WithParamInterface<TCasoCelda> {};

TEST_P(TCelda, CuarentaYSieteCaracteresEnSusColumnas) {
  const TCasoCelda& c = GetParam();
  // The sheet is already open at this point: the format is read when the cell is built, not when
  // the sheet is opened.
  if (c.Punto) FModulo.Formato = Punto();
  std::string lCelda(80, 'x');  // its room is reused, its contents replaced
  // Numbers that cannot be shown are reported in the result and do not throw, even 1e19, which
  // FormatearNumero refuses.
  const TCifrasFuera lFuera = FModulo.ArmarCelda(lCelda, c.Codigo, c.Concepto, c.Cantidad, c.Importe);
  EXPECT_EQ(lCelda, c.Esperada);
  // Counted in characters, since the accented letter of PENSIÓN takes two bytes in UTF-8.
  EXPECT_EQ(Utf8Length(lCelda), size_t(KAnchoCelda));
  EXPECT_EQ(lFuera.Cantidad, c.CantidadFuera);
  EXPECT_EQ(lFuera.Importe, c.ImporteFuera);
}

INSTANTIATE_TEST_SUITE_P(Casos, TCelda, testing::ValuesIn(KCasosCelda),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(THoja, LineaDeEmpleadoEnSusColumnas) {
  // 1-53 "@" and name, 58-87 position, 92-107 identification, 108-123 label, 124-138 salary.
  const std::string lEsperada = "@" + std::string("PEREZ GOMEZ JUAN CARLOS") + B(29) + B(4) + "C01-ANALISTA DE NOMINA" +
                                B(8) + B(4) + B(3) + "CC 1020304050" + "   SUELDO BASICO" + B(3) + "1.234.567,89";
  std::string lLinea(200, 'x');
  // True means that the salary fits. The long initial contents of lLinea must be replaced, not
  // added to.
  EXPECT_TRUE(FModulo.ArmarLineaEmpleado(lLinea, "PEREZ GOMEZ JUAN CARLOS", "C01-ANALISTA DE NOMINA", "CC 1020304050",
                                         1234567.89L));
  EXPECT_EQ(lLinea, lEsperada);
  EXPECT_EQ(lLinea.size(), 138u);
}

TEST_F(THoja, LineaDeEmpleadoCortaCadaValorPorSuComienzo) {
  const std::string lNombre(60, 'N');
  const std::string lCargo = "C0001-" + std::string(40, 'K');
  const std::string lEsperada = "@" + std::string(52, 'N') + B(4) + "C0001-" + std::string(24, 'K') + B(4) +
                                "CC 1234567890123" + "   SUELDO BASICO" + "123.456.789.012";
  EXPECT_EQ(Empleado(lNombre, lCargo, "CC 12345678901234567", 123456789012.0L), lEsperada);
  // Cut by characters, never inside one, when the text is not plain ASCII.
  std::string lAcentos;
  // Each pair is two characters in three bytes, 60 characters in all.
  for (int i = 0; i < 30; ++i) lAcentos += "N\u00d1";
  // The name keeps 52 characters, which are 26 pairs or 78 bytes. From character 54 on the line
  // equals the ASCII one, so the tail of lEsperada is used again.
  EXPECT_EQ(Empleado(lAcentos, lCargo, "CC 12345678901234567", 123456789012.0L),
            "@" + lAcentos.substr(0, 26 * 3) + lEsperada.substr(53));
}

TEST_F(THoja, SueldoQueNoCabeLlenaSuColumnaDeAsteriscos) {
  // 1e15 with its separators takes 21 characters, more than the 15 columns; infinity has no digits
  // to show at all. Both end the same way.
  for (const Extended lSueldo : {1e15L, std::numeric_limits<Extended>::infinity()}) {
    std::string lLinea;
    EXPECT_FALSE(FModulo.ArmarLineaEmpleado(lLinea, "ANA", "C01", "CC 1", lSueldo));
    // The last 31 characters are the label of 16 and the salary column of 15.
    EXPECT_EQ(lLinea.substr(lLinea.size() - 31), "   SUELDO BASICO" + std::string(15, '*'));
  }
}

TEST_F(THoja, SueldoCeroTerminaEnPuntoCeroCero) {
  for (const TFormatSettings& lFormato : {TFormatSettings::Colombia(), Punto()}) {
    FModulo.Formato = lFormato;
    const std::string lLinea = Empleado("SIN CONTRATO", "NO EXISTE BASE DE DATOS", "CC 0", 0);
    // The column of 15 is 12 blanks, the separator and two zeros: no zero is written before the
    // separator. The separator comes from the format in use, so one expectation serves both
    // settings.
    const std::string lFinal = "   SUELDO BASICO" + B(12) + FModulo.Formato.DecimalSeparator + "00";
    EXPECT_EQ(lLinea.substr(lLinea.size() - lFinal.size()), lFinal);
    EXPECT_EQ(lLinea.size(), 138u);
  }
}

// The name has 21 characters but 25 bytes. If it were padded by bytes, the position would begin
// four columns too early.
TEST_F(THoja, AcentosOcupanUnCaracterYUnByte) {
  const std::string lNombre = "MUÑOZ PEÑA MARÍA JOSÉ";  // 21 characters
  const std::string lLinea = Empleado(lNombre, "C02-OPERARIO", "CC 43", 0);
  // Fatal, so that the columns read below are known to exist.
  ASSERT_EQ(Utf8Length(lLinea), 138u);
  EXPECT_EQ(std::string(Utf8Copy(lLinea, 53, 4)), B(4));
  EXPECT_EQ(std::string(Utf8Copy(lLinea, 57, 12)), "C02-OPERARIO");
}

// The body lines as a generation writes them: an employee's block over the small
// database, its periods those of the employee's prototype group.
class TBloque : public testing::Test {
 protected:
  // Employee 1's movements, under one contract in pGrupo.
  void Movimientos(int pGrupo, const std::vector<TMov>& pMovs) {
    FBase.Empleado(1, "PEREZ", "ANA");
    FBase.Contrato(1, "C-1", pGrupo, "C01", 0);
    FBase.Movimientos(pMovs);
  }
  // The data must be in the tables before the payroll is opened. The lines are returned in the
  // one-byte encoding of the sheet, which is why accented letters are expected as escapes such as
  // \xD1.
  std::vector<std::string> Generar() {
    FBase.AbrirNomina(KOrdenIdentificacion);
    FBase.Generar();
    return LineasDe(FBase.Bytes());
  }

  TBaseHoja FBase;
};

// The expected literals are split after some escapes because a hexadecimal escape takes in every
// hex digit that follows: \xD1 joined to the A of PEÑA would be read as one larger number.
TEST_F(TBloque, AcentosOcupanUnCaracterYUnByte) {
  FBase.Empleado(43, "MUÑOZ PEÑA", "MARÍA JOSÉ");
  FBase.Contrato(43, "C-1", 1, "C02", 0);
  // Renamed before generating, so that an accented concept name reaches a cell by way of the
  // database.
  FBase.Exec("update nm_conce set nom_conc = 'PENSIÓN AÑO' where cod_conc = 51");
  FBase.Movimientos({{43, "C-1", 51, 10}});
  const std::vector<std::string> lLineas = Generar();
  // Four header lines, the employee, one row of concepts, a blank line, the totals and the
  // separator.
  ASSERT_EQ(lLineas.size(), 9u);
  // The surname keeps the padding of its field.
  EXPECT_EQ(lLineas[4],
            "@MU\xD1OZ PE\xD1"
            "A" +
                B(15) + " MAR\xCD" + "A JOS\xC9" + B(16) + B(4) + "C02-OPERARIO" + B(18) + B(4) + B(11) + "CC 43" +
                "   SUELDO BASICO" + B(12) + ",00");
  // Concept 51 is a deduction, so it goes to the second column and the first stays as 47 blanks.
  EXPECT_EQ(lLineas[5],
            B(47) + " " + "51" + B(4) + " PENSI\xD3N A\xD1O" + B(9) + " " + B(5) + " " + B(7) + "10,00 " + " " + B(47));
}

TEST_F(TBloque, FilaDeConceptosUneLasTresColumnas) {
  // Salud and eleven more deductions fill the second column: the twelfth goes to the third.
  std::vector<TMov> lMovs = {{1, "C-1", 1, 1500000, 30}, {1, "C-1", 50, 60000}};
  // With concept 50 this makes 13 deductions. The second column takes 50 and 201 to 211, twelve in
  // all, and 212 moves to the third, so the block has twelve rows.
  for (int i = 1; i <= 12; ++i) lMovs.push_back({1, "C-1", 200 + i, 60000});
  Movimientos(1, lMovs);
  const std::vector<std::string> lLineas = Generar();
  EXPECT_EQ(Forma(lLineas), "TRDSE" + std::string(12, 'C') + "St_");
  ASSERT_EQ(lLineas.size(), 20u);
  // The first row joins the first entry of each column: the earning, concept 50 and the overflow,
  // 212.
  EXPECT_EQ(lLineas[5], "1" + B(5) + " SUELDO BASICO" + B(7) + " 30.00 1.500.000,00 " + " " + "50" + B(4) + " SALUD" +
                            B(15) + " " + B(5) + " " + B(3) + "60.000,00 " + " " + "212" + B(3) + " DEDUCCION 12" +
                            B(8) + " " + B(5) + " " + B(3) + "60.000,00 ");
  // From the second row on, the first and third columns have run out and are filled with blanks,
  // keeping the deduction in its place.
  EXPECT_EQ(lLineas[6],
            B(47) + " " + "201" + B(3) + " DEDUCCION 1" + B(9) + " " + B(5) + " " + B(3) + "60.000,00 " + " " + B(47));
  // Three cells of 47 and the two blanks between them.
  EXPECT_EQ(lLineas[5].size(), 143u);
}

// Group 2 pays in two periods, the 1st to the 15th and the 16th to the 31st: only the
// first is printed.
struct TCasoTotales {
  const char* Nombre;
  bool Punto;
  // Earnings and deductions of each half of the month. The general totals add both halves; the
  // period figure is the net of the first alone.
  Extended DevengadoPrimero, DevengadoSegundo, DeducidoPrimero, DeducidoSegundo;
  const char* Esperada;
};
void PrintTo(const TCasoTotales& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

const Extended KInfinito = std::numeric_limits<Extended>::infinity();

// Each figure is rounded from its own unrounded sum. In the first case the net is 1500.5 - 250.4 =
// 1250.1, printed as 1,250, although the printed 1,501 less 250 would give 1,251.
const TCasoTotales KCasosTotales[] = {
    {"MitadesHaciaArribaPunto", true, 1500.5L, 0, 0, 250.4L,
     "Total Devengado: 1,501  Total Deducciones: 250  Neto a Pagar: 1,250  1 Periodo: 1,501  "},
    {"MitadesHaciaArribaComa", false, 1500.5L, 0, 0, 250.4L,
     "Total Devengado: 1.501  Total Deducciones: 250  Neto a Pagar: 1.250  1 Periodo: 1.501  "},
    {"SoloElPrimerPeriodo", false, 2000.75L, 999999, 500.25L, 0,
     "Total Devengado: 1.002.000  Total Deducciones: 500  Neto a Pagar: 1.001.500  1 Periodo: 1.501  "},
    {"NetoNegativo", true, 100, 0, 1234.6L, 0,
     "Total Devengado: 100  Total Deducciones: 1,235  Neto a Pagar: -1,135  1 Periodo: -1,135  "},
    {"Ceros", false, 0, 0, 0, 0, "Total Devengado: 0  Total Deducciones: 0  Neto a Pagar: 0  1 Periodo: 0  "},
    {"Millones", false, 1000000, 11345678.49L, 0, 2345678.5L,
     "Total Devengado: 12.345.678  Total Deducciones: 2.345.679  Neto a Pagar: 10.000.000  1 Periodo: 1.000.000  "},
    // A total has no fixed width: only one without a text takes the "*".
    {"DevengadoSinCifras", false, 0, KInfinito, 0, 250,
     "Total Devengado: *  Total Deducciones: 250  Neto a Pagar: *  1 Periodo: 0  "},
    {"UnTrillon", false, 0, 1e18L, 0, 0,
     "Total Devengado: 1.000.000.000.000.000.000  Total Deducciones: 0  Neto a Pagar: 1.000.000.000.000.000.000  "
     "1 Periodo: 0  "},
};

class TTotales : public TBloque, public testing::WithParamInterface<TCasoTotales> {};

TEST_P(TTotales, LineaDeTotalesYSeparador) {
  const TCasoTotales& c = GetParam();
  if (c.Punto) FBase.Modulo().Formato = Punto();
  // One date in each half of May, so that every movement belongs to one known period of group 2.
  const char* const KPrimero = "2024-05-10 00:00:00";
  const char* const KSegundo = "2024-05-20 00:00:00";
  // An infinite amount goes in as zero, only to create the row that the update below then changes.
  Movimientos(2, {{1, "C-1", 1, double(c.DevengadoPrimero), 0, KPrimero},
                  {1, "C-1", 2, std::isinf(c.DevengadoSegundo) ? 0 : double(c.DevengadoSegundo), 0, KSegundo},
                  {1, "C-1", 50, double(c.DeducidoPrimero), 0, KPrimero},
                  {1, "C-1", 51, double(c.DeducidoSegundo), 0, KSegundo}});
  // The engine takes an infinite real only as a literal of its own.
  if (std::isinf(c.DevengadoSegundo)) FBase.Exec("update nm_preno set val_acum = 9e999 where cod_conc = 2");
  const std::vector<std::string> lLineas = Generar();
  // Fatal, because with fewer than two lines the unsigned subtraction in the next index would wrap
  // around.
  ASSERT_GE(lLineas.size(), 2u);
  // The totals come just before the separator that closes the block.
  EXPECT_EQ(lLineas[lLineas.size() - 2], c.Esperada);
  EXPECT_EQ(lLineas.back(), std::string(141, '_'));
}

INSTANTIATE_TEST_SUITE_P(Casos, TTotales, testing::ValuesIn(KCasosTotales),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// The first call adds six lines to the 40 written. The second finds the page at 46 and adds none,
// and at 50 the third adds none either, so filling an already full page is harmless.
TEST_F(THoja, CompletarPaginaRellenaHastaCuarentaYSeis) {
  for (int i = 0; i < 40; ++i) FModulo.EscribirLinea("x");
  FModulo.CompletarPagina();
  FModulo.CompletarPagina();
  for (int i = 0; i < 4; ++i) FModulo.EscribirLinea("y");  // 50 lines: the page is past full
  FModulo.CompletarPagina();
  // Each resize appends copies of its second argument, giving 40 written lines, six of filler and
  // four more.
  std::vector<std::string> lEsperadas(40, "x");
  lEsperadas.resize(46, B(141));
  lEsperadas.resize(50, "y");
  EXPECT_EQ(Lineas(), lEsperadas);
}

TEST_F(THoja, CadaLineaSumaUnaYTerminaEnCrLf) {
  FModulo.EscribirLinea("uno");
  // An empty line is still a line: it gets its line end and counts towards the page.
  FModulo.EscribirLinea("");
  FModulo.EscribirLinea("años");
  FModulo.CompletarPagina();
  FModulo.CerrarHoja();
  std::string lRelleno;
  // Starts at 3 because three lines were written, and the filler must bring the page to its full
  // length.
  for (int i = 3; i < KLineasPagina; ++i) lRelleno += B(141) + "\r\n";
  EXPECT_EQ(FSalida.Bytes, "uno\r\n\r\na\xF1os\r\n" + lRelleno);
}

// A line that could not be written is not counted: the page's filler makes up for the
// lines written, no more.
TEST_F(THoja, UnaEscrituraFallidaLlegaAlLlamador) {
  // Forty lines leave room for six. Had the failed line or the failed filler been counted, fewer
  // than six would follow.
  for (int i = 0; i < 40; ++i) FModulo.EscribirLinea("x");
  FSalida.FallarEscritura = true;
  EXPECT_THROW(FModulo.EscribirLinea("uno"), EInOutError);
  EXPECT_THROW(FModulo.CompletarPagina(), EInOutError);
  // Once the sink works again the same sheet can go on, with no need to reopen it.
  FSalida.FallarEscritura = false;
  FModulo.CompletarPagina();
  std::vector<std::string> lEsperadas(40, "x");
  lEsperadas.resize(46, B(141));
  EXPECT_EQ(Lineas(), lEsperadas);
}

// The sheet counts as closed even when closing fails: the second call has nothing left to do, and
// a later write is refused instead of reaching the sink.
TEST_F(THoja, UnCierreFallidoLlegaAlLlamadorUnaSolaVez) {
  FSalida.FallarCierre = true;
  EXPECT_THROW(FModulo.CerrarHoja(), EInOutError);
  EXPECT_NO_THROW(FModulo.CerrarHoja());
  EXPECT_THROW(FModulo.EscribirLinea("tarde"), EInOutError);
}

TEST(HojaSinAbrir, CerrarNoHaceNadaYEscribirFalla) {
  // Declared before the module for the same reason as in THoja: the sink writes here for as long
  // as the sheet lives.
  TSalidaMemoria lSalida;
  TServidorSinConsultas lServidor;
  TDtmNmRplns lModulo(lServidor.Servidor);
  EXPECT_NO_THROW(lModulo.CerrarHoja());
  // Without a sheet, writing throws while closing is silent, so callers may close without checking
  // first.
  EXPECT_THROW(lModulo.EscribirLinea("x"), EInOutError);
  // Nothing was counted: a whole page of filler follows.
  lModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(lSalida));
  lModulo.CompletarPagina();
  lModulo.CerrarHoja();
  EXPECT_EQ(LineasDe(lSalida.Bytes), std::vector<std::string>(KLineasPagina, B(141)));
}

// Opening a second sheet closes the first before anything is written to the new one, and each
// output receives only its own lines.
TEST(HojaReabierta, AbrirOtraCierraLaAnterior) {
  TSalidaMemoria lPrimera, lSegunda;
  TServidorSinConsultas lServidor;
  TDtmNmRplns lModulo(lServidor.Servidor);
  lModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(lPrimera));
  lModulo.EscribirLinea("a");
  lModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(lSegunda));
  // Checked before the next write, so the close can only come from opening the second sheet.
  EXPECT_TRUE(lPrimera.Cerrada);
  lModulo.EscribirLinea("b");
  lModulo.CerrarHoja();
  EXPECT_EQ(lPrimera.Bytes, "a\r\n");
  EXPECT_EQ(lSegunda.Bytes, "b\r\n");
}

}  // namespace
}  // namespace znm
