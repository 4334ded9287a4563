/*
 * Creates a test database on the chosen engine, runs the test's SQL on it and removes it in the
 * destructor. The handles in TImpl tell which engine is in use. PostgreSQL needs two connections,
 * because a session cannot drop the database it is connected to: one stays on "postgres" to create
 * and drop, the other runs the statements and is closed before the drop. The static functions need
 * no instance and take the server's settings from the environment at each call.
 */
#include "support/BasePrueba.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace znm {
namespace {

std::string Variable(const char* pNombre) {
  const char* lValor = std::getenv(pNombre);
  // An unset variable reads as an empty one; building a string from a null pointer is not allowed.
  return lValor ? lValor : "";
}

// Unique across the test programs that ctest runs at once, and across runs that
// share one server.
std::string NombreUnico() {
  static std::atomic<int> lContador{0};
  static const unsigned lAzar = std::random_device{}();
  // The process id separates programs running at once, the random number separates runs that reuse
  // an id, and the counter separates databases within one program. Lowercase letters, digits and
  // underscores let the name go into SQL without quotes.
  return "znm_test_" + std::to_string(getpid()) + "_" + std::to_string(lAzar % 100000) + "_" +
         std::to_string(++lContador);
}

PGconn* ConectarPostgres(const std::string& pBase) {
  std::string lHost = Variable("ZNM_PG_TEST_HOST");
  if (lHost.empty()) throw std::runtime_error("ZNM_PG_TEST_HOST no está definido");
  std::string lPuerto = Variable("ZNM_PG_TEST_PORT");
  std::string lUsuario = Variable("ZNM_PG_TEST_USER");
  std::string lClave = Variable("ZNM_PG_TEST_PASSWORD");
  // Names and values are matched by position, and both lists must end in a null pointer. The
  // caller must release the connection with PQfinish.
  const char* lClaves[] = {"host", "port", "user", "password", "dbname", nullptr};
  const char* lValores[] = {lHost.c_str(), lPuerto.c_str(), lUsuario.c_str(), lClave.c_str(), pBase.c_str(), nullptr};
  PGconn* lConexion = PQconnectdbParams(lClaves, lValores, 0);
  if (PQstatus(lConexion) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    std::string lMensaje = PQerrorMessage(lConexion);
    PQfinish(lConexion);
    throw std::runtime_error("no se pudo conectar con el servidor de pruebas: " + lMensaje);
  }
  // Discards notices, such as the one for dropping a database that does not exist; by default
  // libpq prints them to stderr.
  PQsetNoticeProcessor(
      lConexion, [](void*, const char*) {}, nullptr);
  return lConexion;
}

void ExecPostgres(PGconn* pConexion, std::string_view pSql) {
  // A string_view need not end in a null byte, which PQexec requires, hence the copy.
  PGresult* lResultado = PQexec(pConexion, std::string(pSql).c_str());
  ExecStatusType lEstado = PQresultStatus(lResultado);
  std::string lMensaje = PQresultErrorMessage(lResultado);
  PQclear(lResultado);
  // Statements without rows end in PGRES_COMMAND_OK and queries in PGRES_TUPLES_OK. Given several
  // statements, PQexec returns the last result, or the error that stopped them.
  if (lEstado != PGRES_COMMAND_OK && lEstado != PGRES_TUPLES_OK)
    throw std::runtime_error(lMensaje + " en: " + std::string(pSql));
}

// FORCE: a server the test still holds must not keep the database alive.
void SoltarBase(PGconn* pAdministrador, const std::string& pNombre) {
  // The result is released without checking its status, so a failed drop does not throw; the
  // destructor relies on that.
  PQclear(PQexec(pAdministrador, ("DROP DATABASE IF EXISTS " + pNombre + " WITH (FORCE)").c_str()));
}

}  // namespace

struct TBasePrueba::TImpl {
  std::string Nombre;
  std::filesystem::path Archivo;  // SQLite
  // Null until opened. Exec and the destructor choose the engine by these pointers, not by the
  // engine's name.
  sqlite3* Sqlite = nullptr;
  PGconn* Administrador = nullptr;  // PostgreSQL: creates and drops the database
  PGconn* Postgres = nullptr;
};

