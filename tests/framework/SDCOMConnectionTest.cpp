/*
 * Reads one row through a connection under test while the fixture's own Db() connection changes
 * it. SetUp copies Db()'s settings into the session globals before the first read, so both
 * connections work on the same database. The test then follows the value across a snapshot, a stop
 * and the snapshot's end.
 */
#include <gtest/gtest.h>

#include <string>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// The connection reaches the engine that the session globals name, and hands it
// the snapshot and the stop.
class Conexion : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    if (IsSkipped()) return;
    Db().Exec("create table nm_contr (n integer)");
    Db().Exec("insert into nm_contr values (1)");
    // With SQLite's write-ahead log a writer can commit while a reader holds its snapshot; in the
    // default journal mode the update inside the test would meet a lock.
    if (EsSqlite()) Db().Exec("pragma journal_mode=wal");
    const TConfiguracionConexion lConfig = Db().Config();
    gStProtocolo = lConfig.Protocolo;
    gStAliasCnx = lConfig.Alias;
    gStParSrv = lConfig.Servidor;
    gStParUsu = lConfig.Usuario;
    gStParPas = lConfig.Clave;
    FConexion.ServerName = "ZNmRplns.ZNmRplnsDmr";
    FQry.RemoteServer = &FConexion;
    FQry.ProviderName = "DtsPNmContr";
    FQry.SQL().Add("select n from nm_contr");
  }
  void TearDown() override {
    for (std::string* lGlobal : {&gStProtocolo, &gStAliasCnx, &gStParSrv, &gStParUsu, &gStParPas}) lGlobal->clear();
  }
  int Leer() {
    FQry.Close();
    FQry.Open();
    return FQry.FieldByName("n").AsInteger();
  }

  TSDCOMConnection FConexion;
  SClientDataSet FQry{"QryNmContr"};
};
ZNM_EN_AMBOS_MOTORES(Conexion);

TEST_P(Conexion, PasaLaInstantaneaYLaInterrupcionAlMotor) {
  {
    TInstantanea lInstantanea(FConexion);
    EXPECT_EQ(Leer(), 1);
    Db().Exec("update nm_contr set n = 2");
    EXPECT_EQ(Leer(), 1);
    // No read is running at this point, so the stop has to wait for the next one, which ends with
    // ECancelado instead of returning 1.
    FConexion.Interrumpir();
    EXPECT_THROW(Leer(), ECancelado);
  }
  EXPECT_EQ(Leer(), 2);
}

}  // namespace
}  // namespace znm
