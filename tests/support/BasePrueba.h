#pragma once
// A throwaway database on either engine for tests: created empty and uniquely named,
// filled through the test's own write connection, dropped at the end. The module
// then reads it through CrearServidor(db.Config(), ...).
//
// PostgreSQL comes from the server that scripts/test starts (ZNM_PG_TEST_HOST,
// ZNM_PG_TEST_PORT, ZNM_PG_TEST_USER, ZNM_PG_TEST_PASSWORD); its databases use the C
// collation, so that texts sort as in SQLite.

#include <memory>
#include <string>
#include <string_view>

#include "dataset/ServidorRemoto.h"

namespace znm {

class TBasePrueba {
 public:
  explicit TBasePrueba(std::string pMotor);  // "sqlite" or "postgresql"; throws on failure
  ~TBasePrueba();
  TBasePrueba(const TBasePrueba&) = delete;
  TBasePrueba& operator=(const TBasePrueba&) = delete;

  const std::string& Motor() const { return FMotor; }
  bool EsSqlite() const { return FMotor == "sqlite"; }
  // One or more statements, run with write access; throws std::runtime_error with
  // the engine's message.
  void Exec(std::string_view pSql);
  TConfiguracionConexion Config() const;

  // Why the engine cannot be tested here, or empty when it can. PostgreSQL without a
  // test server is only excused when ZNM_PG_TEST_REQUIRED is unset, so CI never skips.
  static std::string Ausente(std::string_view pMotor);

  // For the tests that run the programs: the test server's settings as libpq's own
  // environment (PGHOST, PGPORT, PGUSER, PGPASSWORD), which the programs read. False,
  // and nothing set, without a test server.
  static bool EntornoLibpq();
  // The connection to database pNombre of the test server.
  static TConfiguracionConexion ConfigPostgres(const std::string& pNombre);
  // Drops database pNombre of the test server, if there is one, even while a program
  // still holds it. Never throws: it cleans up after a test.
  static void Borrar(const std::string& pNombre);

 private:
  struct TImpl;
  std::string FMotor;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace znm
