#include "runtime/SumideroArchivo.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/Errors.h"
#include "support/CarpetaTemporal.h"

namespace znm {
namespace {

class SumideroArchivo : public testing::Test {
 protected:
  std::string PathOf(const std::string& pName) const { return (FCarpeta / pName).string(); }

  std::string ReadBytes(const std::string& pPath) const {
    std::ifstream lFile(pPath, std::ios::binary);
    std::ostringstream lBytes;
    lBytes << lFile.rdbuf();
    return lBytes.str();
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> lNames;
    for (const auto& lEntry : std::filesystem::directory_iterator(FCarpeta.Ruta()))
      lNames.push_back(lEntry.path().filename().string());
    std::sort(lNames.begin(), lNames.end());
    return lNames;
  }

  // The name of the one hidden new file beside pName, or "" when there is none.
  std::string NewFileOf(const std::string& pName) const {
    for (const std::string& lName : Names())
      if (lName.starts_with("." + pName + ".znm-") && lName.size() == pName.size() + 12) return lName;
    return "";
  }

  const TCarpetaTemporal FCarpeta{"znm_sumidero"};
  const std::string FFolder = FCarpeta.Texto();
};

TEST_F(SumideroArchivo, EscribeBytesSinTraducirlos) {
  const std::string lBytes("%PDF-1.4\n\0\xff\r\n", 13);
  EscribirArchivo(PathOf("a.pdf"), lBytes);
  EXPECT_EQ(ReadBytes(PathOf("a.pdf")), lBytes);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.pdf"});
}

// A run killed while writing leaves its new file; the next sink in the folder removes
// it, but not the one a live sink is writing, nor a hidden file of anyone else.
TEST_F(SumideroArchivo, UnArchivoNuevoAbandonadoSeQuitaYElQueSeEscribeNo) {
  const pid_t lHijo = fork();
  ASSERT_GE(lHijo, 0);
  if (lHijo == 0) {
    try {
      const std::unique_ptr<TSumideroBytes> lSink = CreateFileSink(PathOf("killed.txt"));
      lSink->Write(std::string(100000, 'k'));
      ::kill(::getpid(), SIGKILL);
    } catch (...) {
    }
    _exit(1);
  }
  int lEstado = 0;
  ASSERT_EQ(waitpid(lHijo, &lEstado, 0), lHijo);
  ASSERT_TRUE(WIFSIGNALED(lEstado));
  ASSERT_NE(NewFileOf("killed.txt"), "");
  std::ofstream(PathOf(".other.znm-notes")) << "not ours";
  std::ofstream(PathOf(".killed.txt.znm-AB")) << "not one of ours either";

  const std::unique_ptr<TSumideroBytes> lLive = CreateFileSink(PathOf("live.txt"));
  lLive->Write(std::string(100000, 'l'));
  const std::unique_ptr<TSumideroBytes> lNext = CreateFileSink(PathOf("next.txt"));
  EXPECT_EQ(NewFileOf("killed.txt"), "");
  EXPECT_NE(NewFileOf("live.txt"), "");
  lLive->Close();
  lNext->Close();
  EXPECT_EQ(Names(), (std::vector<std::string>{".killed.txt.znm-AB", ".other.znm-notes", "live.txt", "next.txt"}));
  EXPECT_EQ(ReadBytes(PathOf("live.txt")), std::string(100000, 'l'));
}

// A folder, a device or a socket, or a link to one, is refused before anything is
// created, and so is every name of /dev (but /dev/shm), /proc and /sys: as root a
// rename would put a file in place of /dev/null or of the link /dev/stderr.
TEST_F(SumideroArchivo, LoQueNingunArchivoReemplazaSeRechaza) {
  std::filesystem::create_directory(PathOf("folder"));
  std::filesystem::create_symlink("/dev/null", PathOf("null-link"));
  // A device outside /dev, as mknod makes it where it may (root only).
  const bool lConDispositivo = mknod(PathOf("null-dev").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  std::filesystem::create_symlink(PathOf("folder"), PathOf("folder-link"));
  const int lSocket = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un lDireccion{};
  lDireccion.sun_family = AF_UNIX;
  const std::string lRutaSocket = PathOf("socket");
  ASSERT_LT(lRutaSocket.size(), sizeof lDireccion.sun_path);
  lRutaSocket.copy(lDireccion.sun_path, lRutaSocket.size());
  ASSERT_EQ(bind(lSocket, reinterpret_cast<sockaddr*>(&lDireccion), sizeof lDireccion), 0);
  struct TCaso {
    std::string Ruta;
    std::string Causa;
  } const lCasos[] = {
      {PathOf("folder"), "es una carpeta"},
      {PathOf("folder/"), "es una carpeta"},
      {PathOf("null-dev"), "es un dispositivo, no un archivo"},
      {"/dev/stderr", "está en una carpeta de dispositivos del sistema"},
      {"/proc/self/nuevo", "está en una carpeta de dispositivos del sistema"},
      {PathOf("null-link"), "es un enlace a un dispositivo"},
      {PathOf("folder-link"), "es un enlace a una carpeta"},
      {lRutaSocket, "es un socket, no un archivo"},
  };
  const std::vector<std::string> lAntes = Names();
  for (const TCaso& lCaso : lCasos) {
    if (lCaso.Ruta == PathOf("null-dev") && !lConDispositivo) continue;
    try {
      CreateFileSink(lCaso.Ruta);
      ADD_FAILURE() << lCaso.Ruta;
    } catch (const EInOutError& lError) {
      EXPECT_EQ(lError.what(), "No se pudo crear el archivo «" + lCaso.Ruta + "»: " + lCaso.Causa);
    }
  }
  close(lSocket);
  EXPECT_EQ(Names(), lAntes);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_symlink("/dev/stderr"));
}

// The new file's name adds a dozen bytes to the target's: a name near the system's
// limit still takes its file.
TEST_F(SumideroArchivo, UnNombreCercaDelLimiteTieneSuArchivo) {
  const std::string lName(250, 'n');
  EscribirArchivo(PathOf(lName), "x");
  EXPECT_EQ(Names(), std::vector<std::string>{lName});
}

}  // namespace
}  // namespace znm
