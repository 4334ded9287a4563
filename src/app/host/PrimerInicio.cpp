/*
 * Gets a usable SQLite database by asking the user, and can store the answer in the settings file.
 * ElegirBase loops over the question: a file to open goes through AbrirBase and MotivoSinBase, and
 * the demo database is used if it exists or else made by running another program. The dialogs run
 * nested event loops that TCierreProgramado can end, so Vencido is checked once they return.
 * ElegirBase saves nothing itself; that is left to RecordarBase.
 */
#include "PrimerInicio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "CierreProgramado.h"
#include "runtime/Errors.h"
#include "runtime/SumideroArchivo.h"

namespace {

enum class TEleccion { Abrir, Demostracion, Salir };

TEleccion Preguntar(const QString& pMotivo) {
  // Decides the wording only; ElegirBase looks again before it uses or creates the file.
  const bool lExiste = QFileInfo(BaseDemostracion()).isFile();
  QString lMotivo = pMotivo;
  if (!lMotivo.endsWith('.')) lMotivo += '.';
  QMessageBox lCaja(QMessageBox::Warning, "ZNmRplns", "No hay una base de datos que usar: " + lMotivo);
  lCaja.setObjectName("CajaPrimerInicio");
  lCaja.setInformativeText(
      QString("Abra un archivo de base de datos, o %1 la base de demostración en «%2». La elección se recuerda.")
          .arg(lExiste ? "use" : "cree", BaseDemostracion()));
  QPushButton* lAbrir = lCaja.addButton("&Abrir una base…", QMessageBox::ActionRole);
  QPushButton* lDemostracion = lCaja.addButton(
      lExiste ? "&Usar la base de demostración" : "&Crear la base de demostración", QMessageBox::ActionRole);
  QPushButton* lSalir = lCaja.addButton("&Salir", QMessageBox::RejectRole);
  lAbrir->setObjectName("BtnAbrirBase");
  lDemostracion->setObjectName("BtnBaseDemostracion");
  lSalir->setObjectName("BtnSalir");
  lCaja.setDefaultButton(lDemostracion);
  lCaja.setEscapeButton(lSalir);
  lCaja.exec();
  if (lCaja.clickedButton() == lAbrir) return TEleccion::Abrir;
  if (lCaja.clickedButton() == lDemostracion) return TEleccion::Demostracion;
  // Any other ending of the dialog, such as the timer closing it, counts as leaving.
  return TEleccion::Salir;
}

bool CarpetaDeDispositivos(const QString& pRuta) {
  // canonicalFilePath resolves links, so a link into /proc is caught too; for a path that does not
  // exist it is empty and nothing matches. The slash in the prefix keeps /devel from matching
  // /dev.
  const QString lReal = QFileInfo(pRuta).canonicalFilePath();
  for (const QString lCarpeta : {"/proc", "/sys", "/dev"})
    if (lReal == lCarpeta || lReal.startsWith(lCarpeta + '/')) return true;
  return false;
}

// Qt's dialogs of every program of the user block at their start reading a device
// (/proc/kmsg) once their shared history names a folder of /proc, /sys or /dev: this
// one reads and leaves none.
void LimpiarHistorialQt() {
  QSettings lQt(QSettings::UserScope, "QtProject");
  lQt.beginGroup("FileDialog");
  QStringList lHistoria;
  for (const QString& lUrl : lQt.value("history").toStringList())
    if (!CarpetaDeDispositivos(QUrl(lUrl).toLocalFile())) lHistoria << lUrl;
  if (lQt.contains("history")) lQt.setValue("history", lHistoria);
  if (CarpetaDeDispositivos(QUrl(lQt.value("lastVisited").toString()).toLocalFile())) lQt.remove("lastVisited");
}

std::optional<QString> AbrirBase() {
  LimpiarHistorialQt();
  std::optional<QString> lBase;
  {
    // The inner block destroys the dialog before the second clean-up, because Qt saves the history
    // when the dialog goes away.
    QFileDialog lDialogo(nullptr, "Abrir una base de datos", QDir::homePath(),
                         "Bases de datos SQLite (*.db *.sqlite *.sqlite3);;Todos los archivos (*)");
    lDialogo.setObjectName("DlgAbrirBase");
    // Qt's own dialog is a widget of this program, which TCierreProgramado can find and close.
    lDialogo.setOption(QFileDialog::DontUseNativeDialog);
    lDialogo.setFileMode(QFileDialog::ExistingFile);
    if (lDialogo.exec() == QDialog::Accepted && !lDialogo.selectedFiles().isEmpty())
      lBase = lDialogo.selectedFiles().first();
  }
  LimpiarHistorialQt();
  return lBase;
}

void MostrarError(const QString& pTexto) {
  QMessageBox lCaja(QMessageBox::Critical, "ZNmRplns", pTexto, QMessageBox::Ok);
  lCaja.setObjectName("CajaError");
  lCaja.exec();
}

// Runs `znmrplns db create`; the reason it failed, or nothing.
std::optional<QString> CrearDemostracion(const QString& pPrograma, const QString& pDestino,
                                         const TCierreProgramado& pCierre) {
  if (!QFileInfo(pPrograma).isExecutable())
    return QString("no se encontró el programa «%1», que la crea").arg(pPrograma);
  if (!QDir().mkpath(QFileInfo(pDestino).absolutePath()))
    return QString("no se pudo crear la carpeta «%1»").arg(QFileInfo(pDestino).absolutePath());
  QProcess lProceso;
  lProceso.start(pPrograma, {"db", "create", "--target", pDestino});
  // The null label leaves out the cancel button, and the 0 to 0 range shows a busy bar, as the
  // progress is not known.
  QProgressDialog lEspera(QString("Creando la base de demostración en «%1»…").arg(pDestino), QString(), 0, 0);
  lEspera.setObjectName("EsperaBaseDemostracion");
  lEspera.setWindowTitle("ZNmRplns");
  lEspera.setMinimumDuration(300);
  while (!lProceso.waitForFinished(50)) {
    if (lProceso.state() == QProcess::NotRunning) return QString("no se pudo ejecutar «%1»").arg(pPrograma);
    // Lets the window repaint and the closing timer fire; without it Vencido would not change
    // while the process runs.
    QCoreApplication::processEvents();
    if (pCierre.Vencido()) {
      lProceso.kill();
      // kill only asks for the end; this waits for it before lProceso is destroyed.
      lProceso.waitForFinished();
      return QString("se acabó el tiempo de --close-after");
    }
  }
  if (lProceso.exitStatus() == QProcess::NormalExit && lProceso.exitCode() == 0) return std::nullopt;
  // What the program wrote on its standard error is the reason given; the exit code stands in only
  // when that is empty.
  const QString lSalida = QString::fromUtf8(lProceso.readAllStandardError()).trimmed();
  return lSalida.isEmpty() ? QString("«%1» terminó con el código %2").arg(pPrograma).arg(lProceso.exitCode()) : lSalida;
}

}  // namespace

