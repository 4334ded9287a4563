// The CSV table: one worksheet's rows as a Spanish spreadsheet reads them.

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "datamodule/EscribirVistas.h"
#include "datamodule/EscritorTabla.h"
#include "datamodule/EscritoresTabla.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/SumideroArchivo.h"

namespace znm {

namespace {

const char KSeparador = ';';
// The longest number to_chars writes for a double, in any of its forms.
constexpr size_t KDigitosNumero = 64;

// 1 for a byte that makes a field need quotes.
constexpr std::array<uint8_t, 256> KPideComillas = [] {
  std::array<uint8_t, 256> t{};
  t[uint8_t(KSeparador)] = t['"'] = t['\r'] = t['\n'] = 1;
  return t;
}();

// Four bytes a step: the names and codes of a grid are some ten bytes long.
bool PideComillas(std::string_view pTexto) {
  const auto Pide = [&](size_t i) { return KPideComillas[uint8_t(pTexto[i])]; };
  size_t i = 0;
  for (; i + 4 <= pTexto.size(); i += 4)
    if ((Pide(i) | Pide(i + 1) | Pide(i + 2) | Pide(i + 3)) != 0) return true;
  for (; i < pTexto.size(); ++i)
    if (Pide(i) != 0) return true;
  return false;
}

char* Copiar(char* p, std::string_view pTexto) {
  std::memcpy(p, pTexto.data(), pTexto.size());
  return p + pTexto.size();
}

// How many digits v has.
int Cifras(uint64_t v) {
  int n = 1;
  for (; v >= 10000; v /= 10000) n += 4;
  return v >= 1000 ? n + 3 : v >= 100 ? n + 2 : v >= 10 ? n + 1 : n;
}

// An integer's digits at p, two at a time from the right through a table of the pairs,
// with no call: most cells of a grid are codes. Each digit is stored once where it
// stays: digits built aside and copied over would be read back before their stores
// reach the cache, and that waits. p has room for 20 bytes more.
char* Decimal(char* p, int64_t pValor) {
  static constexpr char KPares[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  uint64_t v = uint64_t(pValor);
  if (pValor < 0) {
    *p++ = '-';
    v = 0 - v;
  }
  char* const lFin = p + Cifras(v);
  char* i = lFin;
  for (; v >= 100; v /= 100) std::memcpy(i -= 2, KPares + v % 100 * 2, 2);
  if (v >= 10)
    std::memcpy(i -= 2, KPares + v * 2, 2);
  else
    *--i = char('0' + v);
  return lFin;
}

// Every integer below this is exact in a double.
constexpr int64_t KEnteroExacto = 1'000'000'000'000'000;

// The rows not yet written, gathered so that the file takes them in large writes that
// need no copy of their own: a cell first makes room for the most it can take, then
// writes without checks.
class TBufferCsv {
 public:
  static constexpr size_t KTrozo = 256 * 1024;

  TBufferCsv() { FBytes.resize(2 * KTrozo); }
  char* Reservar(size_t pMaximo) {
    if (FBytes.size() - FUsados < pMaximo) FBytes.resize(2 * (FUsados + pMaximo));
    return FBytes.data() + FUsados;
  }
  void Terminar(const char* pFin) { FUsados = size_t(pFin - FBytes.data()); }
  bool Lleno() const { return FUsados >= KTrozo; }
  std::string_view Bytes() const { return {FBytes.data(), FUsados}; }
  void Vaciar() { FUsados = 0; }

 private:
  std::string FBytes;
  size_t FUsados = 0;
};

class TEscritorCsv final : public TEscritorTabla {
 public:
  TEscritorCsv(const std::string& pRuta, TFormatSettings pRegional, bool pSincronizar)
      : FArchivo(CreateFileSink(pRuta, pSincronizar)),
        FRegional(std::move(pRegional)),
        // A separator that is the field separator would split the number: it is quoted.
        FDecimalEntreComillas(FRegional.DecimalSeparator.find(KSeparador) != std::string::npos) {
    FBuffer.Terminar(Copiar(FBuffer.Reservar(3), "\xEF\xBB\xBF"));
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
    // A leading "'" keeps a text that begins like a formula a text.
    const bool lFormula =
        !pTexto.empty() && (pTexto[0] == '=' || pTexto[0] == '+' || pTexto[0] == '-' || pTexto[0] == '@');
    // The separator, the quotes, the "'" and every '"' doubled.
    char* p = Separar(FBuffer.Reservar(2 * pTexto.size() + 4));
    if (!lFormula && !PideComillas(pTexto)) {
      FBuffer.Terminar(Copiar(p, pTexto));
      return;
    }
    *p++ = '"';
    if (lFormula) *p++ = '\'';
    for (const char c : pTexto) {
      if (c == '"') *p++ = '"';
      *p++ = c;
    }
    *p++ = '"';
    FBuffer.Terminar(p);
  }

  // A whole number takes the integer's conversion, a fraction of the floating-point
  // one's work, where both give the same digits.
  void Numero(double pValor) override {
    if (std::fabs(pValor) < double(KEnteroExacto) && double(int64_t(pValor)) == pValor) return Entero(int64_t(pValor));
    NumeroReal(pValor);
  }

  // The shortest form of a double writes an integer that ends in 0 in exponent form
  // when that is shorter ("1e+06").
  void Entero(int64_t pValor) override {
    const TTipoCelda lTipo = TipoActual(TTipoCelda::Numero);
    if (lTipo == TTipoCelda::Importe || pValor <= -KEnteroExacto || pValor >= KEnteroExacto ||
        (lTipo != TTipoCelda::Entero && pValor % 10 == 0))
      return NumeroReal(double(pValor));
    FBuffer.Terminar(Decimal(Separar(FBuffer.Reservar(1 + 20)), pValor));
  }

  void Fecha(TDateTime pFecha) override {
    Texto(TipoActual(TTipoCelda::Fecha) == TTipoCelda::FechaHora ? DateTimeToStr(pFecha, FRegional)
                                                                 : DateToStr(pFecha, FRegional));
  }

  void Vacia() override { FBuffer.Terminar(Separar(FBuffer.Reservar(1))); }

  void FinFila() override {
    FBuffer.Terminar(Copiar(FBuffer.Reservar(2), "\r\n"));
    if (FBuffer.Lleno()) Escribir();
    FColumna = 0;
  }

  // The grid's cells through this writer's own calls, with no virtual call for each.
  void Filas(const std::vector<const TVistaColumna*>& pVistas, int pFilas) override {
    EscribirVistas(*this, pVistas, pFilas);
  }

  void Cerrar() override {
    Escribir();
    FArchivo->Close();
  }

 private:
  TTipoCelda TipoActual(TTipoCelda pSinColumna) const {
    return FColumna < FTipos.size() ? FTipos[FColumna] : pSinColumna;
  }

  // An amount with two decimals, a code rounded to an integer, any other number in its
  // shortest form, with the regional decimal separator. Out of line, so that the
  // integer's path saves no registers for it.
  [[gnu::noinline]] void NumeroReal(double pValor) {
    const TTipoCelda lTipo = TipoActual(TTipoCelda::Numero);
    char* p = Separar(FBuffer.Reservar(1 + KDigitosNumero + FRegional.DecimalSeparator.size() + 2));
    if (!std::isfinite(pValor)) return FBuffer.Terminar(p);
    if (pValor == 0) pValor = 0;  // no "-0"
    char lTexto[KDigitosNumero];
    std::to_chars_result r;
    if (lTipo == TTipoCelda::Importe)
      r = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor, std::chars_format::fixed, 2);
    else if (lTipo == TTipoCelda::Entero && std::fabs(pValor) < double(KEnteroExacto))
      r = std::to_chars(lTexto, lTexto + sizeof lTexto, int64_t(std::llround(pValor)));
    else
      r = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor);
    const std::string_view lNumero(lTexto, size_t(r.ptr - lTexto));
    const size_t lPunto = lNumero.find('.');
    if (lPunto == std::string_view::npos) return FBuffer.Terminar(Copiar(p, lNumero));
    if (FDecimalEntreComillas) *p++ = '"';
    p = Copiar(p, lNumero.substr(0, lPunto));
    p = Copiar(p, FRegional.DecimalSeparator);
    p = Copiar(p, lNumero.substr(lPunto + 1));
    if (FDecimalEntreComillas) *p++ = '"';
    FBuffer.Terminar(p);
  }

  void Escribir() {
    FArchivo->Write(FBuffer.Bytes());
    FBuffer.Vaciar();
  }

  char* Separar(char* p) {
    if (FColumna++ > 0) *p++ = KSeparador;
    return p;
  }

  std::unique_ptr<TSumideroBytes> FArchivo;
  TFormatSettings FRegional;
  bool FDecimalEntreComillas;
  std::vector<TTipoCelda> FTipos;
  TBufferCsv FBuffer;
  size_t FColumna = 0;
  bool FConHoja = false;
};

}  // namespace

std::unique_ptr<TEscritorTabla> CrearEscritorCsv(const std::string& pRuta, const TFormatSettings& pRegional,
                                                 bool pSincronizar) {
  return std::make_unique<TEscritorCsv>(pRuta, pRegional, pSincronizar);
}

}  // namespace znm
