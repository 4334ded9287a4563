/*
 * Passes requests on to another server and, for those whose DataSet is QryNomina, keeps a loading
 * line on the terminal and lets a signal interrupt the wait. Ejecutar wraps the destination so
 * that finished rows are counted, while Abrir shows the line only until the cursor is returned. A
 * TCarga object bounds that time in both.
 */
#include "app/ServidorConCarga.h"

#include <string_view>
#include <utility>

#include "app/Senales.h"

namespace znm {

namespace {

bool EsNomina(const TSolicitud& pSolicitud) { return pSolicitud.DataSet == "QryNomina"; }

class TDestinoContado final : public TDestinoFilas {
 public:
  TDestinoContado(TDestinoFilas& pDestino, TProgresoTerminal& pProgreso) : FDestino(pDestino), FProgreso(pProgreso) {}

  void Columnas(std::vector<TColumnaServidor> pColumnas) override { FDestino.Columnas(std::move(pColumnas)); }
  bool Usada(int pColumna) const override { return FDestino.Usada(pColumna); }
  void Nulo(int pColumna) override { FDestino.Nulo(pColumna); }
  void Entero(int pColumna, int64_t pValor) override { FDestino.Entero(pColumna, pValor); }
  void Real(int pColumna, double pValor) override { FDestino.Real(pColumna, pValor); }
  void Texto(int pColumna, std::string_view pValor) override { FDestino.Texto(pColumna, pValor); }
  void Fecha(int pColumna, TDateTime pValor) override { FDestino.Fecha(pColumna, pValor); }
  // The row goes to the real destination first, so one that throws there is not counted.
  void FinFila() override {
    FDestino.FinFila();
    FProgreso.Cargando(++FFilas);
  }

 private:
  TDestinoFilas& FDestino;
  TProgresoTerminal& FProgreso;
  int64_t FFilas = 0;
};

}  // namespace

// While it lives the loading line is up and every signal also stops the request that runs.
class TServidorConCarga::TCarga {
 public:
  explicit TCarga(TServidorConCarga& pServidor) : FProgreso(pServidor.FProgreso) {
    // The lambda casts back from void* to TServidorRemoto*, the exact type of the address passed
    // here. It runs inside a signal handler, which limits what Interrumpir may do.
    TSenales::AlRecibir([](void* p) { static_cast<TServidorRemoto*>(p)->Interrumpir(); }, &pServidor.FServidor);
    FProgreso.Cargando(0);
  }
  ~TCarga() {
    // Runs also when the request throws, so the callback does not outlive the request it was set
    // for.
    TSenales::AlRecibir(nullptr, nullptr);
    FProgreso.CargaTerminada();
  }
  TCarga(const TCarga&) = delete;
  TCarga& operator=(const TCarga&) = delete;

 private:
  TProgresoTerminal& FProgreso;
};

TServidorConCarga::TServidorConCarga(TServidorRemoto& pServidor, TProgresoTerminal& pProgreso)
    : FServidor(pServidor), FProgreso(pProgreso) {}

void TServidorConCarga::Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  if (!EsNomina(pSolicitud)) return FServidor.Ejecutar(pSolicitud, pDestino);
  const TCarga lCarga(*this);
  TDestinoContado lContado(pDestino, FProgreso);
  FServidor.Ejecutar(pSolicitud, lContado);
}

// The cursor opens when the server has its first rows ready.
std::unique_ptr<TCursorRemoto> TServidorConCarga::Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  if (!EsNomina(pSolicitud)) return FServidor.Abrir(pSolicitud, pDestino);
  // Destroyed once Abrir returns, so rows read later through the cursor are neither counted nor
  // cut short by this callback.
  const TCarga lCarga(*this);
  return FServidor.Abrir(pSolicitud, pDestino);
}

}  // namespace znm