std::optional<QString> MotivoSinBase(const QString& pBase) {
  // Only the file itself is looked at, not whether its content is SQLite.
  const QFileInfo lBase(pBase);
  const QString lRuta = lBase.absoluteFilePath();
  if (!lBase.exists()) return QString("no existe «%1»").arg(lRuta);
  if (!lBase.isFile()) return QString("«%1» no es un archivo regular").arg(lRuta);
  if (!lBase.isReadable()) return QString("no se puede leer «%1»").arg(lRuta);
  return std::nullopt;
}

QString BaseDemostracion() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/znmrplns/demo.db";
}

std::optional<QString> ElegirBase(const QString& pMotivo, const QString& pPrograma, const TCierreProgramado& pCierre) {
  QString lMotivo = pMotivo;
  while (!pCierre.Vencido()) {
    const TEleccion lEleccion = Preguntar(lMotivo);
    if (pCierre.Vencido() || lEleccion == TEleccion::Salir) break;
    if (lEleccion == TEleccion::Abrir) {
      const std::optional<QString> lBase = AbrirBase();
      // Cancelling the file dialog goes back to the question with the same reason; if the time is
      // up, the loop condition ends it.
      if (!lBase || pCierre.Vencido()) continue;
      const std::optional<QString> lFalla = MotivoSinBase(*lBase);
      if (!lFalla) return lBase;
      lMotivo = *lFalla;
      continue;
    }
    const QString lDemostracion = BaseDemostracion();
    // An existing demo database is handed back as it is, without running the program that creates
    // it.
    if (QFileInfo(lDemostracion).isFile()) return lDemostracion;
    const std::optional<QString> lFalla = CrearDemostracion(pPrograma, lDemostracion, pCierre);
    if (!lFalla) return lDemostracion;
    // After this message the loop asks again, with the reason it had before.
    if (!pCierre.Vencido()) MostrarError(QString("No se pudo crear la base de demostración: %1").arg(*lFalla));
  }
  return std::nullopt;
}

// QSettings writes the text, so that it reads back exactly as Qt reads it, but into a
// private folder; the module's file writer puts those bytes in place, as it writes
// every file: never through a link at the name, and whole or not at all.
bool RecordarBase(const QString& pArchivo, const QString& pBase) {
  const QTemporaryDir lCarpeta;
  if (!lCarpeta.isValid()) return false;
  const QString lCopia = lCarpeta.filePath("anfitrion.ini");
  {
    QSettings lNueva(lCopia, QSettings::IniFormat);
    if (QFileInfo(pArchivo).isFile()) {
      const QSettings lAnterior(pArchivo, QSettings::IniFormat);
      // allKeys gives the names with their group, as in sesion/company, so each lands in the same
      // section of the copy.
      for (const QString& lClave : lAnterior.allKeys()) lNueva.setValue(lClave, lAnterior.value(lClave));
    }
    // Set after the copy, or the old values would replace the new ones.
    lNueva.setValue("sesion/engine", "sqlite");
    lNueva.setValue("sesion/database", pBase);
    // Forces the write now, so that status can tell of a failure before the copy is read back.
    lNueva.sync();
    if (lNueva.status() != QSettings::NoError) return false;
  }
  QFile lEscrita(lCopia);
  if (!lEscrita.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(pArchivo).absolutePath())) return false;
  try {
    znm::EscribirArchivo(QFile::encodeName(pArchivo).toStdString(), lEscrita.readAll().toStdString());
  } catch (const znm::EInOutError&) {
    return false;
  }
  return true;
}
