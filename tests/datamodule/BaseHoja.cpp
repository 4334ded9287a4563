/*
 * Creates the payroll tables with a small fixed set of company data, lets a test add employees,
 * contracts and movements, then runs the data module over them and reads the written sheet back as
 * lines. A test adds its rows first, then calls AbrirNomina and Generar, because the query is
 * opened over what is already stored. The constructor's globals supply the dates and company
 * number that AbrirNomina binds. The free functions record progress, reduce a sheet to a short
 * string of line kinds, and cut or pad columns for comparisons.
 */
#include "BaseHoja.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "datamodule/SentenciaNomina.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Cp1252.h"
#include "runtime/Text.h"

namespace znm {

// Index 0, 1 or 2 picks the clause, so tests sort with the very text ClausulaOrden yields. Only
// the pointers are kept, so that text has to live as long as the program.
const char* const KOrdenIdentificacion = ClausulaOrden(0);
const char* const KOrdenClase = ClausulaOrden(1);
const char* const KOrdenAlfabetico = ClausulaOrden(2);

namespace {

// @BLOB@ is a marker that EsquemaPara fills in. In SQLite, "collate rtrim" ignores trailing blanks
// when comparing, as PostgreSQL does for char(n). The nm_perio rows are chosen against May 2024:
// number 1 covers the whole month, number 2 splits it at the 15th, and number 3 lies in July,
// outside it.
const char* const KEsquema = R"sql(
create table nm_preno (cod_empr smallint, cod_empl double precision, nro_cont char(12) collate rtrim,
  cod_conc smallint, val_acum double precision, can_acum double precision, fec_acum timestamp,
  cod_tnom smallint, tip_nomi char(1), cod_ccos smallint, cod_cenp smallint, rmt_nive integer,
  cod_arbo smallint, cod_niv1 integer, cod_niv2 integer, cod_niv3 integer, cod_niv4 integer,
  cod_niv5 integer, cod_niv6 integer, cod_niv7 integer, act_esta char(1), act_usua char(8),
  act_hora timestamp);
create table bi_emple (cod_empr smallint, cod_empl double precision, nom_empl char(25) collate rtrim,
  ape_empl char(25) collate rtrim);
create table nm_contr (cod_empr smallint, cod_empl double precision, nro_cont char(12) collate rtrim,
  ind_acti char(1), cod_tnom smallint, cod_ccos smallint, cod_cenp smallint, cod_gpro smallint,
  sue_basi double precision, con_fij1 double precision, con_fij2 double precision,
  con_fij3 double precision, cod_carg varchar(6), rmt_nive integer, cod_arbo smallint,
  cod_niv1 integer, cod_niv2 integer, cod_niv3 integer, cod_niv4 integer, cod_niv5 integer,
  cod_niv6 integer, cod_niv7 integer, act_esta char(1), act_usua char(8), act_hora timestamp);
create table gn_empre (cod_empr smallint, nom_empr char(80), emp_defa char(1), dir_empr char(60),
  tel_empr char(30), nit_empr double precision, nom_base varchar(50), ini_empr char(10), bmp_repo @BLOB@,
  act_usua char(8), act_hora timestamp, act_esta char(1), rif_empr varchar(20), num_segu varchar(20),
  num_ince varchar(13), pai_empr smallint, tip_enti char(1), cod_mone smallint, gru_empr char(1),
  ind_esta char(1), man_vist char(1), cod_emse smallint, chk_codi char(1), cod_difl smallint,
  cas_cont integer, nro_cuen varchar(20), tip_cuen char(1), nom_entb varchar(90), ser_corr varchar(150),
  pue_rtoc integer, usa_gmai varchar(1), usa_essl varchar(1), usa_exch varchar(1), usa_etls varchar(1),
  uni_dade varchar(30), uni_dads varchar(30), cen_tavo varchar(30), ter_mina varchar(30),
  for_ctvo varchar(30), adj_guid varchar(36));
create table nm_conce (cod_empr smallint, cod_conc smallint, nom_conc varchar(40), tip_conc char(1));
create table bi_cargo (cod_empr smallint, cod_carg varchar(6), nom_carg varchar(60));
create table gn_ccost (cod_empr smallint, cod_ccos smallint, nom_ccos varchar(60));
create table gn_anive (cod_empr smallint, cod_arbo smallint, ide_arbo char(2), num_nive smallint,
  cod_nive integer, rmt_aniv integer, rmt_ante integer);
create table gn_nivel (cod_empr smallint, cod_arbo smallint, ide_arbo char(2), num_nive smallint,
  cod_nive integer, nom_nive varchar(60));
create table nm_gprot (cod_empr smallint, cod_gpro smallint, cod_pare smallint);
create table nm_perio (cod_empr smallint, cod_pare smallint, fec_desd timestamp, fec_hast timestamp);
create table nm_parco (cod_empr smallint);
create table nm_entid (cod_empr smallint, cod_enti smallint, nom_enti varchar(40), tip_enti varchar(3),
  cod_sucu smallint);
create table nm_cuent (cod_empr smallint, cod_empl double precision, nro_cont char(12), cod_enti smallint,
  nro_cuen varchar(20), tip_enti varchar(3));

insert into gn_empre (cod_empr, nom_empr) values (1, 'COMERCIALIZADORA ANDINA DE TEXTILES DEL NORTE S.A.S.');
insert into gn_empre (cod_empr, nom_empr) values (2, 'OTRA EMPRESA');
insert into gn_anive values (1, 1, 'BI', 2, 10, 0, 0), (1, 1, 'BI', 2, 20, 0, 0);
insert into gn_nivel values (1, 1, 'BI', 2, 10, 'REGIONAL ANTIOQUIA'), (1, 1, 'BI', 2, 20, 'REGIONAL BOGOTÁ');
insert into gn_ccost values (1, 100, 'ADMINISTRACIÓN'), (1, 200, 'PRODUCCIÓN');
insert into bi_cargo values (1, 'C01', 'ANALISTA DE NÓMINA'), (1, 'C02', 'OPERARIO');
insert into nm_gprot values (1, 1, 1), (1, 2, 2), (1, 3, 3);
insert into nm_perio values (1, 1, '2024-05-01 00:00:00', '2024-05-31 00:00:00'),
  (1, 2, '2024-05-01 00:00:00', '2024-05-15 00:00:00'), (1, 2, '2024-05-16 00:00:00', '2024-05-31 00:00:00'),
  (1, 3, '2024-07-01 00:00:00', '2024-07-31 00:00:00');
insert into nm_conce values (1, 1, 'SUELDO BASICO', 'I'), (1, 2, 'AUXILIO DE TRANSPORTE', 'I'),
  (1, 3, 'HORAS EXTRAS DIURNAS', 'I'), (1, 50, 'SALUD', 'D'), (1, 51, 'PENSIÓN', 'D');
)sql";

}  // namespace

