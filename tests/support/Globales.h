#pragma once
// Every global the module reads or writes: the period bounds of the data module,
// the company in Application().Tag and its message pump, and the host framework's
// session globals. A TGlobales starts its test from a fresh session's values and
// gives the earlier values back when it ends, so no test sees another's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "framework/Sesion.h"

namespace znm {

class TGlobales {
 public:
  TGlobales() : FAnteriores(Tomar()) { Poner(TValores{}); }
  ~TGlobales() { Poner(FAnteriores); }
  TGlobales(const TGlobales&) = delete;
  TGlobales& operator=(const TGlobales&) = delete;

 private:
  struct TValores {
    TDateTime FechaInicio = 0, FechaFinal = 0;
    int Tag = 0;
    std::function<void()> ProcesarMensajes;
    std::string ParSrv, ParUsu, ParPas, ParEmp, ParHpv, AliasCnx, Protocolo, ServerGUID, ServerName, ServerGUIDNet,
        ServerNameNet, PublicKeyToken, VersionCliente, FechaCliente, CodiUsua, NombProg;
    std::vector<std::string> Params;
    bool UsuaAudi = false;
  };

  static TValores Tomar() {
    return {gDtFechaInicio,    gDtFechaFinal,    Application().Tag, Application().OnProcesarMensajes,
            gStParSrv,         gStParUsu,        gStParPas,         gStParEmp,
            gStParHpv,         gStAliasCnx,      gStProtocolo,      gStServerGUID,
            gStServerName,     gStServerGUIDNet, gStServerNameNet,  gStPublicKeyToken,
            gStVersionCliente, gStFechaCliente,  gStCodiUsua,       gStNombProg,
            gSlParams,         gBoUsuaAudi};
  }

  static void Poner(const TValores& v) {
    gDtFechaInicio = v.FechaInicio;
    gDtFechaFinal = v.FechaFinal;
    Application().Tag = v.Tag;
    Application().OnProcesarMensajes = v.ProcesarMensajes;
    gStParSrv = v.ParSrv;
    gStParUsu = v.ParUsu;
    gStParPas = v.ParPas;
    gStParEmp = v.ParEmp;
    gStParHpv = v.ParHpv;
    gStAliasCnx = v.AliasCnx;
    gStProtocolo = v.Protocolo;
    gStServerGUID = v.ServerGUID;
    gStServerName = v.ServerName;
    gStServerGUIDNet = v.ServerGUIDNet;
    gStServerNameNet = v.ServerNameNet;
    gStPublicKeyToken = v.PublicKeyToken;
    gStVersionCliente = v.VersionCliente;
    gStFechaCliente = v.FechaCliente;
    gStCodiUsua = v.CodiUsua;
    gStNombProg = v.NombProg;
    gSlParams = v.Params;
    gBoUsuaAudi = v.UsuaAudi;
  }

  TValores FAnteriores;
};

// A test fixture that holds a TGlobales.
class ConGlobales : public testing::Test {
 private:
  TGlobales FGlobales;
};

}  // namespace znm
