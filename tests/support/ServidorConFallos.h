#pragma once
// Faults that an engine cannot produce on demand, put in front of a real server: the
// rows come from the engine, and the connection breaks where the test says. It also
// keeps every request that passes, for the tests and benchmarks that count what
// reached the server.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"

namespace znm {

struct TPeticion {
  std::string DataSet;
  std::string Comando;
  std::map<std::string, TValor> Parametros;
};

class TServidorConFallos : public TServidorRemoto {
 public:
  explicit TServidorConFallos(TServidorRemoto& pMotor) : FMotor(pMotor) {}

  // The connection is lost before the row of this number (from 0) arrives; -1: never.
  int FallarTrasFilas = -1;
  // The row of this number (from 0) comes with a second value, a null, for its first
  // column, as a faulty engine would send it; -1: never.
  int RepetirCeldaEnFila = -1;
  // The row of this number (from 0) comes without a value for its first column; -1:
  // never.
  int OmitirCeldaEnFila = -1;
  // Every request, in the order they came, with the values of their parameters. A
  // benchmark, whose time and memory are measured, only counts them (Guardar = false).
  bool Guardar = true;
  std::vector<TPeticion> Peticiones;
  int64_t Recibidas = 0;  // kept or not

  int PeticionesDe(const std::string& pDataSet) const {
    return int(
        std::count_if(Peticiones.begin(), Peticiones.end(), [&](const TPeticion& p) { return p.DataSet == pDataSet; }));
  }
  const TPeticion& UltimaDe(const std::string& pDataSet) const {
    auto lUltima =
        std::find_if(Peticiones.rbegin(), Peticiones.rend(), [&](const TPeticion& p) { return p.DataSet == pDataSet; });
    if (lUltima != Peticiones.rend()) return *lUltima;
    throw std::runtime_error("sin peticiones de " + pDataSet);
  }

  std::unique_ptr<TCursorRemoto> Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override {
    ++Recibidas;
    if (Guardar) GuardarPeticion(pSolicitud);
    if (FallarTrasFilas < 0 && RepetirCeldaEnFila < 0 && OmitirCeldaEnFila < 0)
      return FMotor.Abrir(pSolicitud, pDestino);
    return std::make_unique<TCursorConFallos>(FMotor, pSolicitud, pDestino,
                                              TFallos{FallarTrasFilas, RepetirCeldaEnFila, OmitirCeldaEnFila});
  }
  void IniciarInstantanea() override { FMotor.IniciarInstantanea(); }
  void FinalizarInstantanea() noexcept override { FMotor.FinalizarInstantanea(); }
  void Interrumpir() noexcept override { FMotor.Interrumpir(); }

 private:
  struct TFallos {
    int FallarTrasFilas;
    int RepetirEnFila;
    int OmitirEnFila;
  };

  class TDestinoConFallos : public TDestinoFilas {
   public:
    TDestinoConFallos(TDestinoFilas& pDestino, TFallos pFallos, std::string_view pDataSet)
        : FDestino(pDestino), FFallos(pFallos), FDataSet(pDataSet) {}
    void Columnas(std::vector<TColumnaServidor> pColumnas) override {
      FDestino.Columnas(std::move(pColumnas));
      Comprobar();
    }
    bool Usada(int c) const override { return FDestino.Usada(c); }
    void Nulo(int c) override {
      if (Llega(c)) FDestino.Nulo(c);
    }
    void Entero(int c, int64_t v) override {
      if (Llega(c)) FDestino.Entero(c, v);
    }
    void Real(int c, double v) override {
      if (Llega(c)) FDestino.Real(c, v);
    }
    void Texto(int c, std::string_view v) override {
      if (Llega(c)) FDestino.Texto(c, v);
    }
    void Fecha(int c, TDateTime v) override {
      if (Llega(c)) FDestino.Fecha(c, v);
    }
    void FinFila() override {
      if (FFila == FFallos.RepetirEnFila) FDestino.Nulo(0);
      FDestino.FinFila();
      ++FFila;
      Comprobar();
    }

   private:
    bool Llega(int c) const { return c != 0 || FFila != FFallos.OmitirEnFila; }
    void Comprobar() const {
      if (FFila == FFallos.FallarTrasFilas) throw EDatabaseError(std::string(FDataSet) + ": conexión perdida");
    }
    TDestinoFilas& FDestino;
    TFallos FFallos;
    int FFila = 0;
    std::string_view FDataSet;
  };

  // The engine's cursor with the faulty destination in front of the reader's.
  class TCursorConFallos : public TCursorRemoto {
   public:
    TCursorConFallos(TServidorRemoto& pMotor, const TSolicitud& pSolicitud, TDestinoFilas& pDestino, TFallos pFallos)
        : FDataSet(pSolicitud.DataSet),
          FDestino(pDestino, pFallos, FDataSet),
          FCursor(pMotor.Abrir(pSolicitud, FDestino)) {}
    bool Leer(size_t pMaximo) override { return FCursor->Leer(pMaximo); }

   private:
    std::string FDataSet;
    TDestinoConFallos FDestino;
    std::unique_ptr<TCursorRemoto> FCursor;
  };

  void GuardarPeticion(const TSolicitud& pSolicitud) {
    TPeticion lPeticion{std::string(pSolicitud.DataSet), std::string(pSolicitud.Comando), {}};
    for (int i = 0; i < pSolicitud.Params.Count(); ++i)
      lPeticion.Parametros[pSolicitud.Params[i].Name()] = pSolicitud.Params[i].Value();
    Peticiones.push_back(std::move(lPeticion));
  }

  TServidorRemoto& FMotor;
};

}  // namespace znm
