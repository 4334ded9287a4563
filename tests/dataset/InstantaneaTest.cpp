/*
 * Checks what a read snapshot holds while another connection writes, and what ends it early. Reads
 * go through the fixture's dataset and Servidor(), writes through Db(), a separate connection to
 * the same base. A TInstantanea lasts as long as its C++ scope, so the inner braces are part of
 * the test: a read before the closing brace sees the old rows, one after it the new. Later tests
 * break a read by a lock, a signal or a lost session and then check that reading can go on.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <csignal>
#include <string>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// One read snapshot over a table that another connection (the test's own) writes.
class Instantanea : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    if (IsSkipped()) return;
    Db().Exec("create table t (n integer, nom varchar(10))");
    Db().Exec("insert into t values (1, 'uno')");
    Preparar(FQry, "select n from t");
  }

  // The n of the first row, read by a new Open.
  int Leer() {
    // Closed first so that Open runs the query again; a row must exist, since the field is read
    // without checking.
    FQry.Close();
    FQry.Open();
    return FQry.FieldByName("n").AsInteger();
  }

  SClientDataSet FQry{"QryPrueba"};
};
ZNM_EN_AMBOS_MOTORES(Instantanea);

TEST_P(Instantanea, UnEscritorQueConfirmaEntreDosLecturasNoSeVe) {
  // In rollback-journal mode SQLite makes the writer wait for the snapshot instead.
  if (EsSqlite()) Db().Exec("pragma journal_mode=wal");
  {
    TInstantanea lInstantanea(Servidor());
    EXPECT_EQ(Leer(), 1);
    Db().Exec("update t set n = 2");
    EXPECT_EQ(Leer(), 1);
  }
  EXPECT_EQ(Leer(), 2);
}

class InstantaneaSqlite : public Instantanea {};
ZNM_EN_SQLITE(InstantaneaSqlite);

TEST_P(InstantaneaSqlite, EnModoDiarioElEscritorEsperaAQueTermine) {
  {
    TInstantanea lInstantanea(Servidor());
    EXPECT_EQ(Leer(), 1);
    // To commit, the writer needs the file to itself, and the snapshot's read keeps a shared lock
    // on it.
    EXPECT_THROW(Db().Exec("insert into t values (2, 'dos')"), std::runtime_error) << "the writer's lock is refused";
  }
  Db().Exec("insert into t values (2, 'dos')");
}

TEST_P(Instantanea, LasInstantaneasAnidadasSonLaExterior) {
  if (EsSqlite()) Db().Exec("pragma journal_mode=wal");
  TInstantanea lExterior(Servidor());
  {
    TInstantanea lInterior(Servidor());
    EXPECT_EQ(Leer(), 1);
  }
  // The inner snapshot has ended by now; had it closed the transaction of the outer one, the next
  // read would give 2.
  Db().Exec("update t set n = 2");
  EXPECT_EQ(Leer(), 1);
}

// A statement prepared before the snapshot whose table changed shape since is
// prepared again without ending the snapshot.
TEST_P(Instantanea, UnaSentenciaPreparadaOtraVezNoTerminaLaInstantanea) {
  if (EsSqlite()) Db().Exec("pragma journal_mode=wal");
  SClientDataSet lTodo("QryTodo");
  Preparar(lTodo, "select * from t");
  lTodo.Open();
  lTodo.Close();
  Db().Exec("alter table t add column otra integer");
  TInstantanea lInstantanea(Servidor());
  lTodo.Open();
  EXPECT_EQ(lTodo.FieldCount(), 3);
  Db().Exec("update t set n = 2");
  EXPECT_EQ(Leer(), 1);
}

TEST_P(Instantanea, UnaTablaBloqueadaFallaALos5Segundos) {
  // The transaction stays open on Db() after this call. WAL mode is left off here, because in it
  // an exclusive transaction would not stop SQLite's readers.
  if (EsSqlite())
    Db().Exec("begin exclusive; insert into t values (2, 'dos')");
  else
    Db().Exec("begin; lock table t in access exclusive mode");
  const std::string lMensaje = Mensaje([&] { FQry.Open(); });
  // Rolled back before the expectations, which frees the table for the last Leer and drops the
  // inserted row.
  Db().Exec("rollback");
  EXPECT_EQ(lMensaje, EsSqlite() ? "QryPrueba: La base de datos está bloqueada: otro proceso escribe en ella y no "
                                   "terminó en 5 segundos"
                                 : "QryPrueba: Otra conexión tiene bloqueada una tabla de la consulta y no la liberó "
                                   "en 5 segundos");
  EXPECT_EQ(Leer(), 1) << "the connection still serves";
}

// A plain signal handler receives just the signal's number, so the server reaches it through a
// global, set before the handler is installed.
TServidorRemoto* gInterrumpido = nullptr;
void AlInterrumpir(int) { gInterrumpido->Interrumpir(); }

// Interrumpir from a signal handler, as Ctrl-C calls it, while a long statement runs.
TEST_P(Instantanea, InterrumpirDesdeUnaSenalCancelaLaLecturaYLaInstantanea) {
  // Both statements run far longer than the timer: a count over a thousand million generated rows,
  // or a sleep of 30 seconds.
  SClientDataSet lLarga("QryLarga");
  Preparar(lLarga, EsSqlite() ? "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000000) "
                                "select count(*) as n from c"
                              : "select pg_sleep(30) is null as n");
  gInterrumpido = &Servidor();
  struct sigaction lAccion {};
  lAccion.sa_handler = AlInterrumpir;
  sigaction(SIGALRM, &lAccion, nullptr);
  {
    TInstantanea lInstantanea(Servidor());
    EXPECT_EQ(Leer(), 1);
    // A zero interval makes the timer fire once, after 200000 microseconds, that is 0.2 s.
    itimerval lReloj{{0, 0}, {0, 200000}};
    setitimer(ITIMER_REAL, &lReloj, nullptr);
    EXPECT_EQ(Mensaje([&] { lLarga.Open(); }), "QryLarga: La lectura de la base de datos se canceló");
    EXPECT_THROW(Leer(), ECancelado) << "the snapshot stays cancelled";
  }
  signal(SIGALRM, SIG_DFL);
  Db().Exec("update t set n = 3");
  EXPECT_EQ(Leer(), 3) << "the next snapshot reads anew";
}

TEST_P(Instantanea, InterrumpirFueraDeUnaInstantaneaCancelaSoloLaSiguienteLectura) {
  // With no read running the request stays pending: the first Leer takes it and throws, the second
  // reads as usual.
  Servidor().Interrumpir();
  EXPECT_THROW(Leer(), ECancelado);
  EXPECT_EQ(Leer(), 1);
}

class InstantaneaPostgres : public Instantanea {};
ZNM_EN_POSTGRESQL(InstantaneaPostgres);

TEST_P(InstantaneaPostgres, UnaConexionPerdidaEsUnErrorNuncaOtraSesion) {
  {
    TInstantanea lInstantanea(Servidor());
    EXPECT_EQ(Leer(), 1);
    Db().Exec(
        "select pg_terminate_backend(pid) from pg_stat_activity"
        " where datname = current_database() and application_name = 'znmrplns'");
    EXPECT_EQ(Mensaje([&] { Leer(); }),
              "QryPrueba: Se perdió la conexión con el servidor PostgreSQL «" + Db().Config().Servidor +
                  "». PostgreSQL dice: «terminating connection due to administrator command»");
    // Connecting again here would mix rows of two different snapshots, so reads keep failing until
    // the scope ends.
    EXPECT_EQ(Mensaje([&] { Leer(); }),
              "QryPrueba: La lectura de la base de datos no puede seguir después de un error anterior");
  }
  EXPECT_EQ(Leer(), 1) << "a new snapshot may connect again";
}

}  // namespace
}  // namespace znm
