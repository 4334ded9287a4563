#pragma once
// The explicit regional settings the runtime tests run under.

#include "runtime/FormatSettings.h"

namespace znm::test {

inline TFormatSettings CommaDecimal() { return TFormatSettings::Colombia(); }

inline TFormatSettings PointDecimal() {
  TFormatSettings lSettings;
  lSettings.DecimalSeparator = ".";
  lSettings.ThousandSeparator = ",";
  lSettings.ShortDateFormat = "mm/dd/yyyy";
  lSettings.LongTimeFormat = "hh:nn:ss";
  lSettings.TimeAMString = "AM";
  lSettings.TimePMString = "PM";
  return lSettings;
}

}  // namespace znm::test
