#include "dataset/Valor.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "dataset/Conversion.h"
#include "runtime/Errors.h"

namespace znm {

namespace {

std::string_view SinBlancos(std::string_view pTexto) {
  while (!pTexto.empty() && pTexto.front() == ' ') pTexto.remove_prefix(1);
  while (!pTexto.empty() && pTexto.back() == ' ') pTexto.remove_suffix(1);
  return pTexto;
}

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void NoEsNumero(std::string_view pTexto) {
  throw EConvertError("\"" + std::string(pTexto) + "\" no es un valor numérico válido");
}

bool EsEnteroConSigno(TKindValor k) {
  return k == TKindValor::Int8 || k == TKindValor::Int16 || k == TKindValor::Int32 || k == TKindValor::Int64;
}

bool EsEnteroSinSigno(TKindValor k) {
  return k == TKindValor::UInt8 || k == TKindValor::UInt16 || k == TKindValor::UInt32 || k == TKindValor::UInt64;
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
TNumero DeSinSigno(uint64_t v) {
  if (v <= uint64_t(INT64_MAX)) return DeEntero(int64_t(v));
  return {true, true, 0, v, (long double)v};
}
TNumero DeReal(double v) { return {false, false, 0, 0, (long double)v}; }

bool Iguales(const TNumero& a, const TNumero& b) {
  if (a.Entero && b.Entero) return a.SinSigno == b.SinSigno && (a.SinSigno ? a.U == b.U : a.I == b.I);
  return a.R == b.R;
}

}  // namespace

bool LeerEntero(std::string_view pTexto, int64_t& pValor) {
  std::string_view lTexto = SinBlancos(pTexto);
  if (!lTexto.empty() && lTexto.front() == '+') lTexto.remove_prefix(1);
  if (lTexto.empty() || (lTexto.size() == 1 && lTexto.front() == '-')) return false;
  auto [lFin, lError] = std::from_chars(lTexto.data(), lTexto.data() + lTexto.size(), pValor);
  return lError == std::errc() && lFin == lTexto.data() + lTexto.size();
}

bool LeerReal(std::string_view pTexto, double& pValor) {
  std::string_view lTexto = SinBlancos(pTexto);
  if (!lTexto.empty() && lTexto.front() == '+') lTexto.remove_prefix(1);
  size_t i = !lTexto.empty() && lTexto.front() == '-' ? 1 : 0;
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
  auto [lFin, lError] = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor);
  (void)lError;
  return std::string(lTexto, lFin);
}

bool RealAEntero(double pValor, int64_t& pEntero) {
  double lRedondo = std::nearbyint(pValor);
  if (!(lRedondo >= -9223372036854775808.0 && lRedondo < 9223372036854775808.0)) return false;
  pEntero = int64_t(lRedondo);
  return true;
}

TValor TValor::Null() {
  TValor v;
  v.FKind = TKindValor::Null;
  return v;
}

#define ZNM_VALOR(pNombre, pTipo, pGuardado) \
  TValor TValor::pNombre(pTipo x) {          \
    TValor v;                                \
    v.FKind = TKindValor::pNombre;           \
    v.FData = pGuardado(x);                  \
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
  v.FKind = TKindValor::Text;
  v.FData = std::move(x);
  return v;
}

TValor TValor::Other(std::string pDescription) {
  TValor v;
  v.FKind = TKindValor::Other;
  v.FData = std::move(pDescription);
  return v;
}

bool TValor::IsNumeric() const { return !IsEmptyOrNull() && FKind != TKindValor::Text && FKind != TKindValor::Other; }

int64_t TValor::AsInt64() const {
  if (IsEmptyOrNull()) return 0;
  if (auto p = std::get_if<int64_t>(&FData)) return *p;
  if (auto p = std::get_if<uint64_t>(&FData)) return int64_t(*p);
  if (auto p = std::get_if<bool>(&FData)) return *p ? 1 : 0;
  int64_t lEntero = 0;
  if (auto p = std::get_if<double>(&FData)) {
    if (!RealAEntero(*p, lEntero)) NoEsNumero(RealATexto(*p));
    return lEntero;
  }
  const std::string& lTexto = std::get<std::string>(FData);
  double lReal = 0;
  if (FKind == TKindValor::Text) {
    if (LeerEntero(lTexto, lEntero)) return lEntero;
    if (LeerReal(lTexto, lReal) && RealAEntero(lReal, lEntero)) return lEntero;
  }
  NoEsNumero(lTexto);
}

double TValor::AsDouble() const {
  if (IsEmptyOrNull()) return 0;
  if (auto p = std::get_if<double>(&FData)) return *p;
  if (auto p = std::get_if<int64_t>(&FData)) return double(*p);
  if (auto p = std::get_if<uint64_t>(&FData)) return double(*p);
  if (auto p = std::get_if<bool>(&FData)) return *p ? 1 : 0;
  const std::string& lTexto = std::get<std::string>(FData);
  double lReal = 0;
  if (FKind == TKindValor::Text && LeerReal(lTexto, lReal)) return lReal;
  NoEsNumero(lTexto);
}

std::string TValor::AsText() const {
  switch (FKind) {
    case TKindValor::Empty:
    case TKindValor::Null: return {};
    case TKindValor::Date: return DateTimeToSqlText(std::get<double>(FData));
    case TKindValor::Boolean: return std::get<bool>(FData) ? "True" : "False";
    case TKindValor::Text:
    case TKindValor::Other: return std::get<std::string>(FData);
    default: break;
  }
  if (auto p = std::get_if<int64_t>(&FData)) return std::to_string(*p);
  if (auto p = std::get_if<uint64_t>(&FData)) return std::to_string(*p);
  return RealATexto(std::get<double>(FData));
}

bool TValor::SameValue(const TValor& pOther) const {
  if (IsEmptyOrNull() || pOther.IsEmptyOrNull()) return false;
  const bool lTexto = FKind == TKindValor::Text, lOtroTexto = pOther.FKind == TKindValor::Text;
  if (lTexto && lOtroTexto) return std::get<std::string>(FData) == std::get<std::string>(pOther.FData);
  if (FKind == TKindValor::Other || pOther.FKind == TKindValor::Other)
    return FKind == pOther.FKind && std::get<std::string>(FData) == std::get<std::string>(pOther.FData);
  // A text meets a number by its numeric reading; one that does not read equals none.
  auto Numero = [](const TValor& v, TNumero& n) {
    if (EsEnteroConSigno(v.FKind))
      n = DeEntero(std::get<int64_t>(v.FData));
    else if (EsEnteroSinSigno(v.FKind))
      n = DeSinSigno(std::get<uint64_t>(v.FData));
    else if (v.FKind == TKindValor::Boolean)
      n = DeEntero(std::get<bool>(v.FData) ? 1 : 0);
    else if (v.FKind != TKindValor::Text)
      n = DeReal(std::get<double>(v.FData));
    else {
      int64_t lEntero = 0;
      double lReal = 0;
      const std::string& s = std::get<std::string>(v.FData);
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
  return Numero(*this, a) && Numero(pOther, b) && Iguales(a, b);
}

}  // namespace znm
