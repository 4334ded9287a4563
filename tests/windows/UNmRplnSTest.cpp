// The request form on the desktop over a demo database: its states, the company
// change, the validation boxes, the grid, and generations chosen, cancelled and
// stopped, each compared with what the program writes.

#include "windows/UNmRplnS.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "EntornoQt.h"
#include "datamodule/DNmRplns.h"
#include "datamodule/PaginasInforme.h"
#include "datamodule/UGnLibre.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Format.h"
#include "support/CarpetaTemporal.h"
#include "support/Globales.h"
#include "support/Salida.h"
#include "windows/BtnZSDBQbe.h"
#include "windows/UINFOP50.h"

namespace znm::ventanas {
namespace {

namespace fs = std::filesystem;

// The arguments reach a shell exactly as given, so callers put single quotes around paths
// themselves. Standard error is folded into the returned text. A non-zero exit code is recorded
// with ADD_FAILURE, which fails the test without leaving it, so the caller still receives whatever
// was printed.
std::string Ejecutar(const std::string& pArgumentos) {
  const std::string lComando = std::string("'") + ZNM_PROGRAMA + "' " + pArgumentos + " 2>&1";
  const TSalida lSalida = SalidaDe(lComando);
  if (lSalida.Codigo != 0) ADD_FAILURE() << lComando << "\n" << lSalida.Texto;
  return lSalida.Texto;
}

// The sheet's bytes with the generation's date and time in the page headers blanked.
std::string HojaSinHora(const fs::path& pRuta) {
  // Read in binary so that the CR LF pairs stay in the string, as the comparisons and the backward
  // walk over lines in the stop test count on them. A file that cannot be opened gives an empty
  // string.
  std::ifstream lArchivo(pRuta, std::ios::binary);
  std::string lBytes((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
  const std::string KPagina = "  PAGINA";
  // The stamp is 19 characters wide and ends right where the marker begins. With the marker found
  // at byte 120, bytes 101 to 119 are overwritten. The replacement has the same width, so
  // positions later in the sheet do not move and the search can go on from i + 1. A marker nearer
  // than 19 bytes to the start is left alone, since the unsigned subtraction would wrap.
  const size_t KAncho = std::string("dd/mm/aaaa hh:nn:ss").size();
  for (size_t i = lBytes.find(KPagina); i != std::string::npos; i = lBytes.find(KPagina, i + 1))
    if (i >= KAncho) lBytes.replace(i - KAncho, KAncho, "dd/mm/aaaa hh:nn:ss");
  return lBytes;
}

// Fixture with two lifetimes: the temporary folder and its demo database belong to the suite,
// while the connection, the data module, the form and the output folder are new for each test.
// Validacion and CarpetaInicial derive from it and are suites of their own, so the static set-up
// runs again for each of them.
class Formulario : public ConGlobales {
 protected:
  static void SetUpTestSuite() {
    FTemporal = std::make_unique<TCarpetaTemporal>("znm-formulario");
    FCarpeta = FTemporal->Ruta();
    FBase = FCarpeta / "demo.db";
    Ejecutar("db create --size medium --target '" + FBase.string() + "'");
  }
  // Lets go of the folder when the suite ends, not when the program does; the next suite derived
  // from this fixture then fills the same static members anew.
  static void TearDownTestSuite() { FTemporal.reset(); }

  Formulario() {
    // The globals are set before the form is built because its constructor already connects and
    // picks the company with them; FormularioSinBase shows that constructor throwing on a database
    // path that does not exist.
    gStProtocolo = "sqlite";
    gStAliasCnx = FBase.string();
    gStParEmp = "1";
    gStCodiUsua = "PRUEBA";
    FConexion.ServerName = "ZNmRplns.ZNmRplnsDmr";
    FDtm.Formato = TFormatSettings::Colombia();
    // One output folder per test, so a sheet left by another test can't pass for this one's.
    // Parameterized tests carry a slash in their name, as in "Test/Case", which makes nested
    // folders and needs create_directories.
    FSalida = FCarpeta / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(FSalida);
    FForma = std::make_unique<TFrmNmRPlns>(FDtm, FConexion);
  }

  // Finds a control by its object name, at any depth under the form. A wrong name or type is
  // reported but null is still returned, so a caller that dereferences it at once crashes just
  // after the name was logged.
  template <class T>
  T* Hijo(const char* pNombre) {
    T* w = FForma->findChild<T*>(pNombre);
    EXPECT_NE(w, nullptr) << pNombre;
    return w;
  }
  QString Texto(const char* pEdicion) { return Hijo<QLineEdit>(pEdicion)->text(); }
  // Works as a user's click does: a disabled button ignores it. The call returns once the button's
  // handler has ended, modal dialogs included, so the TRespondedor that answers those dialogs has
  // to exist before the click.
  void Clic(const char* pBoton) { Hijo<QAbstractButton>(pBoton)->click(); }

  // The current month, every payroll type, the pre-payroll ordered by identification.
  void ParametrosValidos() {
    // The dates are not touched: they are the first and last day of the month that the form's
    // constructor wrote. HojaDelPrograma hard-codes the same source, order and types, so a change
    // here needs one there.
    Clic("RdGrpTablas_0");
    Clic("RdGrpOrden_0");
    for (QCheckBox* c : FForma->findChildren<QCheckBox*>()) c->setChecked(true);
  }
  void CargarDatos() {
    ParametrosValidos();
    Clic("BtnDatos");
    // ASSERT leaves this helper only, not the test that called it, so a failed load is reported
    // here and the test runs on with whatever state the form has.
    ASSERT_TRUE(FDtm.QryNomina.Active());
  }

  // The loaded and the parameter states are checked by two separate functions, not by one and its
  // negation: a form left halfway, say with the dates locked and the generate button still
  // disabled, satisfies neither.
  bool EstadoCargado() {
    return !Hijo<QWidget>("EdtFechaInicio")->isEnabled() && !Hijo<QWidget>("RdGrpTablas")->isEnabled() &&
           !Hijo<QWidget>("GrpBoxtip_nomi")->isEnabled() && !Hijo<QWidget>("ZsFchaInicio")->isEnabled() &&
           Hijo<QWidget>("BitBtnAcepta")->isEnabled() && Hijo<QWidget>("ZSDBQbe1")->isEnabled();
  }
  bool EstadoParametros() {
    return Hijo<QWidget>("EdtFechaInicio")->isEnabled() && Hijo<QWidget>("EdtFechaFinal")->isEnabled() &&
           Hijo<QWidget>("RdGrpTablas")->isEnabled() && Hijo<QWidget>("RdGrpOrden")->isEnabled() &&
           Hijo<QWidget>("GrpBoxtip_nomi")->isEnabled() && Hijo<QWidget>("ZsFechaFinal")->isEnabled() &&
           !Hijo<QWidget>("BitBtnAcepta")->isEnabled() && !Hijo<QWidget>("ZSDBQbe1")->isEnabled();
  }

  // The sheet the program writes for the form's request, into its own folder.
  // pSalida: what the program printed, its summary and errors.
  std::string HojaDelPrograma(std::string* pSalida = nullptr, int pEmpresa = 1) {
    // A subfolder of its own, because the form writes a sheet of the same name straight into
    // FSalida and the two must exist side by side to be compared.
    const fs::path lCarpeta = FSalida / "programa";
    fs::create_directories(lCarpeta);
    // Only the dates are read from the form, at the moment of the call; the company is an
    // argument. Source, order, types, separators and formats are fixed to match ParametrosValidos
    // and the Colombia format settings, so the comparison holds only for a request made with those
    // choices.
    const std::string lSalida =
        Ejecutar("generate -q -d '" + FBase.string() + "' -o '" + lCarpeta.string() + "' -u PRUEBA -c " +
                 std::to_string(pEmpresa) + " --from " + Texto("EdtFechaInicio").toStdString() + " --to " +
                 Texto("EdtFechaFinal").toStdString() +
                 " --source prenomina --order identificacion --types NEACPXVD --decimal , --thousands . "
                 "--date-format dd/mm/yyyy --time-format hh:nn:ss");
    if (pSalida) *pSalida = lSalida;
    return HojaSinHora(lCarpeta / "PRUEBAZNmRplns.txt");
  }

  inline static std::unique_ptr<TCarpetaTemporal> FTemporal;
  static fs::path FCarpeta;
  static fs::path FBase;
  // Declaration order matters from here down: the data module is built on the connection and the
  // form on both, and destruction runs backwards, so the form goes first while what it refers to
  // still exists.
  fs::path FSalida;
  TSDCOMConnection FConexion;
  TDtmNmRplns FDtm{FConexion};
  std::unique_ptr<TFrmNmRPlns> FForma;
};
fs::path Formulario::FCarpeta;
fs::path Formulario::FBase;

TEST_F(Formulario, AlCrearseEligeLaEmpresaYNoDejaGenerar) {
  EXPECT_EQ(FForma->windowTitle(), "GESTION ADMON. DE REC. HUMANOS - Nómina - Reporte Planilla Nómina");
  EXPECT_EQ(Hijo<QComboBox>("cmbEmpresa")->currentData().toInt(), 1);
  EXPECT_EQ(Application().Tag, 1);
  EXPECT_TRUE(EstadoParametros());
  EXPECT_TRUE(Hijo<QWidget>("BtnParametros")->isEnabled());
  EXPECT_TRUE(Hijo<QWidget>("BtnDatos")->isEnabled());
  // No number at all before the first load. An emptied grid reads differently, with a 0 after the
  // colon, as the company change test shows.
  EXPECT_EQ(Hijo<QLabel>("LblRegistros")->text(), "Nro. Registros : ");
  EXPECT_EQ(Hijo<QPushButton>("BitBtnAcepta")->text(), "&Generar");
  for (const char* lGrupo : {"RdGrpTablas_0", "RdGrpTablas_1", "RdGrpTablas_2", "RdGrpOrden_0", "RdGrpOrden_2"})
    EXPECT_FALSE(Hijo<QRadioButton>(lGrupo)->isChecked()) << lGrupo;
  for (QCheckBox* c : FForma->findChildren<QCheckBox*>()) EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
  // The expected text goes through the data module's own format settings, so the check does not
  // depend on the locale of the machine.
  EXPECT_EQ(Texto("EdtFechaInicio").toStdString(), DateTimeToStr(PrimerDiaMes(Now()), FDtm.Formato));
  EXPECT_EQ(Texto("EdtFechaFinal").toStdString(), DateTimeToStr(UltimoDiaMes(Now()), FDtm.Formato));
  const QString lEstado = Hijo<QLabel>("PnlEstado")->text();
  EXPECT_TRUE(lEstado.contains("PRUEBA") && lEstado.contains("sqlite")) << lEstado.toStdString();
}

TEST_F(Formulario, ElTabuladorSigueElOrdenDelDiseno) {
  const std::vector<QString> lEsperado = {
      "EdtFechaInicio", "EdtFechaFinal",  "RdGrpTablas_0",  "RdGrpTablas_1",  "RdGrpTablas_2",  "ChkBoxnom_norm",
      "ChkBoxnom_adic", "ChkBoxnom_prim", "ChkBoxnom_vaca", "ChkBoxnom_cesa", "ChkBoxnom_extr", "ChkBoxnom_defi",
      "ChkBoxnom_prix", "RdGrpOrden_0",   "RdGrpOrden_1",   "RdGrpOrden_2",   "BtnParametros",  "BtnDatos",
      "DBGrid1",        "BitBtnAcepta",   "BtBtnReporte",   "BitBtnCancela",  "BitBtnAyuda",    "ZSDBQbe1"};
  // Walks Qt's focus chain from the first date. The chain also passes through widgets that take no
  // focus and unnamed inner ones, which are skipped. Disabled controls stay in it, which is why
  // BitBtnAcepta and ZSDBQbe1 are expected although they are disabled at this point. The chain is
  // a ring, so a control missing from it makes the walk come round to the start and the lists
  // differ.
  std::vector<QString> lCadena;
  QWidget* w = Hijo<QWidget>("EdtFechaInicio");
  for (size_t i = 0; i < lEsperado.size(); ++i, w = w->nextInFocusChain()) {
    while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
    lCadena.push_back(w->objectName());
  }
  EXPECT_EQ(lCadena, lEsperado);
}

TEST_F(Formulario, ElCambioDeEmpresaConDatosVaciaLaRejillaYLaPlanillaSiguienteEsDeUnaEmpresa) {
  CargarDatos();
  // A date that is not the default, so that finding the first of the month again proves the
  // company change reset it.
  Hijo<QLineEdit>("EdtFechaInicio")->setText("01/01/2020");
  auto* lEmpresas = Hijo<QComboBox>("cmbEmpresa");
  // setCurrentIndex moves the combo without emitting activated, which Qt reserves for a choice
  // made by the user, so the signal is emitted by hand to play that choice.
  lEmpresas->setCurrentIndex(1);
  emit lEmpresas->activated(1);
  EXPECT_EQ(Application().Tag, 2);
  // Form and data module each hold a company dataset; both have to move to company 2, or the
  // screen and the sheet could speak of different companies.
  EXPECT_EQ(FForma->CdsGnEmpre.FieldByName("cod_empr").AsInteger(), 2);
  EXPECT_EQ(FDtm.QryGnEmpre.FieldByName("cod_empr").AsInteger(), 2);
  EXPECT_EQ(Texto("EdtFechaInicio").toStdString(), DateTimeToStr(PrimerDiaMes(Now()), FDtm.Formato));
  EXPECT_TRUE(EstadoParametros());
  EXPECT_EQ(Hijo<QTableView>("DBGrid1")->model()->rowCount(), 0);
  EXPECT_EQ(Hijo<QLabel>("LblRegistros")->text(), "Nro. Registros : 0");

  // The options are not chosen again: source, order and types ticked for company 1 have to survive
  // the change, or this click would end in a validation box instead of a load.
  Clic("BtnDatos");
  TRespondedor lRespuestas({ElegirCarpeta(QString::fromStdString(FSalida.string())), AceptarCaja()});
  Clic("BitBtnAcepta");
  // The program is asked for company 2 alone, so any row left over from company 1 would make the
  // sheets differ.
  EXPECT_EQ(HojaSinHora(FSalida / "PRUEBAZNmRplns.txt"), HojaDelPrograma(nullptr, 2));
}

// One validation case: the two dates as typed, which groups get a choice, and the message and
// focus expected.
struct TCasoValidacion {
  // Becomes the suffix of the test's name, where GoogleTest accepts letters, digits and
  // underscores but no spaces.
  const char* Nombre;
  const char* Inicio;
  const char* Final;
  // Whether an order, a data source and a payroll type are chosen before pressing "Datos"; false
  // leaves that group as the form was created, with nothing marked.
  bool Orden, Fuente, Tipos;
  const char* Mensaje;
  const char* Foco;  // the control to correct, focused once the box is closed
};

class Validacion : public Formulario, public testing::WithParamInterface<TCasoValidacion> {};

TEST_P(Validacion, MuestraElPrimerMensajeEnUnaCajaDeInformacion) {
  const TCasoValidacion& c = GetParam();
  Hijo<QLineEdit>("EdtFechaInicio")->setText(c.Inicio);
  Hijo<QLineEdit>("EdtFechaFinal")->setText(c.Final);
  if (c.Orden) Clic("RdGrpOrden_1");
  if (c.Fuente) Clic("RdGrpTablas_2");
  if (c.Tipos) Hijo<QCheckBox>("ChkBoxnom_vaca")->setChecked(true);
  // A single answer is queued, and the comparison with a one-element list below shows that a
  // request with several faults still gets one box.
  TRespondedor lRespuestas({AceptarCaja()});
  Clic("BtnDatos");
  EXPECT_EQ(lRespuestas.Vistos(), std::vector<QString>{QString("CajaInformacion: ") + c.Mensaje});
  // focusWidget on the form remembers the child that last took focus even if the window is not the
  // active one. It is checked for null first because the next line reads its name.
  ASSERT_NE(FForma->focusWidget(), nullptr);
  EXPECT_EQ(FForma->focusWidget()->objectName(), c.Foco);
  EXPECT_TRUE(EstadoParametros());
  // A refused request must leave no trace: the query was not opened and no wait cursor is left
  // over the application.
  EXPECT_FALSE(FDtm.QryNomina.Active());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The cases fix the order of the checks: missing dates, then their format, then their sequence,
// then order, source and types. With several faults the earliest wins: "SoloFechas" lacks order,
// source and types and is told of the order, and "InicioInvalidoSinNadaMas" hears only of the
// date. Three blanks count as a badly written date, not a missing one. "InvertidasPorLaHora" has
// the same day twice with an end one second before the start, so the time takes part in the
// comparison.
INSTANTIATE_TEST_SUITE_P(
    Casos, Validacion,
    testing::Values(TCasoValidacion{"AmbasVacias", "", "", true, true, true,
                                    "No Existe Fecha Inicial del Periodo Para Reporte!!", "EdtFechaInicio"},
                    TCasoValidacion{"FinalVacia", "01/05/2024", "", true, true, true,
                                    "No Existe Fecha Final del Periodo Para Reporte!!", "EdtFechaFinal"},
                    TCasoValidacion{"InicioEnBlanco", "   ", "31/05/2024", true, true, true,
                                    "Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!",
                                    "EdtFechaInicio"},
                    TCasoValidacion{"InicioInvalidoSinNadaMas", "32/05/2024", "31/05/2024", false, false, false,
                                    "Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!",
                                    "EdtFechaInicio"},
                    TCasoValidacion{"FinalInvalido", "01/05/2024", "31-05-2024", true, true, true,
                                    "Formato de Fecha Final del Periodo Para Reporte No Es Valido!!", "EdtFechaFinal"},
                    TCasoValidacion{"InvertidasPorLaHora", "31/05/2024 10:00:00", "31/05/2024 09:59:59", true, true,
                                    true, "Fechas del Periodo Para Reporte No Son Consistentes!!", "EdtFechaInicio"},
                    TCasoValidacion{"SoloFechas", "01/05/2024", "31/05/2024", false, false, false,
                                    "No Existe Ordenamiento de Datos Seleccionado!!!", "RdGrpOrden_0"},
                    TCasoValidacion{"SinFuente", "01/05/2024", "31/05/2024", true, false, true,
                                    "No Existe Fuente de Datos Seleccionada!!!", "RdGrpTablas_0"},
                    TCasoValidacion{"SinTipos", "01/05/2024", "31/05/2024", true, true, false,
                                    "No Existe Tipo de Nómina Seleccionada Para Reporte!!!", "ChkBoxnom_norm"}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(Formulario, DatosCargaLaRejillaSinMoverElCursorYParametrosVuelve) {
  std::optional<Qt::CursorShape> lCursorAlAbrir;
  // Watches the query's changes of state, since the wait cursor is gone again by the time the
  // click returns. The optional stays empty if the query opened without any cursor, and the check
  // below then fails.
  const TSuscripcion lAlAbrir = FDtm.QryNomina.SuscribirEstado([&] {
    if (FDtm.QryNomina.Active() && QApplication::overrideCursor())
      lCursorAlAbrir = QApplication::overrideCursor()->shape();
  });
  CargarDatos();
  EXPECT_EQ(lCursorAlAbrir, Qt::WaitCursor) << "busy while the rows load";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(EstadoCargado());
  const int lFilas = FDtm.QryNomina.RecordCount();
  // A floor for the demo data: the stop test waits for 1000 rows done and needs more to remain
  // after them.
  ASSERT_GT(lFilas, 1000);
  auto* lRejilla = Hijo<QTableView>("DBGrid1");
  EXPECT_EQ(lRejilla->model()->rowCount(), lFilas);
  EXPECT_EQ(Hijo<QLabel>("LblRegistros")->text(), "Nro. Registros : " + QString::number(lFilas));
  EXPECT_EQ(lRejilla->model()->headerData(0, Qt::Horizontal).toString(), "Identificación");
  EXPECT_EQ(lRejilla->model()->headerData(4, Qt::Horizontal).toString(), "Clase de Nómina");
  EXPECT_EQ(lRejilla->horizontalHeader()->sectionSize(0), 92);
  // Identifications as plain whole numbers; the last row read while the cursor stays on the first.
  FDtm.QryNomina.First();
  // Reads the last cell through the model. If that moved the query's cursor, the current record's
  // field would no longer match the grid's first row, which is what the last of these checks
  // compares.
  const QString lUltima = lRejilla->model()->index(lFilas - 1, 0).data().toString();
  EXPECT_TRUE(!lUltima.isEmpty() && lUltima.toStdString().find_first_not_of("0123456789") == std::string::npos)
      << lUltima.toStdString();
  EXPECT_EQ(lUltima.toStdString(), FormatFloat("0", FDtm.QryNomina.ValorCelda(lFilas - 1, 0).ComoReal(), FDtm.Formato));
  EXPECT_EQ(FDtm.QryNominacod_empl->AsFloat(), lRejilla->model()->index(0, 0).data().toDouble());

  Clic("BtnDatos");  // again: the same statement, the same rows
  EXPECT_EQ(FDtm.QryNomina.RecordCount(), lFilas);
  Clic("BtnParametros");
  EXPECT_TRUE(EstadoParametros());
  EXPECT_EQ(lRejilla->model()->rowCount(), lFilas) << "the rows stay until the next \"Datos\"";
}

TEST_F(Formulario, GenerarEscribeLaPlanillaDelProgramaYResumeSusErrores) {
  CargarDatos();
  // The answers are used in the order the dialogs appear: first the folder, then the summary box.
  // Vistos keeps what each one showed in that same order, so index 1 further down is the summary.
  TRespondedor lRespuestas({ElegirCarpeta(QString::fromStdString(FSalida.string())), AceptarCaja()});
  Clic("BitBtnAcepta");
  ASSERT_TRUE(lRespuestas.Agotado()) << "the folder dialog, then the summary with the errors";
  std::string lDelPrograma;
  EXPECT_EQ(HojaSinHora(FSalida / "PRUEBAZNmRplns.txt"), HojaDelPrograma(&lDelPrograma));
  // The program lists "Errores: N" and then each error as "  <identification> <name>: <message>".
  const size_t lErrores = lDelPrograma.find("Errores: ");
  ASSERT_NE(lErrores, std::string::npos) << "the demo company's sheet has errors";
  // Cuts from "Errores: " up to the end of its line, so the box must give the same number of
  // errors as the program, not merely mention errors.
  const std::string lCuenta = lDelPrograma.substr(lErrores, lDelPrograma.find('\n', lErrores) - lErrores);
  const QString lResumen = lRespuestas.Vistos()[1];
  EXPECT_TRUE(lResumen.startsWith("CajaResumen: Planilla escrita: ")) << lResumen.toStdString();
  EXPECT_TRUE(lResumen.contains(QString::fromStdString("Archivo: «" + (FSalida / "PRUEBAZNmRplns.txt").string() + "»")))
      << lResumen.toStdString();
  EXPECT_TRUE(lResumen.contains(QString::fromStdString(lCuenta))) << lResumen.toStdString();
  // Each error line starts with a line break and two blanks, so i + 3 is the first character of
  // the identification, which runs to the next blank. With the break at 50 and a blank at 57, the
  // text taken is the four characters from 53 to 56.
  for (size_t i = lDelPrograma.find("\n  ", lErrores); i != std::string::npos; i = lDelPrograma.find("\n  ", i + 1)) {
    const std::string lEmpleado = lDelPrograma.substr(i + 3, lDelPrograma.find(' ', i + 3) - i - 3);
    EXPECT_TRUE(lResumen.contains(QString::fromStdString(lEmpleado))) << "every error with its employee: " << lEmpleado;
  }
  for (const char* lBoton : {"BitBtnAcepta", "BtnDatos", "BtnParametros", "ZSDBQbe1", "cmbEmpresa", "BitBtnCancela"})
    EXPECT_TRUE(Hijo<QWidget>(lBoton)->isEnabled()) << lBoton;
}

// The ordering may read every row again before the folder dialog: the clerk sees the
// wait, and the dialog comes without it.
TEST_F(Formulario, LaEsperaAntesDelDialogoDeLaCarpetaSeVeYTerminaConEl) {
  CargarDatos();
  // Copies the loaded statement without its "order by" line. The form then finds it unordered and
  // has to open the query again, which is the wait this test wants to see.
  std::vector<std::string> lLineas;  // a statement the ordering must be put into again
  for (const std::string& l : FDtm.QryNomina.SQL())
    if (l.find("order by") == std::string::npos) lLineas.push_back(l);
  FDtm.QryNomina.SQL().Assign(lLineas);
  std::optional<Qt::CursorShape> lCursorAlAbrir;
  QString lEstadoAlAbrir;
  // The closing that comes before the reopening also announces a change of state, and is ignored.
  // At the opening a missing cursor is stored as empty, so it can't be confused with the wait
  // cursor.
  const TSuscripcion lAlAbrir = FDtm.QryNomina.SuscribirEstado([&] {
    if (!FDtm.QryNomina.Active()) return;
    lCursorAlAbrir =
        QApplication::overrideCursor() ? std::optional(QApplication::overrideCursor()->shape()) : std::nullopt;
    lEstadoAlAbrir = Hijo<QLabel>("LblMensajeEstado")->text();
  });
  // Starts as true so that the check fails if the dialog never appears and the answer is never
  // run.
  bool lCursorEnElDialogo = true;
  TRespondedor lRespuestas({[&](QWidget& w) {
    lCursorEnElDialogo = QApplication::overrideCursor() != nullptr;
    CancelarDialogo()(w);
  }});
  Clic("BitBtnAcepta");
  EXPECT_EQ(lCursorAlAbrir, Qt::WaitCursor);
  EXPECT_EQ(lEstadoAlAbrir, "Ordenando los movimientos…");
  EXPECT_FALSE(lCursorEnElDialogo);
  EXPECT_EQ(Hijo<QLabel>("LblMensajeEstado")->text(), "");
}

// As the suite's buttons do, Enter presses the focused one.
TEST_F(Formulario, EnterPulsaElBotonEnfocado) {
  // The key goes to the button as a key event, not through click, and the result is awaited with
  // Esperar instead of read at once. Return and the keypad's Enter are different keys in Qt, so
  // one is tried on each button.
  ParametrosValidos();
  Hijo<QPushButton>("BtnDatos")->setFocus();
  QTest::keyClick(Hijo<QPushButton>("BtnDatos"), Qt::Key_Return);
  EXPECT_TRUE(Esperar([&] { return FDtm.QryNomina.Active(); }));
  EXPECT_TRUE(EstadoCargado());
  QTest::keyClick(Hijo<QPushButton>("BtnParametros"), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(Esperar([&] { return EstadoParametros(); }));
}

TEST_F(Formulario, CarpetaCanceladaNoEscribeNadaPeroLaConsultaYaQuedoOrdenada) {
  CargarDatos();
  TRespondedor lRespuestas({CancelarDialogo()});
  Clic("BitBtnAcepta");
  EXPECT_TRUE(lRespuestas.Agotado());
  // Nothing was written, yet the ordering had already been done before the dialog: the last line
  // of the statement is the clause for order 0, the one ParametrosValidos chose, and the query is
  // still open.
  EXPECT_TRUE(fs::is_empty(FSalida));
  const TSqlLines& lSql = FDtm.QryNomina.SQL();
  EXPECT_EQ(lSql[lSql.Count() - 1], ClausulaOrden(0));
  EXPECT_TRUE(FDtm.QryNomina.Active());
}

TEST_F(Formulario, UnaPeticionSinFilasLoDiceConLosMesesQueTieneLaTabla) {
  ParametrosValidos();
  // A month for which the demo database has no rows. The ASSERT below confirms it, as the texts
  // checked afterwards belong to an empty request.
  Hijo<QLineEdit>("EdtFechaInicio")->setText("01/01/2020");
  Hijo<QLineEdit>("EdtFechaFinal")->setText("31/01/2020");
  Clic("BtnDatos");
  ASSERT_EQ(FDtm.QryNomina.RecordCount(), 0);
  TRespondedor lRespuestas({ElegirCarpeta(QString::fromStdString(FSalida.string())), AceptarCaja()});
  Clic("BitBtnAcepta");
  ASSERT_TRUE(lRespuestas.Agotado());
  const QString lCaja = lRespuestas.Vistos().back();
  EXPECT_TRUE(lCaja.startsWith("CajaResumen: Planilla escrita: 0 filas")) << lCaja.toStdString();
  EXPECT_TRUE(lCaja.contains(QString::fromStdString((FSalida / "PRUEBAZNmRplns.txt").string())));
  EXPECT_TRUE(
      lCaja.contains("Ningún movimiento de la empresa 1 en nm_preno (Prenómina) del 01/01/2020 al 31/01/2020 "
                     "con los tipos NEACPXVD: la planilla queda vacía."))
      << lCaja.toStdString();
  // The demo data has movements in the current month, the one the other tests load, so that month
  // must be among those the box offers.
  const std::string lMes = FormatDateTime("yyyy-mm", Now(), FDtm.Formato);
  EXPECT_TRUE(lCaja.contains(
      QString::fromStdString("Meses con movimientos de la empresa 1 en nm_preno (Prenómina): " + lMes + " (")))
      << lCaja.toStdString();
}

TEST_F(Formulario, DetenerProcesoTerminaEnUnBloqueCompletoYNadaMasPuedeEmpezar) {
  // Embedded as the host embeds it: the host's window may not close either.
  QWidget lAnfitrion;
  // The host becomes the form's Qt parent, and a QWidget deletes its children when destroyed,
  // while FForma also owns the form. That is why the test takes the form out of the host again
  // before ending.
  FForma->setParent(&lAnfitrion);
  lAnfitrion.show();
  CargarDatos();
  // Every row's call reaches the toolkit, so the watcher below sees the row it waits
  // for however fast the machine walks the rows between two of the pump's turns.
  Application().OnProcesarMensajes = [] { QCoreApplication::processEvents(); };
  // Once the progress window shows rows done: nothing else may start, then the stop.
  std::vector<std::string> lDuranteLaGeneracion;
  bool lDetenido = false;
  QTimer lVigia;
  // Runs inside the generation, whenever it lets Qt process events, because the click that starts
  // it does not return until the end. It looks for the visible progress window among the top-level
  // ones and does nothing until that window reports 1000 rows, so that some pages are already
  // written when the stop comes.
  QObject::connect(&lVigia, &QTimer::timeout, [&] {
    TFrmInfoP50* lVentana = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FrmInfoP50" && w->isVisible()) lVentana = dynamic_cast<TFrmInfoP50*>(w);
    if (lDetenido || !lVentana) return;
    // What the next frame would show: this many rows done.
    lVentana->AplicarPendientes();
    if (lVentana->GBarraDeAvance()->Posicion() < 1000) return;
    // Enabled controls are collected by name and judged after the generation, where the list must
    // be empty.
    for (const char* lBoton :
         {"BitBtnAcepta", "BtnDatos", "BtnParametros", "BtBtnReporte", "ZSDBQbe1", "cmbEmpresa", "BitBtnCancela"})
      if (Hijo<QWidget>(lBoton)->isEnabled()) lDuranteLaGeneracion.push_back(lBoton);
    Clic("BitBtnAcepta");  // disabled: a second generation does not start
    EXPECT_FALSE(FForma->close());
    EXPECT_FALSE(lAnfitrion.close());
    auto* lAviso = FForma->findChild<QMessageBox*>("CajaNoCierra");
    EXPECT_TRUE(lAviso && lAviso->isVisible() && lAviso->text().contains("«Detener Proceso»"))
        << "the refusal says why, and waits for no answer";
    // The stop is the last thing done, and the flag keeps later ticks of the timer from repeating
    // the checks and the click.
    lVentana->findChild<QToolButton*>("BDetenerProceso")->click();
    lDetenido = true;
  });
  // Started before the click because the click blocks until the generation ends. An interval of 0
  // makes it fire each time events are processed.
  lVigia.start(0);
  TRespondedor lRespuestas({ElegirCarpeta(QString::fromStdString(FSalida.string())), AceptarCaja()});
  Clic("BitBtnAcepta");
  // Without a stop the sheet would be the whole one and the comparisons below would say nothing,
  // so the test ends here. The failure text on the next line is built only when its check fails,
  // so front is not called on an empty list.
  ASSERT_TRUE(lDetenido);
  EXPECT_TRUE(lDuranteLaGeneracion.empty()) << lDuranteLaGeneracion.front();
  const std::string lDetenida = HojaSinHora(FSalida / "PRUEBAZNmRplns.txt");
  const std::string lCompleta = HojaDelPrograma();
  // At least 6624 bytes written and still shorter than the whole sheet: together they show the
  // stop fell in the middle, before the bytes are compared as a prefix.
  ASSERT_GT(lDetenida.size(), 144u * 46) << "stopped after some pages";
  ASSERT_LT(lDetenida.size(), lCompleta.size());
  EXPECT_EQ(lCompleta.compare(0, lDetenida.size(), lDetenida), 0) << "the stopped sheet is the start of the whole one";
  // It ends where a block ends: on the rule under the employee's totals, and the blank
  // lines that complete its page.
  std::string lUltima;
  // Goes back line by line from the end to the last line that is not blank. lFin starts before the
  // final CR LF and marks the end of the current line; lInicio is the CR LF before it. For "____",
  // CR LF, two blanks, CR LF, ten bytes in all, lFin is 8 and lInicio 4, giving the blank line;
  // then lFin is 4, no earlier CR LF exists, and bytes 0 to 3 give "____", where it stops.
  for (size_t lFin = lDetenida.size() - 2; lFin > 0;) {
    const size_t lInicio = lDetenida.rfind("\r\n", lFin - 1);
    lUltima = lDetenida.substr(lInicio == std::string::npos ? 0 : lInicio + 2,
                               lFin - (lInicio == std::string::npos ? 0 : lInicio + 2));
    if (lUltima.find_first_not_of(' ') != std::string::npos || lInicio == std::string::npos) break;
    lFin = lInicio;
  }
  EXPECT_EQ(lUltima, std::string(lUltima.size(), '_'));
  ASSERT_TRUE(lRespuestas.Agotado()) << "the folder, then the box that says how it ended";
  const QString lCaja = lRespuestas.Vistos().back();
  EXPECT_TRUE(lCaja.startsWith("CajaResumen: Proceso detenido por el usuario: ")) << lCaja.toStdString();
  EXPECT_TRUE(lCaja.contains(QString::fromStdString((FSalida / "PRUEBAZNmRplns.txt").string())));
  EXPECT_TRUE(Hijo<QLabel>("LblMensajeEstado")->text().startsWith("Proceso detenido por el usuario"));
  for (const char* lBoton : {"BitBtnAcepta", "BtnDatos", "BtnParametros", "ZSDBQbe1", "cmbEmpresa", "BitBtnCancela"})
    EXPECT_TRUE(Hijo<QWidget>(lBoton)->isEnabled()) << lBoton;
  // Detached before lAnfitrion is destroyed, so the form is deleted once, by FForma. With no
  // generation running, closing is accepted again.
  FForma->setParent(nullptr);
  EXPECT_TRUE(FForma->close());
}

TEST_F(Formulario, LaConsultaPorEjemploFiltraLaRejillaYLimpiarLaDevuelve) {
  CargarDatos();
  const int lTodas = FDtm.QryNomina.RecordCount();
  const QString lEmpleado = Hijo<QTableView>("DBGrid1")->model()->index(0, 0).data().toString();
  // The answer fills in one field and accepts. The cast to a reference throws if another dialog
  // turns up, so a wrong window is not filled in by mistake.
  TRespondedor lRespuestas({[&](QWidget& w) {
    auto& lDialogo = dynamic_cast<TDlgZSDBQbe&>(w);
    lDialogo.Valor("cod_empl")->setText(lEmpleado);
    lDialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }});
  Clic("ZSDBQbe1");
  const int lFiltradas = FDtm.QryNomina.RecordCount();
  // Strictly between zero and all the rows: an ignored filter and one that matches nothing would
  // both fail here.
  EXPECT_GT(lFiltradas, 0);
  EXPECT_LT(lFiltradas, lTodas);
  EXPECT_EQ(Hijo<QTableView>("DBGrid1")->model()->rowCount(), lFiltradas);
  EXPECT_EQ(Hijo<QLabel>("LblRegistros")->text(), "Nro. Registros : " + QString::number(lFiltradas));

  // Clearing goes through the same dialog, opened a second time, and has to bring back exactly the
  // number of rows there was before the filter.
  TRespondedor lLimpiar({[](QWidget& w) { w.findChild<QPushButton*>("BtnLimpiar")->click(); }});
  Clic("ZSDBQbe1");
  EXPECT_EQ(FDtm.QryNomina.RecordCount(), lTodas);
}

// The grid's export holds the rows the grid shows: after a "Consultar", only those.
TEST_F(Formulario, ExportarLaRejillaTrasConsultarLlevaSoloSusFilas) {
  CargarDatos();
  const QString lEmpleado = Hijo<QTableView>("DBGrid1")->model()->index(0, 0).data().toString();
  TRespondedor lConsulta({[&](QWidget& w) {
    auto& lDialogo = dynamic_cast<TDlgZSDBQbe&>(w);
    lDialogo.Valor("cod_empl")->setText(lEmpleado);
    lDialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }});
  Clic("ZSDBQbe1");
  const int lFiltradas = FDtm.QryNomina.RecordCount();
  const std::string lRuta = (FSalida / "rejilla.csv").string();
  TRespondedor lArchivo({[&](QWidget& w) {
    auto& lDialogo = dynamic_cast<QFileDialog&>(w);
    lDialogo.selectFile(QString::fromStdString(lRuta));
    // accept is protected in QFileDialog but public in QDialog, hence the cast; being virtual, the
    // call still runs the file dialog's own version.
    static_cast<QDialog&>(lDialogo).accept();
  }});
  FForma->AccExportarRejilla->trigger();
  ASSERT_TRUE(lArchivo.Agotado());
  std::ifstream f(lRuta, std::ios::binary);
  std::vector<std::string> lFilas;
  for (std::string l; std::getline(f, l);) lFilas.push_back(l);
  ASSERT_EQ(int(lFilas.size()), lFiltradas + 1) << "the title row and the rows the grid shows";
  // Finding the text at position 0 means the line begins with it. The three bytes in front are the
  // UTF-8 byte order mark, expected once, before the first title.
  EXPECT_EQ(lFilas[0].rfind("\xEF\xBB\xBFIdentificación;Nro. Contrato;Apellidos;Nombres;", 0), 0u) << lFilas[0];
  // Each data row must begin with the filtered identification and its separator; the semicolon
  // keeps a longer number with the same first digits from passing.
  for (size_t i = 1; i < lFilas.size(); ++i) EXPECT_EQ(lFilas[i].rfind(lEmpleado.toStdString() + ";", 0), 0u);
}

// The box that ends a generation opens the recap of the sheet just written.
TEST_F(Formulario, LaCajaDelFinalMuestraElResumenDeLaPlanilla) {
  CargarDatos();
  // Filled in while the recap is open, since its tree belongs to a dialog that has closed by the
  // time the checks run.
  QString lEmpresa, lBloques;
  TRespondedor lRespuestas(
      {ElegirCarpeta(QString::fromStdString(FSalida.string())),
       // Clicked after the answer returns: the recap's own loop then meets the next answer.
       [](QWidget& w) { QTimer::singleShot(0, w.findChild<QPushButton*>("BtnVerResumen"), &QPushButton::click); },
       [&](QWidget& w) {
         // The first top-level item stands for the company: column 0 holds its name and column 3
         // its number of blocks, which must agree with the count in the box.
         auto* lArbol = w.findChild<QTreeWidget*>("ArbolResumen");
         lEmpresa = lArbol->topLevelItem(0)->text(0);
         lBloques = lArbol->topLevelItem(0)->text(3);
         static_cast<QDialog&>(w).reject();
       },
       AceptarCaja()});
  Clic("BitBtnAcepta");
  ASSERT_TRUE(lRespuestas.Agotado()) << "the folder, the box, the recap, the box again";
  EXPECT_EQ(lEmpresa, EmpresaInforme(FForma->CdsGnEmpre).Nombre.c_str());
  EXPECT_TRUE(lRespuestas.Vistos()[1].contains(QString(", %1 bloques").arg(lBloques)))
      << lRespuestas.Vistos()[1].toStdString();
}

TEST_F(Formulario, ReporteMuestraLaPlanillaEscritaYSinPlanillaElErrorDeArchivo) {
  const QString lCarpeta = QString::fromStdString(FSalida.string());
  TRespondedor lSinHoja({ElegirCarpeta(lCarpeta), AceptarCaja()});
  Clic("BtBtnReporte");
  // An ASSERT, because the next line reads the second element, which would not exist if the error
  // box had not appeared.
  ASSERT_EQ(lSinHoja.Vistos().size(), 2u);
  EXPECT_TRUE(lSinHoja.Vistos()[1].startsWith("CajaError: ")) << lSinHoja.Vistos()[1].toStdString();

  CargarDatos();
  TRespondedor lGenerar({ElegirCarpeta(lCarpeta), AceptarCaja()});
  Clic("BitBtnAcepta");
  // Taken from the dialog before the answer changes its folder, so it is the folder the form
  // proposed and not the one chosen here.
  QString lInicial;
  TRespondedor lReporte({[&](QWidget& w) {
                           lInicial = qobject_cast<QFileDialog*>(&w)->directory().absolutePath();
                           ElegirCarpeta(lCarpeta)(w);
                         },
                         CancelarDialogo()});
  Clic("BtBtnReporte");
  EXPECT_EQ(lInicial, lCarpeta) << "the folder dialog starts in the folder last chosen";
  ASSERT_TRUE(lReporte.Agotado()) << "the folder, then the preview";
  EXPECT_FALSE(lReporte.Vistos()[1].startsWith("CajaError")) << lReporte.Vistos()[1].toStdString();
  EXPECT_FALSE(FDtm.CdsInforme.Active()) << "closed once the preview is closed";
}

// One remembered folder that must not be used as the starting point.
struct TCasoCarpeta {
  const char* Nombre;
  // Either a path or one of the marks ARCHIVO and ENLACE, which the test swaps for a file and a
  // link inside its own folder. Those paths can't be written in the case list because the folder
  // is created later, by the fixture.
  std::string Recordada;  // the folder remembered from an earlier run
};

class CarpetaInicial : public Formulario, public testing::WithParamInterface<TCasoCarpeta> {};

// Qt's file dialogs block for good reading /proc/kmsg once their shared history names a
// folder of /proc: the module's dialogs start elsewhere and leave the history clean.
TEST_P(CarpetaInicial, ElDialogoNoEmpiezaEnProcSysDevNiEnLoQueNoEsCarpeta) {
  const fs::path lArchivo = FSalida / "archivo.txt";
  std::ofstream(lArchivo) << "x";
  const fs::path lEnlace = FSalida / "enlace";
  // A link with a harmless-looking path that leads into /proc: comparing the written path alone
  // would let it through, so this case requires the link to be resolved.
  fs::create_directory_symlink("/proc/self", lEnlace);
  std::string lRecordada = GetParam().Recordada;
  if (lRecordada == "ARCHIVO") lRecordada = lArchivo.string();
  if (lRecordada == "ENLACE") lRecordada = lEnlace.string();
  QSettings("ZNmRplns", "ZNmRplns").setValue("DirectorioCliente", QString::fromStdString(lRecordada));
  {
    // The block ends the life of lQt, whose destructor saves the values, before the form opens its
    // dialog. The history gets one folder of /proc and the home folder, so the checks can tell
    // removing the bad entry from wiping the whole list.
    QSettings lQt(QSettings::UserScope, "QtProject");
    lQt.setValue("FileDialog/history", QStringList{"file:///proc", "file://" + QDir::homePath()});
    lQt.setValue("FileDialog/lastVisited", "file:///proc/self");
  }
  QString lInicial;
  QStringList lHistoria;
  TRespondedor lRespuestas({[&](QWidget& w) {
                              auto& lDialogo = dynamic_cast<QFileDialog&>(w);
                              // Start folder and history are noted before the answer moves to
                              // /proc, since choosing that folder changes the dialog.
                              lInicial = lDialogo.directory().absolutePath();
                              lHistoria = lDialogo.history();
                              ElegirCarpeta("/proc")(w);  // the user goes there and picks it: no sheet there
                            },
                            AceptarCaja()});
  Clic("BtBtnReporte");
  ASSERT_TRUE(lRespuestas.Agotado());
  // Each of the cases falls back to the home folder.
  EXPECT_EQ(lInicial, QDir::homePath());
  EXPECT_FALSE(lHistoria.join(",").contains("/proc")) << lHistoria.join(",").toStdString();
  // Opened anew after the dialog has closed, to look at what was stored and not only at what the
  // dialog showed: picking /proc must not have put it back in Qt's shared history.
  QSettings lQt(QSettings::UserScope, "QtProject");
  const QString lGuardado =
      lQt.value("FileDialog/history").toStringList().join(",") + lQt.value("FileDialog/lastVisited").toString();
  EXPECT_FALSE(lGuardado.contains("/proc")) << lGuardado.toStdString();
  EXPECT_TRUE(lGuardado.contains(QDir::homePath())) << "the other folders stay";
  EXPECT_EQ(QSettings("ZNmRplns", "ZNmRplns").value("DirectorioCliente").toString().toStdString(), lRecordada)
      << "/proc is not remembered";
}

INSTANTIATE_TEST_SUITE_P(Casos, CarpetaInicial,
                         testing::Values(TCasoCarpeta{"Proc", "/proc"}, TCasoCarpeta{"DentroDeSys", "/sys/kernel"},
                                         TCasoCarpeta{"Dev", "/dev"}, TCasoCarpeta{"Inexistente", "/no/existe"},
                                         TCasoCarpeta{"UnArchivo", "ARCHIVO"}, TCasoCarpeta{"EnlaceAProc", "ENLACE"}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(Formulario, ElSelectorDeFechaAbreEnLaFechaEscritaYSoloEscribeUnaElegida) {
  // A typed date in another month than today's, so the calendar opening on it can't be a
  // coincidence with its default.
  Hijo<QLineEdit>("EdtFechaInicio")->setText("05/05/2024");
  QDate lAbierto;
  TRespondedor lCancelar({[&](QWidget& w) {
    lAbierto = w.findChild<QCalendarWidget*>("Calendario")->selectedDate();
    CancelarDialogo()(w);
  }});
  Clic("ZsFchaInicio");
  EXPECT_TRUE(lCancelar.Agotado());
  EXPECT_EQ(lAbierto, QDate(2024, 5, 5));
  EXPECT_EQ(Texto("EdtFechaInicio"), "05/05/2024") << "\"Unknown\" leaves the typed date";
  // The leap day of 2024 is a real date, unlike the 31/02/2024 typed just before the calendar
  // opens, so the text found afterwards can only come from the choice.
  TRespondedor lElegir({[](QWidget& w) {
    w.findChild<QCalendarWidget*>("Calendario")->setSelectedDate(QDate(2024, 2, 29));
    w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }});
  Hijo<QLineEdit>("EdtFechaFinal")->setText("31/02/2024");  // no date: the calendar opens on today
  Clic("ZsFechaFinal");
  EXPECT_EQ(Texto("EdtFechaFinal"), "29/02/2024");
  // The choice has to reach the form's model as well as the edit box.
  EXPECT_EQ(FForma->Modelo().EdtFechaFinal, "29/02/2024");
}

TEST_F(Formulario, AyudaCancelarYLosCambiosDeTamanoDelAnfitrion) {
  QString lTitulo;
  TRespondedor lAyuda({[&](QWidget& w) {
    lTitulo = w.windowTitle();
    AceptarCaja()(w);
  }});
  Clic("BitBtnAyuda");
  EXPECT_EQ(lTitulo, "Reporte Planilla de Nómina");
  bool lCerrar = false;
  // The cancel button does not close the form itself here: the test expects a signal that leaves
  // the closing to the host.
  QObject::connect(FForma.get(), &TFrmFormaProcesos::CerrarSolicitado, [&] { lCerrar = true; });
  Clic("BitBtnCancela");
  EXPECT_TRUE(lCerrar);
  FForma->CambiarTamano(800, 600);
  EXPECT_EQ(FForma->size(), QSize(800, 600));
  // Changing the height alone keeps the width of 800 set just before.
  FForma->CambiarAltura(550);
  EXPECT_EQ(FForma->size(), QSize(800, 550));
}

// Derives from ConGlobales directly, because the constructor of Formulario would already build a
// form on a working database.
class FormularioSinBase : public ConGlobales {};

// The host decides how to tell a failed load: the form raises and shows nothing.
TEST_F(FormularioSinBase, UnErrorDeLaCreacionSeLanzaSinMostrarNada) {
  gStProtocolo = "sqlite";
  gStAliasCnx = "/no/existe/demo.db";
  TSDCOMConnection lConexion;
  lConexion.ServerName = "ZNmRplns.ZNmRplnsDmr";
  TDtmNmRplns lDtm(lConexion);
  // No box is expected. The answer is there so that one appearing by mistake gets closed and
  // recorded instead of holding up the test.
  TRespondedor lRespuestas({AceptarCaja()});
  std::string lMensaje;
  try {
    // The exception leaves the constructor, so lForma never exists, while the data module outlives
    // the attempt and can be inspected afterwards.
    TFrmNmRPlns lForma(lDtm, lConexion);
  } catch (const std::exception& e) {
    lMensaje = e.what();
  }
  // The message has to name the database path, so that the host can show which one failed.
  EXPECT_NE(lMensaje.find("/no/existe/demo.db"), std::string::npos) << lMensaje;
  EXPECT_TRUE(lRespuestas.Vistos().empty()) << lRespuestas.Vistos()[0].toStdString();
  EXPECT_FALSE(lDtm.CrearVistaProgreso) << "no window of a form that was never made";
}

}  // namespace
}  // namespace znm::ventanas
