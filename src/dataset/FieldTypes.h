#pragma once
// Data types of fields and parameters.

namespace znm {

enum class TFieldType {
  ftUnknown,  // "none": no declared type
  ftString,
  ftFixedChar,
  ftWideString,
  ftSmallint,  // signed 16-bit
  ftInteger,   // signed 32-bit
  ftWord,      // unsigned 16-bit
  ftLongWord,  // unsigned 32-bit
  ftShortint,  // signed 8-bit
  ftByte,      // unsigned 8-bit
  ftLargeint,  // signed 64-bit
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftSingle,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
};

// A date, a time or both: held as a TDateTime.
constexpr bool EsTipoFecha(TFieldType pTipo) {
  return pTipo == TFieldType::ftDate || pTipo == TFieldType::ftTime || pTipo == TFieldType::ftDateTime;
}

// The parameter kinds the module uses.
enum class TParamType { ptUnknown, ptInput };

}  // namespace znm
