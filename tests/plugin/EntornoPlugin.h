#pragma once
// What the plug-in tests share: the host's QApplication on the offscreen platform,
// made once and kept to the end as a host keeps its own, a demo database for one
// test and a watch on modal boxes; waiting for the event loop is the window tests' Esperar.

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/CarpetaTemporal.h"
#include "windows/EntornoQt.h"

namespace znm {

// Its settings (the module's remembered folder, Qt's dialog history) go to a folder of
// the process's own, removed at its end, never to the user's.
inline QApplication& AplicacionQt() {
  static int lArgc = 1;
  static char lNombre[] = "test_plugin";
  static char* lArgv[] = {lNombre, nullptr};
  static const struct TConfiguracion {
    TConfiguracion() { qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Carpeta.Texto())); }
    TCarpetaTemporal Carpeta{"znm-plugin-config"};
  } lConfiguracion;
  static QApplication* lAplicacion = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(lArgc, lArgv);
  }();
  return *lAplicacion;
}

// Where a test's demo database goes unless it says.
inline std::string ArchivoDemo() {
  return (std::filesystem::temp_directory_path() / ("znm-plugin-" + std::to_string(getpid()) + ".db")).string();
}

// The program's small demo database, always the same, written for one test over
// whatever is at pDestino (a file for SQLite, a database's name for PostgreSQL);
// returns pDestino. The caller removes it.
inline std::string CrearBaseDemo(const std::string& pDestino = ArchivoDemo(), const std::string& pMotor = "sqlite") {
  const std::string lOrden = std::string("'") + ZNM_PROGRAMA + "' db create --engine " + pMotor +
                             " --size small --seed 1 --force --target '" + pDestino + "' >/dev/null";
  if (std::system(lOrden.c_str()) != 0) throw std::runtime_error("no se pudo crear " + pDestino);
  return pDestino;
}

// Closes each modal box as soon as it shows and keeps its object name, for a test of
// what must show nothing: a box waiting inside a load would otherwise wait for good.
class TVigiaModales {
 public:
  TVigiaModales() {
    QObject::connect(&FReloj, &QTimer::timeout, [this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        FModales.push_back(w->objectName());
        w->close();
      }
    });
    FReloj.start(5);
  }

  const std::vector<QString>& Modales() const { return FModales; }

 private:
  QTimer FReloj;
  std::vector<QString> FModales;
};

}  // namespace znm
