#pragma once
// Test suites that run the same cases over both engines, each case on a throwaway
// database of its own. PostgreSQL is skipped only where TTestDatabase::Ausente
// excuses it, so CI never skips.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/TestDatabase.h"

namespace znm {

class PorMotor : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (std::string lMotivo = TTestDatabase::Ausente(GetParam()); !lMotivo.empty()) GTEST_SKIP() << lMotivo;
  }

  bool EsSqlite() const { return GetParam() == "sqlite"; }
  // Made on first use, so that a suite that brings its own pays nothing.
  TTestDatabase& Db() {
    if (!FDb) FDb = std::make_unique<TTestDatabase>(GetParam());
    return *FDb;
  }
  // The module's server over Db(), serving KProveedor; made on first use, after the
  // test has written its schema.
  TServidorRemoto& Servidor() {
    if (!FServidor) FServidor = CrearServidor(Db().Config(), Proveedores);
    return *FServidor;
  }
  // Points q at Servidor() with pSql as its only line.
  void Preparar(SClientDataSet& q, const std::string& pSql) {
    q.RemoteServer = &Servidor();
    q.ProviderName = KProveedor;
    q.SQL().Assign({pSql});
  }

  static constexpr const char* KProveedor = "DtsPPrueba";
  // What Servidor() serves; a suite may change it before the first use.
  std::vector<std::string> Proveedores{KProveedor};

 private:
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TServidorRemoto> FServidor;
};

#define ZNM_EN_MOTORES(Suite, ...) \
  INSTANTIATE_TEST_SUITE_P(Motores, Suite, testing::Values(__VA_ARGS__), [](const auto& pInfo) { return pInfo.param; })
#define ZNM_EN_AMBOS_MOTORES(Suite) ZNM_EN_MOTORES(Suite, "sqlite", "postgresql")
// Cases of what only one engine does.
#define ZNM_EN_SQLITE(Suite) ZNM_EN_MOTORES(Suite, "sqlite")
#define ZNM_EN_POSTGRESQL(Suite) ZNM_EN_MOTORES(Suite, "postgresql")

// The message of the data error that pAccion raises, or "(sin error)".
inline std::string Mensaje(const std::function<void()>& pAccion) {
  try {
    pAccion();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "(sin error)";
}

}  // namespace znm
