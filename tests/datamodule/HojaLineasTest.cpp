// The sheet's body lines, byte for byte: concept cells, employee line, concept rows,
// totals, separator, filler, and the checked output under them.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>

#include "SumideroMemoria.h"
#include "datamodule/DNmRplns.h"
#include "dataset/ServidorRemoto.h"
#include "framework/SDCOMConnection.h"
#include "runtime/Errors.h"
#include "runtime/Text.h"
#include "support/Globales.h"
#include "support/ServidorConFallos.h"
#include "support/TestDatabase.h"

namespace znm {
namespace {

std::string B(size_t n) { return std::string(n, ' '); }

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
  TServidorSinConsultas() = default;
  TServidorSinConsultas(const TServidorSinConsultas&) = delete;
  TServidorSinConsultas& operator=(const TServidorSinConsultas&) = delete;
  ~TServidorSinConsultas() { EXPECT_EQ(Servidor.Peticiones.size(), 0u) << "no query is expected"; }

 private:
  TTestDatabase FDb{"sqlite"};
  std::unique_ptr<TServidorRemoto> FMotor = CrearServidor(FDb.Config(), ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr"));

 public:
  TServidorConFallos Servidor{*FMotor};
};

class THoja : public ConGlobales {
 protected:
  THoja() {
    FModulo.Formato = TFormatSettings::Colombia();
    FModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(FSalida));
  }

  std::vector<std::string> Lineas() {
    FModulo.CerrarHoja();
    EXPECT_TRUE(FSalida.Cerrada);
    return LineasDe(FSalida.Bytes);
  }

  std::string Celda(std::string_view pCodigo, std::string_view pNombre, Extended pUnidades, Extended pImporte) {
    std::string lCelda;
    FModulo.ArmarCelda(lCelda, pCodigo, pNombre, pUnidades, pImporte);
    return lCelda;
  }

  std::string Empleado(std::string_view pNombre, std::string_view pCargo, std::string_view pIdentificacion,
                       Extended pSueldo) {
    std::string lLinea;
    FModulo.ArmarLineaEmpleado(lLinea, pNombre, pCargo, pIdentificacion, pSueldo);
    return lLinea;
  }

