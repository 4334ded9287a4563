/*
 * Checks how the request form judges its parameters before it asks for data: where validation
 * stops, which message and control it reports, and what it leaves for the query once everything
 * passes. Validar turns the outcome of VerificarDatos into a pair of strings, so a table row can
 * state success as two empty ones. Further tables cover the quoted list of payroll types and the
 * date pickers. The cases share the fixture's form and module, built anew for each test, so no
 * case depends on another.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "FormaPrueba.h"

namespace znm {
namespace {

// Compared in full with the text of the exception, so accents and the number of exclamation marks
// count: two after the date messages, three after the rest.
const char* const KSinInicio = "No Existe Fecha Inicial del Periodo Para Reporte!!";
const char* const KSinFinal = "No Existe Fecha Final del Periodo Para Reporte!!";
const char* const KFormatoInicio = "Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!";
const char* const KFormatoFinal = "Formato de Fecha Final del Periodo Para Reporte No Es Valido!!";
const char* const KInconsistentes = "Fechas del Periodo Para Reporte No Son Consistentes!!";
const char* const KSinOrden = "No Existe Ordenamiento de Datos Seleccionado!!!";
const char* const KSinFuente = "No Existe Fuente de Datos Seleccionada!!!";
const char* const KSinTipos = "No Existe Tipo de Nómina Seleccionada Para Reporte!!!";

// One row of the validation table. An index of -1 means nothing is selected in that group. Nombre
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct TCasoValidacion {
  const char* Nombre;
  const char* Inicio;
  const char* Final;
  int Orden;
  int Tablas;
  bool Tipos;
  const char* Mensaje;  // "" when every check passes
  const char* Control;  // the control to correct
};

// The message and the control it names.
std::pair<std::string, std::string> Validar(TModeloSolicitud& pForma) {
  // Only EValidacion is turned into a result; another exception escapes and fails the test.
  try {
    pForma.VerificarDatos();
    return {"", ""};
  } catch (const EValidacion& e) {
    return {e.what(), e.Control()};
  }
}

// googletest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const TCasoValidacion& c, std::ostream* os) { *os << c.Nombre; }

// FormaPrueba is an ordinary fixture; the second base adds GetParam without changing it for the
// TEST_F tests.
class Validacion : public FormaPrueba, public testing::WithParamInterface<TCasoValidacion> {};

TEST_P(Validacion, SeDetieneEnLaPrimeraComprobacionFallida) {
  const TCasoValidacion& c = GetParam();
  FForma.EdtFechaInicio = c.Inicio;
  FForma.EdtFechaFinal = c.Final;
  FForma.RdGrpOrdenItemIndex = c.Orden;
  FForma.RdGrpTablasItemIndex = c.Tablas;
  // A single box decides whether there is a type at all; the others keep the state of a new form.
  FForma.ChkBoxnom_vaca = c.Tipos;
  EXPECT_EQ(Validar(FForma), std::make_pair(std::string(c.Mensaje), std::string(c.Control)));
}

// Rows with several faults fix the precedence: date errors win over a missing ordering, and a
// missing ordering wins over the source and the types. A lone blank counts as a badly formed date,
// not a missing one. Equal dates pass, while 10:00:00 against 09:59:59 on the same day fails, so
// the time of day takes part in the comparison and only a start later than the end is rejected.
INSTANTIATE_TEST_SUITE_P(
    Casos, Validacion,
    testing::Values(
        TCasoValidacion{"TodoVacio", "", "", -1, -1, false, KSinInicio, "EdtFechaInicio"},
        TCasoValidacion{"SinInicio", "", "29/02/2024", 0, 0, true, KSinInicio, "EdtFechaInicio"},
        TCasoValidacion{"SinFinal", "01/02/2024", "", 0, 0, true, KSinFinal, "EdtFechaFinal"},
        TCasoValidacion{"InicioEnBlancoNoEsVacio", " ", "29/02/2024", 0, 0, true, KFormatoInicio, "EdtFechaInicio"},
        TCasoValidacion{"InicioInvalidoSinNadaMas", "31/02/2024", "29/02/2024", -1, -1, false, KFormatoInicio,
                        "EdtFechaInicio"},
        TCasoValidacion{"InicioInvalidoYFinalInvalido", "hoy", "mañana", 0, 0, true, KFormatoInicio, "EdtFechaInicio"},
        TCasoValidacion{"FinalInvalido", "01/02/2024", "2024-02-29x", 0, 0, true, KFormatoFinal, "EdtFechaFinal"},
        TCasoValidacion{"PeriodoInvertido", "01/03/2024", "29/02/2024", -1, -1, false, KInconsistentes,
                        "EdtFechaInicio"},
        TCasoValidacion{"InvertidoSoloPorLaHora", "01/02/2024 10:00:00", "01/02/2024 09:59:59", 0, 0, true,
                        KInconsistentes, "EdtFechaInicio"},
        TCasoValidacion{"FechasIgualesPasan", "01/02/2024", "01/02/2024", 0, 0, true, "", ""},
        TCasoValidacion{"FechasValidasSinNadaMas", "01/02/2024", "29/02/2024", -1, -1, false, KSinOrden, "RdGrpOrden"},
        TCasoValidacion{"OrdenAntesQueFuente", "01/02/2024", "29/02/2024", -1, 2, true, KSinOrden, "RdGrpOrden"},
        TCasoValidacion{"SinFuente", "01/02/2024", "29/02/2024", 2, -1, true, KSinFuente, "RdGrpTablas"},
        TCasoValidacion{"SinTipos", "01/02/2024", "29/02/2024", 1, 1, false, KSinTipos, "GrpBoxtip_nomi"},
        TCasoValidacion{"TodoBien", "01/02/2024", "29/02/2024 23:59:59", 1, 1, true, "", ""}),
    [](const testing::TestParamInfo<TCasoValidacion>& i) { return i.param.Nombre; });

TEST_F(FormaPrueba, LaValidacionPublicaElPeriodoYLaListaDeTipos) {
  ParametrosValidos();
  // The typed time must survive into gDtFechaFinal; cutting it to the date would lose the last
  // day's hours.
  FForma.EdtFechaFinal = "29/02/2024 23:59:59";
  FForma.ChkBoxnom_prim = true;
  FForma.VerificarDatos();
  EXPECT_EQ(gDtFechaInicio, EncodeDate(2024, 2, 1));
  EXPECT_EQ(gDtFechaFinal, EncodeDateTime(2024, 2, 29, 23, 59, 59, 0));
  EXPECT_EQ(FDtm.gStTiposDeNomina, "'N', 'P'");
}

TEST_F(FormaPrueba, SinTiposLaListaQuedaVacia) {
  ParametrosValidos();
  // This first, successful check leaves 'N' in the list. The failing check that follows must empty
  // it, or the type from the earlier attempt would remain.
  FForma.VerificarDatos();
  FForma.ChkBoxnom_norm = false;
  EXPECT_EQ(Validar(FForma).first, KSinTipos);
  EXPECT_EQ(FDtm.gStTiposDeNomina, "");
}

TEST_F(FormaPrueba, DatosFallidoDevuelveElMensajeYNoCargaNada) {
  ParametrosValidos();
  FForma.RdGrpOrdenItemIndex = -1;
  // Unlike VerificarDatos, the button hands the message back as its result instead of throwing;
  // nullopt would mean the data was loaded.
  EXPECT_EQ(FForma.BtnDatosClick(), std::optional<std::string>(KSinOrden));
  EXPECT_TRUE(FForma.ParametrosEnabled());
  EXPECT_FALSE(FForma.BitBtnAceptaEnabled());
  EXPECT_FALSE(FForma.ZSDBQbe1.Enabled);
  // The server records requests by provider, so zero shows that validation stopped the click
  // before the query was sent.
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), 0);
  EXPECT_EQ(FForma.TextoRegistros(), "Nro. Registros : ");
}

struct TCasoTipos {
  const char* Nombre;
  // The position is the only link between a mark and its check box, so this order must match
  // lCajas in the test below.
  std::array<bool, 8> Marcas;  // norm, extr, adic, cesa, prim, prix, vaca, defi
  const char* Lista;
};

void PrintTo(const TCasoTipos& c, std::ostream* os) { *os << c.Nombre; }

class TiposNomina : public FormaPrueba, public testing::WithParamInterface<TCasoTipos> {};

TEST_P(TiposNomina, SiguenElOrdenFijoDeLosCodigos) {
  const TCasoTipos& c = GetParam();
  // Pointers let the loop set the boxes by index: Marcas[4] goes to ChkBoxnom_prim, for instance.
  // Both arrays must keep the same eight entries.
  bool* lCajas[] = {&FForma.ChkBoxnom_norm, &FForma.ChkBoxnom_extr, &FForma.ChkBoxnom_adic, &FForma.ChkBoxnom_cesa,
                    &FForma.ChkBoxnom_prim, &FForma.ChkBoxnom_prix, &FForma.ChkBoxnom_vaca, &FForma.ChkBoxnom_defi};
  for (size_t i = 0; i < 8; ++i) *lCajas[i] = c.Marcas[i];
  // Starts with a code that no box produces, to show that ArmarTiposNomina replaces the list and
  // does not append to it. With no box ticked the result must be empty, not 'Z'.
  std::string lLista = "'Z'";
  FForma.ArmarTiposNomina(lLista);
  EXPECT_EQ(lLista, c.Lista);
}

// The empty braces of the first case set all eight marks to false. In the third, marks 0, 4 and 6
// give N, P and V: the list follows the position of the boxes, not the order in the case name.
INSTANTIATE_TEST_SUITE_P(
    Casos, TiposNomina,
    testing::Values(
        TCasoTipos{"Ninguno", {}, ""},
        TCasoTipos{"Todos", {true, true, true, true, true, true, true, true}, "'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'"},
        TCasoTipos{"VacacionesNormalPrimas", {true, false, false, false, true, false, true, false}, "'N', 'P', 'V'"},
        TCasoTipos{"SoloDefinitiva", {false, false, false, false, false, false, false, true}, "'D'"},
        TCasoTipos{
            "ExtranominaYPrimasExtralegales", {false, true, false, false, false, true, false, false}, "'E', 'X'"}),
    [](const testing::TestParamInfo<TCasoTipos>& i) { return i.param.Nombre; });

// The first code goes in without a separator because the list is empty. V stays ahead of N, so
// AgregarTipo does no sorting, and the fixed order of the full list has to come from the order of
// the calls.
TEST(AgregarTipo, EntrecomillaElCodigoYLoAgregaTrasComaYBlanco) {
  std::string lLista;
  AgregarTipo("V", lLista);
  EXPECT_EQ(lLista, "'V'");
  AgregarTipo("N", lLista);
  EXPECT_EQ(lLista, "'V', 'N'");
}

// Elegida is the text the date picker returns, and Reemplaza tells whether it should end up in the
// edit box.
struct TCasoSelector {
  const char* Nombre;
  const char* Elegida;
  bool Reemplaza;
};

void PrintTo(const TCasoSelector& c, std::ostream* os) { *os << c.Nombre; }

class SelectorFecha : public FormaPrueba, public testing::WithParamInterface<TCasoSelector> {};

TEST_P(SelectorFecha, ReemplazaLaFechaSalvoQueNoSeEligieraNinguna) {
  const TCasoSelector& c = GetParam();
  // The two boxes start with different dates, so a handler that wrote to or restored the wrong one
  // would show.
  FForma.EdtFechaInicio = "05/02/2024";
  FForma.EdtFechaFinal = "06/02/2024";
  FForma.ZsFchaInicioClick(c.Elegida);
  FForma.ZsFechaFinalClick(c.Elegida);
  EXPECT_EQ(FForma.EdtFechaInicio, c.Reemplaza ? c.Elegida : "05/02/2024");
  EXPECT_EQ(FForma.EdtFechaFinal, c.Reemplaza ? c.Elegida : "06/02/2024");
}

// Only the exact text Unknown means that no date was chosen. The lowercase form replaces the date
// like any other text, which shows that the comparison is case-sensitive and that the pickers do
// not validate what they receive.
INSTANTIATE_TEST_SUITE_P(Casos, SelectorFecha,
                         testing::Values(TCasoSelector{"FechaElegida", "10/02/2024", true},
                                         TCasoSelector{"Unknown", "Unknown", false},
                                         TCasoSelector{"MinusculasNoEsUnknown", "unknown", true}),
                         [](const testing::TestParamInfo<TCasoSelector>& i) { return i.param.Nombre; });

}  // namespace
}  // namespace znm
