#pragma once
// Conversions between numbers, dates and text under the regional settings.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/DateTime.h"
#include "runtime/FormatSettings.h"

namespace znm {

// The platform's extended real: rounding decisions are taken on its exact value.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the 80-bit extended real");
using Extended = long double;

// Rounds to a whole number, halves away from zero, judged on the exact value.
Extended RoundHalfAway(Extended pValue);

// Number pattern of the platform: "0", "###,###,###.00", "##,###,###.00", "###,###,##0".
// Halves round away from zero; "," in the integer part asks for grouping by threes;
// a "#" before the decimal point writes no zero (0.5 gives .50), a "0" does.
// A value that rounds to zero has no sign.
std::string FormatFloat(std::string_view pPattern, Extended pValue, const TFormatSettings& pSettings);

// A number pattern read once, for a caller that writes many numbers with it. Raises
// EConvertError for a pattern FormatFloat does not take.
struct TPatronNumero {
  explicit TPatronNumero(std::string_view pPattern);
  int MinIntDigits = 0;
  bool Grouping = false;
  int Decimals = 0;
};
std::string FormatFloat(const TPatronNumero& pPattern, Extended pValue, const TFormatSettings& pSettings);
// The same text appended to pOut; nothing is allocated for it when it fits.
void AppendFormatFloat(std::string& pOut, const TPatronNumero& pPattern, Extended pValue,
                       const TFormatSettings& pSettings);
// The same text in pBuffer, for a value whose scaled digits fit in 64 bits with the
// settings' separators; false (pBuffer untouched) for any other, which FormatFloat writes.
using TTextoNumero = std::array<char, 128>;
bool FormatFloatEn(TTextoNumero& pBuffer, std::string_view& pTexto, const TPatronNumero& pPattern, Extended pValue,
                   const TFormatSettings& pSettings);

// General form: a whole number gives its plain integer text; otherwise the shortest
// text with up to 15 significant digits; never "-0". As on the platform the exponent
// form ("1,5E-7", "1,23456789012346E15") is used beyond 15 integer digits and below 0,0001.
std::string FloatToStr(Extended pValue, const TFormatSettings& pSettings);

std::string IntToStr(int64_t pValue);

// A count and its noun in the number it takes: "1 fila", "0 filas", "2 filas".
std::string Contar(int64_t pCantidad, std::string_view pSingular, std::string_view pPlural);

// Only an optional sign and ASCII decimal digits, within 32 bits; anything else
// raises EConvertError naming the text.
int32_t StrToInt(std::string_view pText);

// The short date; the long time follows after a blank unless the time is midnight.
std::string DateTimeToStr(TDateTime pValue, const TFormatSettings& pSettings);
std::string DateToStr(TDateTime pValue, const TFormatSettings& pSettings);
std::string TimeToStr(TDateTime pValue, const TFormatSettings& pSettings);

// The short date, optionally followed by a time of day in the long time format
// (seconds optional). Day and month take one or two digits; a year of one or two
// digits is read as strptime reads it: 69 to 99 are 1969 to 1999, 0 to 68 are 2000
// to 2068. Raises EConvertError naming the text.
TDateTime StrToDateTime(std::string_view pText, const TFormatSettings& pSettings);

// Date-time pattern with the format letters of TFormatSettings and quoted literals,
// e.g. h"h":nn"m":ss"s". Only the time-of-day part is used for h, n, s and z, split
// as DecodeTime splits it: hours wrap at 24, and a negative value shows the time of
// its absolute fraction, so a caller showing a duration clamps it at zero first.
std::string FormatDateTime(std::string_view pPattern, TDateTime pValue, const TFormatSettings& pSettings);

// A short date format that StrToDateTime can read a whole date with: a day number
// (d or dd), a month (m to mmmm) and a year.
bool FormatoConDiaMesYAnio(std::string_view pPattern);

// The same format with its year written in four digits.
std::string FormatoConAnioCompleto(std::string_view pPattern);

}  // namespace znm
