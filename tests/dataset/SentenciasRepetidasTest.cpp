// A statement that runs again and again, as the generation reopens its lookups: each
// run answers from the database and the values of that run, whatever an engine keeps
// between runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// Each row as "cell|cell", and the column names with their type letter.
class TFilas : public TDestinoFilas {
 public:
  std::string Esquema;
  std::vector<std::string> Filas;
  size_t FallarEnFila = 0;  // 1-based; 0 never

  void Columnas(std::vector<TColumnaServidor> pColumnas) override {
    for (const TColumnaServidor& c : pColumnas)
      Esquema += (Esquema.empty() ? "" : " ") + c.Nombre + ":" + "IFTDB"[int(c.Tipo)];
  }
  void Nulo(int) override { Celda("null"); }
  void Entero(int, int64_t v) override { Celda(std::to_string(v)); }
  void Real(int, double v) override { Celda(std::to_string(v)); }
  void Texto(int, std::string_view v) override { Celda("'" + std::string(v) + "'"); }
  void Fecha(int, TDateTime) override { Celda("fecha"); }
  void FinFila() override {
    if (Filas.size() + 1 == FallarEnFila) throw EDatabaseError("QryPrueba: valor rechazado");
    Filas.push_back(FFila);
    FFila.clear();
  }

 private:
  void Celda(const std::string& c) { FFila += (FFila.empty() ? "" : "|") + c; }
  std::string FFila;
};

class SentenciasRepetidas : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    if (IsSkipped()) return;
  }

  TFilas Leer(const std::string& pSql, size_t pFallarEnFila = 0) {
    TFilas lFilas;
    lFilas.FallarEnFila = pFallarEnFila;
    Servidor().Ejecutar({"QryPrueba", "DtsPPrueba", pSql, FParams}, lFilas);
    return lFilas;
  }
  std::vector<std::string> Filas(const std::string& pSql) { return Leer(pSql).Filas; }

  TParams FParams;
};

TEST_P(SentenciasRepetidas, CadaEjecucionUsaSusPropiosValores) {
  Db().Exec("create table contr (cod integer, nro varchar(12), sue integer)");
  Db().Exec("insert into contr values (1, 'C-1', 100), (1, 'C-2', 200), (2, 'C-1', 300)");
  TParam& lCod = FParams.Add("P_COD");
  TParam& lNro = FParams.Add("P_NRO");
  const std::string lSql = "select sue from contr where cod = :P_COD and nro = :P_NRO";
  struct TCaso {
    int Cod;
    const char* Nro;  // nullptr leaves the parameter null
    std::vector<std::string> Filas;
  };
  const TCaso lCasos[] = {
      {1, "C-1", {"100"}}, {1, "C-2", {"200"}}, {2, "C-1", {"300"}},
      {2, nullptr, {}},    {1, "C-1", {"100"}}, {3, "C-1", {}},
  };
  for (const TCaso& c : lCasos) {
    lCod.SetAsInteger(c.Cod);
    if (c.Nro)
      lNro.SetAsString(c.Nro);
    else
      lNro.Clear();
    EXPECT_EQ(Filas(lSql), c.Filas) << c.Cod << " " << (c.Nro ? c.Nro : "null");
  }
}

// More distinct texts than any engine keeps, then the first ones again: each text
// gets its own statement, also texts that differ in one character.
TEST_P(SentenciasRepetidas, TextosDistintosNoSeConfunden) {
  auto lTexto = [](int n) { return "select " + std::to_string(n) + " as n"; };
  for (int lVuelta = 0; lVuelta < 2; ++lVuelta)
    for (int n = 1; n <= 40; ++n) ASSERT_EQ(Filas(lTexto(n)), std::vector<std::string>{std::to_string(n)});
  EXPECT_EQ(Filas("select 10 as n"), std::vector<std::string>{"10"});
  EXPECT_EQ(Filas("select 10 as n "), std::vector<std::string>{"10"});
  EXPECT_EQ(Filas("select 1 as n"), std::vector<std::string>{"1"});
}

// Another connection replaces the table between two runs of the same text.
TEST_P(SentenciasRepetidas, TablaCambiadaEntreEjecuciones) {
  Db().Exec("create table t (a integer, b varchar(5))");
  Db().Exec("insert into t values (1, 'x')");
  TFilas lAntes = Leer("select * from t");
  EXPECT_EQ(lAntes.Esquema, "a:I b:T");
  EXPECT_EQ(lAntes.Filas, std::vector<std::string>{"1|'x'"});

  Db().Exec("drop table t");
  Db().Exec("create table t (a varchar(5), b integer, c integer)");
  Db().Exec("insert into t values ('y', 2, 3)");
  TFilas lDespues = Leer("select * from t");
  EXPECT_EQ(lDespues.Esquema, "a:T b:I c:I");
  EXPECT_EQ(lDespues.Filas, std::vector<std::string>{"'y'|2|3"});
}

// A run that stops halfway holds nothing open: another connection writes at once,
// and the same text then reads every row again from the first.
TEST_P(SentenciasRepetidas, EjecucionInterrumpidaNoRetieneLaBase) {
  Db().Exec("create table t (n integer)");
  Db().Exec(
      "insert into t with recursive s(n) as (select 1 union all select n + 1 from s"
      " where n < 1000) select n from s");
  const std::string lSql = "select n from t order by n";
  EXPECT_THROW(Leer(lSql, 100), EDatabaseError);
  Db().Exec("insert into t values (1001)");
  std::vector<std::string> lFilas = Filas(lSql);
  ASSERT_EQ(lFilas.size(), 1001u);
  EXPECT_EQ(lFilas.front(), "1");
  EXPECT_EQ(lFilas.back(), "1001");
  Db().Exec("delete from t where n > 10");
  EXPECT_EQ(Filas(lSql).size(), 10u);
}

TEST_P(SentenciasRepetidas, EscrituraSigueRechazadaAlRepetirla) {
  Db().Exec("create table t (n integer)");
  for (int i = 0; i < 2; ++i) EXPECT_THROW(Leer("delete from t"), EDatabaseError);
  Db().Exec("insert into t values (5)");
  EXPECT_EQ(Filas("select n from t"), std::vector<std::string>{"5"});
}

ZNM_EN_AMBOS_MOTORES(SentenciasRepetidas);

class SentenciasRepetidasPostgres : public SentenciasRepetidas {};
ZNM_EN_POSTGRESQL(SentenciasRepetidasPostgres);

// A command that drops the session's prepared statements costs the later runs nothing.
TEST_P(SentenciasRepetidasPostgres, SentenciasDescartadasSePreparanOtraVez) {
  Db().Exec("create table t (n integer)");
  Db().Exec("insert into t values (4)");
  EXPECT_EQ(Filas("select n from t"), std::vector<std::string>{"4"});
  EXPECT_EQ(Filas("select n + 1 from t"), std::vector<std::string>{"5"});
  Leer("deallocate all");
  EXPECT_EQ(Filas("select n from t"), std::vector<std::string>{"4"});
  EXPECT_EQ(Filas("select n + 1 from t"), std::vector<std::string>{"5"});
}

}  // namespace
}  // namespace znm
