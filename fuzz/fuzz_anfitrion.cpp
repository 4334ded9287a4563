// znmrplns-host's session: its settings file and its command line, which overrides
// it. The first line of the input is the arguments, separated by NUL bytes; the rest
// is the settings file. The file read is always the input's own: an argument naming
// another (--settings) is left out.

#include <unistd.h>

#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Entrada.h"
#include "OpcionesAnfitrion.h"

using namespace znm;

namespace {

// A folder of its own, gone at the end: the settings files, and the configuration
// folder, empty, so that no default file is read.
class TCarpeta {
 public:
  TCarpeta() {
    std::string lPlantilla = QDir::tempPath().toStdString() + "/znm-fuzz-anfitrion-XXXXXX";
    if (!mkdtemp(lPlantilla.data())) std::abort();
    FRuta = lPlantilla;
    setenv("XDG_CONFIG_HOME", FRuta.c_str(), 1);
  }
  ~TCarpeta() { std::filesystem::remove_all(FRuta); }
  TCarpeta(const TCarpeta&) = delete;
  TCarpeta& operator=(const TCarpeta&) = delete;
  const std::string& Ruta() const { return FRuta; }

 private:
  std::string FRuta;
};

const std::string& Carpeta() {
  static const TCarpeta lCarpeta;
  return lCarpeta.Ruta();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  const std::vector<std::string> p = PartesEntrada(pDatos, pTamano, 2);
  // A file of its own each time: QSettings keeps what it read of a name.
  static unsigned lNumero = 0;
  const std::string lArchivo = Carpeta() + "/" + std::to_string(++lNumero) + ".ini";
  std::ofstream(lArchivo, std::ios::binary) << p[1];
  std::vector<std::string> lArgumentos{"znmrplns-host"};
  std::string lArgumento;
  for (size_t i = 0; i <= p[0].size(); ++i) {
    if (i < p[0].size() && p[0][i] != '\0') {
      lArgumento += p[0][i];
      continue;
    }
    if (!lArgumento.empty() && lArgumento.rfind("--set", 0) != 0) lArgumentos.push_back(lArgumento);
    lArgumento.clear();
  }
  lArgumentos.push_back("--settings=" + lArchivo);
  std::vector<char*> lArgv;
  for (std::string& a : lArgumentos) lArgv.push_back(a.data());
  lArgv.push_back(nullptr);
  try {
    LeerOpcionesAnfitrion(int(lArgv.size() - 1), lArgv.data());
  } catch (const EUsoAnfitrion&) {
  }
  unlink(lArchivo.c_str());
  return 0;
}
