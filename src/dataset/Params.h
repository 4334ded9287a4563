#pragma once
// Query parameters: named, typed, with a kind, null until assigned.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/FieldTypes.h"
#include "dataset/Valor.h"

namespace znm {

class TParam {
 public:
  explicit TParam(std::string pName) : FName(std::move(pName)) {}

  const std::string& Name() const { return FName; }
  TFieldType DataType = TFieldType::ftUnknown;
  TParamType ParamType = TParamType::ptUnknown;

  bool IsNull() const { return FValue.EsVacioONulo(); }
  void Clear() { FValue = TValor(); }
  const TValor& Value() const { return FValue; }

  // Typed setters also set DataType.
  void SetAsSmallInt(int16_t v);
  void SetAsInteger(int32_t v);
  void SetAsFloat(double v);
  void SetAsString(std::string v);
  void SetAsDate(TDateTime v);
  void SetAsDateTime(TDateTime v);
  // The value as it is; DataType takes the value's own kind.
  void SetValue(const TValor& v);
  // A value converted to a whole number of 16 or 32 bits. One that does not fit
  // raises EDatabaseError naming the parameter: cut to fit, a company's code would
  // select another company's rows.
  void AsignarEntero16(const TValor& pValor);
  void AsignarEntero32(const TValor& pValor);

  int32_t AsInteger() const { return int32_t(FValue.ComoEntero()); }
  double AsFloat() const { return FValue.ComoReal(); }
  std::string AsString() const { return FValue.ComoTexto(); }

 private:
  int64_t EnteroEnRango(const TValor& pValor, int64_t pMinimo, int64_t pMaximo, int pBits) const;

  std::string FName;
  TValor FValue;
};

class TParams {
 public:
  int Count() const { return int(FItems.size()); }
  TParam& operator[](int i) { return *FItems.at(size_t(i)); }
  const TParam& operator[](int i) const { return *FItems.at(size_t(i)); }

  TParam* FindParam(std::string_view pName);  // case-insensitive; nullptr when absent
  const TParam* FindParam(std::string_view pName) const;
  TParam& ParamByName(std::string_view pName);  // EDatabaseError when absent
  TParam& Add(std::string pName);
  void Clear() { FItems.clear(); }

  // Re-derives the list from the marker names of a command text, in order of first
  // appearance: a name that remains keeps its value, type and kind; a new name
  // starts with no type, unspecified kind and null.
  void Reconstruir(const std::vector<std::string>& pNames);

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

// A ":NAME" marker of a command text: its byte offset, byte length (colon included)
// and name. A colon inside a quoted literal or in a "::" cast is no marker.
struct TMarcador {
  size_t Posicion;
  size_t Longitud;
  std::string Nombre;
};
std::vector<TMarcador> BuscarMarcadores(std::string_view pCommandText);

}  // namespace znm
