// The demo database on both engines: the module's statements, verbatim, prepare and
// run against it without ambiguous names, and its data reaches every path of the sheet.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Programa.h"
#include "app/ComandoDb.h"
#include "app/OpcionesConexion.h"
#include "datamodule/DNmRplns.h"
#include "dataset/ParametrosPostgres.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "request/ModeloSolicitud.h"
#include "runtime/Format.h"
#include "support/BasePrueba.h"
#include "support/CarpetaTemporal.h"
#include "support/Globales.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// Builds one demo database per engine on first use and reads it by two routes: plain SQL through
// TBase, which hides SQLite and libpq behind one call, and the application's own data module and
// form through TModuloDemo. The parameterized cases turn their engine into a TMotorDemo, ask Demo
// for the shared database and check row counts, whole sheets or stored bytes. The databases stay
// in Demos until TEntornoDemo releases them after the last test, so a case must leave them as it
// found them. The cases that replace a database build one of their own.
constexpr int Anio = 2025;
// The newest month under test. The other two payroll tables are read one and two months earlier,
// in May and April, so this must be at least 3: neither FinDeMes nor Fecha steps back into the
// previous year.
constexpr int Mes = 6;

using TFilas = std::vector<std::vector<std::optional<std::string>>>;
// Lets a case send SQL and compare rows without knowing which library runs it. Cells come back as
// text on both engines, a null as nullopt and so distinct from an empty string, and a failed query
// throws instead of returning no rows.
class TBase {
 public:
  // TDemo owns its connection through a pointer to this base, so the derived destructor that
  // closes it is reached only if this one is virtual.
  virtual ~TBase() = default;
  virtual TFilas Consultar(const std::string& pSql) = 0;
};

