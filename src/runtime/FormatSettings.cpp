/*
 * Builds the regional settings from the locale named in the environment. FromEnvironment starts
 * from the Colombian defaults and overwrites a value just when the locale gives a usable one, so a
 * failed step leaves its default standing. Numbers and times are read through separate locale
 * objects, so one category can load while the other falls back. Date and time formats arrive in
 * strftime notation and pass through StrftimeToFormat before they are stored.
 */
#include "runtime/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace znm {

namespace {

constexpr std::string_view NarrowNoBreakSpace = "\u202F";
constexpr std::string_view NoBreakSpace = "\u00A0";

// The locale name that governs a category, as newlocale would resolve "".
std::string_view LocaleNameFor(const char* pCategoryVariable) {
  // A variable that is set but empty counts as unset: with LC_ALL="" and LANG=es_CO.UTF-8 the
  // result is es_CO.UTF-8. The view points into the environment's own storage, so the caller
  // copies it at once.
  for (const char* lVariable : {"LC_ALL", pCategoryVariable, "LANG"}) {
    const char* lValue = std::getenv(lVariable);
    if (lValue != nullptr && *lValue != '\0') return lValue;
  }
  return "C";
}

// Plain C names, "C.UTF-8" among them, are never loaded; otherwise their "." decimal and English
// names would replace the defaults.
bool IsPlainCLocale(std::string_view pName) { return pName == "C" || pName == "POSIX" || pName.starts_with("C."); }

// Owns a locale object for the reads of one category; null when it cannot be loaded.
class TLocalidad {
 public:
  TLocalidad(int pMask, const char* pCategoryVariable) {
    const std::string lName(LocaleNameFor(pCategoryVariable));
    if (!IsPlainCLocale(lName)) FLocale = newlocale(pMask, lName.c_str(), nullptr);
  }
  ~TLocalidad() {
    if (FLocale != nullptr) freelocale(FLocale);
  }
  TLocalidad(const TLocalidad&) = delete;
  TLocalidad& operator=(const TLocalidad&) = delete;

  bool Loaded() const { return FLocale != nullptr; }
  // Call only when Loaded() is true. The text is copied because the pointer from nl_langinfo_l may
  // not outlive the locale object or a later call.
  std::string Item(nl_item pItem) const { return nl_langinfo_l(pItem, FLocale); }

 private:
  locale_t FLocale = nullptr;
};

// Letters would read as format letters; they go in quotes.
void AppendLiteral(std::string& pFormat, char pChar) {
  // Quoting goes letter by letter, so " de " becomes a blank, "d""e" and a blank. Bytes above
  // ASCII pass unquoted, which keeps UTF-8 sequences whole.
  const bool lLetter = (pChar >= 'a' && pChar <= 'z') || (pChar >= 'A' && pChar <= 'Z');
  if (lLetter) {
    pFormat += '"';
    pFormat += pChar;
    pFormat += '"';
  } else {
    pFormat += pChar;
  }
}

void ReplaceIfGiven(std::string& pName, std::string pGiven) {
  if (!pGiven.empty()) pName = std::move(pGiven);
}

bool HasTwoDigitYear(std::string_view pFormat) {
  return pFormat.find("yy") != std::string_view::npos && pFormat.find("yyyy") == std::string_view::npos;
}

}  // namespace

TFormatSettings TFormatSettings::Colombia() { return TFormatSettings{}; }