// The engines differ by nature in two words of the schema.
std::string EsquemaPara(const TBasePrueba& pDb) {
  std::string lEsquema = KEsquema;
  auto Reemplazar = [&](const std::string& pDe, const std::string& pA) {
    // The search resumes after the inserted text, so a replacement that contained the marker would
    // not be replaced again without end.
    for (size_t i = lEsquema.find(pDe); i != std::string::npos; i = lEsquema.find(pDe, i + pA.size()))
      lEsquema.replace(i, pDe.size(), pA);
  };
  Reemplazar("@BLOB@", pDb.EsSqlite() ? "blob" : "bytea");
  // The leading blank belongs to the pattern: "char(12) collate rtrim," becomes "char(12),".
  if (!pDb.EsSqlite()) Reemplazar(" collate rtrim", "");
  return lEsquema;
}

TBaseHoja::TBaseHoja(const std::string& pMotor) : FBase(pMotor, ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr")) {
  // GoogleTest gives a null current_test_info outside a running test, so the object has to be
  // built within one.
  std::string lNombre = testing::UnitTest::GetInstance()->current_test_info()->name();
  // Names of parameterized tests contain '/', which the path would take as a subfolder.
  for (char& c : lNombre)
    if (c == '/') c = '_';
  // The process number keeps test processes running at the same time apart. Two objects alive in
  // one test would share the folder, and the second constructor would empty it under the first, so
  // a test holds one at a time.
  FCarpeta = std::filesystem::temp_directory_path() / ("znm-hoja-" + std::to_string(::getpid()) + "-" + lNombre);
  std::filesystem::remove_all(FCarpeta);
  std::filesystem::create_directories(FCarpeta);
  Exec(EsquemaPara(FBase.Db()));
  // Concepts 101..140: plenty of earnings, 201..240 of deductions, for the column rules.
  for (int i = 1; i <= 40; ++i) {
    Exec("insert into nm_conce values (1, " + std::to_string(100 + i) + ", 'DEVENGO " + std::to_string(i) + "', 'I')");
    Exec("insert into nm_conce values (1, " + std::to_string(200 + i) + ", 'DEDUCCION " + std::to_string(i) +
         "', 'D')");
  }
  // These globals are the session the module runs in; Archivo expects a file name that starts with
  // this user code.
  gStCodiUsua = "ADMIN";
  // Tag carries the company number: AbrirNomina binds it to P_COD_EMPR, and the rows the helpers
  // insert belong to company 1.
  Application().Tag = 1;
  gDtFechaInicio = EncodeDate(2024, 5, 1);
  gDtFechaFinal = EncodeDate(2024, 5, 31);
}

