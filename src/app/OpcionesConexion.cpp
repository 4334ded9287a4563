/*
 * Reads the connection options, settles which engine they mean and copies the result into the
 * session globals. The calls go in that order: LeerOpcionConexion for each option,
 * CompletarConexion once all are read, then PrepararConexion, which on PostgreSQL also opens the
 * first connection.
 */
#include "app/OpcionesConexion.h"

#include <utility>

#include "app/AccesoPostgres.h"
#include "app/Comandos.h"
#include "framework/Sesion.h"

namespace znm {

std::string TOpcionesConexion::BaseElegida() const {
  if (!Base.empty()) return Base;
  // The default follows the engine, so ask after CompletarConexion: with --server alone, Motor
  // still says sqlite until then and this would give demo.db.
  return Motor == "sqlite" ? "demo.db" : "znm_demo";
}

namespace {

std::string NoVacio(const char* pValor, const char* pOpcion, const std::string& pComando) {
  // A null value counts as empty and is refused with the same message.
  const std::string lValor = pValor ? pValor : "";
  if (lValor.empty()) throw EUsoIncorrecto(pComando, std::string(pOpcion) + " no puede estar vacío");
  return lValor;
}

}  // namespace

bool LeerOpcionConexion(int pOpcion, const char* pValor, TOpcionesConexion& pOpciones, const std::string& pComando) {
  switch (pOpcion) {
    case KOpcionMotor: {
      const std::string lValor = pValor ? pValor : "";
      if (lValor != "sqlite" && lValor != "postgresql")
        throw EUsoIncorrecto(pComando, "--engine debe ser sqlite o postgresql, no «" + lValor + "»");
      pOpciones.Motor = lValor;
      // Tells a typed --engine sqlite, which conflicts with --server, from the default sqlite,
      // which gives way to it.
      pOpciones.MotorDado = true;
      return true;
    }
    case 'd': pOpciones.Base = NoVacio(pValor, "--database", pComando); return true;
    case KOpcionServidor: pOpciones.Servidor = NoVacio(pValor, "--server", pComando); return true;
    case KOpcionUsuarioBase: pOpciones.UsuarioBase = NoVacio(pValor, "--db-user", pComando); return true;
    default: return false;
  }
}

void CompletarConexion(TOpcionesConexion& pOpciones, const std::string& pComando) {
  // When both options came, --server is the one the message names. With neither, the engine stays
  // as it was.
  const char* lDePostgres = !pOpciones.Servidor.empty()      ? "--server"
                            : !pOpciones.UsuarioBase.empty() ? "--db-user"
                                                             : nullptr;
  if (!lDePostgres) return;
  if (pOpciones.MotorDado && pOpciones.Motor == "sqlite")
    throw EUsoIncorrecto(pComando,
                         std::string(lDePostgres) + " es una opción de PostgreSQL: no va con --engine sqlite");
  pOpciones.Motor = "postgresql";
}

void PrepararConexion(const TOpcionesConexion& pOpciones) {
  gStProtocolo = pOpciones.Motor;
  gStAliasCnx = pOpciones.BaseElegida();
  gStParSrv = pOpciones.Servidor;
  gStParUsu = pOpciones.UsuarioBase;
  gStParPas.clear();
  if (pOpciones.Motor == "postgresql") {
    // The server reached here, and the password asked for when it wants one, before
    // anything else; the connection is then the engine's first.
    TAccesoPostgres lAcceso(pOpciones.Servidor, pOpciones.UsuarioBase);
    lAcceso.SesionDelMotor();
    TConexionPostgres lConexion = lAcceso.Conectar(gStAliasCnx);
    // Read after connecting, since the password may have been asked for on the way.
    gStParPas = lAcceso.Clave();
    // The open connection is handed over under the same database, server and user as the session
    // values; lConexion must not be used afterwards.
    GuardarConexionPostgres(gStAliasCnx, gStParSrv, gStParUsu, std::move(lConexion));
  }
  gStServerGUID = "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}";
  gStServerName = "ZNmRplns.ZNmRplnsDmr";
}

}  // namespace znm
