#include "app/OpcionesConexion.h"

#include "app/AccesoPostgres.h"
#include "app/Comandos.h"
#include "framework/Ugnproce.h"
#include "runtime/Format.h"

namespace znm {

std::string TOpcionesConexion::BaseElegida() const {
  if (!Base.empty()) return Base;
  return Motor == "sqlite" ? "demo.db" : "znm_demo";
}

bool LeerOpcionConexion(int pOpcion, const char* pValor, TOpcionesConexion& pOpciones, const std::string& pComando) {
  const std::string lValor = pValor ? pValor : "";
  switch (pOpcion) {
    case KOpcionMotor:
      if (lValor != "sqlite" && lValor != "postgresql")
        throw EUsoIncorrecto(pComando, "--engine debe ser sqlite o postgresql, no «" + lValor + "»");
      pOpciones.Motor = lValor;
      return true;
    case 'd':
      if (lValor.empty()) throw EUsoIncorrecto(pComando, "--database no puede estar vacío");
      pOpciones.Base = lValor;
      return true;
    case KOpcionServidor: pOpciones.Servidor = lValor; return true;
    case KOpcionUsuarioBase: pOpciones.UsuarioBase = lValor; return true;
    default: return false;
  }
}

int LeerOpcionEmpresa(const char* pValor, const std::string& pComando) {
  try {
    return StrToInt(pValor);
  } catch (const EConvertError&) {
    throw EUsoIncorrecto(pComando, std::string("código de empresa no válido: «") + pValor + "»");
  }
}

void PrepararConexion(const TOpcionesConexion& pOpciones) {
  gStProtocolo = pOpciones.Motor;
  gStAliasCnx = pOpciones.BaseElegida();
  gStParSrv = pOpciones.Servidor;
  gStParUsu = pOpciones.UsuarioBase;
  gStParPas.clear();
  if (pOpciones.Motor == "postgresql") {
    TAccesoPostgres lAcceso(pOpciones.Servidor, pOpciones.UsuarioBase);
    lAcceso.Conectar(gStAliasCnx);
    gStParPas = lAcceso.Clave();
  }
  gStServerGUID = "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}";
  gStServerName = "ZNmRplns.ZNmRplnsDmr";
}

}  // namespace znm
