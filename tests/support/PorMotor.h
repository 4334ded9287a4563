#pragma once
// Test suites that run the same cases over both engines, each case on a throwaway
// database of its own. PostgreSQL is skipped only where TBasePrueba::Ausente
// excuses it, so CI never skips.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/BasePrueba.h"

namespace znm {

// A throwaway database on one engine and the server over it that serves Proveedores.
// Both are made on first use, the server after the test has written its schema; the
// server goes first.
class TBaseConServidor {
 public:
  static constexpr const char* KProveedor = "DtsPPrueba";

  explicit TBaseConServidor(std::string pMotor, std::vector<std::string> pProveedores = {KProveedor})
      : Proveedores(std::move(pProveedores)), FMotor(std::move(pMotor)) {}

  TBasePrueba& Db() {
    if (!FDb) FDb = std::make_unique<TBasePrueba>(FMotor);
    return *FDb;
  }
  TServidorRemoto& Servidor() {
    if (!FServidor) FServidor = CrearServidor(Db().Config(), Proveedores);
    return *FServidor;
  }

  // What Servidor() serves; change it before the first use.
  std::vector<std::string> Proveedores;

 private:
  std::string FMotor;
  std::unique_ptr<TBasePrueba> FDb;
  std::unique_ptr<TServidorRemoto> FServidor;
};

// The parameter is the engine's name, or a tuple whose first member is, for a suite
// that crosses the engines with a table of cases (PorMotorYCaso, AmbosMotores).
template <class TParametro>
class TPorMotor : public testing::TestWithParam<TParametro> {
 protected:
  void SetUp() override {
    if (std::string lMotivo = TBasePrueba::Ausente(Motor()); !lMotivo.empty()) GTEST_SKIP() << lMotivo;
  }

  const std::string& Motor() const {
    if constexpr (std::is_same_v<TParametro, std::string>)
      return this->GetParam();
    else
      return std::get<0>(this->GetParam());
  }
  bool EsSqlite() const { return Motor() == "sqlite"; }
  TBasePrueba& Db() { return FBase.Db(); }
  TServidorRemoto& Servidor() { return FBase.Servidor(); }
  // Points q at Servidor() with pSql as its only line.
  void Preparar(SClientDataSet& q, const std::string& pSql) {
    q.RemoteServer = &Servidor();
    q.ProviderName = KProveedor;
    q.SQL().Assign({pSql});
  }

  static constexpr const char* KProveedor = TBaseConServidor::KProveedor;

 private:
  TBaseConServidor FBase{Motor()};

 protected:
  // What Servidor() serves; a suite may change it before the first use.
  std::vector<std::string>& Proveedores = FBase.Proveedores;
};

using PorMotor = TPorMotor<std::string>;
// GetParam() is (engine, case).
template <class TCaso>
using PorMotorYCaso = TPorMotor<std::tuple<std::string, TCaso>>;

inline auto AmbosMotores() { return testing::Values(std::string("sqlite"), std::string("postgresql")); }

#define ZNM_EN_MOTORES(Suite, ...) \
  INSTANTIATE_TEST_SUITE_P(Motores, Suite, testing::Values(__VA_ARGS__), [](const auto& pInfo) { return pInfo.param; })
#define ZNM_EN_AMBOS_MOTORES(Suite) ZNM_EN_MOTORES(Suite, "sqlite", "postgresql")
// Cases of what only one engine does.
#define ZNM_EN_SQLITE(Suite) ZNM_EN_MOTORES(Suite, "sqlite")
#define ZNM_EN_POSTGRESQL(Suite) ZNM_EN_MOTORES(Suite, "postgresql")

// The data error that pAccion raises as "DataSet: message" (the dataset it keeps beside
// the message the user reads, when it has one), or "(sin error)".
inline std::string Mensaje(const std::function<void()>& pAccion) {
  try {
    pAccion();
  } catch (const EDatabaseError& e) {
    return e.DataSet().empty() ? e.what() : e.DataSet() + ": " + e.what();
  }
  return "(sin error)";
}

}  // namespace znm