TBaseHoja::~TBaseHoja() {
  // The module goes before its folder is deleted, and before FBase, whose server it was built on.
  FModulo.reset();
  std::filesystem::remove_all(FCarpeta);
}

void TBaseHoja::Exec(const std::string& pSql) { FBase.Db().Exec(pSql); }

namespace {
std::string Q(const std::string& s) { return "'" + s + "'"; }
// Seventeen significant digits bring any finite double back unchanged from its text; the stream's
// default of six would turn 1234567.5 into 1.23457e+06.
std::string N(double v) {
  std::ostringstream o;
  o.precision(17);
  o << v;
  return o.str();
}
// Any negative code stands for SQL null, which is how TMov's -1 leaves a movement without cost
// centre or level.
std::string Codigo(int v) { return v < 0 ? "null" : std::to_string(v); }
}  // namespace

void TBaseHoja::Empleado(double pCodigo, const std::string& pApellidos, const std::string& pNombres) {
  // The table has the given names before the surnames, the reverse of the parameters, so the two
  // are swapped here. The insert names no columns and depends on that order.
  Exec("insert into bi_emple values (1, " + N(pCodigo) + ", " + Q(pNombres) + ", " + Q(pApellidos) + ")");
}

void TBaseHoja::Contrato(double pEmpleado, const std::string& pContrato, int pGrupo, const std::string& pCargo,
                         double pSueldo) {
  // The columns left out, such as ind_acti and the fixed concepts con_fij1 to con_fij3, stay null.
  Exec("insert into nm_contr (cod_empr, cod_empl, nro_cont, cod_gpro, cod_carg, sue_basi) values (1, " + N(pEmpleado) +
       ", " + Q(pContrato) + ", " + std::to_string(pGrupo) + ", " + Q(pCargo) + ", " + N(pSueldo) + ")");
}

void TBaseHoja::Movimientos(const std::vector<TMov>& pMovs, const std::string& pTabla) {
  // One transaction holds the whole list, which spares a commit for each row when a test inserts
  // many.
  Exec("begin");
  for (const TMov& m : pMovs)
    Exec("insert into " + pTabla +
         " (cod_empr, cod_empl, nro_cont, cod_conc, val_acum, can_acum, fec_acum, cod_tnom, tip_nomi, "
         "cod_ccos, cod_niv2) values (1, " +
         N(m.Empleado) + ", " + Q(m.Contrato) + ", " + std::to_string(m.Concepto) + ", " + N(m.Valor) + ", " +
         N(m.Cantidad) + ", " + Q(m.Fecha) + ", " + std::to_string(m.Clase) + ", " + Q(m.Tipo) + ", " +
         Codigo(m.Centro) + ", " + Codigo(m.Nivel2) + ")");
  Exec("commit");
}

