#pragma once
// The host framework's session globals and application object, as the module sees
// them. The load entry points write the session values before any form exists.

#include <functional>
#include <string>
#include <vector>

namespace znm {

extern std::string gStParSrv;
extern std::string gStParUsu;
extern std::string gStParPas;
extern std::string gStParEmp;
extern std::string gStParHpv;
extern std::string gStAliasCnx;
extern std::string gStProtocolo;
extern std::string gStServerGUID;
extern std::string gStServerName;
extern std::string gStServerGUIDNet;
extern std::string gStServerNameNet;
extern std::string gStPublicKeyToken;
extern std::string gStVersionCliente;
extern std::string gStFechaCliente;
extern std::vector<std::string> gSlParams;
extern std::string gStCodiUsua;  // current user code
extern std::string gStNombProg;  // program name
extern bool gBoUsuaAudi;

// The application object: its Tag holds the current company code, and it processes
// the pending window messages through a hook that each front end supplies.
class TAplicacion {
 public:
  int Tag = 0;
  std::function<void()> OnProcesarMensajes;
  void ProcessMessages() {
    if (OnProcesarMensajes) OnProcesarMensajes();
  }
};

TAplicacion& Application();

}  // namespace znm
