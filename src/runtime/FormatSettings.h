#pragma once
// Regional settings: the separators and date and time formats of the user.
//
// Format letters of ShortDateFormat and LongTimeFormat: d, dd, m, mm, yy, yyyy,
// h, hh, n, nn, s, ss, z, zzz, am/pm, and literal text in double or single quotes.
// Any other character stands for itself (":" and "/" included). Letters are read
// in either case; "m" right after h or hh means minutes; am/pm writes TimeAMString
// or TimePMString and turns h and hh to the 12-hour clock.

#include <string>
#include <string_view>

namespace znm {

struct TFormatSettings {
  std::string DecimalSeparator = ",";
  std::string ThousandSeparator = ".";
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "a. m.";
  std::string TimePMString = "p. m.";

  // The conventions the module is made for: "," decimal, "." thousands,
  // dd/mm/yyyy and hh:nn:ss.
  static TFormatSettings Colombia();

  // Read from LC_NUMERIC and LC_TIME of the environment (newlocale, never the
  // process-wide setlocale). A setting the locale leaves out or makes ambiguous
  // (the C locale: no thousands separator, a two-digit year) falls back to Colombia().
  static TFormatSettings FromEnvironment();
};

// Translates a strftime date or time format (%d %e %m %Y %y %D %H %I %M %S %T %R %r
// %p %%) into the format letters above; false for any other conversion.
bool StrftimeToFormat(std::string_view pStrftime, std::string& pFormat);

}  // namespace znm
