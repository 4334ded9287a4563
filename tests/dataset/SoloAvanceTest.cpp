// A forward-only dataset over a real engine: the rows come a batch at a time as the
// server returns them, the request waits for First, and the connection is the
// reader's until the last row. Most cases read ahead on the dataset's thread.

#include <dirent.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "support/PorMotor.h"
#include "support/ServidorConFallos.h"

namespace znm {
namespace {

constexpr int KFilas = 10000;  // several batches

class SoloAvance : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    if (IsSkipped()) return;
    Db().Exec("create table t (n integer, txt varchar(10))");
    Db().Exec("insert into t with recursive s(n) as (select 1 union all select n + 1 from s where n < " +
              std::to_string(KFilas) + ") select n, 'f' || n from s");
    FServidor = std::make_unique<TServidorConFallos>(Servidor());
    FServidor->Guardar = false;
    Abrir(FQry, "select n, txt from t order by n");
    FQry.SoloAvance = true;
    FQry.LecturaEnHilo = true;
  }
  void Abrir(SClientDataSet& q, const std::string& pSql) {
    q.RemoteServer = FServidor.get();
    q.ProviderName = KProveedor;
    q.SQL().Assign({pSql});
  }
  int N() { return FQry.FieldByName("n").AsInteger(); }
  // The process's threads, by id.
  static std::set<std::string> Hilos() {
    std::set<std::string> lHilos;
    DIR* lCarpeta = opendir("/proc/self/task");
    while (dirent* lEntrada = readdir(lCarpeta))
      if (lEntrada->d_name[0] != '.') lHilos.insert(lEntrada->d_name);
    closedir(lCarpeta);
    return lHilos;
  }
  static unsigned long long SenalesBloqueadas(const std::string& pHilo) {
    std::ifstream lEstado("/proc/self/task/" + pHilo + "/status");
    for (std::string lLinea; std::getline(lEstado, lLinea);)
      if (lLinea.rfind("SigBlk:", 0) == 0) return std::stoull(lLinea.substr(7), nullptr, 16);
    return 0;
  }

  std::unique_ptr<TServidorConFallos> FServidor;
  SClientDataSet FQry{"QryAvance"};
};

TEST_P(SoloAvance, LeeTodasLasFilasEnOrdenConUnLoteALaVez) {
  FQry.Open();
  std::vector<int> lLeidas;
  size_t lMemoria = 0;
  for (FQry.First(); !FQry.Eof(); FQry.Next()) {
    lLeidas.push_back(N());
    lMemoria = std::max(lMemoria, FQry.MemoriaFilas());
  }
  ASSERT_EQ(int(lLeidas.size()), KFilas);
  for (int i = 0; i < KFilas; ++i) ASSERT_EQ(lLeidas[size_t(i)], i + 1);
  EXPECT_EQ(FQry.RecordCount(), KFilas);
  EXPECT_EQ(N(), KFilas) << "the last row stays current";
  EXPECT_EQ(FQry.FieldByName("txt").AsString(), "f" + std::to_string(KFilas));
  SClientDataSet lTodas("QryTodas");
  Abrir(lTodas, "select n, txt from t order by n");
  lTodas.Open();
  EXPECT_LT(lMemoria, lTodas.MemoriaFilas() / 3) << "only the batch at hand is held";
}

// Open sends nothing, so a request made before First still runs; from First to the
// last row the connection gives only these rows; then it is free again.
TEST_P(SoloAvance, LaPeticionSaleConFirstYOcupaLaConexionHastaLaUltimaFila) {
  SClientDataSet lOtra("QryOtra");
  Abrir(lOtra, "select count(*) from t");
  FQry.Open();
  EXPECT_EQ(FServidor->Recibidas, 0);
  lOtra.Open();
  lOtra.Close();
  FQry.First();
  EXPECT_EQ(FServidor->Recibidas, 2);
  EXPECT_EQ(Mensaje([&] { lOtra.Open(); }),
            "QryOtra: Otra lectura de la base de datos está en curso y debe terminar antes de esta");
  while (!FQry.Eof()) FQry.Next();
  lOtra.Open();
  EXPECT_EQ(lOtra.Fields(0).AsInteger(), KFilas);
}

TEST_P(SoloAvance, NoVuelveAtrasNiBusca) {
  FQry.Open();
  FQry.First();
  FQry.Next();
  FQry.First();
  EXPECT_EQ(N(), 1) << "within the first batch First still works";
  EXPECT_THROW(FQry.Locate("n", TValor::Int32(5)), EDatabaseError);
  for (int i = 1; i < 2000; ++i) FQry.Next();
  EXPECT_EQ(N(), 2000);
  EXPECT_EQ(FQry.RecordCount(), 2048);
  EXPECT_THROW(FQry.First(), EDatabaseError);
  EXPECT_THROW(FQry.ValorCelda(0, 0), EDatabaseError);
  EXPECT_EQ(FQry.ValorCelda(1999, 0).ComoEntero(), 2000);
  EXPECT_THROW(FQry.VistaColumna(0), EDatabaseError) << "no whole column: it holds one batch";
}

TEST_P(SoloAvance, ElFiltroPasaPorCadaLoteYSaltaLosQueNoDejanNada) {
  FQry.SetFilter("n > 3000 and n <= 3005");
  FQry.Open();
  std::vector<int> lLeidas;
  for (FQry.First(); !FQry.Eof(); FQry.Next()) lLeidas.push_back(N());
  EXPECT_EQ(lLeidas, (std::vector<int>{3001, 3002, 3003, 3004, 3005}));
  EXPECT_EQ(FQry.RecordCount(), 5);
}