  // Declared before the module, whose sheet writes into it until the end.
  TSalidaMemoria FSalida;
  TServidorSinConsultas FServidor;
  TDtmNmRplns FModulo{FServidor.Servidor};
};

struct TCasoCelda {
  const char* Nombre;
  bool Punto;
  const char* Codigo;
  const char* Concepto;
  Extended Cantidad;
  Extended Importe;
  std::string Esperada;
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

class TCelda : public THoja, public testing::WithParamInterface<TCasoCelda> {};

TEST_P(TCelda, CuarentaYSieteCaracteresEnSusColumnas) {
  const TCasoCelda& c = GetParam();
  if (c.Punto) FModulo.Formato = Punto();
  std::string lCelda(80, 'x');  // its room is reused, its contents replaced
  const TCifrasFuera lFuera = FModulo.ArmarCelda(lCelda, c.Codigo, c.Concepto, c.Cantidad, c.Importe);
  EXPECT_EQ(lCelda, c.Esperada);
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
  for (int i = 0; i < 30; ++i) lAcentos += "N\u00d1";
  EXPECT_EQ(Empleado(lAcentos, lCargo, "CC 12345678901234567", 123456789012.0L),
            "@" + lAcentos.substr(0, 26 * 3) + lEsperada.substr(53));
}

TEST_F(THoja, SueldoQueNoCabeLlenaSuColumnaDeAsteriscos) {
  for (const Extended lSueldo : {1e15L, std::numeric_limits<Extended>::infinity()}) {
    std::string lLinea;
    EXPECT_FALSE(FModulo.ArmarLineaEmpleado(lLinea, "ANA", "C01", "CC 1", lSueldo));
    EXPECT_EQ(lLinea.substr(lLinea.size() - 31), "   SUELDO BASICO" + std::string(15, '*'));
  }
}

TEST_F(THoja, SueldoCeroTerminaEnPuntoCeroCero) {
  for (const TFormatSettings& lFormato : {TFormatSettings::Colombia(), Punto()}) {
    FModulo.Formato = lFormato;
    const std::string lLinea = Empleado("SIN CONTRATO", "NO EXISTE BASE DE DATOS", "CC 0", 0);
    const std::string lFinal = "   SUELDO BASICO" + B(12) + FModulo.Formato.DecimalSeparator + "00";
    EXPECT_EQ(lLinea.substr(lLinea.size() - lFinal.size()), lFinal);
    EXPECT_EQ(lLinea.size(), 138u);
  }
}

TEST_F(THoja, AcentosOcupanUnCaracterYUnByte) {
  const std::string lNombre = "MUÑOZ PEÑA MARÍA JOSÉ";  // 21 characters
  const std::string lLinea = Empleado(lNombre, "C02-OPERARIO", "CC 43", 0);
  ASSERT_EQ(Utf8Length(lLinea), 138u);
  EXPECT_EQ(std::string(Utf8Copy(lLinea, 53, 4)), B(4));
  EXPECT_EQ(std::string(Utf8Copy(lLinea, 57, 12)), "C02-OPERARIO");

  FModulo.gArrDatosDevengoA[0] = Celda("51", "PENSIÓN AÑO", 0, 10);
  FModulo.gArrDatosDeducirA[0] = B(47);
  FModulo.gArrDatosDeducirB[0] = B(47);
  FModulo.EscribirLinea(lLinea);
  FModulo.LineaConceptos(0);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 2u);
  EXPECT_EQ(lLineas[0],
            "@MU\xD1OZ PE\xD1"
            "A MAR\xCD"
            "A JOS\xC9" +
                B(31) + B(4) + "C02-OPERARIO" + B(18) + B(4) + B(11) + "CC 43" + "   SUELDO BASICO" + B(12) + ",00");
  EXPECT_EQ(lLineas[1],
            "51" + B(4) + " PENSI\xD3N A\xD1O" + B(9) + " " + B(5) + " " + B(7) + "10,00 " + " " + B(47) + " " + B(47));
}

TEST_F(THoja, FilaDeConceptosUneLasTresColumnas) {
  const std::string lDevengo = Celda("1", "SUELDO BASICO", 30, 1500000);
  const std::string lDeduccion = Celda("50", "SALUD", 0, 60000);
  FModulo.gArrDatosDevengoA[3] = lDevengo;
  FModulo.gArrDatosDeducirA[3] = lDeduccion;
  FModulo.gArrDatosDeducirB[3] = B(47);
  FModulo.gArrDatosDevengoA[11] = B(47);
  FModulo.gArrDatosDeducirA[11] = B(47);
  FModulo.gArrDatosDeducirB[11] = lDeduccion;
  FModulo.gByNumeroLineas = 10;
  FModulo.LineaConceptos(3);
  FModulo.LineaConceptos(11);
  EXPECT_EQ(FModulo.gByNumeroLineas, 12);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 2u);
  EXPECT_EQ(lLineas[0], "1" + B(5) + " SUELDO BASICO" + B(7) + " 30.00 1.500.000,00 " + " " + "50" + B(4) + " SALUD" +
                            B(15) + " " + B(5) + " " + B(3) + "60.000,00 " + " " + B(47));
  EXPECT_EQ(lLineas[1],
            B(47) + " " + B(47) + " " + "50" + B(4) + " SALUD" + B(15) + " " + B(5) + " " + B(3) + "60.000,00 ");
  EXPECT_EQ(lLineas[0].size(), 143u);
}

struct TCasoTotales {
  const char* Nombre;
  bool Punto;
  Extended Devengado, Deducciones, PeriodoDevengado, PeriodoDeducido;
  const char* Esperada;
};
void PrintTo(const TCasoTotales& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

const TCasoTotales KCasosTotales[] = {
    {"MitadesHaciaArribaPunto", true, 1500.5L, 250.4L, 3000.5L, 0,
     "Total Devengado: 1,501  Total Deducciones: 250  Neto a Pagar: 1,250  1 Periodo: 3,001  "},
    {"MitadesHaciaArribaComa", false, 1500.5L, 250.4L, 3000.5L, 0,
     "Total Devengado: 1.501  Total Deducciones: 250  Neto a Pagar: 1.250  1 Periodo: 3.001  "},
    {"NetoNegativo", true, 100, 1234.6L, 100, 1234.6L,
     "Total Devengado: 100  Total Deducciones: 1,235  Neto a Pagar: -1,135  1 Periodo: -1,135  "},
    {"Ceros", false, 0, 0, 0, 0, "Total Devengado: 0  Total Deducciones: 0  Neto a Pagar: 0  1 Periodo: 0  "},
    {"Millones", false, 12345678.49L, 2345678.5L, 1000000, 0,
     "Total Devengado: 12.345.678  Total Deducciones: 2.345.679  Neto a Pagar: 10.000.000  1 Periodo: 1.000.000  "},
    // A total has no fixed width: only one without a text takes the "*".
    {"DevengadoQueNoEsNumero", false, std::numeric_limits<Extended>::quiet_NaN(), 250, 0, 0,
     "Total Devengado: *  Total Deducciones: 250  Neto a Pagar: *  1 Periodo: 0  "},
    {"UnTrillon", false, 1e18L, 0, 0, 0,
     "Total Devengado: 1.000.000.000.000.000.000  Total Deducciones: 0  Neto a Pagar: 1.000.000.000.000.000.000  "
     "1 Periodo: 0  "},
};

class TTotales : public THoja, public testing::WithParamInterface<TCasoTotales> {};

TEST_P(TTotales, LineaDeTotalesYSeparador) {
  const TCasoTotales& c = GetParam();
  if (c.Punto) FModulo.Formato = Punto();
  FModulo.gArrPeriodo[0].Devengado = c.PeriodoDevengado;
  FModulo.gArrPeriodo[0].Deducido = c.PeriodoDeducido;
  // Only the first period is printed.
  FModulo.gArrPeriodo[1].Devengado = 999999;
  FModulo.gByNumeroLineas = 20;
  FModulo.TotalesEmpleado(c.Devengado, c.Deducciones);
  EXPECT_EQ(FModulo.gByNumeroLineas, 22);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 2u);
  EXPECT_EQ(lLineas[0], c.Esperada);
  EXPECT_EQ(lLineas[1], std::string(141, '_'));
}

