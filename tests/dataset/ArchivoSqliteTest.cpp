#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

namespace fs = std::filesystem;

// The first request's error over a SQLite alias, or "(sin error)".
std::string AlAbrir(const std::string& pAlias) {
  auto lServidor = CrearServidor({"sqlite", pAlias, "", "", ""}, {"DtsPPrueba"});
  TParams lParams;
  struct TNada : TDestinoFilas {
    void Columnas(std::vector<TColumnaServidor>) override {}
    void Nulo(int) override {}
    void Entero(int, int64_t) override {}
    void Real(int, double) override {}
    void Texto(int, std::string_view) override {}
    void Fecha(int, TDateTime) override {}
    void FinFila() override {}
  } lNada;
  return Mensaje([&] { lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select * from t", lParams}, lNada); });
}

struct TCasoArchivo {
  const char* Nombre;
  // Prepares what the alias names inside the folder; returns the alias.
  std::function<std::string(const fs::path&)> Preparar;
  // The message after the absolute path.
  const char* Mensaje;
  const char* Antes = "";  // the message before it
};
// The case's name, in ctest's list and in failures, never its bytes.
void PrintTo(const TCasoArchivo& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// A folder of the test's own, emptied at the end.
class ArchivoSqlite : public testing::TestWithParam<TCasoArchivo> {
 protected:
  void SetUp() override {
    FCarpeta = fs::temp_directory_path() / ("znm_archivo_" + std::to_string(getpid()));
    fs::create_directories(FCarpeta);
  }
  void TearDown() override { fs::remove_all(FCarpeta); }
  fs::path FCarpeta;
};

void Escribir(const fs::path& pArchivo, const std::string& pContenido) { std::ofstream(pArchivo) << pContenido; }

void CrearBase(const fs::path& pArchivo) {
  sqlite3* lBase = nullptr;
  sqlite3_open(pArchivo.c_str(), &lBase);
  sqlite3_exec(lBase, "create table t (n integer)", nullptr, nullptr, nullptr);
  sqlite3_close(lBase);
}

const TCasoArchivo KCasos[] = {
    {"Inexistente", [](const fs::path& c) { return (c / "demo.db").string(); },
     "» no existe: créela con «znmrplns db create»", "La base de datos «"},
    {"Carpeta",
     [](const fs::path& c) {
       fs::create_directory(c / "demo.db");
       return (c / "demo.db").string();
     },
     "» es una carpeta, no una base de datos SQLite", "«"},
    {"Vacia",
     [](const fs::path& c) {
       Escribir(c / "demo.db", "");
       return (c / "demo.db").string();
     },
     "» está vacío: no es una base de datos SQLite", "El archivo «"},
    {"NoEsUnaBase",
     [](const fs::path& c) {
       Escribir(c / "demo.db", std::string(4096, 'x'));
       return (c / "demo.db").string();
     },
     "» no es una base de datos SQLite", "El archivo «"},
    // As a URI it would open the database without locks; as a relative file name it is none.
    {"UnaUriEsUnNombreDeArchivo",
     [](const fs::path& c) {
       CrearBase(c / "demo.db");
       return "file:" + (c / "demo.db").string() + "?immutable=1";
     },
     "» no existe: créela con «znmrplns db create»", "La base de datos «"},
};

TEST_P(ArchivoSqlite, CadaFalloDelArchivoTieneSuMensaje) {
  const std::string lAlias = GetParam().Preparar(FCarpeta);
  EXPECT_EQ(AlAbrir(lAlias),
            std::string("QryPrueba: ") + GetParam().Antes + fs::absolute(lAlias).string() + GetParam().Mensaje);
}

INSTANTIATE_TEST_SUITE_P(Casos, ArchivoSqlite, testing::ValuesIn(KCasos),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(ArchivoSqlite, UnaRutaRelativaAbreLaBase) {
  CrearBase(FCarpeta / "demo.db");
  const fs::path lAntes = fs::current_path();
  fs::current_path(FCarpeta);
  const std::string lMensaje = AlAbrir("demo.db");
  fs::current_path(lAntes);
  EXPECT_EQ(lMensaje, "(sin error)");
}

// Reading a WAL database writes its shared-memory file beside it: a user who may
// only read the folder is told so. Root reads anything, so the read runs as nobody.
TEST_F(ArchivoSqlite, UnaBaseWalDeSoloLecturaLoDice) {
  const fs::path lBase = FCarpeta / "demo.db";
  CrearBase(lBase);
  sqlite3* lEscritor = nullptr;
  sqlite3_open(lBase.c_str(), &lEscritor);
  sqlite3_exec(lEscritor, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
  sqlite3_close(lEscritor);
  fs::permissions(FCarpeta, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  std::string lMensaje;
  if (geteuid() != 0) {
    fs::permissions(FCarpeta, fs::perms::owner_write, fs::perm_options::remove);
    lMensaje = AlAbrir(lBase.string());
    fs::permissions(FCarpeta, fs::perms::owner_write, fs::perm_options::add);
  } else {
    int lTubo[2];
    ASSERT_EQ(pipe(lTubo), 0);
    const pid_t lHijo = fork();
    if (lHijo == 0) {
      close(lTubo[0]);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      const std::string lTexto = AlAbrir(lBase.string());
      _exit(write(lTubo[1], lTexto.data(), lTexto.size()) == ssize_t(lTexto.size()) ? 0 : 3);
    }
    close(lTubo[1]);
    char lBufer[1024];
    ssize_t lLeidos = 0;
    while ((lLeidos = read(lTubo[0], lBufer, sizeof lBufer)) > 0) lMensaje.append(lBufer, size_t(lLeidos));
    close(lTubo[0]);
    int lEstado = 0;
    waitpid(lHijo, &lEstado, 0);
    ASSERT_TRUE(WIFEXITED(lEstado) && WEXITSTATUS(lEstado) == 0) << lEstado;
  }
  EXPECT_EQ(lMensaje, "QryPrueba: La base de datos «" + lBase.string() +
                          "» está en modo WAL: para leerla hace falta permiso de escritura en su carpeta, y este "
                          "usuario solo puede leerla");
}

}  // namespace
}  // namespace znm
