// Number patterns as FormatFloat reads them, with any separators, over any value.
// Lines: the pattern, the value (as strtold reads it), the decimal separator, the
// thousands separator.

#include <cstdlib>

#include "Entrada.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/FormatSettings.h"

using namespace znm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  const std::vector<std::string> p = PartesEntrada(pDatos, pTamano, 4);
  TFormatSettings lFormato = TFormatSettings::Colombia();
  lFormato.DecimalSeparator = p[2];
  lFormato.ThousandSeparator = p[3];
  const Extended lValor = std::strtold(p[1].c_str(), nullptr);
  try {
    const std::string lTexto = FormatFloat(p[0], lValor, lFormato);
    // Read once or each time, a pattern writes the same text.
    if (FormatFloat(TPatronNumero(p[0]), lValor, lFormato) != lTexto) std::abort();
  } catch (const EConvertError&) {
  }
  FloatToStr(lValor, lFormato);
  return 0;
}
