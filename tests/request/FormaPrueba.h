#pragma once
// A request form over a data module whose requests reach a real SQLite database with
// the module's schema, through a server that records each request on its way. Company
// 7 has three movements of type N in February 2024, of employees 1, 2 and 3.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "dataset/ServidorRemoto.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "request/ModeloSolicitud.h"
#include "support/BasePrueba.h"
#include "support/Globales.h"
#include "support/PorMotor.h"
#include "support/ServidorConFallos.h"

namespace znm {

// The module's SQLite schema, as db create writes it.
inline std::string EsquemaSqlite() {
  std::ifstream lArchivo(ZNM_SOURCE_DIR "/db/schema-sqlite.sql");
  std::stringstream lTexto;
  lTexto << lArchivo.rdbuf();
  return lTexto.str();
}

class FormaPrueba : public ConGlobales {
 protected:
  FormaPrueba() {
    FBase.Exec(EsquemaSqlite());
    FBase.Exec(R"(
      insert into bi_emple (cod_empr, cod_empl, ape_empl, nom_empl) values
        (7, 1, 'ARIAS', 'ANA'), (7, 2, 'BONILLA', 'LUIS'), (7, 3, 'CANO', 'EVA');
      insert into nm_preno (cod_empr, cod_empl, nro_cont, cod_conc, val_acum, fec_acum, tip_nomi) values
        (7, 1, '1', 1, 100, '2024-02-10 00:00:00', 'N'), (7, 2, '1', 1, 200, '2024-02-10 00:00:00', 'N'),
        (7, 3, '1', 1, 300, '2024-02-10 00:00:00', 'N');
    )");
    FDtm.Formato = TFormatSettings::Colombia();
    FDtm.Reloj = [] { return EncodeDateTime(2024, 2, 15, 10, 30, 0, 0); };
    Application().Tag = 7;
  }

  // Dates, ordering, source and types that pass every check.
  void ParametrosValidos() {
    FForma.EdtFechaInicio = "01/02/2024";
    FForma.EdtFechaFinal = "29/02/2024";
    FForma.RdGrpOrdenItemIndex = 0;
    FForma.RdGrpTablasItemIndex = 0;
    FForma.RdGrpTablasClick();
    FForma.ChkBoxnom_norm = true;
  }

  TBaseConServidor FSqlite{"sqlite", ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr")};
  TBasePrueba& FBase = FSqlite.Db();
  TServidorConFallos FServidor{FSqlite.Servidor()};
  TDtmNmRplns FDtm{FServidor};
  TModeloSolicitud FForma{FDtm};
};

}  // namespace znm
