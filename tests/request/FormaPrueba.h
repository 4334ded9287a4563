#pragma once
// A request form over a data module whose server records every request and answers
// each dataset with the columns of its persistent fields (or the one its filter names);
// QryNomina gets FilasNomina rows (cod_empl 1, 2, ..., everything else null).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "dataset/ServidorRemoto.h"
#include "framework/Ugnproce.h"
#include "request/UNmRplnS.h"

namespace znm {

struct TPeticion {
  std::string DataSet;
  std::string Comando;
  std::map<std::string, TValor> Parametros;
};

class TServidorGrabador : public TServidorRemoto {
 public:
  TDtmNmRplns* Dtm = nullptr;
  int FilasNomina = 0;
  std::vector<TPeticion> Peticiones;

  int PeticionesDe(const std::string& pDataSet) const {
    int lCuenta = 0;
    for (const TPeticion& p : Peticiones) lCuenta += p.DataSet == pDataSet;
    return lCuenta;
  }
  const TPeticion& UltimaDe(const std::string& pDataSet) const {
    auto lUltima =
        std::find_if(Peticiones.rbegin(), Peticiones.rend(), [&](const TPeticion& p) { return p.DataSet == pDataSet; });
    if (lUltima != Peticiones.rend()) return *lUltima;
    throw std::runtime_error("sin peticiones de " + pDataSet);
  }

  void Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override {
    TPeticion lPeticion{std::string(pSolicitud.DataSet), std::string(pSolicitud.Comando), {}};
    for (int i = 0; i < pSolicitud.Params.Count(); ++i)
      lPeticion.Parametros[pSolicitud.Params[i].Name()] = pSolicitud.Params[i].Value();
    Peticiones.push_back(lPeticion);

    SClientDataSet& lDataSet = Buscar(pSolicitud.DataSet);
    std::vector<TColumnaServidor> lColumnas;
    for (int i = 0; i < lDataSet.FieldCount(); ++i) lColumnas.push_back(Columna(lDataSet.Fields(i)));
    // Without persistent fields, the column its filter names is enough.
    if (lColumnas.empty())
      lColumnas.push_back({lDataSet.Filter().substr(0, lDataSet.Filter().find(' ')), TTipoColumna::Entero});
    pDestino.Columnas(lColumnas);
    if (pSolicitud.DataSet != "QryNomina") return;
    for (int lFila = 0; lFila < FilasNomina; ++lFila) {
      for (int i = 0; i < int(lColumnas.size()); ++i) {
        if (lColumnas[size_t(i)].Nombre == "cod_empl")
          pDestino.Real(i, lFila + 1);
        else
          pDestino.Nulo(i);
      }
      pDestino.FinFila();
    }
  }

 private:
  SClientDataSet& Buscar(std::string_view pNombre) {
    for (SClientDataSet* q : {&Dtm->QryNomina, &Dtm->QryGnEmpre, &Dtm->QryNmGprot, &Dtm->QryNmConce, &Dtm->QryNmParco,
                              &Dtm->QryGnCCost, &Dtm->QryBiCargo, &Dtm->QryNmEntid, &Dtm->QryNmEntid2, &Dtm->QryNmCuent,
                              &Dtm->QryNmCuent2, &Dtm->QryNiveles, &Dtm->QryNmPerio})
      if (q->Name() == pNombre) return *q;
    throw std::runtime_error("consulta inesperada " + std::string(pNombre));
  }

  static TColumnaServidor Columna(const TField& pCampo) {
    using T = TFieldType;
    switch (pCampo.DataType()) {
      case T::ftString:
      case T::ftFixedChar:
      case T::ftWideString: return {pCampo.FieldName(), TTipoColumna::Texto, pCampo.Size(), pCampo.FixedChar()};
      case T::ftFloat:
      case T::ftCurrency:
      case T::ftSingle:
      case T::ftBCD: return {pCampo.FieldName(), TTipoColumna::Real};
      case T::ftDate:
      case T::ftTime:
      case T::ftDateTime: return {pCampo.FieldName(), TTipoColumna::FechaHora};
      case T::ftBlob: return {pCampo.FieldName(), TTipoColumna::Bytes};
      default: return {pCampo.FieldName(), TTipoColumna::Entero};
    }
  }
};

class FormaPrueba : public testing::Test {
 protected:
  FormaPrueba() {
    FServidor.Dtm = &FDtm;
    FDtm.Formato = TFormatSettings::Colombia();
    FDtm.Reloj = [] { return EncodeDateTime(2024, 2, 15, 10, 30, 0, 0); };
    Application().Tag = 7;
    gStCodiUsua.clear();
    gDtFechaInicio = 0;
    gDtFechaFinal = 0;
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

  TServidorGrabador FServidor;
  TDtmNmRplns FDtm{FServidor};
  TFrmNmRPlns FForma{FDtm};
};

}  // namespace znm
