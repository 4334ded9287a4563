// The regional date and time texts: reading a date with any short date and long time
// format, writing one with any pattern, and the formats derived from a locale's.
// Lines: short date format, long time format, the text read, the pattern written,
// a strftime format, a day count written.

#include <cmath>
#include <cstdlib>

#include "Entrada.h"
#include "runtime/DateTime.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/FormatSettings.h"

using namespace znm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  const std::vector<std::string> p = PartesEntrada(pDatos, pTamano, 6);
  TFormatSettings lFormato = TFormatSettings::Colombia();
  lFormato.ShortDateFormat = p[0];
  lFormato.LongTimeFormat = p[1];
  TDateTime lValor = 45000.5;
  try {
    lValor = StrToDateTime(p[2], lFormato);
  } catch (const EConvertError&) {
  }
  TDateTime lSql;
  if (TrySqlTextToDateTime(p[2], lSql)) DateTimeToStr(lSql, lFormato);
  const double lDias = std::strtod(p[5].c_str(), nullptr);
  for (const TDateTime v : {lValor, std::isfinite(lDias) ? lDias : 0.0}) {
    try {
      DateTimeToStr(v, lFormato);
      FormatDateTime(p[3], v, lFormato);
    } catch (const Exception&) {
    }
  }
  // A format that reads a whole date still does with its year in four digits.
  if (FormatoConDiaMesYAnio(p[0]) && !FormatoConDiaMesYAnio(FormatoConAnioCompleto(p[0]))) std::abort();
  std::string lTraducido;
  if (StrftimeToFormat(p[4], lTraducido)) {
    lFormato.ShortDateFormat = lTraducido;
    DateToStr(lValor, lFormato);
  }
  return 0;
}