class TBaseSqlite : public TBase {
 public:
  explicit TBaseSqlite(const std::string& pRuta) {
    // Read-only, so a case cannot change the database it shares, and a missing file is an error
    // instead of a new empty database.
    if (sqlite3_open_v2(pRuta.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
  }
  ~TBaseSqlite() override { sqlite3_close_v2(FDb); }
  // A copy would hold the same handle and close it a second time.
  TBaseSqlite(const TBaseSqlite&) = delete;
  TBaseSqlite& operator=(const TBaseSqlite&) = delete;

  TFilas Consultar(const std::string& pSql) override {
    sqlite3_stmt* s = nullptr;
    // The length -1 reads the text up to its terminator. With no tail pointer asked for, only the
    // first statement of pSql is run.
    if (sqlite3_prepare_v2(FDb, pSql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
    // Finalizes the statement on the normal return and on the throw after the loop alike.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> lSentencia(s, sqlite3_finalize);
    TFilas lFilas;
    int lPaso;
    // The last step code is kept, because the loop ends in the same way for the end of the rows
    // and for an error.
    while ((lPaso = sqlite3_step(s)) == SQLITE_ROW) {
      auto& lFila = lFilas.emplace_back();
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        // The text is fetched before its length is asked for: the call may convert the value, and
        // the byte count then refers to the converted text. A null pointer here is an SQL null.
        auto t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        lFila.push_back(t ? std::optional<std::string>(std::string(t, size_t(sqlite3_column_bytes(s, c))))
                          : std::nullopt);
      }
    }
    // Without this check a query that failed halfway would pass for a shorter result.
    if (lPaso != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
    return lFilas;
  }

 private:
  sqlite3* FDb = nullptr;
};

class TBasePostgres : public TBase {
 public:
  explicit TBasePostgres(const std::string& pBase) {
    // Two parallel arrays, each ended by a null pointer. Only the database is named, so libpq
    // takes the server, the user and the rest from its environment variables or defaults.
    const char* lClaves[] = {"dbname", nullptr};
    const char* lValores[] = {pBase.c_str(), nullptr};
    // The final 0 makes libpq take the name literally and not expand it as a connection string.
    // The call waits until the connection is made or has failed.
    FConexion = PQconnectdbParams(lClaves, lValores, 0);
    if (PQstatus(FConexion) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(FConexion));
  }
  ~TBasePostgres() override { PQfinish(FConexion); }
  TBasePostgres(const TBasePostgres&) = delete;
  TBasePostgres& operator=(const TBasePostgres&) = delete;

  TFilas Consultar(const std::string& pSql) override {
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(FConexion, pSql.c_str()), PQclear);
    // Only a statement that returns rows passes: a command such as create table ends with another
    // status and throws as well.
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(FConexion));
    TFilas lFilas;
    for (int f = 0; f < PQntuples(r.get()); ++f) {
      auto& lFila = lFilas.emplace_back();
      // PQgetvalue gives an empty string for a null, so the null is asked for separately to keep
      // the two apart, as the SQLite reader does.
      for (int c = 0; c < PQnfields(r.get()); ++c)
        lFila.push_back(PQgetisnull(r.get(), f, c) ? std::nullopt
                                                   : std::optional<std::string>(PQgetvalue(r.get(), f, c)));
    }
    return lFilas;
  }

 private:
  PGconn* FConexion = nullptr;
};

// Both engines get the same data options, so their databases can be held to the same expectations.
// pDestino is a file path for SQLite and a database name for PostgreSQL. Forzar keeps its default,
// on which the cases that expect EDestinoExistente depend.
TOpcionesBaseDemo Opciones(TMotorDemo pMotor, std::string pDestino) {
  TOpcionesBaseDemo o;
  o.Motor = pMotor;
  o.Destino = std::move(pDestino);
  o.Datos = {11, MovimientosPequena, Anio, Mes};
  return o;
}

// One demo database per engine and test process, built on first use.
struct TDemo {
  // Read by the destructor to decide whether there is a server database to drop, so Demo sets it
  // right after construction.
  TMotorDemo Motor;
  std::string Destino;
  // Set for SQLite only, where the database file lies inside it; null for PostgreSQL.
  std::unique_ptr<TCarpetaTemporal> Carpeta;
  std::unique_ptr<TBase> Base;

  TDemo() = default;
  TDemo(const TDemo&) = delete;
  TDemo& operator=(const TDemo&) = delete;
  ~TDemo() {
    // The connection closes first, because PostgreSQL refuses to drop a database that still has a
    // session open.
    Base.reset();
    if (Motor == TMotorDemo::Postgresql) TBasePrueba::Borrar(Destino);
  }
};

// Indexed by the engine's enumerator value, so the two engines must be 0 and 1. An empty slot
// means that no case has asked for that engine yet.
std::unique_ptr<TDemo> Demos[2];

// Drops the databases while the libraries are still up: libpq cannot connect from a
// static destructor once OpenSSL has cleaned up at exit.
class TEntornoDemo : public testing::Environment {
 public:
  // Googletest calls this after the last test and before static objects are destroyed. Resetting
  // the slot of an engine that was never used does nothing.
  void TearDown() override {
    for (std::unique_ptr<TDemo>& lDemo : Demos) lDemo.reset();
  }
};
// The registration has to happen before the tests start, so it runs as the initializer of a
// constant. Googletest takes ownership of the object and deletes it.
testing::Environment* const EntornoDemo = testing::AddGlobalTestEnvironment(new TEntornoDemo);

// The slot is taken by reference, so what is built here is what later calls find. The reference
// returned stays valid until TearDown empties the slots.
TDemo& Demo(TMotorDemo pMotor) {
  std::unique_ptr<TDemo>& lDemo = Demos[int(pMotor)];
  if (!lDemo) {
    lDemo = std::make_unique<TDemo>();
    lDemo->Motor = pMotor;
    if (pMotor == TMotorDemo::Sqlite) {
      lDemo->Carpeta = std::make_unique<TCarpetaTemporal>("znm-demo");
      lDemo->Destino = (*lDemo->Carpeta / "demo.db").string();
      // The database must exist before it is opened, since the read-only open does not create it.
      CrearBaseDemo(Opciones(pMotor, lDemo->Destino));
      lDemo->Base = std::make_unique<TBaseSqlite>(lDemo->Destino);
    } else {
      // The process id keeps test processes that run at once on the same server from building and
      // dropping each other's database.
      lDemo->Destino = "znm_demo_prueba_" + std::to_string(getpid());
      CrearBaseDemo(Opciones(pMotor, lDemo->Destino));
      lDemo->Base = std::make_unique<TBasePostgres>(lDemo->Destino);
    }
  }
  return *lDemo;
}

// Fixture whose parameter chooses the engine. It builds nothing itself: a case that calls Base or
// Demo triggers the build, and later cases on that engine reuse it.
class BaseDemo : public PorMotor {
 protected:
  void SetUp() override {
    // The parent goes first because it may skip the case, and a skipped case must not go on to the
    // server. On PostgreSQL the environment has to be ready before Demo opens its first
    // connection.
    PorMotor::SetUp();
    if (!IsSkipped() && !EsSqlite()) TBasePrueba::EntornoLibpq();
  }
  TMotorDemo MotorDemo() const { return EsSqlite() ? TMotorDemo::Sqlite : TMotorDemo::Postgresql; }
  TBase& Base() { return *Demo(MotorDemo()).Base; }

 private:
  TGlobales FGlobales;  // the company and the period that the cases set
};

// pMes runs from 1 to 12, so June reads index 5 and gives 30. February is fixed at 28, which holds
// for 2025; a leap year in Anio would need 29.
int FinDeMes(int pMes) {
  static constexpr int lDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return lDias[pMes - 1];
}

// Fecha(30) gives "2025-06-30 00:00:00". Month and day are padded with zeros, so the first ten
// characters are always the date alone, which the command line test cuts out.
std::string Fecha(int pDia, int pMes = Mes) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%04d-%02d-%02d 00:00:00", Anio, pMes, pDia);
  return lTexto;
}

// The data module over the demo database through the application server: its own
// statements, markers and parameters, as the module runs them.
class TModuloDemo {
 public:
  explicit TModuloDemo(const TConfiguracionConexion& pConfig)
      : FServidor(CrearServidor(pConfig, ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr"))) {
    // The form takes its dates as text, and the cases write them with this same Formato, so the
    // two sides agree on the order of day and month.
    Dtm.Formato = TFormatSettings::Colombia();
    Application().Tag = 1;
  }

  // "Datos" and "Generar" with the folder dialog cancelled, every payroll type.
  void AbrirNomina(int pTabla, int pMes, int pOrden) {
    // May be called again on the same module, as the first case does nine times: the dates, the
    // table, the order and the payroll types are set anew on each call.
    Forma.BtnParametrosClick();
    Forma.EdtFechaInicio = DateTimeToStr(EncodeDate(Anio, pMes, 1), Dtm.Formato);
    Forma.EdtFechaFinal = DateTimeToStr(EncodeDate(Anio, pMes, FinDeMes(pMes)), Dtm.Formato);
    Forma.RdGrpTablasItemIndex = pTabla;
    Forma.RdGrpTablasClick();
    Forma.RdGrpOrdenItemIndex = pOrden;
    // Pointers to the flags, so that one loop ticks all eight. The path "los ocho tipos de nómina"
    // asks for the same number of types in the data.
    for (bool* lTipo : {&Forma.ChkBoxnom_norm, &Forma.ChkBoxnom_extr, &Forma.ChkBoxnom_adic, &Forma.ChkBoxnom_cesa,
                        &Forma.ChkBoxnom_prim, &Forma.ChkBoxnom_prix, &Forma.ChkBoxnom_vaca, &Forma.ChkBoxnom_defi})
      *lTipo = true;
    // A returned text is a refusal. The assertion then leaves only this method, not the case that
    // called it, so the caller still needs checks of its own on QryNomina.
    ASSERT_EQ(Forma.BtnDatosClick(), std::nullopt);
    Forma.BitBtnAceptaClick([] { return std::optional<std::string>(); });
  }

 private:
  // Declared ahead of Dtm and Forma because members are built in declaration order: Dtm takes a
  // reference to the server and Forma one to Dtm. Destruction runs the other way round, so neither
  // outlives what it refers to.
  std::unique_ptr<TServidorRemoto> FServidor;

 public:
  TDtmNmRplns Dtm{*FServidor};
  TModeloSolicitud Forma{Dtm};
};

// Points the application server at the database that Base reads by plain SQL. For SQLite the path
// is enough and the remaining fields stay empty.
TConfiguracionConexion ConfigDemo(const TDemo& pDemo) {
  if (pDemo.Motor == TMotorDemo::Sqlite) return {"sqlite", pDemo.Destino, "", "", ""};
  return TBasePrueba::ConfigPostgres(pDemo.Destino);
}

TEST_P(BaseDemo, LasConsultasDelModuloCorrenSobreLaBaseDemo) {
  TModuloDemo m(ConfigDemo(Demo(MotorDemo())));
  TDtmNmRplns& d = m.Dtm;
  d.ReabrirConsultasEmpresa();
  // Lower bounds, not exact counts, so the demo data may grow without breaking the case. The name
  // in the message tells which lookup fell short.
  const std::pair<SClientDataSet*, int> lBusquedas[] = {{&d.QryGnEmpre, 1}, {&d.QryNmConce, 30}, {&d.QryBiCargo, 10},
                                                        {&d.QryGnCCost, 5}, {&d.QryNiveles, 3},  {&d.QryNmGprot, 5},
                                                        {&d.QryNmParco, 1}, {&d.QryNmEntid, 2},  {&d.QryNmEntid2, 2},
                                                        {&d.QryNmCuent, 1}, {&d.QryNmCuent2, 1}};
  for (const auto& [lQry, lMinimo] : lBusquedas) EXPECT_GE(lQry->RecordCount(), lMinimo) << lQry->Name();

  // The period goes into the globals before AbrirPeriodos is called, and the same two values then
  // serve as the parameters of QryNomina.
  gDtFechaInicio = EncodeDate(Anio, Mes, 1);
  gDtFechaFinal = EncodeDate(Anio, Mes, FinDeMes(Mes));
  d.AbrirPeriodos();
  EXPECT_GE(d.QryNmPerio.RecordCount(), 3);

  // The statement it is designed with selects nothing: company 0 and employee 0.
  d.QryNomina.ParamByName("P_FEC_INI").SetAsDateTime(gDtFechaInicio);
  d.QryNomina.ParamByName("P_FEC_FIN").SetAsDateTime(gDtFechaFinal);
  d.QryNomina.Open();
  EXPECT_EQ(d.QryNomina.RecordCount(), 0);

  // Each table holds the demo company's month at its own distance (see TOpcionesDemo).
  for (int lTabla = 0; lTabla < 3; ++lTabla) {
    for (int lOrden = 0; lOrden < 3; ++lOrden) {
      SCOPED_TRACE("tabla " + std::to_string(lTabla) + ", orden " + std::to_string(lOrden));
      // Table 0 is read for June, 1 for May and 2 for April, the same pairing that the path test
      // uses for nm_preno, nm_acumu and nm_hacum.
      m.AbrirNomina(lTabla, Mes - lTabla, lOrden);
      EXPECT_GE(d.QryNomina.RecordCount(), 50);
    }
  }
}

// A sheet's bytes but the time of day its page headers carry.
std::string HojaSinHora(const std::filesystem::path& pArchivo) {
  // Binary, so that line ends and accented characters are compared as they were written.
  std::ifstream lArchivo(pArchivo, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string lHoja((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
  // Only a time followed by two blanks and the word PAGINA is masked: "14:05:09  PAGINA 3" becomes
  // "hh:mm:ss  PAGINA 3". A time printed anywhere else still counts as a difference.
  return std::regex_replace(lHoja, std::regex("\\d\\d:\\d\\d:\\d\\d(  PAGINA )"), "hh:mm:ss$1");
}

// The command line opens only the lookups its sheet reads, the form all of them; over
// the demo company, whose employees reach every lookup and every missing name, both
// write the same sheet.
TEST_P(BaseDemo, ElProgramaEscribeLaPlanillaDelFormulario) {
  const TDemo& lDemo = Demo(MotorDemo());
  const TCarpetaTemporal lCarpeta("znm-demo-hojas");
  TModuloDemo m(ConfigDemo(lDemo));
  // The user code begins the file name, so FORMA here and PROGRAMA in the command let both sheets
  // lie in one folder without overwriting each other.
  gStCodiUsua = "FORMA";
  m.Forma.cmbEmpresaChange();
  m.Forma.EdtFechaInicio = DateTimeToStr(EncodeDate(Anio, Mes, 1), m.Dtm.Formato);
  m.Forma.EdtFechaFinal = DateTimeToStr(EncodeDate(Anio, Mes, FinDeMes(Mes)), m.Dtm.Formato);
  m.Forma.RdGrpTablasItemIndex = 0;
  m.Forma.RdGrpTablasClick();
  m.Forma.RdGrpOrdenItemIndex = 0;
  for (bool* lTipo :
       {&m.Forma.ChkBoxnom_norm, &m.Forma.ChkBoxnom_extr, &m.Forma.ChkBoxnom_adic, &m.Forma.ChkBoxnom_cesa,
        &m.Forma.ChkBoxnom_prim, &m.Forma.ChkBoxnom_prix, &m.Forma.ChkBoxnom_vaca, &m.Forma.ChkBoxnom_defi})
    *lTipo = true;
  ASSERT_EQ(m.Forma.BtnDatosClick(), std::nullopt);
  const std::optional<TResumenGeneracion> r = m.Forma.BitBtnAceptaClick(lCarpeta.Texto());
  // The summary is optional, so it must be present before its errors are counted.
  ASSERT_TRUE(r);
  ASSERT_GT(r->Errores.size(), 0u) << "the demo's deliberate faults";

  // The options repeat what the form was given, the same month and the same number, date and time
  // formats; a difference in one of them would show up as a difference between the sheets.
  // Fecha(1) cut to ten characters is 2025-06-01. SQLite needs no engine option.
  const TSalida s = Ejecutar(std::string(EsSqlite() ? "generate" : "generate --engine postgresql") + " -d '" +
                             lDemo.Destino + "' -o '" + lCarpeta.Texto() + "' -u PROGRAMA -q --from " +
                             Fecha(1).substr(0, 10) + " --to " + Fecha(FinDeMes(Mes)).substr(0, 10) +
                             " --decimal , --thousands . --date-format dd/mm/yyyy --time-format hh:nn:ss");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const std::string lForma = HojaSinHora(lCarpeta.Ruta() / "FORMAZNmRplns.txt");
  // A file that is missing reads as an empty string, and two empty strings would be equal, so a
  // sheet of real size is required first.
  ASSERT_GT(lForma.size(), 1000u);
  // Compared inside EXPECT_TRUE, so a failure does not print both sheets in full.
  EXPECT_TRUE(lForma == HojaSinHora(lCarpeta.Ruta() / "PROGRAMAZNmRplns.txt"));
}

TEST_P(BaseDemo, UnContratoRellenoDeBlancosEncuentraSuFila) {
  TModuloDemo m(ConfigDemo(Demo(MotorDemo())));
  TDtmNmRplns& d = m.Dtm;
  // Opens June's payroll to borrow the employee and contract of its current row, a pair taken from
  // the data and not written into the test.
  m.AbrirNomina(0, Mes, 0);
  ASSERT_GT(d.QryNomina.RecordCount(), 0);
  d.QryNmContr.ParamByName("P_COD_EMPR").SetAsInteger(1);
  d.QryNmContr.ParamByName("P_COD_EMPL").SetAsFloat(d.QryNominacod_empl->AsFloat());
  std::string lContrato = d.QryNominanro_cont->AsString();
  // Brings the number to twelve characters: one of four gets eight blanks at its end. The query
  // must still find exactly one contract.
  lContrato.resize(12, ' ');
  d.QryNmContr.ParamByName("P_NRO_CONT").SetAsString(lContrato);
  d.QryNmContr.Open();
  EXPECT_EQ(d.QryNmContr.RecordCount(), 1);
}

// What the sheet must meet in the demo company's month of each payroll table.
struct TCamino {
  // Follows the table's name in the trace of a failure, so it must tell one path from another.
  const char* Nombre;
  const char* Sql;  // {T} is the payroll table; yields one number
  // The smallest number that passes. A null result counts as 0, so a path without data fails the
  // comparison instead of raising an error.
  long Minimo;
};
// A query has to call the payroll table a, because {M} expands to conditions on that alias, and
// where it groups in a subquery {M} belongs inside it. The "no existe" paths count movements whose
// code has no row in the lookup, and where the code may be null they leave nulls out, since those
// have paths of their own. Counting distinct codes skips nulls too, so the three groups asked for
// are real ones.
constexpr TCamino Caminos[] = {
    {"movimiento sin nivel 2", "select count(*) from {T} a where {M} and cod_niv2 is null", 1},
    {"movimiento sin centro de costo", "select count(*) from {T} a where {M} and cod_ccos is null", 1},
    {"nivel 2 que no existe",
     "select count(*) from {T} a where {M} and cod_niv2 is not null and not exists (select 1 from gn_nivel n "
     "where n.cod_empr = a.cod_empr and n.ide_arbo = 'BI' and n.num_nive = 2 and n.cod_nive = a.cod_niv2)",
     1},
    {"centro de costo que no existe",
     "select count(*) from {T} a where {M} and cod_ccos is not null and not exists (select 1 from gn_ccost c "
     "where c.cod_empr = a.cod_empr and c.cod_ccos = a.cod_ccos)",
     1},
    {"concepto que no existe",
     "select count(*) from {T} a where {M} and not exists (select 1 from nm_conce c where c.cod_empr = a.cod_empr "
     "and c.cod_conc = a.cod_conc)",
     1},
    {"contrato que no existe",
     "select count(*) from {T} a where {M} and not exists (select 1 from nm_contr c where c.cod_empr = a.cod_empr "
     "and c.cod_empl = a.cod_empl and c.nro_cont = a.nro_cont)",
     1},
    {"cargo que no existe",
     "select count(*) from {T} a join nm_contr c on c.cod_empr = a.cod_empr and c.cod_empl = a.cod_empl and "
     "c.nro_cont = a.nro_cont where {M} and not exists (select 1 from bi_cargo g where g.cod_empr = c.cod_empr "
     "and g.cod_carg = c.cod_carg)",
     1},
    {"grupo de prototipos que no existe",
     "select count(*) from {T} a join nm_contr c on c.cod_empr = a.cod_empr and c.cod_empl = a.cod_empl and "
     "c.nro_cont = a.nro_cont where {M} and not exists (select 1 from nm_gprot g where g.cod_empr = c.cod_empr "
     "and g.cod_gpro = c.cod_gpro)",
     1},
    {"grupo sin períodos en el mes",
     "select count(*) from {T} a join nm_contr c on c.cod_empr = a.cod_empr and c.cod_empl = a.cod_empl and "
     "c.nro_cont = a.nro_cont join nm_gprot g on g.cod_empr = c.cod_empr and g.cod_gpro = c.cod_gpro where {M} "
     "and not exists (select 1 from nm_perio p where p.cod_empr = g.cod_empr and p.cod_pare = g.cod_pare and "
     "p.fec_hast >= :INI and p.fec_desd <= :FIN)",
     1},
    {"períodos mensuales",
     "select count(*) from {T} a join nm_contr c on c.cod_empr = a.cod_empr and c.cod_empl = a.cod_empl and "
     "c.nro_cont = a.nro_cont join nm_gprot g on g.cod_empr = c.cod_empr and g.cod_gpro = c.cod_gpro where {M} "
     "and g.cod_pare = 1",
     1},
    {"períodos quincenales",
     "select count(*) from {T} a join nm_contr c on c.cod_empr = a.cod_empr and c.cod_empl = a.cod_empl and "
     "c.nro_cont = a.nro_cont join nm_gprot g on g.cod_empr = c.cod_empr and g.cod_gpro = c.cod_gpro where {M} "
     "and g.cod_pare = 2",
     1},
    {"empleado con dos contratos",
     "select count(*) from (select a.cod_empl from {T} a where {M} group by a.cod_empl "
     "having count(distinct a.nro_cont) > 1) x",
     1},
    {"devengos",
     "select count(*) from {T} a join nm_conce c on c.cod_empr = a.cod_empr and c.cod_conc = a.cod_conc "
     "where {M} and c.tip_conc = 'I'",
     1},
    {"deducciones",
     "select count(*) from {T} a join nm_conce c on c.cod_empr = a.cod_empr and c.cod_conc = a.cod_conc "
     "where {M} and c.tip_conc = 'D'",
     1},
    {"cantidades", "select count(*) from {T} a where {M} and can_acum > 0", 1},
    {"los ocho tipos de nómina", "select count(distinct tip_nomi) from {T} a where {M}", 8},
    {"varios grupos de nivel 2", "select count(distinct cod_niv2) from {T} a where {M}", 3},
    {"varios centros de costo", "select count(distinct cod_ccos) from {T} a where {M}", 3},
    {"un contrato con trece devengos",
     "select max(n) from (select count(distinct a.cod_conc) n from {T} a join nm_conce c on c.cod_empr = "
     "a.cod_empr and c.cod_conc = a.cod_conc where {M} and c.tip_conc = 'I' group by a.cod_empl, a.nro_cont) x",
     13},
};

// {T}: the payroll table; {M}: its movements of company 1 in the month; :INI and :FIN
// the month's first and last day.
std::string Sustituir(std::string pSql, const std::string& pTabla, int pMes) {
  // The order matters: {M} brings in :INI and :FIN, so it must be replaced before them. For May,
  // :FIN ends up as '2025-05-31 00:00:00' with its quotes.
  const std::pair<std::string, std::string> lValores[] = {
      {"{T}", pTabla},
      {"{M}", "a.cod_empr = 1 and a.fec_acum >= :INI and a.fec_acum <= :FIN"},
      {":INI", "'" + Fecha(1, pMes) + "'"},
      {":FIN", "'" + Fecha(FinDeMes(pMes), pMes) + "'"}};
  // A mark is searched for from the start until none is left, so it may occur several times in a
  // query. A value must not contain its own mark, or the loop would never end.
  for (const auto& [lMarca, lValor] : lValores)
    for (size_t i; (i = pSql.find(lMarca)) != std::string::npos;) pSql.replace(i, lMarca.size(), lValor);
  return pSql;
}

TEST_P(BaseDemo, LosDatosRecorrenCadaCaminoDeLaPlanilla) {
  // Each table is paired with the month in which it holds data: June for nm_preno, May for
  // nm_acumu and April for nm_hacum.
  const struct {
    const char* Tabla;
    int Mes;
  } lTablas[] = {{"nm_preno", Mes}, {"nm_acumu", Mes - 1}, {"nm_hacum", Mes - 2}};
  for (const auto& t : lTablas) {
    for (const TCamino& c : Caminos) {
      SCOPED_TRACE(std::string(t.Tabla) + ": " + c.Nombre);
      TFilas lFilas = Base().Consultar(Sustituir(c.Sql, t.Tabla, t.Mes));
      // Stops before the cell is read if the query did not give exactly one row.
      ASSERT_EQ(lFilas.size(), 1u);
      // The maximum over no groups is null, not zero, hence the default.
      EXPECT_GE(std::stol(lFilas[0][0].value_or("0")), c.Minimo);
    }
  }
}

// The command reaches the server before anything else and hands that connection to the
// engine, opened with the engine's read-only session.
class BaseDemoPostgres : public BaseDemo {};
// A parameterized suite runs only where it is instantiated. The case below calls libpq directly,
// so it has no SQLite counterpart.
ZNM_EN_POSTGRESQL(BaseDemoPostgres);

TEST_P(BaseDemoPostgres, LaConexionDeLaOrdenEsLaPrimeraDelMotorYSoloLee) {
  TOpcionesConexion lOpciones;
  lOpciones.Motor = "postgresql";
  lOpciones.Base = Demo(MotorDemo()).Destino;
  // Has to run before the connection is taken, since taking it is how the case gets hold of what
  // this step opened.
  PrepararConexion(lOpciones);
  const TConexionPostgres lConexion = TomarConexionPostgres(gStAliasCnx, gStParSrv, gStParUsu);
  ASSERT_NE(lConexion, nullptr);
  // A write is attempted to show that the session refuses it. The refusal also keeps the shared
  // schema as it was, which the column comparison further down relies on.
  std::unique_ptr<PGresult, decltype(&PQclear)> lResultado(PQexec(lConexion.get(), "create table t (n integer)"),
                                                           PQclear);
  EXPECT_EQ(PQresultStatus(lResultado.get()), PGRES_FATAL_ERROR);
  // The exact code tells a read-only refusal from other failures of the same statement, such as a
  // missing permission.
  EXPECT_STREQ(PQresultErrorField(lResultado.get(), PG_DIAG_SQLSTATE), "25006") << "read-only transaction";
}

TEST_P(BaseDemo, CadaEmpresaTieneSuLogoPng) {
  // SQLite's hex writes capitals and PostgreSQL's encode small letters, so the second is raised to
  // let one pair of expectations serve both.
  TFilas lLogos =
      Base().Consultar(EsSqlite() ? "select hex(bmp_repo) from gn_empre order by cod_empr"
                                  : "select upper(encode(bmp_repo, 'hex')) from gn_empre order by cod_empr");
  ASSERT_EQ(lLogos.size(), 3u);
  for (const auto& lFila : lLogos) {
    const std::string& lHex = *lFila[0];
    // Both ends are checked, so a logo that was cut short on its way into the database fails even
    // though its beginning is intact.
    EXPECT_TRUE(lHex.starts_with("89504E470D0A1A0A0000000D49484452")) << lHex.substr(0, 40);
    EXPECT_TRUE(lHex.ends_with("0000000049454E44AE426082"));
  }
}

ZNM_EN_AMBOS_MOTORES(BaseDemo);

// The two schemas describe the same tables and columns, in the same order.
TEST(EsquemasDemo, AmbosMotoresTienenLasMismasColumnas) {
  // A plain test needs both engines at once, so without PostgreSQL it is skipped as a whole,
  // before anything is built.
  if (std::string lPorQue = TBasePrueba::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
  ASSERT_TRUE(TBasePrueba::EntornoLibpq()) << "falta el servidor PostgreSQL de pruebas";
  TBase& lSqlite = *Demo(TMotorDemo::Sqlite).Base;
  TBase& lPostgres = *Demo(TMotorDemo::Postgresql).Base;
  TFilas lEsperadas;
  for (const auto& lTabla : lSqlite.Consultar(
           "select name from sqlite_master where type = 'table' and name not like 'sqlite%' order by name"))
    for (const auto& lColumna : lSqlite.Consultar("select name from pragma_table_info('" + *lTabla[0] + "')"))
      lEsperadas.push_back({lTabla[0], lColumna[0]});
  // The lists are compared position by position, so both engines must sort table names alike.
  // SQLite compares bytes by default, and the C collation checked below does the same.
  TFilas lColumnas = lPostgres.Consultar(
      "select table_name::text, column_name::text from information_schema.columns "
      "where table_schema = 'public' order by table_name, ordinal_position");
  EXPECT_EQ(lColumnas, lEsperadas);
  EXPECT_EQ(lPostgres.Consultar("select datcollate::text, datctype::text from pg_database where datname = "
                                "current_database()"),
            (TFilas{{"C", "C"}}));
}

TEST(CrearBaseDemo, NoReemplazaUnArchivoSinForzar) {
  const TCarpetaTemporal lCarpeta("znm-demo");
  const std::filesystem::path lArchivo = lCarpeta / "demo.db";
  {
    // Closed within the block, so the text is on disk before CrearBaseDemo looks at the file.
    std::FILE* f = std::fopen(lArchivo.c_str(), "w");
    std::fputs("mío", f);
    std::fclose(f);
  }
  TOpcionesBaseDemo o = Opciones(TMotorDemo::Sqlite, lArchivo.string());
  EXPECT_THROW(CrearBaseDemo(o), EDestinoExistente);
  // "mío" takes four bytes in UTF-8, since the accented letter needs two. An unchanged size shows
  // that the refused call left the file alone.
  EXPECT_EQ(std::filesystem::file_size(lArchivo), 4u);
  o.Forzar = true;
  TResumenDemo r = CrearBaseDemo(o);
  EXPECT_GT(r.Prenomina, 0);
  EXPECT_GT(std::filesystem::file_size(lArchivo), 4u);
  // Nothing but the database is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lCarpeta.Ruta()), std::filesystem::directory_iterator()),
            1);
}

TEST(CrearBaseDemo, NoReemplazaUnaBasePostgresSinForzar) {
  if (std::string lPorQue = TBasePrueba::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
  ASSERT_TRUE(TBasePrueba::EntornoLibpq()) << "falta el servidor PostgreSQL de pruebas";
  // A database of its own, because this case replaces it and the shared one has to stay as it is
  // for the others.
  TOpcionesBaseDemo o = Opciones(TMotorDemo::Postgresql, "znm_demo_forzar_" + std::to_string(getpid()));
  TResumenDemo lPrimera = CrearBaseDemo(o);
  // With another seed the forced build must give different data, which the comparison of Huella at
  // the end shows. It also makes the refused call one that would have changed the contents.
  o.Datos.Semilla = 12;
  EXPECT_THROW(CrearBaseDemo(o), EDestinoExistente);
  {
    // The block closes this connection before the database is replaced, as an open session could
    // stand in the way of that.
    TBasePostgres lBase(o.Destino);
    EXPECT_EQ(lBase.Consultar("select count(*) from nm_preno"), (TFilas{{std::to_string(lPrimera.Prenomina)}}));
  }
  o.Forzar = true;
  TResumenDemo lSegunda = CrearBaseDemo(o);
  {
    TBasePostgres lBase(o.Destino);
    EXPECT_EQ(lBase.Consultar("select count(*) from nm_preno"), (TFilas{{std::to_string(lSegunda.Prenomina)}}));
  }
  EXPECT_NE(lSegunda.Huella, lPrimera.Huella);
  // This database is not kept in Demos, so the teardown would not drop it.
  TBasePrueba::Borrar(o.Destino);
}

}  // namespace

}  // namespace znm
