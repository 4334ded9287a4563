#pragma once
// Regional settings: the separators and date and time formats of the user.
//
// Format letters of ShortDateFormat and LongTimeFormat: d, dd, ddd (short day name),
// dddd (long day name), m, mm, mmm (short month name), mmmm (long month name), yy,
// yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm, ampm, and literal text in double or single
// quotes. Any other character stands for itself (":" and "/" included). Letters are
// read in either case; "m" or "mm" right after h or hh means minutes. am/pm writes
// "am" or "pm" in the case the format gives them, ampm writes TimeAMString or
// TimePMString; both turn h and hh to the 12-hour clock.

#include <array>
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
  // January first; Sunday first.
  std::array<std::string, 12> ShortMonthNames = {"ene", "feb", "mar", "abr", "may", "jun",
                                                 "jul", "ago", "sep", "oct", "nov", "dic"};
  std::array<std::string, 12> LongMonthNames = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                                "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  std::array<std::string, 7> ShortDayNames = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
  std::array<std::string, 7> LongDayNames = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};

  // The conventions the module is made for: "," decimal, "." thousands,
  // dd/mm/yyyy, hh:nn:ss and Spanish month and day names.
  static TFormatSettings Colombia();

  // Read from LC_NUMERIC and LC_TIME of the environment (newlocale, never the
  // process-wide setlocale). A setting the locale leaves out or makes ambiguous
  // (the C locale: no thousands separator, a two-digit year) falls back to Colombia().
  static TFormatSettings FromEnvironment();
};

// Translates a strftime date or time format (%a %A %b %B %d %e %m %Y %y %D %H %I %M %S
// %T %R %r %p %%) into the format letters above; false for any other conversion.
bool StrftimeToFormat(std::string_view pStrftime, std::string& pFormat);

}  // namespace znm
