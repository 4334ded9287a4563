#pragma once
// Faults that an engine cannot produce on demand, put in front of a real server: the
// rows come from the engine, and the connection breaks where the test says.

#include <string>
#include <utility>
#include <vector>

#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"

namespace znm {

class TServidorConFallos : public TServidorRemoto {
 public:
  explicit TServidorConFallos(TServidorRemoto& pMotor) : FMotor(pMotor) {}

  // The connection is lost before the row of this number (from 0) arrives; -1: never.
  int FallarTrasFilas = -1;

  void Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override {
    TDestinoConFallos lDestino(pDestino, FallarTrasFilas, pSolicitud.DataSet);
    FMotor.Ejecutar(pSolicitud, lDestino);
  }
  void IniciarInstantanea() override { FMotor.IniciarInstantanea(); }
  void FinalizarInstantanea() noexcept override { FMotor.FinalizarInstantanea(); }
  void Interrumpir() noexcept override { FMotor.Interrumpir(); }

 private:
  class TDestinoConFallos : public TDestinoFilas {
   public:
    TDestinoConFallos(TDestinoFilas& pDestino, int pFallarTrasFilas, std::string_view pDataSet)
        : FDestino(pDestino), FRestantes(pFallarTrasFilas), FDataSet(pDataSet) {}
    void Columnas(std::vector<TColumnaServidor> pColumnas) override {
      FDestino.Columnas(std::move(pColumnas));
      Comprobar();
    }
    void Nulo(int c) override { FDestino.Nulo(c); }
    void Entero(int c, int64_t v) override { FDestino.Entero(c, v); }
    void Real(int c, double v) override { FDestino.Real(c, v); }
    void Texto(int c, std::string_view v) override { FDestino.Texto(c, v); }
    void Fecha(int c, TDateTime v) override { FDestino.Fecha(c, v); }
    void FinFila() override {
      FDestino.FinFila();
      --FRestantes;
      Comprobar();
    }

   private:
    void Comprobar() const {
      if (FRestantes == 0) throw EDatabaseError(std::string(FDataSet) + ": conexión perdida");
    }
    TDestinoFilas& FDestino;
    int FRestantes;
    std::string_view FDataSet;
  };

  TServidorRemoto& FMotor;
};

}  // namespace znm
