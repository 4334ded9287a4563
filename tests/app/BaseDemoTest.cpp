// The demo database on both engines: the module's statements, verbatim, prepare and
// run against it without ambiguous names, and its data reaches every path of the sheet.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ComandoDb.h"

namespace znm {
namespace {

constexpr int Anio = 2025;
constexpr int Mes = 6;

using TFilas = std::vector<std::vector<std::optional<std::string>>>;
struct TParametro {
  const char* Nombre;
  std::string Valor;
};

// The client dataset's command text: each line followed by CR LF.
std::string Texto(std::initializer_list<const char*> pLineas) {
  std::string lTexto;
  for (const char* lLinea : pLineas) lTexto += std::string(lLinea) + "\r\n";
  return lTexto;
}

// ":NAME" markers become the engine's placeholders, in order of appearance; a "::"
// cast stays, and the statements here hold no colon inside a literal.
std::string Marcadores(const std::string& pSql, const std::vector<TParametro>& pParametros, bool pSqlite,
                       std::vector<std::string>& pValores) {
  std::string lSalida;
  for (size_t i = 0; i < pSql.size(); ++i) {
    if (pSql.compare(i, 2, "::") == 0) {
      lSalida += "::";
      ++i;
      continue;
    }
    if (pSql[i] != ':') {
      lSalida += pSql[i];
      continue;
    }
    size_t lFin = i + 1;
    while (lFin < pSql.size() && (std::isalnum(static_cast<unsigned char>(pSql[lFin])) || pSql[lFin] == '_')) ++lFin;
    std::string lNombre = pSql.substr(i + 1, lFin - i - 1);
    const TParametro* lParametro = nullptr;
    for (const TParametro& p : pParametros)
      if (strcasecmp(p.Nombre, lNombre.c_str()) == 0) lParametro = &p;
    if (!lParametro) throw std::runtime_error("parámetro sin valor: " + lNombre);
    pValores.push_back(lParametro->Valor);
    lSalida += pSqlite ? "?" : "$" + std::to_string(pValores.size());
    i = lFin - 1;
  }
  return lSalida;
}

class TBase {
 public:
  virtual ~TBase() = default;
  virtual TFilas Consultar(const std::string& pSql, const std::vector<TParametro>& pParametros = {}) = 0;
};

class TBaseSqlite : public TBase {
 public:
  explicit TBaseSqlite(const std::string& pRuta) {
    if (sqlite3_open_v2(pRuta.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
  }
  ~TBaseSqlite() override { sqlite3_close_v2(FDb); }

  TFilas Consultar(const std::string& pSql, const std::vector<TParametro>& pParametros = {}) override {
    std::vector<std::string> lValores;
    std::string lSql = Marcadores(pSql, pParametros, true, lValores);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(FDb, lSql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> lSentencia(s, sqlite3_finalize);
    for (size_t i = 0; i < lValores.size(); ++i) {
      char* lFin = nullptr;
      long long lEntero = std::strtoll(lValores[i].c_str(), &lFin, 10);
      if (!lValores[i].empty() && *lFin == '\0')
        sqlite3_bind_int64(s, int(i + 1), lEntero);
      else
        sqlite3_bind_text(s, int(i + 1), lValores[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    TFilas lFilas;
    int lPaso;
    while ((lPaso = sqlite3_step(s)) == SQLITE_ROW) {
      auto& lFila = lFilas.emplace_back();
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        auto t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        lFila.push_back(t ? std::optional<std::string>(std::string(t, size_t(sqlite3_column_bytes(s, c))))
                          : std::nullopt);
      }
    }
    if (lPaso != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
    return lFilas;
  }

 private:
  sqlite3* FDb = nullptr;
};

class TBasePostgres : public TBase {
 public:
  explicit TBasePostgres(const std::string& pBase) {
    const char* lClaves[] = {"dbname", nullptr};
    const char* lValores[] = {pBase.c_str(), nullptr};
    FConexion = PQconnectdbParams(lClaves, lValores, 0);
    if (PQstatus(FConexion) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(FConexion));
  }
  ~TBasePostgres() override { PQfinish(FConexion); }

  TFilas Consultar(const std::string& pSql, const std::vector<TParametro>& pParametros = {}) override {
    std::vector<std::string> lValores;
    std::string lSql = Marcadores(pSql, pParametros, false, lValores);
    std::vector<const char*> lPunteros;
    for (const std::string& v : lValores) lPunteros.push_back(v.c_str());
    // Untyped parameters, as the module sends them: the server infers each type.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(FConexion, lSql.c_str(), int(lPunteros.size()), nullptr, lPunteros.data(), nullptr, nullptr, 0),
        PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(FConexion));
    TFilas lFilas;
    for (int f = 0; f < PQntuples(r.get()); ++f) {
      auto& lFila = lFilas.emplace_back();
      for (int c = 0; c < PQnfields(r.get()); ++c)
        lFila.push_back(PQgetisnull(r.get(), f, c) ? std::nullopt
                                                   : std::optional<std::string>(PQgetvalue(r.get(), f, c)));
    }
    return lFilas;
  }

 private:
  PGconn* FConexion = nullptr;
};

std::string Entorno(const char* pNombre) {
  const char* v = std::getenv(pNombre);
  return v ? v : "";
}

// The test server's settings as libpq's own environment, which db create reads.
bool PrepararPostgres() {
  if (Entorno("ZNM_PG_TEST_HOST").empty()) return false;
  setenv("PGHOST", Entorno("ZNM_PG_TEST_HOST").c_str(), 1);
  setenv("PGPORT", Entorno("ZNM_PG_TEST_PORT").c_str(), 1);
  setenv("PGUSER", Entorno("ZNM_PG_TEST_USER").c_str(), 1);
  setenv("PGPASSWORD", Entorno("ZNM_PG_TEST_PASSWORD").c_str(), 1);
  return true;
}

void BorrarBasePostgres(const std::string& pBase) {
  PGconn* c = PQconnectdb("dbname=postgres");
  PQclear(PQexec(c, ("drop database if exists " + pBase + " with (force)").c_str()));
  PQfinish(c);
}

TOpcionesBaseDemo Opciones(TMotorDemo pMotor, std::string pDestino) {
  TOpcionesBaseDemo o;
  o.Motor = pMotor;
  o.Destino = std::move(pDestino);
  o.Datos = {11, MovimientosPequena, Anio, Mes};
  return o;
}

// One demo database per engine and test process, built on first use.
struct TDemo {
  TMotorDemo Motor;
  std::string Destino;
  std::filesystem::path Carpeta;
  std::unique_ptr<TBase> Base;

  ~TDemo() {
    Base.reset();
    if (Motor == TMotorDemo::Sqlite) {
      std::filesystem::remove_all(Carpeta);
    } else {
      BorrarBasePostgres(Destino);
    }
  }
};

std::unique_ptr<TDemo> Demos[2];

// Drops the databases while the libraries are still up: libpq cannot connect from a
// static destructor once OpenSSL has cleaned up at exit.
class TEntornoDemo : public testing::Environment {
 public:
  void TearDown() override {
    for (std::unique_ptr<TDemo>& lDemo : Demos) lDemo.reset();
  }
};
testing::Environment* const EntornoDemo = testing::AddGlobalTestEnvironment(new TEntornoDemo);

TDemo& Demo(TMotorDemo pMotor) {
  std::unique_ptr<TDemo>& lDemo = Demos[int(pMotor)];
  if (!lDemo) {
    lDemo = std::make_unique<TDemo>();
    lDemo->Motor = pMotor;
    if (pMotor == TMotorDemo::Sqlite) {
      char lPlantilla[] = "/tmp/znm-demo-XXXXXX";
      lDemo->Carpeta = mkdtemp(lPlantilla);
      lDemo->Destino = (lDemo->Carpeta / "demo.db").string();
      CrearBaseDemo(Opciones(pMotor, lDemo->Destino));
      lDemo->Base = std::make_unique<TBaseSqlite>(lDemo->Destino);
    } else {
      lDemo->Destino = "znm_demo_prueba_" + std::to_string(getpid());
      CrearBaseDemo(Opciones(pMotor, lDemo->Destino));
      lDemo->Base = std::make_unique<TBasePostgres>(lDemo->Destino);
    }
  }
  return *lDemo;
}

class BaseDemo : public testing::TestWithParam<TMotorDemo> {
 protected:
  void SetUp() override {
    if (GetParam() == TMotorDemo::Postgresql && !PrepararPostgres()) {
      if (Entorno("ZNM_PG_TEST_REQUIRED") == "1") FAIL() << "falta el servidor PostgreSQL de pruebas";
      GTEST_SKIP() << "sin servidor PostgreSQL de pruebas (scripts/test lo inicia)";
    }
  }
  TBase& Base() { return *Demo(GetParam()).Base; }
  bool EsSqlite() const { return GetParam() == TMotorDemo::Sqlite; }
};

int FinDeMes(int pMes) {
  static constexpr int lDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return lDias[pMes - 1];
}

std::string Fecha(int pDia, int pMes = Mes) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%04d-%02d-%02d 00:00:00", Anio, pMes, pDia);
  return lTexto;
}

struct TConsulta {
  const char* Nombre;
  std::string Sql;
  std::vector<TParametro> Parametros;
  size_t MinimoFilas;
};

// The payroll statement as the request form rebuilds it, with the company condition.
std::string Nomina(const char* pTabla, const char* pOrden) {
  std::string lDesde = std::string(" from  ") + pTabla + " a , bi_emple b ";
  return Texto({" select a.cod_empl,nro_cont,cod_conc,val_acum,can_acum,fec_acum,cod_tnom,cod_ccos,  ",
                "       cod_cenp,rmt_nive,cod_arbo,cod_niv1,cod_niv2,cod_niv3,cod_niv4,cod_niv5,    ",
                "       cod_niv6,cod_niv7,a.act_esta,a.act_usua ,a.act_hora,ape_empl,nom_empl       ", lDesde.c_str(),
                " where  a.cod_empr = b.cod_Empr  ", " and    a.cod_empl = b.cod_empl  ",
                " and    tip_nomi in ('N', 'E', 'A', 'C', 'P', 'X', 'V', 'D') ",
                " and (FEC_ACUM >= :P_FEC_INI and FEC_ACUM <= :P_FEC_FIN) ", " and    a.cod_empr = :P_COD_EMPR ",
                pOrden});
}

std::vector<TConsulta> Consultas() {
  const std::vector<TParametro> lEmpresa = {{"P_COD_EMPR", "1"}, {"EMPR", "1"}, {"pcodempr", "1"}};
  const std::vector<TParametro> lMes = {
      {"P_FEC_INI", Fecha(1)}, {"P_FEC_FIN", Fecha(FinDeMes(Mes))}, {"P_COD_EMPR", "1"}};
  const char* lOrdenes[] = {"order by cod_niv2,cod_ccos,a.cod_empl,nro_cont,cod_conc,fec_acum",
                            " order by cod_niv2,cod_ccos,cod_tnom,a.cod_empl,cod_conc,fec_acum ",
                            " order by cod_niv2, cod_ccos, b.ape_empl, b.nom_empl, nro_cont, cod_conc, fec_acum "};
  std::vector<TConsulta> lConsultas = {
      {"QryNomina de diseño",
       Texto({"select a.cod_empl, a.nro_cont, a.cod_conc, a.val_acum, ",
              "       can_acum, fec_acum, cod_tnom, cod_ccos, cod_cenp, rmt_nive, ",
              "       cod_arbo, cod_niv1, cod_niv2, cod_niv3, cod_niv4, cod_niv5, ",
              "       cod_niv6, cod_niv7, a.act_esta , a.act_usua ,a.act_hora ,b.nom_empl, b.ape_empl ",
              "from nm_preno a, bi_emple b       ", "where (a.cod_empr = b.cod_empr) and",
              "(a.cod_empl = b.cod_empl) and", "(a.cod_empr = 0) and (a.cod_empl = 0)",
              "and (a.fec_acum >= :P_FEC_INI and a.fec_acum <= :P_FEC_FIN)"}),
       lMes, 0},
      {"QryGnEmpre", Texto({"select * from gn_empre", "where   cod_empr = :pcodempr"}), lEmpresa, 1},
      {"QryNmConce", Texto({"select * from nm_conce ", "where cod_empr = :EMPR", "order by nom_conc"}), lEmpresa, 30},
      {"QryBiCargo", Texto({"select cod_empr,cod_carg,nom_carg", "from    bi_cargo", "where cod_empr = :P_COD_EMPR"}),
       lEmpresa, 10},
      {"QryGnCCost", Texto({"select cod_empr,cod_ccos,nom_ccos", "from    gn_ccost", "where cod_empr = :P_COD_EMPR"}),
       lEmpresa, 5},
      {"QryNiveles",
       Texto({"select a.cod_empr,a.cod_arbo,rmt_aniv,nom_nive,a.num_nive,", "       a.cod_nive,rmt_ante  ",
              "from gn_anive a,gn_nivel  b", "where  a.ide_arbo    = 'BI' ", "and    a.cod_empr    = :pCodEmpr",
              "and    a.cod_arbo    = b.cod_arbo", "and    a.num_nive    = b.num_nive",
              "and    a.ide_arbo    = b.ide_arbo", "and    a.cod_empr    = b.cod_empr",
              "and    a.cod_nive    = b.cod_nive", "and    b.num_nive    = 2"}),
       {{"PCODEMPR", "1"}},
       3},
      {"QryNmGprot", Texto({"select COD_EMPR,COD_GPRO,COD_PARE", "from    NM_GPROT", "where COD_EMPR = :P_COD_EMPR"}),
       lEmpresa, 5},
      {"QryNmPerio",
       Texto({"select  * from NM_PERIO", "where  COD_EMPR  =  :P_COD_EMPR", "and      FEC_HAST  >= :P_FEC_INIC",
              "and      FEC_DESD <=  :P_FEC_HAST", "order by  FEC_DESD, FEC_HAST"}),
       {{"P_COD_EMPR", "1"}, {"P_FEC_INIC", Fecha(1)}, {"P_FEC_HAST", Fecha(FinDeMes(Mes))}},
       3},
      {"QryNmParco", Texto({"select * from nm_parco", "where cod_empr = :PCODEMPR"}), {{"PCODEMPR", "1"}}, 1},
      {"QryNmEntid",
       Texto({"SELECT  COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM NM_ENTID ", "WHERE  COD_EMPR  =  :P_COD_EMPR",
              "AND        (TIP_ENTI     =  'COR'  OR TIP_ENTI = 'BAN')", "and          COD_SUCU  =  0"}),
       lEmpresa, 2},
      {"QryNmEntid2",
       Texto({"SELECT  COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM NM_ENTID ", "WHERE  COD_EMPR = :P_COD_EMPR",
              "AND       (TIP_ENTI = 'AFP' OR TIP_ENTI = 'EPS')"}),
       lEmpresa, 2},
      {"QryNmCuent",
       Texto({"SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI,NRO_CUEN, TIP_ENTI FROM NM_CUENT ",
              "WHERE  COD_EMPR = :P_COD_EMPR ", "AND (TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN')"}),
       lEmpresa, 1},
      {"QryNmCuent2",
       Texto({"SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI, TIP_ENTI FROM NM_CUENT ", "WHERE  COD_EMPR =:P_COD_EMPR",
              "AND (TIP_ENTI = 'EPS' OR TIP_ENTI = 'AFP')"}),
       lEmpresa, 1},
  };
  for (const char* lTabla : {"nm_preno", "nm_acumu", "nm_hacum"}) {
    // Each table holds the demo company's month at its own distance (see TOpcionesDemo).
    int lMes = std::string(lTabla) == "nm_preno" ? Mes : std::string(lTabla) == "nm_acumu" ? Mes - 1 : Mes - 2;
    std::vector<TParametro> lPeriodo = {
        {"P_FEC_INI", Fecha(1, lMes)}, {"P_FEC_FIN", Fecha(FinDeMes(lMes), lMes)}, {"P_COD_EMPR", "1"}};
    for (const char* lOrden : lOrdenes) lConsultas.push_back({lTabla, Nomina(lTabla, lOrden), lPeriodo, 50});
  }
  return lConsultas;
}

TEST_P(BaseDemo, LasSentenciasDelModuloCorrenTalCual) {
  for (const TConsulta& c : Consultas()) {
    SCOPED_TRACE(c.Nombre);
    TFilas lFilas;
    ASSERT_NO_THROW(lFilas = Base().Consultar(c.Sql, c.Parametros)) << c.Sql;
    if (c.MinimoFilas == 0) {
      EXPECT_TRUE(lFilas.empty());
    } else {
      EXPECT_GE(lFilas.size(), c.MinimoFilas) << c.Sql;
    }
  }
}

TEST_P(BaseDemo, UnContratoRellenoDeBlancosEncuentraSuFila) {
  TFilas lMovimiento = Base().Consultar("select cod_empl, nro_cont from nm_preno where cod_empr = 1 limit 1");
  ASSERT_EQ(lMovimiento.size(), 1u);
  std::string lContrato = *lMovimiento[0][1];
  lContrato.resize(12, ' ');
  std::string lSql =
      Texto({"SELECT COD_EMPR,COD_EMPL,NRO_CONT,IND_ACTI, COD_TNOM,COD_CCOS,COD_CENP,COD_GPRO,SUE_BASI,CON_FIJ1,",
             "       CON_FIJ2,CON_FIJ3,COD_CARG,RMT_NIVE, COD_ARBO,COD_NIV1,COD_NIV2,COD_NIV3,COD_NIV4,COD_NIV5,",
             "       COD_NIV6,COD_NIV7, ACT_ESTA ,ACT_USUA ,ACT_HORA", "  FROM NM_CONTR",
             "  WHERE COD_EMPR = :P_COD_EMPR", "    AND COD_EMPL = :P_COD_EMPL", "    AND NRO_CONT = :P_NRO_CONT"});
  std::string lEmpleado = *lMovimiento[0][0];
  if (size_t lPunto = lEmpleado.find('.'); lPunto != std::string::npos) lEmpleado.resize(lPunto);
  TFilas lContratos =
      Base().Consultar(lSql, {{"P_COD_EMPR", "1"}, {"P_COD_EMPL", lEmpleado}, {"P_NRO_CONT", lContrato}});
  EXPECT_EQ(lContratos.size(), 1u);
}

// What the sheet must meet in the demo company's month of each payroll table.
struct TCamino {
  const char* Nombre;
  const char* Sql;  // {T} is the payroll table; yields one number
  long Minimo;
};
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

std::string Sustituir(std::string pSql, const std::string& pTabla) {
  const std::string lMes = "a.cod_empr = 1 and a.fec_acum >= :INI and a.fec_acum <= :FIN";
  for (size_t i; (i = pSql.find("{T}")) != std::string::npos;) pSql.replace(i, 3, pTabla);
  for (size_t i; (i = pSql.find("{M}")) != std::string::npos;) pSql.replace(i, 3, lMes);
  return pSql;
}

TEST_P(BaseDemo, LosDatosRecorrenCadaCaminoDeLaPlanilla) {
  const struct {
    const char* Tabla;
    int Mes;
  } lTablas[] = {{"nm_preno", Mes}, {"nm_acumu", Mes - 1}, {"nm_hacum", Mes - 2}};
  for (const auto& t : lTablas) {
    std::vector<TParametro> lPeriodo = {{"INI", Fecha(1, t.Mes)}, {"FIN", Fecha(FinDeMes(t.Mes), t.Mes)}};
    for (const TCamino& c : Caminos) {
      SCOPED_TRACE(std::string(t.Tabla) + ": " + c.Nombre);
      TFilas lFilas = Base().Consultar(Sustituir(c.Sql, t.Tabla), lPeriodo);
      ASSERT_EQ(lFilas.size(), 1u);
      EXPECT_GE(std::stol(lFilas[0][0].value_or("0")), c.Minimo);
    }
  }
}

TEST_P(BaseDemo, CadaEmpresaTieneSuLogoPng) {
  TFilas lLogos =
      Base().Consultar(EsSqlite() ? "select hex(bmp_repo) from gn_empre order by cod_empr"
                                  : "select upper(encode(bmp_repo, 'hex')) from gn_empre order by cod_empr");
  ASSERT_EQ(lLogos.size(), 3u);
  for (const auto& lFila : lLogos) {
    const std::string& lHex = *lFila[0];
    EXPECT_TRUE(lHex.starts_with("89504E470D0A1A0A0000000D49484452")) << lHex.substr(0, 40);
    EXPECT_TRUE(lHex.ends_with("0000000049454E44AE426082"));
  }
}

const char* NombreMotor(TMotorDemo pMotor) { return pMotor == TMotorDemo::Sqlite ? "SQLite" : "PostgreSQL"; }

INSTANTIATE_TEST_SUITE_P(Motores, BaseDemo, testing::Values(TMotorDemo::Sqlite, TMotorDemo::Postgresql),
                         [](const testing::TestParamInfo<TMotorDemo>& pInfo) { return NombreMotor(pInfo.param); });

// The two schemas describe the same tables and columns, in the same order.
TEST(EsquemasDemo, AmbosMotoresTienenLasMismasColumnas) {
  if (!PrepararPostgres()) {
    if (Entorno("ZNM_PG_TEST_REQUIRED") == "1") FAIL() << "falta el servidor PostgreSQL de pruebas";
    GTEST_SKIP() << "sin servidor PostgreSQL de pruebas";
  }
  TBase& lSqlite = *Demo(TMotorDemo::Sqlite).Base;
  TBase& lPostgres = *Demo(TMotorDemo::Postgresql).Base;
  TFilas lEsperadas;
  for (const auto& lTabla : lSqlite.Consultar(
           "select name from sqlite_master where type = 'table' and name not like 'sqlite%' order by name"))
    for (const auto& lColumna : lSqlite.Consultar("select name from pragma_table_info('" + *lTabla[0] + "')"))
      lEsperadas.push_back({lTabla[0], lColumna[0]});
  TFilas lColumnas = lPostgres.Consultar(
      "select table_name::text, column_name::text from information_schema.columns "
      "where table_schema = 'public' order by table_name, ordinal_position");
  EXPECT_EQ(lColumnas, lEsperadas);
  EXPECT_EQ(lPostgres.Consultar("select datcollate::text, datctype::text from pg_database where datname = "
                                "current_database()"),
            (TFilas{{"C", "C"}}));
}

TEST(CrearBaseDemo, NoReemplazaUnArchivoSinForzar) {
  char lPlantilla[] = "/tmp/znm-demo-XXXXXX";
  std::filesystem::path lCarpeta = mkdtemp(lPlantilla);
  std::filesystem::path lArchivo = lCarpeta / "demo.db";
  {
    std::FILE* f = std::fopen(lArchivo.c_str(), "w");
    std::fputs("mío", f);
    std::fclose(f);
  }
  TOpcionesBaseDemo o = Opciones(TMotorDemo::Sqlite, lArchivo.string());
  EXPECT_THROW(CrearBaseDemo(o), EDestinoExistente);
  EXPECT_EQ(std::filesystem::file_size(lArchivo), 4u);
  o.Forzar = true;
  TResumenDemo r = CrearBaseDemo(o);
  EXPECT_GT(r.Prenomina, 0);
  EXPECT_GT(std::filesystem::file_size(lArchivo), 4u);
  // Nothing but the database is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lCarpeta), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(lCarpeta);
}

TEST(CrearBaseDemo, NoReemplazaUnaBasePostgresSinForzar) {
  if (!PrepararPostgres()) {
    if (Entorno("ZNM_PG_TEST_REQUIRED") == "1") FAIL() << "falta el servidor PostgreSQL de pruebas";
    GTEST_SKIP() << "sin servidor PostgreSQL de pruebas";
  }
  TOpcionesBaseDemo o = Opciones(TMotorDemo::Postgresql, "znm_demo_forzar_" + std::to_string(getpid()));
  TResumenDemo lPrimera = CrearBaseDemo(o);
  o.Datos.Semilla = 12;
  EXPECT_THROW(CrearBaseDemo(o), EDestinoExistente);
  {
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
  BorrarBasePostgres(o.Destino);
}

}  // namespace

// ctest's list names the engine, not the bytes of its value.
void PrintTo(TMotorDemo pMotor, std::ostream* pSalida) { *pSalida << NombreMotor(pMotor); }

}  // namespace znm
