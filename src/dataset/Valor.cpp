/*
 * Builds tagged values, converts them to integer, real or text, and compares them across kinds.
 * Each kind is stored in one of a few wide variant alternatives, and the conversions choose their
 * path by that alternative, by the tag, or by both. Texts pass through two strict readers that
 * report failure by returning false; the numeric conversions turn that into EConvertError, while
 * the comparison takes it as not equal.
 */
#include "dataset/Valor.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "dataset/Conversion.h"
#include "runtime/Errors.h"

namespace znm {

namespace {

// Strips spaces only: a tab or a line break stays and makes the numeric readers fail.
std::string_view SinBlancos(std::string_view pTexto) {
  while (!pTexto.empty() && pTexto.front() == ' ') pTexto.remove_prefix(1);
  while (!pTexto.empty() && pTexto.back() == ' ') pTexto.remove_suffix(1);
  return pTexto;
}

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void NoEsNumero(std::string_view pTexto) {
  throw EConvertError("«" + std::string(pTexto) + "» no es un valor numérico válido");
}

bool EsEnteroConSigno(TTipoValor k) {
  return k == TTipoValor::Int8 || k == TTipoValor::Int16 || k == TTipoValor::Int32 || k == TTipoValor::Int64;
}

bool EsEnteroSinSigno(TTipoValor k) {
  return k == TTipoValor::UInt8 || k == TTipoValor::UInt16 || k == TTipoValor::UInt32 || k == TTipoValor::UInt64;
}

// A number reduced to what equality needs: a whole number exactly, anything else as
// an extended real (which holds every 64-bit integer exactly).
struct TNumero {
  bool Entero;
  bool SinSigno;  // U holds the value, beyond the signed range
  int64_t I;
  uint64_t U;
  long double R;
};

TNumero DeEntero(int64_t v) { return {true, false, v, 0, (long double)v}; }
// A value that fits the signed range takes the signed form, so each integer has a single
// representation: UInt64 5 and Int8 5 both end as I = 5 with SinSigno false.
TNumero DeSinSigno(uint64_t v) {
  if (v <= uint64_t(INT64_MAX)) return DeEntero(int64_t(v));
  return {true, true, 0, v, (long double)v};
}
TNumero DeReal(double v) { return {false, false, 0, 0, (long double)v}; }

bool Iguales(const TNumero& a, const TNumero& b) {
  // Different SinSigno flags already mean different numbers, since the unsigned form is used only
  // above INT64_MAX.
  if (a.Entero && b.Entero) return a.SinSigno == b.SinSigno && (a.SinSigno ? a.U == b.U : a.I == b.I);
  return a.R == b.R;
}

}  // namespace

bool LeerEntero(std::string_view pTexto, int64_t& pValor) {
  std::string_view lTexto = SinBlancos(pTexto);
  // from_chars accepts a leading minus but no plus.
  if (!lTexto.empty() && lTexto.front() == '+') lTexto.remove_prefix(1);
  if (lTexto.empty() || (lTexto.size() == 1 && lTexto.front() == '-')) return false;
  auto [lFin, lError] = std::from_chars(lTexto.data(), lTexto.data() + lTexto.size(), pValor);
  // The whole text must be consumed: "12.5" stops at the point and returns false, though pValor
  // already holds 12. A number out of range also returns false.
  return lError == std::errc() && lFin == lTexto.data() + lTexto.size();
}

bool LeerReal(std::string_view pTexto, double& pValor) {
  std::string_view lTexto = SinBlancos(pTexto);
  if (!lTexto.empty() && lTexto.front() == '+') lTexto.remove_prefix(1);
  size_t i = !lTexto.empty() && lTexto.front() == '-' ? 1 : 0;
  // The form is checked by hand because from_chars alone would also take "1e5", "inf" or "nan".
  // Digits are required on both sides of a point, so "5." and ".5" are refused.
  size_t lDigitos = 0;
  while (i < lTexto.size() && EsDigito(lTexto[i])) ++i, ++lDigitos;
  if (lDigitos == 0) return false;
  if (i < lTexto.size() && lTexto[i] == '.') {
    ++i;
    size_t lDecimales = 0;
    while (i < lTexto.size() && EsDigito(lTexto[i])) ++i, ++lDecimales;
    if (lDecimales == 0) return false;
  }
  if (i != lTexto.size()) return false;
  auto [lFin, lError] = std::from_chars(lTexto.data(), lTexto.data() + lTexto.size(), pValor);
  return lError == std::errc() && lFin == lTexto.data() + lTexto.size();
}

std::string RealATexto(double pValor) {
  if (pValor == 0) return "0";  // never "-0"
  char lTexto[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, at
  // most 24 characters, so the buffer always suffices.
  auto [lFin, lError] = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor);
  (void)lError;
  return std::string(lTexto, lFin);
}

bool RealAEntero(double pValor, int64_t& pEntero) {
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  double lRedondo = std::nearbyint(pValor);
  // The upper bound is exclusive because 2^63 is a double but INT64_MAX is not. Negating the whole
  // test also refuses NaN, for which both comparisons are false.
  if (!(lRedondo >= -9223372036854775808.0 && lRedondo < 9223372036854775808.0)) return false;
  pEntero = int64_t(lRedondo);
  return true;
}

TValor TValor::Null() {
  TValor v;
  v.FTipo = TTipoValor::Null;
  return v;
}

// pGuardado picks the variant alternative and must agree with the kind: MismoValor calls std::get
// according to the tag, and a mismatch would throw std::bad_variant_access.
#define ZNM_VALOR(pNombre, pTipo, pGuardado) \
  TValor TValor::pNombre(pTipo x) {          \
    TValor v;                                \
    v.FTipo = TTipoValor::pNombre;           \
    v.FDato = pGuardado(x);                  \
    return v;                                \
  }
ZNM_VALOR(Int8, int8_t, int64_t)
ZNM_VALOR(Int16, int16_t, int64_t)
ZNM_VALOR(Int32, int32_t, int64_t)
ZNM_VALOR(Int64, int64_t, int64_t)
ZNM_VALOR(UInt8, uint8_t, uint64_t)
ZNM_VALOR(UInt16, uint16_t, uint64_t)
ZNM_VALOR(UInt32, uint32_t, uint64_t)
ZNM_VALOR(UInt64, uint64_t, uint64_t)
ZNM_VALOR(Single, float, double)
ZNM_VALOR(Double, double, double)
ZNM_VALOR(Currency, double, double)
ZNM_VALOR(Date, TDateTime, double)
ZNM_VALOR(Boolean, bool, bool)
#undef ZNM_VALOR

TValor TValor::Text(std::string x) {
  TValor v;
  v.FTipo = TTipoValor::Text;
  v.FDato = std::move(x);
  return v;
}

// The description is stored as a string like a text, but the tag keeps it from being read as a
// number: ComoEntero and ComoReal raise for it.
TValor TValor::Other(std::string pDescripcion) {
  TValor v;
  v.FTipo = TTipoValor::Other;
  v.FDato = std::move(pDescripcion);
  return v;
}

bool TValor::EsNumerico() const { return !EsVacioONulo() && FTipo != TTipoValor::Text && FTipo != TTipoValor::Other; }

int64_t TValor::ComoEntero() const {
  if (EsVacioONulo()) return 0;
  if (auto p = std::get_if<int64_t>(&FDato)) return *p;
  if (auto p = std::get_if<uint64_t>(&FDato)) return int64_t(*p);
  if (auto p = std::get_if<bool>(&FDato)) return *p ? 1 : 0;
  int64_t lEntero = 0;
  if (auto p = std::get_if<double>(&FDato)) {
    if (!RealAEntero(*p, lEntero)) NoEsNumero(RealATexto(*p));
    return lEntero;
  }
  const std::string& lTexto = std::get<std::string>(FDato);
  double lReal = 0;
  if (FTipo == TTipoValor::Text) {
    // The integer reading goes first because a double would lose digits: "9007199254740993" is
    // exact here but not as a real. "2.5" fails it, reads as a real and rounds to 2.
    if (LeerEntero(lTexto, lEntero)) return lEntero;
    if (LeerReal(lTexto, lReal) && RealAEntero(lReal, lEntero)) return lEntero;
  }
  NoEsNumero(lTexto);
}

double TValor::ComoReal() const {
  if (EsVacioONulo()) return 0;
  if (auto p = std::get_if<double>(&FDato)) return *p;
  if (auto p = std::get_if<int64_t>(&FDato)) return double(*p);
  if (auto p = std::get_if<uint64_t>(&FDato)) return double(*p);
  if (auto p = std::get_if<bool>(&FDato)) return *p ? 1 : 0;
  const std::string& lTexto = std::get<std::string>(FDato);
  double lReal = 0;
  if (FTipo == TTipoValor::Text && LeerReal(lTexto, lReal)) return lReal;
  NoEsNumero(lTexto);
}

std::string TValor::ComoTexto() const {
  switch (FTipo) {
    case TTipoValor::Empty:
    case TTipoValor::Null: return {};
    // Dates share the double alternative with the real kinds, so they must be told apart by tag
    // before the reads below, or they would print as a plain day number.
    case TTipoValor::Date: return DateTimeToSqlText(std::get<double>(FDato));
    case TTipoValor::Boolean: return std::get<bool>(FDato) ? "True" : "False";
    case TTipoValor::Text:
    case TTipoValor::Other: return std::get<std::string>(FDato);
    default: break;
  }
  if (auto p = std::get_if<int64_t>(&FDato)) return std::to_string(*p);
  if (auto p = std::get_if<uint64_t>(&FDato)) return std::to_string(*p);
  return RealATexto(std::get<double>(FDato));
}

bool TValor::MismoValor(const TValor& pOtro) const {
  if (EsVacioONulo() || pOtro.EsVacioONulo()) return false;
  const bool lTexto = FTipo == TTipoValor::Text, lOtroTexto = pOtro.FTipo == TTipoValor::Text;
  // Two texts never compare as numbers: "010" and "10" differ, yet each equals Int32 10.
  if (lTexto && lOtroTexto) return std::get<std::string>(FDato) == std::get<std::string>(pOtro.FDato);
  if (FTipo == TTipoValor::Other || pOtro.FTipo == TTipoValor::Other)
    return FTipo == pOtro.FTipo && std::get<std::string>(FDato) == std::get<std::string>(pOtro.FDato);
  // A text meets a number by its numeric reading; one that does not read equals none.
  auto Numero = [](const TValor& v, TNumero& n) {
    if (EsEnteroConSigno(v.FTipo))
      n = DeEntero(std::get<int64_t>(v.FDato));
    else if (EsEnteroSinSigno(v.FTipo))
      n = DeSinSigno(std::get<uint64_t>(v.FDato));
    else if (v.FTipo == TTipoValor::Boolean)
      n = DeEntero(std::get<bool>(v.FDato) ? 1 : 0);
    else if (v.FTipo != TTipoValor::Text)
      n = DeReal(std::get<double>(v.FDato));
    else {
      int64_t lEntero = 0;
      double lReal = 0;
      const std::string& s = std::get<std::string>(v.FDato);
      // Tried before the real reading so that long integers in a text compare exactly with integer
      // values.
      if (LeerEntero(s, lEntero))
        n = DeEntero(lEntero);
      else if (LeerReal(s, lReal))
        n = DeReal(lReal);
      else
        return false;
    }
    return true;
  };
  TNumero a{}, b{};
  return Numero(*this, a) && Numero(pOtro, b) && Iguales(a, b);
}

}  // namespace znm