// Closed halfway, the request ends: the engine holds nothing, another connection
// writes at once, and the next Open reads every row again from the first.
TEST_P(SoloAvance, CerrarAMitadTerminaLaPeticion) {
  FQry.Open();
  FQry.First();
  for (int i = 0; i < 1500; ++i) FQry.Next();
  FQry.Close();
  Db().Exec("insert into t values (" + std::to_string(KFilas + 1) + ", 'nueva')");
  FQry.Open();
  int lFilas = 0;
  for (FQry.First(); !FQry.Eof(); FQry.Next()) ++lFilas;
  EXPECT_EQ(lFilas, KFilas + 1);
}

TEST_P(SoloAvance, SinFilasDaSusCampos) {
  SClientDataSet q("QryVacia");
  Abrir(q, "select n, txt from t where n < 0");
  q.SoloAvance = true;
  q.Open();
  q.First();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_EQ(q.FieldCount(), 2);
  EXPECT_EQ(q.FieldByName("txt").AsString(), "");
}

// The next batch is read while the reader works through the one at hand, on the
// dataset's thread or not: a failure there reaches the reader at the row it belongs
// to, and the connection serves on.
TEST_P(SoloAvance, UnFalloAlLeerAdelanteLlegaAlLectorEnSuFila) {
  for (const bool lEnHilo : {true, false}) {
    SCOPED_TRACE(lEnHilo ? "en su hilo" : "en el del lector");
    FQry.LecturaEnHilo = lEnHilo;
    FServidor->FallarTrasFilas = 3000;
    FQry.Open();
    FQry.First();
    int lLeidas = 0;
    EXPECT_THROW(
        {
          for (; !FQry.Eof(); FQry.Next()) ++lLeidas;
        },
        EDatabaseError);
    EXPECT_EQ(lLeidas, 2048) << "the rows of the batches read before the one that failed";
    FQry.Close();
    FServidor->FallarTrasFilas = -1;
    FQry.Open();
    for (FQry.First(); !FQry.Eof(); FQry.Next()) ++lLeidas;
    EXPECT_EQ(lLeidas, 2048 + KFilas);
    FQry.Close();
  }
}

// A stop (a signal's Interrumpir) while the thread reads ahead ends that reading with
// ECancelado at the reader; the thread ends with the dataset's Close, and the next
// Open reads every row.
TEST_P(SoloAvance, UnaParadaDuranteLaLecturaAdelanteLlegaAlLectorYTerminaElHilo) {
  const std::set<std::string> lAntes = Hilos();
  FQry.Open();
  FQry.First();
  FServidor->Interrumpir();
  EXPECT_THROW(
      {
        while (!FQry.Eof()) FQry.Next();
      },
      ECancelado);
  FQry.Close();
  EXPECT_EQ(Hilos(), lAntes);
  int lLeidas = 0;
  FQry.Open();
  for (FQry.First(); !FQry.Eof(); FQry.Next()) ++lLeidas;
  EXPECT_EQ(lLeidas, KFilas);
}

// The reading thread exists only with LecturaEnHilo and while the reading lasts, and
// takes no signal: a stop is handled where it was before there was a thread.
TEST_P(SoloAvance, SoloLecturaEnHiloLeeEnUnHiloQueNoTomaSenalesYTerminaConLaLectura) {
  const std::set<std::string> lAntes = Hilos();
  FQry.LecturaEnHilo = false;
  FQry.Open();
  FQry.First();
  for (int i = 0; i < 1500; ++i) FQry.Next();
  EXPECT_EQ(Hilos(), lAntes) << "without it, the reader's thread alone reads";
  FQry.Close();

  FQry.LecturaEnHilo = true;
  FQry.Open();
  FQry.First();
  std::set<std::string> lNuevos;
  for (const std::string& lHilo : Hilos())
    if (!lAntes.count(lHilo)) lNuevos.insert(lHilo);
  ASSERT_EQ(lNuevos.size(), 1u);
  const unsigned long long lBloqueadas = SenalesBloqueadas(*lNuevos.begin());
  for (const int lSenal : {SIGINT, SIGTERM, SIGHUP}) EXPECT_TRUE(lBloqueadas >> (lSenal - 1) & 1) << lSenal;
  while (!FQry.Eof()) FQry.Next();
  FQry.Close();
  EXPECT_EQ(Hilos(), lAntes);
}

// A reader that reads only some fields keeps only those; the others read as null.
TEST_P(SoloAvance, SoloLosCamposQueSeLeen) {
  FQry.AddField("n", TFieldType::ftInteger);
  FQry.AddField("txt", TFieldType::ftString, 10);
  FQry.SoloCampos = {"N"};
  FQry.Open();
  FQry.First();
  for (int i = 0; i < 1500; ++i) FQry.Next();
  EXPECT_EQ(N(), 1501);
  EXPECT_TRUE(FQry.FieldByName("txt").IsNull());
  EXPECT_EQ(FQry.FieldByName("txt").AsString(), "");
  FQry.Close();
  FQry.SoloCampos.clear();
  FQry.Open();
  FQry.First();
  EXPECT_EQ(FQry.FieldByName("txt").AsString(), "f1");
}

ZNM_EN_AMBOS_MOTORES(SoloAvance);

}  // namespace
}  // namespace znm
