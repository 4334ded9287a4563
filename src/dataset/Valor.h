#pragma once
// A tagged value: empty, null, or a value of a known kind. Parameters hold one, and
// the values handed to AbrirConsulta are lists of them.

#include <cstdint>
#include <string>
#include <variant>

#include "runtime/DateTime.h"

namespace znm {

enum class TTipoValor {
  Empty,
  Null,
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64,
  Single,
  Double,
  Currency,
  Date,
  Boolean,
  Text,
  Other,
};

class TValor {
 public:
  TValor() = default;  // empty
  static TValor Null();
  static TValor Int8(int8_t v);
  static TValor Int16(int16_t v);
  static TValor Int32(int32_t v);
  static TValor Int64(int64_t v);
  static TValor UInt8(uint8_t v);
  static TValor UInt16(uint16_t v);
  static TValor UInt32(uint32_t v);
  static TValor UInt64(uint64_t v);
  static TValor Single(float v);
  static TValor Double(double v);
  static TValor Currency(double v);
  static TValor Date(TDateTime v);
  static TValor Boolean(bool v);
  static TValor Text(std::string v);
  static TValor Other(std::string pDescripcion);

  TTipoValor Tipo() const { return FTipo; }
  bool EsVacioONulo() const { return FTipo == TTipoValor::Empty || FTipo == TTipoValor::Null; }
  bool EsNumerico() const;  // the integer, float, currency, date and boolean kinds

  // The integer of an Int8 to Int64 value as it is stored; nullptr for any other kind.
  const int64_t* EnteroConSigno() const { return std::get_if<int64_t>(&FDato); }
  // Conversions; a text converts through the strict integer or a plain float reading.
  int64_t ComoEntero() const;
  double ComoReal() const;
  std::string ComoTexto() const;

  // Equal as values: numbers by their numeric value whatever their width,
  // dates by their day count, texts by their characters. Empty and null equal nothing.
  bool MismoValor(const TValor& pOtro) const;

 private:
  TTipoValor FTipo = TTipoValor::Empty;
  std::variant<std::monostate, int64_t, uint64_t, double, bool, std::string> FDato;
};

}  // namespace znm
