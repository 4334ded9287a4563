// The CSV table: one worksheet's rows as a Spanish spreadsheet reads them.

#include <charconv>
#include <cmath>
#include <utility>

#include "datamodule/EscritorTabla.h"
#include "datamodule/EscritoresTabla.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/SumideroArchivo.h"

namespace znm {

namespace {

const char KSeparador = ';';

class TEscritorCsv : public TEscritorTabla {
 public:
  TEscritorCsv(const std::string& pRuta, TFormatSettings pRegional, bool pSincronizar)
      : FArchivo(CreateFileSink(pRuta, pSincronizar)), FRegional(std::move(pRegional)) {
    FFila = "\xEF\xBB\xBF";
  }

  void Hoja(std::string_view, const std::vector<TColumnaTabla>& pColumnas) override {
    if (FConHoja) throw std::logic_error("un archivo CSV lleva una sola tabla");
    FConHoja = true;
    FTipos.clear();
    for (const TColumnaTabla& c : pColumnas) {
      Texto(c.Titulo);
      FTipos.push_back(c.Tipo);
    }
    FinFila();
  }

  void Texto(std::string_view pTexto) override {
    Separar();
    // A leading "'" keeps a text that begins like a formula a text.
    const bool lFormula =
        !pTexto.empty() && (pTexto[0] == '=' || pTexto[0] == '+' || pTexto[0] == '-' || pTexto[0] == '@');
    if (lFormula || pTexto.find_first_of(";\"\r\n") != std::string_view::npos) {
      FFila += '"';
      if (lFormula) FFila += '\'';
      for (char c : pTexto) {
        if (c == '"') FFila += '"';
        FFila += c;
      }
      FFila += '"';
    } else {
      FFila += pTexto;
    }
  }

  void Numero(double pValor) override {
    const TTipoCelda lTipo = TipoActual(TTipoCelda::Numero);
    Separar();
    if (!std::isfinite(pValor)) return;
    if (pValor == 0) pValor = 0;  // no "-0"
    char lTexto[64];
    std::to_chars_result r;
    if (lTipo == TTipoCelda::Importe)
      r = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor, std::chars_format::fixed, 2);
    else if (lTipo == TTipoCelda::Entero && std::fabs(pValor) < 1e15)
      r = std::to_chars(lTexto, lTexto + sizeof lTexto, int64_t(std::llround(pValor)));
    else
      r = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor);
    const std::string_view lNumero(lTexto, size_t(r.ptr - lTexto));
    const size_t lPunto = lNumero.find('.');
    if (lPunto == std::string_view::npos) {
      FFila += lNumero;
      return;
    }
    // A separator that is the field separator would split the number: it is quoted.
    const bool lComillas = FRegional.DecimalSeparator.find(KSeparador) != std::string::npos;
    if (lComillas) FFila += '"';
    FFila.append(lNumero.substr(0, lPunto));
    FFila += FRegional.DecimalSeparator;
    FFila.append(lNumero.substr(lPunto + 1));
    if (lComillas) FFila += '"';
  }

  void Fecha(TDateTime pFecha) override {
    Texto(TipoActual(TTipoCelda::Fecha) == TTipoCelda::FechaHora ? DateTimeToStr(pFecha, FRegional)
                                                                 : DateToStr(pFecha, FRegional));
  }

  void Vacia() override { Separar(); }

  void FinFila() override {
    FFila += "\r\n";
    FArchivo->Write(FFila);
    FFila.clear();
    FColumna = 0;
  }

  void Cerrar() override { FArchivo->Close(); }

 private:
  TTipoCelda TipoActual(TTipoCelda pSinColumna) const {
    return FColumna < FTipos.size() ? FTipos[FColumna] : pSinColumna;
  }

  void Separar() {
    if (FColumna++ > 0) FFila += KSeparador;
  }

  std::unique_ptr<TSumideroBytes> FArchivo;
  TFormatSettings FRegional;
  std::vector<TTipoCelda> FTipos;
  std::string FFila;  // the row being built, reused
  size_t FColumna = 0;
  bool FConHoja = false;
};

}  // namespace

std::unique_ptr<TEscritorTabla> CrearEscritorCsv(const std::string& pRuta, const TFormatSettings& pRegional,
                                                 bool pSincronizar) {
  return std::make_unique<TEscritorCsv>(pRuta, pRegional, pSincronizar);
}

}  // namespace znm
