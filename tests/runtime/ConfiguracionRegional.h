#pragma once
// The explicit regional settings the runtime tests run under.

#include "runtime/FormatSettings.h"

namespace znm::test {

inline TFormatSettings DecimalComa() { return TFormatSettings::Colombia(); }

inline TFormatSettings DecimalPunto() {
  TFormatSettings lConfiguracion;
  lConfiguracion.DecimalSeparator = ".";
  lConfiguracion.ThousandSeparator = ",";
  lConfiguracion.ShortDateFormat = "mm/dd/yyyy";
  lConfiguracion.LongTimeFormat = "hh:nn:ss";
  lConfiguracion.TimeAMString = "AM";
  lConfiguracion.TimePMString = "PM";
  return lConfiguracion;
}

}  // namespace znm::test