// Built on first use and then kept, so subscriptions and settings a test makes on it still hold in
// later calls.
TDtmNmRplns& TBaseHoja::Modulo() {
  if (!FModulo) {
    FModulo = std::make_unique<TDtmNmRplns>(FBase.Servidor());
    FModulo->Formato = TFormatSettings::Colombia();
    // The fixed format and clock (3 June 2024, 14:05:09) keep the sheet's text the same on any
    // machine and day.
    FModulo->Reloj = [] { return EncodeDateTime(2024, 6, 3, 14, 5, 9, 0); };
  }
  return *FModulo;
}

void TBaseHoja::AbrirNomina(const std::string& pOrden) {
  TDtmNmRplns& d = Modulo();
  d.ReabrirConsultasEmpresa();
  SClientDataSet& q = d.QryNomina;
  q.Close();
  std::vector<std::string> lLineas = SentenciaNomina("nm_preno", "'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'");
  // The order clause has to be the last line, since "order by" closes the select.
  lLineas.emplace_back(pOrden);
  q.SQL().Assign(std::move(lLineas));
  // The range comes from the globals at the time of the call, so a test can change them before
  // AbrirNomina to read another period.
  q.ParamByName("P_FEC_INI").SetAsDateTime(gDtFechaInicio);
  q.ParamByName("P_FEC_FIN").SetAsDateTime(gDtFechaFinal);
  q.ParamByName("P_COD_EMPR").SetAsInteger(Application().Tag);
  q.Open();
}

std::string TBaseHoja::Archivo() const { return (FCarpeta / "ADMINZNmRplns.txt").string(); }

