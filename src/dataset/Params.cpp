/*
 * Keeps the parameters of a command and finds their markers in its SQL text. Every setter of a
 * parameter changes the value and its DataType together, so the two stay in step. BuscarMarcadores
 * walks the text once and reports each ":name" outside quotes, comments and casts, repeats
 * included. Reconstruir turns a list of names into one parameter per distinct name and carries
 * over the existing objects with their values.
 */
#include "dataset/Params.h"

#include <cstdint>
#include <utility>

#include "dataset/DataErrors.h"
#include "runtime/Text.h"

namespace znm {

namespace {

TFieldType TipoDelValor(TTipoValor pTipo, TFieldType pActual) {
  switch (pTipo) {
    case TTipoValor::Int8: return TFieldType::ftShortint;
    case TTipoValor::Int16: return TFieldType::ftSmallint;
    case TTipoValor::Int32: return TFieldType::ftInteger;
    case TTipoValor::Int64: return TFieldType::ftLargeint;
    case TTipoValor::UInt8: return TFieldType::ftByte;
    case TTipoValor::UInt16: return TFieldType::ftWord;
    case TTipoValor::UInt32: return TFieldType::ftLongWord;
    // TFieldType has no unsigned 64-bit member, so both 64-bit kinds share ftLargeint.
    case TTipoValor::UInt64: return TFieldType::ftLargeint;
    case TTipoValor::Single: return TFieldType::ftSingle;
    case TTipoValor::Double: return TFieldType::ftFloat;
    case TTipoValor::Currency: return TFieldType::ftCurrency;
    case TTipoValor::Date: return TFieldType::ftDateTime;
    case TTipoValor::Boolean: return TFieldType::ftBoolean;
    case TTipoValor::Text: return TFieldType::ftString;
    case TTipoValor::Other: return TFieldType::ftUnknown;
    case TTipoValor::Empty:
    case TTipoValor::Null: break;
  }
  // A parameter declared ftInteger that receives a null stays ftInteger.
  return pActual;  // a null carries no type of its own
}

bool InicioNombre(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool ParteNombre(char c) { return InicioNombre(c) || (c >= '0' && c <= '9'); }

// Index just past a literal or identifier quoted with pComilla that opens at pDesde;
// a doubled quote stands for itself.
size_t FinCitado(std::string_view pTexto, size_t pDesde, char pComilla) {
  size_t i = pDesde + 1;
  while (i < pTexto.size()) {
    if (pTexto[i] == pComilla) {
      // In 'a''b' the quotes at 2 and 3 are a pair and are jumped over, and the one at 5 closes,
      // so the result is 6.
      if (i + 1 < pTexto.size() && pTexto[i + 1] == pComilla)
        i += 2;
      else
        return i + 1;
    } else {
      ++i;
    }
  }
  // Without a closing quote this is the end of the text, so the scan finds no markers in the rest.
  return i;
}

}  // namespace

void TParam::SetAsSmallInt(int16_t v) {
  FValue = TValor::Int16(v);
  DataType = TFieldType::ftSmallint;
}
void TParam::SetAsInteger(int32_t v) {
  FValue = TValor::Int32(v);
  DataType = TFieldType::ftInteger;
}
void TParam::SetAsFloat(double v) {
  FValue = TValor::Double(v);
  DataType = TFieldType::ftFloat;
}
void TParam::SetAsString(std::string v) {
  FValue = TValor::Text(std::move(v));
  DataType = TFieldType::ftString;
}
// Stores the same kind of value as SetAsDateTime and cuts off no time part; only DataType tells
// them apart.
void TParam::SetAsDate(TDateTime v) {
  FValue = TValor::Date(v);
  DataType = TFieldType::ftDate;
}
void TParam::SetAsDateTime(TDateTime v) {
  FValue = TValor::Date(v);
  DataType = TFieldType::ftDateTime;
}

// The range is checked before the cast, so no bits are lost, and the type ends as ftSmallint
// whatever kind pValor was.
void TParam::AsignarEntero16(const TValor& pValor) {
  SetAsSmallInt(int16_t(EnteroEnRango(pValor, INT16_MIN, INT16_MAX, 16)));
}

void TParam::AsignarEntero32(const TValor& pValor) {
  SetAsInteger(int32_t(EnteroEnRango(pValor, INT32_MIN, INT32_MAX, 32)));
}

int64_t TParam::EnteroEnRango(const TValor& pValor, int64_t pMinimo, int64_t pMaximo, int pBits) const {
  const int64_t lEntero = pValor.ComoEntero();
  // An unsigned value above the signed range reads as a negative one.
  const bool lFuera = pValor.Tipo() == TTipoValor::UInt64 ? uint64_t(lEntero) > uint64_t(pMaximo)
                                                          : lEntero < pMinimo || lEntero > pMaximo;
  if (!lFuera) return lEntero;
  throw EDatabaseError("El valor " + pValor.ComoTexto() + " no cabe en el parámetro " + FName + ", un entero de " +
                       std::to_string(pBits) + " bits (de " + std::to_string(pMinimo) + " a " +
                       std::to_string(pMaximo) + ")");
}

// The type follows the value: a date makes the parameter ftDateTime even if it was ftDate before,
// while a null leaves the type alone.
void TParam::SetValue(const TValor& v) {
  FValue = v;
  DataType = TipoDelValor(v.Tipo(), DataType);
}

TParam* TParams::FindParam(std::string_view pName) {
  // The first match wins; Add does not look for a name already there.
  for (auto& lParam : FItems)
    if (SameText(lParam->Name(), pName)) return lParam.get();
  return nullptr;
}

// The cast is sound because the other overload changes nothing.
const TParam* TParams::FindParam(std::string_view pName) const { return const_cast<TParams*>(this)->FindParam(pName); }

TParam& TParams::ParamByName(std::string_view pName) {
  if (TParam* lParam = FindParam(pName)) return *lParam;
  throw EDatabaseError("No se encontró el parámetro «" + std::string(pName) + "»");
}

TParam& TParams::Add(std::string pName) {
  // Each parameter lives in its own allocation, so references to it hold while the vector grows.
  FItems.push_back(std::make_unique<TParam>(std::move(pName)));
  return *FItems.back();
}

void TParams::Reconstruir(const std::vector<std::string>& pNames) {
  std::vector<std::unique_ptr<TParam>> lItems;
  for (const std::string& lName : pNames) {
    // A name that appears twice in the command, as in "a = :id or b = :id", gets one parameter, at
    // the place of its first appearance.
    bool lRepetido = false;
    for (auto& lParam : lItems) lRepetido = lRepetido || SameText(lParam->Name(), lName);
    if (lRepetido) continue;
    // A remaining parameter is the same object, so references to it stay valid.
    auto lViejo = FItems.begin();
    while (lViejo != FItems.end() && !(*lViejo && SameText((*lViejo)->Name(), lName))) ++lViejo;
    // Moving an entry out leaves a null in FItems, which is why the search above tests the pointer
    // before asking for its name.
    if (lViejo != FItems.end())
      lItems.push_back(std::move(*lViejo));
    else
      lItems.push_back(std::make_unique<TParam>(lName));
  }
  // The parameters whose names are gone are destroyed here, and references to them end.
  FItems = std::move(lItems);
}

// Positions are offsets into pCommandText and lengths include the colon: "where a = :id" gives
// position 10, length 3 and the name "id".
std::vector<TMarcador> BuscarMarcadores(std::string_view pCommandText) {
  std::vector<TMarcador> lMarcadores;
  const std::string_view t = pCommandText;
  size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '\'' || c == '"') {
      i = FinCitado(t, i, c);
    } else if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
      // A comment runs to the end of its line, or of the text when no line break follows, so a
      // colon within it is no marker.
      i = t.find('\n', i);
      if (i == std::string_view::npos) i = t.size();
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      i = t.find("*/", i + 2);
      i = i == std::string_view::npos ? t.size() : i + 2;
    } else if (c == ':' && i + 1 < t.size() && t[i + 1] == ':') {
      // Both colons are passed at once; otherwise the second one in "x::int" would look like a
      // marker called "int".
      i += 2;
      while (i < t.size() && ParteNombre(t[i])) ++i;  // the cast's type name
    } else if (c == ':' && i + 1 < t.size() && InicioNombre(t[i + 1])) {
      // A marker's name begins with a letter or underscore, so the colon in "10:30" is passed over
      // as an ordinary character.
      size_t lFin = i + 1;
      while (lFin < t.size() && ParteNombre(t[lFin])) ++lFin;
      lMarcadores.push_back({i, lFin - i, std::string(t.substr(i + 1, lFin - i - 1))});
      i = lFin;
    } else {
      ++i;
    }
  }
  return lMarcadores;
}

}  // namespace znm
