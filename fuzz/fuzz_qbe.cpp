// The values a clerk types in the query by example, converted to the type of the
// field they narrow, and the pattern of "empieza por".
// Lines: the field's type (texto, fecha, real, entero), the decimal separator, the
// short date format, the value typed.

#include <cmath>
#include <cstdlib>

#include "Entrada.h"
#include "framework/ZSDBQbe.h"
#include "runtime/Errors.h"

using namespace znm;

namespace {

TFieldType Tipo(const std::string& pNombre) {
  if (pNombre == "texto") return TFieldType::ftString;
  if (pNombre == "fecha") return TFieldType::ftDateTime;
  if (pNombre == "real") return TFieldType::ftFloat;
  return TFieldType::ftInteger;
}

// The pattern read back as LIKE with "\" as its escape reads it.
std::string SinEscapes(const std::string& pPatron) {
  std::string lTexto;
  for (size_t i = 0; i < pPatron.size(); ++i)
    lTexto += pPatron[i] == '\\' && i + 1 < pPatron.size() ? pPatron[++i] : pPatron[i];
  return lTexto;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  const std::vector<std::string> p = PartesEntrada(pDatos, pTamano, 4);
  TFormatSettings lFormato = TFormatSettings::Colombia();
  lFormato.DecimalSeparator = p[1];
  lFormato.ShortDateFormat = p[2];
  const TCampoQbe lCampo{"campo", "Campo", Tipo(p[0])};
  try {
    const TValor lValor = ValorQbe(lCampo, p[3], lFormato);
    if (lCampo.Tipo == TFieldType::ftFloat && !std::isfinite(lValor.ComoReal())) std::abort();
  } catch (const EConvertError& e) {
    // The message names the field it was typed for.
    if (std::string_view(e.what()).find("«Campo»") == std::string_view::npos) std::abort();
  }
  const std::string lPatron = PatronEmpiezaPor(p[3]);
  if (SinEscapes(lPatron) != p[3] + "%") std::abort();
  return 0;
}