TBasePrueba::TBasePrueba(std::string pMotor) : FMotor(std::move(pMotor)), FImpl(std::make_unique<TImpl>()) {
  FImpl->Nombre = NombreUnico();
  if (EsSqlite()) {
    FImpl->Archivo = std::filesystem::temp_directory_path() / (FImpl->Nombre + ".sqlite");
    if (sqlite3_open_v2(FImpl->Archivo.c_str(), &FImpl->Sqlite, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error("no se pudo crear " + FImpl->Archivo.string());
    // Written at once, so that a database without tables is not an empty file.
    Exec("pragma user_version = 1");
  } else if (FMotor == "postgresql") {
    FImpl->Administrador = ConectarPostgres("postgres");
    // template0 is the template that allows an encoding and collation different from the server's
    // own.
    ExecPostgres(FImpl->Administrador, "CREATE DATABASE " + FImpl->Nombre +
                                           " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    FImpl->Postgres = ConectarPostgres(FImpl->Nombre);
  } else {
    throw std::runtime_error("motor de pruebas desconocido: " + FMotor);
  }
}

TBasePrueba::~TBasePrueba() {
  if (FImpl->Sqlite) {
    sqlite3_close_v2(FImpl->Sqlite);
    std::error_code lError;
    // Removes the database and whatever journal files SQLite left beside it. The error code keeps
    // remove from throwing inside a destructor.
    for (const char* lSufijo : {"", "-journal", "-wal", "-shm"})
      std::filesystem::remove(FImpl->Archivo.string() + lSufijo, lError);
  }
  if (FImpl->Postgres) PQfinish(FImpl->Postgres);
  if (FImpl->Administrador) {
    SoltarBase(FImpl->Administrador, FImpl->Nombre);
    PQfinish(FImpl->Administrador);
  }
}

void TBasePrueba::Exec(std::string_view pSql) {
  if (FImpl->Postgres) return ExecPostgres(FImpl->Postgres, pSql);
  char* lError = nullptr;
  if (sqlite3_exec(FImpl->Sqlite, std::string(pSql).c_str(), nullptr, nullptr, &lError) != SQLITE_OK) {
    // SQLite allocates the message, so it is copied first and then released with sqlite3_free. It
    // can be null, hence the fallback text.
    std::string lMensaje = lError ? lError : "error de SQLite";
    sqlite3_free(lError);
    throw std::runtime_error(lMensaje + " en: " + std::string(pSql));
  }
}

TConfiguracionConexion TBasePrueba::Config() const {
  if (EsSqlite()) return {"sqlite", FImpl->Archivo.string(), "", "", ""};
  return ConfigPostgres(FImpl->Nombre);
}

TConfiguracionConexion TBasePrueba::ConfigPostgres(const std::string& pNombre) {
  return {"postgresql", pNombre, Variable("ZNM_PG_TEST_HOST") + ":" + Variable("ZNM_PG_TEST_PORT"),
          Variable("ZNM_PG_TEST_USER"), Variable("ZNM_PG_TEST_PASSWORD")};
}

bool TBasePrueba::EntornoLibpq() {
  if (Variable("ZNM_PG_TEST_HOST").empty()) return false;
  // The final 1 replaces any value already set. The change lasts for the whole process and is
  // inherited by the programs it starts.
  setenv("PGHOST", Variable("ZNM_PG_TEST_HOST").c_str(), 1);
  setenv("PGPORT", Variable("ZNM_PG_TEST_PORT").c_str(), 1);
  setenv("PGUSER", Variable("ZNM_PG_TEST_USER").c_str(), 1);
  setenv("PGPASSWORD", Variable("ZNM_PG_TEST_PASSWORD").c_str(), 1);
  return true;
}

void TBasePrueba::Borrar(const std::string& pNombre) {
  try {
    PGconn* lAdministrador = ConectarPostgres("postgres");
    SoltarBase(lAdministrador, pNombre);
    PQfinish(lAdministrador);
  } catch (const std::runtime_error&) {
    // No server, nothing left on it.
  }
}

std::string TBasePrueba::Ausente(std::string_view pMotor) {
  // With ZNM_PG_TEST_REQUIRED set the answer is empty even without a server, so the test goes on
  // and fails in the constructor instead of being skipped.
  if (pMotor != "postgresql" || !Variable("ZNM_PG_TEST_REQUIRED").empty()) return "";
  if (Variable("ZNM_PG_TEST_HOST").empty())
    return "sin servidor PostgreSQL de pruebas: source scripts/pg-test-server; "
           "pg_test_server_start";
  return "";
}

}  // namespace znm
