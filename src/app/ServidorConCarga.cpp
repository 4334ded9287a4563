#include "app/ServidorConCarga.h"

#include <string_view>
#include <utility>

namespace znm {

namespace {

class TDestinoContado final : public TDestinoFilas {
 public:
  TDestinoContado(TDestinoFilas& pDestino, const std::function<void(int64_t)>& pAlCargar)
      : FDestino(pDestino), FAlCargar(pAlCargar) {}

  void Columnas(std::vector<TColumnaServidor> pColumnas) override { FDestino.Columnas(std::move(pColumnas)); }
  void Nulo(int pColumna) override { FDestino.Nulo(pColumna); }
  void Entero(int pColumna, int64_t pValor) override { FDestino.Entero(pColumna, pValor); }
  void Real(int pColumna, double pValor) override { FDestino.Real(pColumna, pValor); }
  void Texto(int pColumna, std::string_view pValor) override { FDestino.Texto(pColumna, pValor); }
  void Fecha(int pColumna, TDateTime pValor) override { FDestino.Fecha(pColumna, pValor); }
  void FinFila() override {
    FDestino.FinFila();
    FAlCargar(++FFilas);
  }

 private:
  TDestinoFilas& FDestino;
  const std::function<void(int64_t)>& FAlCargar;
  int64_t FFilas = 0;
};

}  // namespace

TServidorConCarga::TServidorConCarga(TServidorRemoto& pServidor, std::function<void(int64_t)> pAlCargar)
    : FServidor(pServidor), FAlCargar(std::move(pAlCargar)) {}

void TServidorConCarga::Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  if (pSolicitud.DataSet != "QryNomina" || !FAlCargar) {
    FServidor.Ejecutar(pSolicitud, pDestino);
    return;
  }
  FAlCargar(0);
  TDestinoContado lContado(pDestino, FAlCargar);
  FServidor.Ejecutar(pSolicitud, lContado);
}

}  // namespace znm
