/*
 * Defines the storage behind the session globals, which start empty or false, and hands out one
 * application object, built on the first call to Application() and shared by all later callers.
 */
#include "framework/Sesion.h"

namespace znm {

std::string gStParSrv;
std::string gStParUsu;
std::string gStParPas;
std::string gStParEmp;
std::string gStParHpv;
std::string gStAliasCnx;
std::string gStProtocolo;
std::string gStServerGUID;
std::string gStServerName;
std::string gStServerGUIDNet;
std::string gStServerNameNet;
std::string gStPublicKeyToken;
std::string gStVersionCliente;
std::string gStFechaCliente;
std::vector<std::string> gSlParams;
std::string gStCodiUsua;
std::string gStNombProg;
bool gBoUsuaAudi = false;

TAplicacion& Application() {
  static TAplicacion lApplication;
  return lApplication;
}

}  // namespace znm