// Binary mode keeps each CR LF as written, which Generar checks. A file that can't be opened gives
// an empty string.
std::string TBaseHoja::Bytes() const {
  std::ifstream lArchivo(Archivo(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
}

std::vector<std::string> TBaseHoja::Generar() {
  FResumen = Modulo().GenerarPlanilla(Carpeta());
  const std::string lBytes = Bytes();
  std::vector<std::string> lLineas;
  size_t lInicio = 0;
  while (lInicio < lBytes.size()) {
    const size_t lFin = lBytes.find("\r\n", lInicio);
    // The failure doesn't stop the test, and the lines found so far are returned: "ab\r\ncd" gives
    // just "ab", and "cd" is dropped.
    if (lFin == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at the end of the file";
      break;
    }
    // Each line is converted to UTF-8 so that tests can compare it with their own literals; Col
    // and Izq then count characters, not bytes.
    lLineas.push_back(Cp1252ToUtf8(std::string_view(lBytes).substr(lInicio, lFin - lInicio)));
    lInicio = lFin + 2;
  }
  return lLineas;
}

namespace {

// Announces itself in the record while it exists, so the pump in Observar can tell whether there
// is a window to press. It holds a reference, so the record must outlive it. Copying is barred
// because the destructor of a copy would clear Frm while the first view was still alive.
class TVistaRegistro : public TVistaProgreso {
 public:
  TVistaRegistro(TRegistroProgreso& r, TLogicaProgreso& f) : R(r) { R.Frm = &f; }
  ~TVistaRegistro() override { R.Frm = nullptr; }
  TVistaRegistro(const TVistaRegistro&) = delete;
  TVistaRegistro& operator=(const TVistaRegistro&) = delete;
  void Mostrar(TLogicaProgreso&) override { ++R.Mostrado; }
  void Ocultar(TLogicaProgreso&) override { ++R.Ocultado; }
  void Repintar(TLogicaProgreso& f, TEtiquetaProgreso e) override {
    // Clearing a label also repaints it; empty texts are skipped so the lists hold only real
    // messages.
    if (e == TEtiquetaProgreso::LUltimoError && !f.TextoUltimoError().empty())
      R.LineasDeError.push_back(f.TextoUltimoError());
    if (e == TEtiquetaProgreso::LMensajeDelProceso && !f.TextoMensajeDelProceso().empty())
      R.Mensajes.push_back(f.TextoMensajeDelProceso());
    R.Errores = f.NumeroDeErroresProducidos();
  }

 private:
  TRegistroProgreso& R;
};

}  // namespace

// The 13 earnings add up to 130 and the 25 deductions to 25. Date, class and type come from TMov's
// defaults, which fall within the May range and the types AbrirNomina asks for.
void ContratoQueDesbordaLasColumnas(TBaseHoja& b) {
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 0);
  std::vector<TMov> m;
  for (int i = 1; i <= 13; ++i) m.push_back({7, "C-1", 100 + i, 10});
  for (int i = 1; i <= 25; ++i) m.push_back({7, "C-1", 200 + i, 1});
  b.Movimientos(m);
}

// Both lambdas keep a reference to the record, and the second is stored in the application itself,
// so the record must last while either can still be called.
void Observar(TDtmNmRplns& d, TRegistroProgreso& r) {
  d.CrearVistaProgreso = [&r](TLogicaProgreso& f) { return std::make_unique<TVistaRegistro>(r, f); };
  Application().OnProcesarMensajes = [&r] {
    // Frm is tested first because the pump may run with no window. A DetenerEnFila of 0 never
    // stops anything.
    if (r.Frm && r.DetenerEnFila > 0 && r.Frm->ItemActual() == r.DetenerEnFila) r.Frm->BDetenerProcesoClick();
  };
}

std::string Forma(const std::vector<std::string>& pLineas) {
  std::string lForma;
  size_t lRelleno = 0;
  auto CerrarRelleno = [&] {
    if (lRelleno) lForma += "F" + std::to_string(lRelleno) + " ";
    lRelleno = 0;
  };
  for (const std::string& l : pLineas) {
    // Filler and spacer are both blank lines and differ only in width: 141 blanks are filler, 144
    // a spacer.
    if (l == std::string(141, ' ')) {
      ++lRelleno;
      continue;
    }
    CerrarRelleno();
    // The title, regional and dependency lines also begin with '@', so they are tested before the
    // general '@' case that marks an employee.
    if (l.rfind("@P L A N I L L A", 0) == 0)
      lForma += "T";
    else if (l.rfind("@Regional", 0) == 0)
      lForma += "R";
    else if (l.rfind("@Dependencia", 0) == 0)
      lForma += "D";
    else if (l == std::string(144, ' '))
      lForma += "S";
    else if (l.rfind('@', 0) == 0)
      lForma += "E";
    else if (l.rfind("Total Devengado: ", 0) == 0)
      lForma += "t";
    else if (l == std::string(141, '_'))
      lForma += "_ ";
    else
      lForma += "C";
  }
  // A run of filler that ends the sheet has no later line to close it. Five such lines at the end
  // give "F5", once the trailing blank is taken off.
  CerrarRelleno();
  if (!lForma.empty() && lForma.back() == ' ') lForma.pop_back();
  return lForma;
}

std::string Blancos(size_t n) { return std::string(n, ' '); }

// Widths count characters: "RÍOS" takes five bytes but four places, so a width of 6 adds two
// blanks and a width of 3 gives "RÍO".
std::string Izq(const std::string& pTexto, size_t pAncho) {
  const size_t lLargo = Utf8Length(pTexto);
  if (lLargo >= pAncho) return std::string(Utf8Copy(pTexto, 0, pAncho));
  return pTexto + Blancos(pAncho - lLargo);
}

// Too long a text loses its end here as well, not its beginning: "12345" in 3 gives "123", while
// "7" in 3 gets two blanks before it.
std::string Der(const std::string& pTexto, size_t pAncho) {
  const size_t lLargo = Utf8Length(pTexto);
  if (lLargo >= pAncho) return std::string(Utf8Copy(pTexto, 0, pAncho));
  return Blancos(pAncho - lLargo) + pTexto;
}

}  // namespace znm

namespace znm {
std::string Col(const std::string& pLinea, size_t pDesde, size_t pAncho) {
  // Columns start at 1 and Utf8Copy at 0: Col("ABCDE", 2, 3) gives "BCD". A pDesde of 0 would wrap
  // round to a huge position.
  return std::string(Utf8Copy(pLinea, pDesde - 1, pAncho));
}
}  // namespace znm
