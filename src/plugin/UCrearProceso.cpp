#include "plugin/UCrearProceso.h"

#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>

#include "framework/Sesion.h"
#include "request/ModeloSolicitud.h"
#include "windows/Espanol.h"

namespace znm {

QPointer<TModuloDatos> DtmNmRplns;
QPointer<ventanas::TFrmNmRPlns> FrmNmRPlns;
QPointer<ventanas::TFrmFormaProcesos> gFrmProceso;

namespace {

// The suite's framework knows its user from its own log-in; this one takes the values
// its host program put in the environment, or the system's log-in name.
void TomarUsuarioDelAnfitrion() {
  if (const char* lCodigo = std::getenv("ZNM_CODIGO_USUARIO"); lCodigo && *lCodigo) {
    gStCodiUsua = lCodigo;
  } else if (const passwd* lCuenta = getpwuid(getuid())) {
    gStCodiUsua = lCuenta->pw_name;
  }
  const char* lAuditor = std::getenv("ZNM_USUARIO_AUDITOR");
  gBoUsuaAudi = lAuditor && std::string_view(lAuditor) == "1";
}

}  // namespace

TModuloDatos::TModuloDatos(QObject* pDueno) : QObject(pDueno) {
  setObjectName("DtmNmRplns");
  DCOMCnction.ServerGUID = gStServerGUID;
  DCOMCnction.ServerName = gStServerName;
}

void CrearProceso() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    throw ESinAplicacion(
        "El módulo necesita la aplicación Qt del programa anfitrión: créela (QApplication) antes de cargarlo");
  ventanas::InstalarEspanol();
  TomarUsuarioDelAnfitrion();
  DtmNmRplns = new TModuloDatos(QCoreApplication::instance());
  try {
    FrmNmRPlns = new ventanas::TFrmNmRPlns(DtmNmRplns->Dtm, DtmNmRplns->DCOMCnction);
  } catch (...) {
    delete DtmNmRplns.data();  // a failed load leaves nothing loaded
    throw;
  }
  gFrmProceso = FrmNmRPlns.data();
}

void LiberarProceso() {
  if (FrmNmRPlns && FrmNmRPlns->Modelo().Generando())
    throw EGeneracionEnCurso("No se puede descargar el módulo mientras se genera la planilla; deténgala primero");
  if (FrmNmRPlns) {
    FrmNmRPlns->close();
    delete FrmNmRPlns.data();
  }
  delete DtmNmRplns.data();
}

}  // namespace znm
