/*
 * Reads and writes single preferences in an INI file under the user's configuration folder. A read
 * goes straight to that file and falls back to the caller's default. A write rebuilds the whole
 * settings text in a temporary folder, loads the resulting bytes and hands them to EscribirArchivo
 * for the real path. The temporary folder is tied to a local object, so it is removed on errors
 * too.
 */
#include "preview/Preferencias.h"

#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/Errors.h"
#include "runtime/SumideroArchivo.h"

namespace znm {

namespace {

QString RutaPreferencias() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/ZNmRplns/ZNmRplns.conf";
}

std::string Nativa(const QString& pRuta) { return QFile::encodeName(pRuta).toStdString(); }

// A private folder of its own for QSettings to write in, gone with it.
class TCarpetaPrivada {
 public:
  TCarpetaPrivada() {
    // mkdtemp overwrites the six X in place, so it needs a writable string, and only after the
    // call does lPlantilla hold the real folder name.
    std::string lPlantilla = (std::filesystem::temp_directory_path() / "znm-preferencias-XXXXXX").string();
    if (::mkdtemp(lPlantilla.data()) == nullptr)
      throw EInOutError("No se pudo preparar el archivo «" + Nativa(RutaPreferencias()) +
                        "»: " + TextoErrorSistema(errno));
    FRuta = lPlantilla;
  }
  ~TCarpetaPrivada() {
    // The error_code form keeps a failed removal from throwing out of the destructor, which would
    // end the program.
    std::error_code lError;
    std::filesystem::remove_all(FRuta, lError);
  }
  TCarpetaPrivada(const TCarpetaPrivada&) = delete;
  TCarpetaPrivada& operator=(const TCarpetaPrivada&) = delete;
  const std::string& Ruta() const { return FRuta; }

 private:
  std::string FRuta;
};

}  // namespace

QVariant LeerPreferencia(const QString& pClave, const QVariant& pPredeterminada) {
  const QString lRuta = RutaPreferencias();
  if (!QFileInfo(lRuta).isFile()) return pPredeterminada;
  return QSettings(lRuta, QSettings::IniFormat).value(pClave, pPredeterminada);
}

// QSettings writes the text, so that it reads back exactly as Qt reads it, but into a
// file of a private folder; the module's writer puts those bytes in place.
void GuardarPreferencia(const QString& pClave, const QVariant& pValor) {
  const QString lRuta = RutaPreferencias();
  const TCarpetaPrivada lCarpeta;
  const std::string lCopia = lCarpeta.Ruta() + "/ZNmRplns.conf";
  {
    QSettings lNuevas(QFile::decodeName(lCopia.c_str()), QSettings::IniFormat);
    if (QFileInfo(lRuta).isFile()) {
      const QSettings lAnteriores(lRuta, QSettings::IniFormat);
      for (const QString& lClave : lAnteriores.allKeys()) lNuevas.setValue(lClave, lAnteriores.value(lClave));
    }
    // Set after the old keys are copied, so that the new value replaces an earlier one under the
    // same key.
    lNuevas.setValue(pClave, pValor);
    // QSettings delays its writing: sync forces the text out, so that status can report a failure
    // and the copy can be read back below.
    lNuevas.sync();
    if (lNuevas.status() != QSettings::NoError)
      throw EInOutError("No se pudo preparar el archivo «" + Nativa(lRuta) + "»");
  }
  std::ifstream lLeida(lCopia, std::ios::binary);
  const std::string lBytes((std::istreambuf_iterator<char>(lLeida)), std::istreambuf_iterator<char>());
  if (!QDir().mkpath(QFileInfo(lRuta).path()))
    throw EInOutError("No se pudo crear la carpeta «" + Nativa(QFileInfo(lRuta).path()) + "»");
  EscribirArchivo(Nativa(lRuta), lBytes);
}

}  // namespace znm