INSTANTIATE_TEST_SUITE_P(Casos, TTotales, testing::ValuesIn(KCasosTotales),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(THoja, TextoDePeriodosDelPrimero) {
  FModulo.gArrPeriodo[0].Devengado = 2000.75L;
  FModulo.gArrPeriodo[0].Deducido = 500.25L;
  EXPECT_EQ(FModulo.TextoPeriodos(), "1 Periodo: 1.501  ");
}

TEST_F(THoja, CompletarPaginaRellenaHastaCuarentaYSeis) {
  FModulo.gByNumeroLineas = 40;
  FModulo.CompletarPagina();
  EXPECT_EQ(FModulo.gByNumeroLineas, KLineasPagina);
  FModulo.CompletarPagina();
  FModulo.gByNumeroLineas = 50;
  FModulo.CompletarPagina();
  EXPECT_EQ(FModulo.gByNumeroLineas, 50);
  EXPECT_EQ(Lineas(), std::vector<std::string>(6, B(141)));
}

TEST_F(THoja, CadaLineaSumaUnaYTerminaEnCrLf) {
  FModulo.gByNumeroLineas = 7;
  FModulo.EscribirLinea("uno");
  FModulo.EscribirLinea("");
  FModulo.EscribirLinea("años");
  EXPECT_EQ(FModulo.gByNumeroLineas, 10);
  FModulo.CerrarHoja();
  EXPECT_EQ(FSalida.Bytes, "uno\r\n\r\na\xF1os\r\n");
}

TEST_F(THoja, UnaEscrituraFallidaLlegaAlLlamador) {
  FModulo.gByNumeroLineas = 40;
  FSalida.FallarEscritura = true;
  EXPECT_THROW(FModulo.EscribirLinea("uno"), EInOutError);
  EXPECT_EQ(FModulo.gByNumeroLineas, 40);
  EXPECT_THROW(FModulo.CompletarPagina(), EInOutError);
  EXPECT_THROW(FModulo.TotalesEmpleado(1, 0), EInOutError);
  EXPECT_EQ(FModulo.gByNumeroLineas, 40);
}

TEST_F(THoja, UnCierreFallidoLlegaAlLlamadorUnaSolaVez) {
  FSalida.FallarCierre = true;
  EXPECT_THROW(FModulo.CerrarHoja(), EInOutError);
  EXPECT_NO_THROW(FModulo.CerrarHoja());
  EXPECT_THROW(FModulo.EscribirLinea("tarde"), EInOutError);
}

TEST(HojaSinAbrir, CerrarNoHaceNadaYEscribirFalla) {
  TServidorSinConsultas lServidor;
  TDtmNmRplns lModulo(lServidor.Servidor);
  EXPECT_NO_THROW(lModulo.CerrarHoja());
  EXPECT_THROW(lModulo.EscribirLinea("x"), EInOutError);
  EXPECT_EQ(lModulo.gByNumeroLineas, 0);
}

TEST(HojaReabierta, AbrirOtraCierraLaAnterior) {
  TSalidaMemoria lPrimera, lSegunda;
  TServidorSinConsultas lServidor;
  TDtmNmRplns lModulo(lServidor.Servidor);
  lModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(lPrimera));
  lModulo.EscribirLinea("a");
  lModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(lSegunda));
  EXPECT_TRUE(lPrimera.Cerrada);
  lModulo.EscribirLinea("b");
  lModulo.CerrarHoja();
  EXPECT_EQ(lPrimera.Bytes, "a\r\n");
  EXPECT_EQ(lSegunda.Bytes, "b\r\n");
}

}  // namespace
}  // namespace znm