bool StrftimeToFormat(std::string_view pStrftime, std::string& pFormat) {
  std::string lFormat;
  bool lTwelveHour = false;
  bool lAmPm = false;
  for (size_t i = 0; i < pStrftime.size(); ++i) {
    if (pStrftime[i] != '%') {
      AppendLiteral(lFormat, pStrftime[i]);
      continue;
    }
    // A lone "%" at the end is refused. Flags are refused too: "%-d" stops at the "-" in the
    // default case.
    if (++i == pStrftime.size()) return false;
    switch (pStrftime[i]) {
      case 'a': lFormat += "ddd"; break;
      case 'A': lFormat += "dddd"; break;
      case 'b': lFormat += "mmm"; break;
      case 'B': lFormat += "mmmm"; break;
      case 'd': lFormat += "dd"; break;
      case 'e': lFormat += "d"; break;
      case 'm': lFormat += "mm"; break;
      case 'Y': lFormat += "yyyy"; break;
      case 'y': lFormat += "yy"; break;
      case 'D': lFormat += "mm/dd/yy"; break;
      case 'H': lFormat += "hh"; break;
      case 'I':
        lFormat += "hh";
        lTwelveHour = true;
        break;
      // Minutes are written nn, since mm means the month unless it follows the hour.
      case 'M': lFormat += "nn"; break;
      case 'S': lFormat += "ss"; break;
      case 'T': lFormat += "hh:nn:ss"; break;
      case 'R': lFormat += "hh:nn"; break;
      case 'r':
        lFormat += "hh:nn:ss ampm";
        lTwelveHour = lAmPm = true;
        break;
      case 'p':
        lFormat += "ampm";
        lAmPm = true;
        break;
      case '%': lFormat += '%'; break;
      default: return false;
    }
  }
  // Without an am/pm mark hh would read as a 24-hour clock, so "%I:%M" becomes "hh:nn ampm".
  if (lTwelveHour && !lAmPm) lFormat += " ampm";
  pFormat = std::move(lFormat);
  return !pFormat.empty();
}

TFormatSettings TFormatSettings::FromEnvironment() {
  TFormatSettings lSettings = Colombia();
  const TLocalidad lNumeric(LC_NUMERIC_MASK, "LC_NUMERIC");
  if (lNumeric.Loaded()) {
    const std::string lDecimal = lNumeric.Item(RADIXCHAR);
    const std::string lThousand = lNumeric.Item(THOUSEP);
    // Both separators are replaced together or not at all, so a locale's decimal never meets a
    // default thousands separator equal to it.
    if (!lDecimal.empty() && lDecimal != lThousand) {
      lSettings.DecimalSeparator = lDecimal;
      // Without a thousands separator of its own the locale gets the one that
      // cannot be mistaken for its decimal separator.
      lSettings.ThousandSeparator = !lThousand.empty() ? lThousand : lDecimal == "." ? "," : ".";
      // The sheet's code page has the no-break space but not the narrow one.
      if (lSettings.ThousandSeparator == NarrowNoBreakSpace) lSettings.ThousandSeparator = NoBreakSpace;
    }
  }
  const TLocalidad lTime(LC_TIME_MASK, "LC_TIME");
  if (lTime.Loaded()) {
    std::string lFormat;
    // A format with a two-digit year, such as "%D" giving mm/dd/yy, is passed over and dd/mm/yyyy
    // stays.
    if (StrftimeToFormat(lTime.Item(D_FMT), lFormat) && !HasTwoDigitYear(lFormat)) lSettings.ShortDateFormat = lFormat;
    if (StrftimeToFormat(lTime.Item(T_FMT), lFormat)) lSettings.LongTimeFormat = lFormat;
    for (int i = 0; i < 12; ++i) {
      ReplaceIfGiven(lSettings.ShortMonthNames[size_t(i)], lTime.Item(nl_item(ABMON_1 + i)));
      ReplaceIfGiven(lSettings.LongMonthNames[size_t(i)], lTime.Item(nl_item(MON_1 + i)));
    }
    for (int i = 0; i < 7; ++i) {
      ReplaceIfGiven(lSettings.ShortDayNames[size_t(i)], lTime.Item(nl_item(ABDAY_1 + i)));
      ReplaceIfGiven(lSettings.LongDayNames[size_t(i)], lTime.Item(nl_item(DAY_1 + i)));
    }
    const std::string lAm = lTime.Item(AM_STR);
    const std::string lPm = lTime.Item(PM_STR);
    // The two marks are taken as a pair, so a locale lacking either keeps both defaults.
    if (!lAm.empty() && !lPm.empty()) {
      lSettings.TimeAMString = lAm;
      lSettings.TimePMString = lPm;
    }
  }
  return lSettings;
}

}  // namespace znm
