/*
 * Turns numbers and date-times into text by pattern and locale settings, and reads dates and
 * integers back. A number pattern is first parsed into a TPatronNumero; a finite value then tries
 * a path in 64-bit arithmetic (ScaledWhole, then WholeText) and falls back to ScaledDigits with
 * AppendGrouped when the value, the pattern or the separators are too large for it. Both paths
 * round halves away from zero on the exact binary value, so they must stay in step. Date patterns
 * are split by NextToken, which serves formatting and reading alike; its caller carries the
 * position and the last letter from one call to the next.
 */
#include "runtime/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/Errors.h"

namespace znm {

namespace {

using TUInt128 = __uint128_t;

// Enough for 10^18 times a 64-bit mantissa in 128 bits.
constexpr int MaxDecimals = 18;

using TCifras = std::array<char, 5000>;  // the largest extended real has 4933 digits

// Splits at 10^19, the largest power of ten a uint64_t holds, and writes the high part first by
// recursion. The largest value has 39 digits; pOut also needs room for the 20 characters offered
// to to_chars after the high part.
size_t WriteUInt128(TUInt128 pValue, char* pOut) {
  constexpr uint64_t Pow19 = 10000000000000000000ull;
  if (pValue <= UINT64_MAX) return size_t(std::to_chars(pOut, pOut + 20, uint64_t(pValue)).ptr - pOut);
  const size_t lHigh = WriteUInt128(pValue / Pow19, pOut);
  char* lLow = pOut + lHigh;
  const auto lEnd = std::to_chars(lLow, lLow + 20, uint64_t(pValue % Pow19)).ptr;
  // The low part takes exactly 19 digits.
  const size_t lLen = size_t(lEnd - lLow);
  // A low part of 42 was written at the start of its place: it moves to the last two of the 19
  // positions and 17 zeros fill the front. The copy runs backwards because the two ranges may
  // overlap.
  std::copy_backward(lLow, lEnd, lLow + 19);
  std::fill(lLow, lLow + (19 - lLen), '0');
  return lHigh + 19;
}

// Digits of pMantissa * 2^pShift * 10^pDecimals for a non-negative shift: a whole
// number too large for 128 bits, worked in base 10^9.
size_t WriteLargeWhole(uint64_t pMantissa, int pShift, int pDecimals, char* pOut) {
  // The limbs are kept lowest first. A 64-bit mantissa needs three of them, the third being at
  // most 18.
  constexpr uint64_t Base = 1000000000;
  std::vector<uint64_t> lLimbs{pMantissa % Base, pMantissa / Base % Base, pMantissa / Base / Base};
  while (pShift > 0) {
    // A limb is below 10^9, under 2^30, so after a shift of 28 it stays below 2^58 and the carry
    // still fits in 64 bits. A larger step could overflow.
    const int lStep = pShift < 28 ? pShift : 28;
    uint64_t lCarry = 0;
    for (uint64_t& lLimb : lLimbs) {
      const uint64_t lValue = (lLimb << lStep) + lCarry;
      lLimb = lValue % Base;
      lCarry = lValue / Base;
    }
    while (lCarry > 0) {
      lLimbs.push_back(lCarry % Base);
      lCarry /= Base;
    }
    pShift -= lStep;
  }
  while (lLimbs.size() > 1 && lLimbs.back() == 0) lLimbs.pop_back();
  // Only the highest limb goes without leading zeros; the lower ones are padded to nine digits, or
  // a limb of 5 would lose eight places.
  char* lOut = std::to_chars(pOut, pOut + 10, lLimbs.back()).ptr;
  for (size_t i = lLimbs.size() - 1; i-- > 0;) {
    char lGroup[9];
    const auto lEnd = std::to_chars(lGroup, lGroup + 9, lLimbs[i]).ptr;
    const size_t lLen = size_t(lEnd - lGroup);
    lOut = std::fill_n(lOut, 9 - lLen, '0');
    lOut = std::copy(lGroup, lEnd, lOut);
  }
  // The value is whole, so multiplying by 10^pDecimals just appends that many zeros.
  return size_t(std::fill_n(lOut, pDecimals, '0') - pOut);
}

// Digits of |pValue| * 10^pDecimals rounded to a whole number, halves away from
// zero, judged on the exact binary value. Empty when the result is zero.
size_t ScaledDigits(Extended pValue, int pDecimals, char* pOut) {
  // frexp gives a fraction from 0.5 up to 1, and scaling it by 2^64 makes it a whole mantissa with
  // no bit lost. For 1.0 the fraction is 0.5 and the exponent 1, so the mantissa is 2^63 and the
  // shift -63.
  int lExponent = 0;
  const Extended lFraction = std::frexp(std::fabs(pValue), &lExponent);
  if (lFraction == 0) return 0;
  const uint64_t lMantissa = uint64_t(std::ldexp(lFraction, 64));
  const int lShift = lExponent - 64;  // |pValue| = lMantissa * 2^lShift exactly
  if (lShift >= 0) return WriteLargeWhole(lMantissa, lShift, pDecimals, pOut);
  // A mantissa below 2^64 times at most 10^18 stays below 2^124, so the product cannot overflow.
  // pDecimals must not exceed MaxDecimals.
  TUInt128 lScaled = lMantissa;
  for (int i = 0; i < pDecimals; ++i) lScaled *= 10;
  const int lRight = -lShift;
  // The scaled mantissa is then less than half of 2^lRight, so the value rounds to zero.
  if (lRight > 128) return 0;
  // A shift by the full 128 bits is undefined, so that case is handled apart here and for lRest.
  TUInt128 lWhole = lRight == 128 ? 0 : lScaled >> lRight;
  const TUInt128 lHalf = TUInt128{1} << (lRight - 1);
  const TUInt128 lRest = lRight == 128 ? lScaled : lScaled & ((lHalf << 1) - 1);
  // 2.5 without decimals has lRight 62: the whole part is 2 and the rest 2^61, exactly lHalf, so
  // it becomes 3.
  if (lRest >= lHalf) ++lWhole;
  return lWhole == 0 ? 0 : WriteUInt128(lWhole, pOut);
}

// Powers 10^0 to 10^18, indexed by the number of decimals; the last multiplication reaches 10^19,
// which still fits in 64 bits.
constexpr std::array<uint64_t, MaxDecimals + 1> Pow10 = [] {
  std::array<uint64_t, MaxDecimals + 1> lPowers{};
  uint64_t lPower = 1;
  for (uint64_t& lEntry : lPowers) lEntry = lPower, lPower *= 10;
  return lPowers;
}();

// |pValue| * 10^pDecimals rounded to a whole number, halves away from zero, judged on
// the exact value read from the extended real's own fields (|pValue| is mantissa *
// 2^shift); false when the result needs more than 64 bits.
bool ScaledWhole(Extended pValue, int pDecimals, uint64_t& pWhole) {
  // Relies on the x87 layout: eight bytes of mantissa with its leading bit stored, then 16 bits of
  // sign and exponent. The sign is masked off, so the caller must add it, and it must also have
  // ruled out infinities and NaN.
  uint64_t lMantissa;
  uint16_t lSignExponent;
  std::memcpy(&lMantissa, &pValue, sizeof lMantissa);
  std::memcpy(&lSignExponent, reinterpret_cast<const char*>(&pValue) + sizeof lMantissa, sizeof lSignExponent);
  const int lExponent = lSignExponent & 0x7FFF;
  // The exponent bias is 16383 and the mantissa has 63 bits after its point. For 1.0 the mantissa
  // is 2^63 and lRight 63, which shifts back to 1.
  const int lRight = 16383 + 63 - (lExponent == 0 ? 1 : lExponent);  // denormals share the least exponent
  // From 2^63 up there is nothing to shift right; such values are left to ScaledDigits.
  if (lRight <= 0) return false;
  // The scaled mantissa stays below 2^124, under half a unit of any shift from 125 on.
  if (lRight >= 125) {
    pWhole = 0;
    return true;
  }
  const TUInt128 lScaled = TUInt128{lMantissa} * Pow10[size_t(pDecimals)];
  // Adding the bit just below the cut rounds halves up, and on a magnitude that is away from zero.
  // 2.5 without decimals gives 2 plus a dropped bit of 1, so 3.
  const TUInt128 lWhole = (lScaled >> lRight) + ((lScaled >> (lRight - 1)) & 1);
  // 10^18 with two decimals would need 10^20, beyond 64 bits.
  if (lWhole > UINT64_MAX) return false;
  pWhole = uint64_t(lWhole);
  return true;
}

// Room enough in WholeText's buffer for the pattern and the separators.
bool FitsWholeText(const TPatronNumero& pPattern, const TFormatSettings& pSettings) {
  // Larger patterns or separators take the slower path of FormatFloat, which builds a string of
  // free length. The decimals need no test, as the TPatronNumero constructor stops at 18. Raising
  // a limit here means enlarging TTextoNumero too.
  return pPattern.MinIntDigits <= 24 && pSettings.ThousandSeparator.size() <= 8 &&
         pSettings.DecimalSeparator.size() <= 8;
}

// Moves pAt back by the length of the text and copies it there, so the text ends where pAt stood.
// There is no bounds check: FitsWholeText must have accepted the pattern and settings before.
void PutBackwards(char*& pAt, std::string_view pText) {
  pAt -= pText.size();
  std::memcpy(pAt, pText.data(), pText.size());
}

// "000" to "999", for the groups of the integer part.
constexpr std::array<char, 3000> KTresCifras = [] {
  // Number n starts at 3 * n: 42 is "042" at offset 126, and skipping its first character gives
  // "42".
  std::array<char, 3000> lCifras{};
  for (int i = 0; i < 1000; ++i) {
    lCifras[size_t(3 * i)] = char('0' + i / 100);
    lCifras[size_t(3 * i + 1)] = char('0' + i / 10 % 10);
    lCifras[size_t(3 * i + 2)] = char('0' + i % 10);
  }
  return lCifras;
}();

// Room for a sign, 24 digits with 7 separators of 8 bytes, a separator and 18 decimals.
using TTextoEntero = TTextoNumero;

// The text of a rounded value that fits in 64 bits, written from its last digit back
// into pBuffer; the view is within it.
std::string_view WholeText(const TPatronNumero& pPattern, bool pNegative, uint64_t pWhole,
                           const TFormatSettings& pSettings, TTextoEntero& pBuffer) {
  // With two decimals, grouping and one required integer digit, 1234567 is written as "67", the
  // decimal separator, "345", the thousand separator and "12", which reads 12,345.67 with a comma
  // and a point.
  char* const lEnd = pBuffer.data() + pBuffer.size();
  char* lAt = lEnd;
  uint64_t lRest = pWhole;
  if (pPattern.Decimals > 0) {
    // The number of decimals is fixed, so a value that has run out of digits still gives zeros: 5
    // with two decimals yields "05".
    for (int i = 0; i < pPattern.Decimals; ++i, lRest /= 10) *--lAt = char('0' + lRest % 10);
    PutBackwards(lAt, pSettings.DecimalSeparator);
  }
  // The integer digits a group of three at a time: one 64-bit division per group.
  for (int lDigits = 0; lRest > 0 || lDigits < pPattern.MinIntDigits;) {
    // Put in only when another group is about to be written, so the text never starts with a
    // separator.
    if (pPattern.Grouping && lDigits > 0) PutBackwards(lAt, pSettings.ThousandSeparator);
    const uint32_t lGroup = uint32_t(lRest % 1000);
    lRest /= 1000;
    // A whole group when more digits follow it or the pattern asks for them.
    int lCuantas = 3;
    // The top group shows its own digits or those the pattern still lacks, whichever are more.
    // With four required digits, 5 first gives the whole group "005" and then one more "0", so
    // "0,005" when grouped.
    if (lRest == 0 && lDigits + 3 > pPattern.MinIntDigits)
      lCuantas = std::max(lGroup >= 100 ? 3 : lGroup >= 10 ? 2 : lGroup > 0 ? 1 : 0, pPattern.MinIntDigits - lDigits);
    lAt -= lCuantas;
    std::memcpy(lAt, KTresCifras.data() + 3 * lGroup + (3 - lCuantas), size_t(lCuantas));
    lDigits += lCuantas;
    // A short group is the topmost one, so nothing can follow it.
    if (lCuantas < 3) break;
  }
  // The sign depends on the rounded value: -0.001 with two decimals is "0.00", not "-0.00".
  if (pNegative && pWhole != 0) *--lAt = '-';
  return std::string_view(lAt, size_t(lEnd - lAt));
}

// pZeros leading zeros, then pDigits, grouped by threes from the right.
void AppendGrouped(std::string& pOut, size_t pZeros, std::string_view pDigits, bool pGrouping,
                   std::string_view pSeparator) {
  // A separator goes before a digit when the digits left, itself included, are a multiple of
  // three. For 12345 that is at i = 2, where three remain: "12", separator, "345".
  const size_t lTotal = pZeros + pDigits.size();
  for (size_t i = 0; i < lTotal; ++i) {
    if (pGrouping && i > 0 && (lTotal - i) % 3 == 0) pOut += pSeparator;
    pOut += i < pZeros ? '0' : pDigits[i - pZeros];
  }
}

// Significant digits that FloatToStr keeps, and also the number of integer digits beyond which it
// changes to exponent form.
constexpr int GeneralPrecision = 15;

// NaN is tested first because its comparisons are false, which would otherwise report it as "INF".
std::string NonFinite(Extended pValue) {
  if (std::isnan(pValue)) return "NAN";
  return pValue < 0 ? "-INF" : "INF";
}

// What a piece of a date pattern stands for. The name kinds come from runs of three letters or
// more; AmPm carries its two texts in the pattern itself, while LocaleAmPm takes them from the
// settings.
enum class TClaseSimbolo {
  Literal,
  Year,
  Month,
  MonthName,
  Day,
  DayName,
  Hour,
  Minute,
  Second,
  MSec,
  AmPm,
  LocaleAmPm
};

// One piece of a date pattern. Text is a view into that pattern, so the pattern must outlive the
// tokens, also those that ScanTime gathers in a vector.
struct TSimbolo {
  TClaseSimbolo Kind = TClaseSimbolo::Literal;
  size_t Count = 0;       // letters in the run
  std::string_view Text;  // the literal text; for AmPm the "am/pm" as the pattern writes it
};

// Folds only a to z. Accented letters are left alone, so names that hold them match only when
// those bytes are equal.
char UpperAscii(char pChar) { return pChar >= 'a' && pChar <= 'z' ? char(pChar - 'a' + 'A') : pChar; }

bool StartsWithNoCase(std::string_view pText, std::string_view pPrefix) {
  if (pText.size() < pPrefix.size()) return false;
  for (size_t i = 0; i < pPrefix.size(); ++i)
    if (UpperAscii(pText[i]) != UpperAscii(pPrefix[i])) return false;
  return true;
}

// Reads the token at pPos. pLast is the last letter read, so that "m" after "h"
// reads as minutes.
bool NextToken(std::string_view pPattern, size_t& pPos, char& pLast, TSimbolo& pToken) {
  if (pPos >= pPattern.size()) return false;
  const char lChar = pPattern[pPos];
  if (lChar == '"' || lChar == '\'') {
    // A quote of the other kind may stand inside the literal, and one left open runs to the end of
    // the pattern. pLast is not touched, so quoted text between "h" and "m" leaves the "m" as
    // minutes.
    const size_t lClose = pPattern.find(lChar, pPos + 1);
    const size_t lEnd = lClose == std::string_view::npos ? pPattern.size() : lClose;
    pToken = {TClaseSimbolo::Literal, 0, pPattern.substr(pPos + 1, lEnd - pPos - 1)};
    pPos = lClose == std::string_view::npos ? lEnd : lEnd + 1;
    return true;
  }
  char lUpper = UpperAscii(lChar);
  if (lUpper < 'A' || lUpper > 'Z') {
    // Punctuation such as "/" or ":" stands for itself and also keeps pLast.
    pToken = {TClaseSimbolo::Literal, 0, pPattern.substr(pPos, 1)};
    ++pPos;
    return true;
  }
  if (lUpper == 'A') {
    // Tried before the runs of letters, since "am/pm" would otherwise break up into an "a", a
    // month and more. Any other "a" falls through and ends as a literal.
    for (const auto& [lWord, lKind] :
         {std::pair{"am/pm", TClaseSimbolo::AmPm}, std::pair{"ampm", TClaseSimbolo::LocaleAmPm}}) {
      const std::string_view lText = pPattern.substr(pPos, std::strlen(lWord));
      if (StartsWithNoCase(lText, lWord)) {
        pToken = {lKind, lText.size(), lText};
        pPos += lText.size();
        pLast = 'A';
        return true;
      }
    }
  }
  size_t lCount = 1;
  while (pPos + lCount < pPattern.size() && UpperAscii(pPattern[pPos + lCount]) == lUpper) ++lCount;
  // In "hh:mm" the "mm" follows an "h" and means minutes; in "dd/mm" it means the month. Three or
  // more letters remain a month name even after an hour. pLast then holds 'N', so a second "mm"
  // would again be the month.
  if (lUpper == 'M' && pLast == 'H' && lCount <= 2) lUpper = 'N';
  pLast = lUpper;
  TClaseSimbolo lKind;
  switch (lUpper) {
    case 'Y': lKind = TClaseSimbolo::Year; break;
    case 'M': lKind = lCount >= 3 ? TClaseSimbolo::MonthName : TClaseSimbolo::Month; break;
    case 'D': lKind = lCount >= 3 ? TClaseSimbolo::DayName : TClaseSimbolo::Day; break;
    case 'H': lKind = TClaseSimbolo::Hour; break;
    case 'N': lKind = TClaseSimbolo::Minute; break;
    case 'S': lKind = TClaseSimbolo::Second; break;
    case 'Z': lKind = TClaseSimbolo::MSec; break;
    default:
      // A letter without meaning is a literal of one character, however long its run, and the next
      // call reads the rest.
      pToken = {TClaseSimbolo::Literal, 0, pPattern.substr(pPos, 1)};
      ++pPos;
      return true;
  }
  pToken = {lKind, lCount, {}};
  pPos += lCount;
  return true;
}

// Takes the position and last letter by value, so looking ahead from the hour does not move the
// caller's scan. Only a mark to the right of pPos counts.
bool HasAmPm(std::string_view pPattern, size_t pPos, char pLast) {
  TSimbolo lToken;
  while (NextToken(pPattern, pPos, pLast, lToken))
    if (lToken.Kind == TClaseSimbolo::AmPm || lToken.Kind == TClaseSimbolo::LocaleAmPm) return true;
  return false;
}

// Sunday is 0. Day 0 of TDateTime, 30 December 1899, was a Saturday.
size_t DayOfWeekIndex(TDateTime pValue) {
  uint16_t lYear, lMonth, lDay;
  DecodeDate(pValue, lYear, lMonth, lDay);
  // Encoding the decoded date again drops the time of day and leaves a whole number of days.
  const int64_t lDays = int64_t(EncodeDate(lYear, lMonth, lDay));
  // Adding 7 keeps negative days out of the negative remainders, and 6 places day 0 on Saturday: 0
  // gives 13 % 7 = 6, day 1 gives 0 (Sunday) and day -1 gives 5 (Friday).
  return size_t(((lDays % 7) + 7 + 6) % 7);
}

// The month (1 to 12) or day name of pNames at the scanner's place, the longest that matches.
template <size_t N>
size_t LongestName(std::string_view pText, const std::array<std::string, N>& pNames) {
  // The result counts from 1 so that 0 can mean no match. An empty name is never longer than
  // lLength, so it never matches; among equal lengths the first one stays.
  size_t lFound = 0, lLength = 0;
  for (size_t i = 0; i < N; ++i)
    if (pNames[i].size() > lLength && StartsWithNoCase(pText, pNames[i])) {
      lFound = i + 1;
      lLength = pNames[i].size();
    }
  return lFound;
}

// pMinDigits only pads with zeros and never cuts: 7 with two digits is "07", 2024 with one is
// "2024". pValue must have at most eight digits, the size of the buffer.
void AppendNumber(std::string& pOut, unsigned pValue, int pMinDigits) {
  char lDigits[8];
  const auto lEnd = std::to_chars(lDigits, lDigits + sizeof lDigits, pValue).ptr;
  for (int i = int(lEnd - lDigits); i < pMinDigits; ++i) pOut += '0';
  pOut.append(lDigits, lEnd);
}

// A cursor over the text being read. It holds a view, so the text must outlive it. A read that
// fails leaves the position where it was, so Restore is needed only to undo earlier reads that
// succeeded.
class TExplorador {
 public:
  explicit TExplorador(std::string_view pText) : FText(pText) {}

  size_t Pos() const { return FPos; }
  void Restore(size_t pPos) { FPos = pPos; }
  bool AtEnd() const { return FPos == FText.size(); }

  // At least one, at most pMaxDigits ASCII digits; pDigits tells how many.
  bool Number(size_t pMaxDigits, unsigned& pValue, size_t& pDigits) {
    // The limit on digits is what separates fields written together: with "yyyymmdd", "20240131"
    // is read as 2024, 01 and 31.
    pValue = 0;
    pDigits = 0;
    while (pDigits < pMaxDigits && FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
      pValue = pValue * 10 + unsigned(FText[FPos++] - '0');
      ++pDigits;
    }
    return pDigits > 0;
  }
  // Compares exactly, case included; an empty literal matches anywhere without moving.
  bool Literal(std::string_view pLiteral) {
    if (FText.substr(FPos, pLiteral.size()) != pLiteral) return false;
    FPos += pLiteral.size();
    return true;
  }
  // The longest name of either list; its number from 1, or 0 when none matches.
  template <size_t N>
  unsigned Name(const std::array<std::string, N>& pLong, const std::array<std::string, N>& pShort) {
    // Trying both lists and taking the longer match keeps "junio" from being read as "jun" with
    // "io" left over. The two lists must share their order, since either one supplies the number.
    const std::string_view lRest = FText.substr(FPos);
    const size_t lLong = LongestName(lRest, pLong);
    const size_t lShort = LongestName(lRest, pShort);
    const size_t lLongSize = lLong ? pLong[lLong - 1].size() : 0;
    const size_t lShortSize = lShort ? pShort[lShort - 1].size() : 0;
    if (lLongSize == 0 && lShortSize == 0) return 0;
    FPos += std::max(lLongSize, lShortSize);
    return unsigned(lLongSize >= lShortSize ? lLong : lShort);
  }
  bool LiteralNoCase(std::string_view pLiteral) {
    // An empty text is refused because it would match everywhere: an empty PM text in the settings
    // would turn each time into an afternoon one.
    if (pLiteral.empty() || !StartsWithNoCase(FText.substr(FPos), pLiteral)) return false;
    FPos += pLiteral.size();
    return true;
  }
  size_t SkipBlanks() {
    const size_t lStart = FPos;
    while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
    return FPos - lStart;
  }

 private:
  std::string_view FText;
  size_t FPos = 0;
};

// Two-digit years, as strptime reads them: 69 to 99 are 1969 to 1999, 00 to 68 are
// 2000 to 2068.
unsigned FullYear(unsigned pYear, size_t pDigits) {
  // The digits typed decide, not the value: "24" is 2024, while "0024" stays year 24.
  if (pDigits > 2) return pYear;
  return pYear < 69 ? 2000 + pYear : 1900 + pYear;
}

// The numbers as read, not yet checked against the calendar; EncodeDateTime does that in
// StrToDateTime.
struct TPartesFecha {
  unsigned Year = 0, Month = 0, Day = 0;
};

// Walks the format and the text side by side and stops where the format ends, leaving any further
// text to the caller. It succeeds only if the format supplied day, month and year; a time token in
// the format makes it fail.
bool ScanDate(TExplorador& pScanner, std::string_view pFormat, const TFormatSettings& pSettings, TPartesFecha& pDate) {
  bool lYear = false, lMonth = false, lDay = false;
  size_t lPos = 0;
  char lLast = 0;
  TSimbolo lToken;
  size_t lDigits = 0;
  while (NextToken(pFormat, lPos, lLast, lToken)) {
    switch (lToken.Kind) {
      case TClaseSimbolo::Literal:
        if (!pScanner.Literal(lToken.Text)) return false;
        break;
      case TClaseSimbolo::Year:
        if (!pScanner.Number(4, pDate.Year, lDigits)) return false;
        pDate.Year = FullYear(pDate.Year, lDigits);
        lYear = true;
        break;
      case TClaseSimbolo::Month:
        if (!pScanner.Number(2, pDate.Month, lDigits)) return false;
        lMonth = true;
        break;
      case TClaseSimbolo::MonthName:
        pDate.Month = pScanner.Name(pSettings.LongMonthNames, pSettings.ShortMonthNames);
        if (pDate.Month == 0) return false;
        lMonth = true;
        break;
      case TClaseSimbolo::Day:
        if (!pScanner.Number(2, pDate.Day, lDigits)) return false;
        lDay = true;
        break;
      case TClaseSimbolo::DayName:
        // The day's name says nothing the day number does not.
        if (pScanner.Name(pSettings.LongDayNames, pSettings.ShortDayNames) == 0) return false;
        break;
      default: return false;
    }
  }
  return lYear && lMonth && lDay;
}

// The zeros are the result for parts the text leaves out.
struct TPartesHora {
  unsigned Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

// The seconds, and the milliseconds, may be left out together with the separator in
// front of them.
bool ScanTime(TExplorador& pScanner, std::string_view pFormat, const TFormatSettings& pSettings, TPartesHora& pTime) {
  // The tokens are gathered first because a literal can be judged optional only by looking at the
  // one after it.
  std::vector<TSimbolo> lTokens;
  size_t lPos = 0;
  char lLast = 0;
  for (TSimbolo lToken; NextToken(pFormat, lPos, lLast, lToken);) lTokens.push_back(lToken);
  bool lAmPm = false, lPm = false;
  size_t lDigits = 0;
  for (size_t k = 0; k < lTokens.size(); ++k) {
    const auto IsOptional = [&](size_t i) {
      return i < lTokens.size() && (lTokens[i].Kind == TClaseSimbolo::Second || lTokens[i].Kind == TClaseSimbolo::MSec);
    };
    // A group is either seconds or milliseconds alone, or a literal together with the one that
    // follows it. With "hh:nn:ss" and the text "08:30", the second ":" and "ss" form one group,
    // which is skipped whole.
    const bool lGroupStart = IsOptional(k) || (lTokens[k].Kind == TClaseSimbolo::Literal && IsOptional(k + 1));
    const size_t lGroupEnd = lGroupStart && !IsOptional(k) ? k + 1 : k;
    const size_t lSaved = pScanner.Pos();
    bool lOk = true;
    for (size_t i = k; i <= lGroupEnd && lOk; ++i) {
      const TSimbolo& lToken = lTokens[i];
      switch (lToken.Kind) {
        case TClaseSimbolo::Literal: lOk = pScanner.Literal(lToken.Text); break;
        case TClaseSimbolo::Hour: lOk = pScanner.Number(2, pTime.Hour, lDigits); break;
        case TClaseSimbolo::Minute: lOk = pScanner.Number(2, pTime.Min, lDigits); break;
        case TClaseSimbolo::Second: lOk = pScanner.Number(2, pTime.Sec, lDigits); break;
        case TClaseSimbolo::MSec: lOk = pScanner.Number(3, pTime.MSec, lDigits); break;
        case TClaseSimbolo::AmPm:
          lAmPm = true;
          lPm = pScanner.LiteralNoCase("pm");
          lOk = lPm || pScanner.LiteralNoCase("am");
          break;
        case TClaseSimbolo::LocaleAmPm:
          lAmPm = true;
          lPm = pScanner.LiteralNoCase(pSettings.TimePMString);
          lOk = lPm || pScanner.LiteralNoCase(pSettings.TimeAMString);
          break;
        default: lOk = false; break;
      }
    }
    if (!lOk) {
      if (!lGroupStart) return false;
      // The separator may already have been read. For "08:30:" the position returns to the last
      // ":", which StrToDateTime then rejects as leftover text.
      pScanner.Restore(lSaved);
    }
    k = lGroupEnd;
  }
  if (lAmPm) {
    if (pTime.Hour < 1 || pTime.Hour > 12) return false;
    // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15. Without a mark the hour goes on as
    // read, and EncodeTime rejects one above 23.
    pTime.Hour = pTime.Hour % 12 + (lPm ? 12 : 0);
  }
  return true;
}

[[noreturn]] void RaiseNotADate(std::string_view pText) {
  throw EConvertError("«" + std::string(pText) + "» no es una fecha válida");
}

}  // namespace

TPatronNumero::TPatronNumero(std::string_view pPattern) {
  // "#,##0.00" gives one required integer digit, grouping and two decimals. A "#" after the first
  // "0" counts as required as well, and a comma anywhere before the point turns on grouping by
  // threes. With no "0" before the point, a zero value has no integer digits at all.
  size_t i = 0;
  bool lRequired = false;
  for (; i < pPattern.size() && pPattern[i] != '.'; ++i) {
    switch (pPattern[i]) {
      case '0': lRequired = true; [[fallthrough]];
      case '#':
        if (lRequired) ++MinIntDigits;
        break;
      case ',': Grouping = true; break;
      default: throw EConvertError("Formato numérico no válido: «" + std::string(pPattern) + "»");
    }
  }
  if (i < pPattern.size()) {
    for (++i; i < pPattern.size(); ++i) {
      // MaxDecimals bounds both the Pow10 index and the 128-bit products, so a longer pattern must
      // be refused here.
      if (pPattern[i] != '0' || Decimals == MaxDecimals)
        throw EConvertError("Formato numérico no válido: «" + std::string(pPattern) + "»");
      ++Decimals;
    }
  }
}

Extended RoundHalfAway(Extended pValue) {
  // Halves go 2.5 to 3 and -2.5 to -3; -0.4 rounds to -0, which the addition turns into plain 0.
  return std::round(pValue) + 0.0L;  // no negative zero
}

// Parses the pattern on each call; a caller with many values can keep a TPatronNumero and use the
// other overload.
std::string FormatFloat(std::string_view pPattern, Extended pValue, const TFormatSettings& pSettings) {
  return FormatFloat(TPatronNumero(pPattern), pValue, pSettings);
}

// Writes without allocating. On true, pTexto points into pBuffer and lasts only as long as its
// contents; on false, pTexto is left as it was and the caller must turn to FormatFloat, as
// AppendFormatFloat does.
bool FormatFloatEn(TTextoNumero& pBuffer, std::string_view& pTexto, const TPatronNumero& pPattern, Extended pValue,
                   const TFormatSettings& pSettings) {
  uint64_t lWhole;
  if (!std::isfinite(pValue) || !FitsWholeText(pPattern, pSettings) || !ScaledWhole(pValue, pPattern.Decimals, lWhole))
    return false;
  pTexto = WholeText(pPattern, pValue < 0, lWhole, pSettings, pBuffer);
  return true;
}

void AppendFormatFloat(std::string& pOut, const TPatronNumero& pPattern, Extended pValue,
                       const TFormatSettings& pSettings) {
  TTextoNumero lBuffer;
  if (std::string_view lTexto; FormatFloatEn(lBuffer, lTexto, pPattern, pValue, pSettings)) {
    pOut += lTexto;
    return;
  }
  pOut += FormatFloat(pPattern, pValue, pSettings);
}

std::string FormatFloat(const TPatronNumero& pPattern, Extended pValue, const TFormatSettings& pSettings) {
  if (!std::isfinite(pValue)) return NonFinite(pValue);
  if (uint64_t lWhole; FitsWholeText(pPattern, pSettings) && ScaledWhole(pValue, pPattern.Decimals, lWhole)) {
    TTextoEntero lBuffer;
    return std::string(WholeText(pPattern, pValue < 0, lWhole, pSettings, lBuffer));
  }
  // Reached by values or patterns the 64-bit path refuses. The buffer holds the 4933 integer
  // digits of the largest value and 18 decimals.
  TCifras lBuffer;
  const size_t lCount = ScaledDigits(pValue, pPattern.Decimals, lBuffer.data());
  const std::string_view lDigits(lBuffer.data(), lCount);
  const size_t lDecimals = size_t(pPattern.Decimals);
  // The digits are those of the value times 10^decimals, so the last lDecimals belong after the
  // separator. A lone "5" with two decimals leaves the integer part empty: one zero is added there
  // if the pattern requires it and one before the 5, giving "0.05".
  const std::string_view lInteger = lCount > lDecimals ? lDigits.substr(0, lCount - lDecimals) : "";
  const size_t lIntZeros =
      lInteger.size() < size_t(pPattern.MinIntDigits) ? pPattern.MinIntDigits - lInteger.size() : 0;
  const size_t lFracZeros = lCount < lDecimals ? lDecimals - lCount : 0;
  const size_t lIntLength = lIntZeros + lInteger.size();

  std::string lText;
  lText.reserve(1 + lIntLength + (lIntLength / 3) * pSettings.ThousandSeparator.size() +
                pSettings.DecimalSeparator.size() + lDecimals);
  // As in WholeText, a value rounded to zero carries no sign; ScaledDigits then returns no digits.
  if (pValue < 0 && lCount > 0) lText += '-';
  AppendGrouped(lText, lIntZeros, lInteger, pPattern.Grouping, pSettings.ThousandSeparator);
  if (lDecimals > 0) {
    lText += pSettings.DecimalSeparator;
    lText.append(lFracZeros, '0');
    lText += lDigits.substr(lCount - std::min(lCount, lDecimals));
  }
  return lText;
}

std::string FloatToStr(Extended pValue, const TFormatSettings& pSettings) {
  if (!std::isfinite(pValue)) return NonFinite(pValue);
  // Negative zero compares equal to 0 too, so it loses its sign here.
  if (pValue == 0) return "0";
  // A whole number of up to 15 digits is its own text: no rounding to do.
  if (std::fabs(pValue) < 1e15L && pValue == std::trunc(pValue)) return IntToStr(int64_t(pValue));
  // d.dddddddddddddde±x: the value rounded to 15 significant digits.
  char lScientific[64];
  // The precision counts digits after the point, hence one less than the significant ones.
  const auto lEnd = std::to_chars(lScientific, lScientific + sizeof lScientific, pValue, std::chars_format::scientific,
                                  GeneralPrecision - 1)
                        .ptr;
  const std::string_view lText(lScientific, size_t(lEnd - lScientific));
  const bool lNegative = lText[0] == '-';
  const size_t lMark = lText.find('e');
  std::string lDigits;
  for (char lChar : lText.substr(lNegative ? 1 : 0, lMark - (lNegative ? 1 : 0)))
    if (lChar != '.') lDigits += lChar;
  while (lDigits.size() > 1 && lDigits.back() == '0') lDigits.pop_back();
  int lExponent = 0;
  const char* lExpStart = lText.data() + lMark + 1;
  // to_chars writes a plus sign in the exponent, which from_chars does not accept.
  if (*lExpStart == '+') ++lExpStart;
  std::from_chars(lExpStart, lEnd, lExponent);
  // Integer digits of the plain form: 1.5e2 is 150, with 3 of them; zero or less means zeros after
  // the separator.
  const int lIntDigits = lExponent + 1;

  std::string lResult = lNegative ? "-" : "";
  // As the platform: exponent form beyond 15 integer digits and below 0.0001.
  if (lIntDigits > GeneralPrecision || lIntDigits < -3) {
    // 1.5e20 gives "1.5E20" with a point as separator, and 0.00001 gives "1E-5": no plus sign and
    // no padding of the exponent.
    lResult += lDigits[0];
    if (lDigits.size() > 1) {
      lResult += pSettings.DecimalSeparator;
      lResult.append(lDigits, 1);
    }
    lResult += 'E';
    lResult += std::to_string(lExponent);
  } else if (lIntDigits <= 0) {
    // 0.00015 has digits "15" and lIntDigits -3, so three zeros go between the separator and the
    // digits.
    lResult += '0';
    lResult += pSettings.DecimalSeparator;
    lResult.append(size_t(-lIntDigits), '0');
    lResult += lDigits;
  } else if (size_t(lIntDigits) >= lDigits.size()) {
    // Reached when rounding makes the value whole: 99999999999999.99 becomes the digit "1" with 15
    // integer digits, so the 14 zeros stripped above return.
    lResult += lDigits;
    lResult.append(size_t(lIntDigits) - lDigits.size(), '0');
  } else {
    lResult.append(lDigits, 0, size_t(lIntDigits));
    lResult += pSettings.DecimalSeparator;
    lResult.append(lDigits, size_t(lIntDigits));
  }
  return lResult;
}

std::string IntToStr(int64_t pValue) {
  char lDigits[24];
  return std::string(lDigits, std::to_chars(lDigits, lDigits + sizeof lDigits, pValue).ptr);
}

// Only exactly 1 takes the singular; 0 and negative counts take the plural.
std::string Contar(int64_t pCantidad, std::string_view pSingular, std::string_view pPlural) {
  return IntToStr(pCantidad) + " " + std::string(pCantidad == 1 ? pSingular : pPlural);
}

// Accepts one optional sign and then digits only: an empty text, a lone sign or a blank raises
// EConvertError.
int32_t StrToInt(std::string_view pText) {
  size_t lPos = 0;
  const bool lNegative = !pText.empty() && pText[0] == '-';
  if (!pText.empty() && (pText[0] == '-' || pText[0] == '+')) ++lPos;
  int64_t lValue = 0;
  bool lValid = lPos < pText.size();
  for (; lValid && lPos < pText.size(); ++lPos) {
    const char lChar = pText[lPos];
    lValid = lChar >= '0' && lChar <= '9';
    if (lValid) lValue = lValue * 10 + (lChar - '0');
    // Stopping just past 2^31 keeps a long run of digits from overflowing lValue. 2147483648
    // itself must pass, since it is valid after a minus sign; without one, the test below rejects
    // it.
    lValid = lValid && lValue <= int64_t(INT32_MAX) + 1;
  }
  if (lNegative) lValue = -lValue;
  if (!lValid || lValue > INT32_MAX) throw EConvertError("«" + std::string(pText) + "» no es un valor entero válido");
  return int32_t(lValue);
}

std::string FormatDateTime(std::string_view pPattern, TDateTime pValue, const TFormatSettings& pSettings) {
  std::string lText;
  lText.reserve(pPattern.size() + 8);
  bool lHaveDate = false, lHaveTime = false;
  uint16_t lYear = 0, lMonth = 0, lDay = 0, lHour = 0, lMin = 0, lSec = 0, lMSec = 0;
  // Date and time are decoded on first use and at most once, so a part the pattern does not show
  // is not worked out.
  const auto NeedDate = [&] {
    if (!lHaveDate) DecodeDate(pValue, lYear, lMonth, lDay);
    lHaveDate = true;
  };
  const auto NeedTime = [&] {
    if (!lHaveTime) DecodeTime(pValue, lHour, lMin, lSec, lMSec);
    lHaveTime = true;
  };
  size_t lPos = 0;
  char lLast = 0;
  TSimbolo lToken;
  while (NextToken(pPattern, lPos, lLast, lToken)) {
    const int lWidth = lToken.Count >= 2 ? 2 : 1;
    switch (lToken.Kind) {
      case TClaseSimbolo::Literal: lText += lToken.Text; break;
      case TClaseSimbolo::Year:
        NeedDate();
        // "y" and "yy" show two digits, 24 for 2024; longer runs show at least four.
        if (lToken.Count <= 2)
          AppendNumber(lText, lYear % 100, 2);
        else
          AppendNumber(lText, lYear, 4);
        break;
      case TClaseSimbolo::Month:
        NeedDate();
        AppendNumber(lText, lMonth, lWidth);
        break;
      case TClaseSimbolo::MonthName:
        NeedDate();
        // Three letters take the short name, four or more the long one. The arrays start at 0 and
        // the month at 1.
        lText += (lToken.Count == 3 ? pSettings.ShortMonthNames : pSettings.LongMonthNames)[size_t(lMonth - 1)];
        break;
      case TClaseSimbolo::Day:
        NeedDate();
        AppendNumber(lText, lDay, lWidth);
        break;
      case TClaseSimbolo::DayName:
        lText += (lToken.Count == 3 ? pSettings.ShortDayNames : pSettings.LongDayNames)[DayOfWeekIndex(pValue)];
        break;
      case TClaseSimbolo::Hour: {
        NeedTime();
        unsigned lShown = lHour;
        // On a 12-hour clock both midnight and noon show 12, and 13 shows 1.
        if (HasAmPm(pPattern, lPos, lLast)) lShown = lHour % 12 == 0 ? 12 : lHour % 12;
        AppendNumber(lText, lShown, lWidth);
        break;
      }
      case TClaseSimbolo::Minute:
        NeedTime();
        AppendNumber(lText, lMin, lWidth);
        break;
      case TClaseSimbolo::Second:
        NeedTime();
        AppendNumber(lText, lSec, lWidth);
        break;
      case TClaseSimbolo::MSec:
        NeedTime();
        // "zzz" pads to three digits, so 7 is "007"; one or two letters write it unpadded.
        AppendNumber(lText, lMSec, lToken.Count >= 3 ? 3 : 1);
        break;
      case TClaseSimbolo::AmPm:
        NeedTime();
        // The token is five characters long, with the halves at 0 and 3, so "AM/PM" in the pattern
        // gives capitals in the text.
        lText += lHour < 12 ? lToken.Text.substr(0, 2) : lToken.Text.substr(3, 2);
        break;
      case TClaseSimbolo::LocaleAmPm:
        NeedTime();
        lText += lHour < 12 ? pSettings.TimeAMString : pSettings.TimePMString;
        break;
    }
  }
  return lText;
}

// Going through NextToken keeps an "mm" after hours from passing as a month. A day name does not
// count as a day, just as ScanDate needs the day number.
bool FormatoConDiaMesYAnio(std::string_view pPattern) {
  bool lDay = false, lMonth = false, lYear = false;
  size_t lPos = 0;
  char lLast = 0;
  for (TSimbolo lToken; NextToken(pPattern, lPos, lLast, lToken);) {
    lDay = lDay || lToken.Kind == TClaseSimbolo::Day;
    lMonth = lMonth || lToken.Kind == TClaseSimbolo::Month || lToken.Kind == TClaseSimbolo::MonthName;
    lYear = lYear || lToken.Kind == TClaseSimbolo::Year;
  }
  return lDay && lMonth && lYear;
}

std::string FormatoConAnioCompleto(std::string_view pPattern) {
  std::string lPattern;
  size_t lPos = 0;
  char lLast = 0;
  TSimbolo lToken;
  // lStart marks where the current token began in the pattern, so other tokens are copied as
  // written, quotes included: "dd/mm/yy" becomes "dd/mm/yyyy".
  for (size_t lStart = 0; NextToken(pPattern, lPos, lLast, lToken); lStart = lPos)
    lPattern += lToken.Kind == TClaseSimbolo::Year ? "yyyy" : pPattern.substr(lStart, lPos - lStart);
  return lPattern;
}

std::string DateToStr(TDateTime pValue, const TFormatSettings& pSettings) {
  return FormatDateTime(pSettings.ShortDateFormat, pValue, pSettings);
}

std::string TimeToStr(TDateTime pValue, const TFormatSettings& pSettings) {
  return FormatDateTime(pSettings.LongTimeFormat, pValue, pSettings);
}

// At midnight, judged after rounding to the millisecond, the time is left out; StrToDateTime takes
// a date alone as midnight.
std::string DateTimeToStr(TDateTime pValue, const TFormatSettings& pSettings) {
  std::string lText = DateToStr(pValue, pSettings);
  uint16_t lHour, lMin, lSec, lMSec;
  DecodeTime(pValue, lHour, lMin, lSec, lMSec);
  if (lHour != 0 || lMin != 0 || lSec != 0 || lMSec != 0) {
    lText += ' ';
    lText += TimeToStr(pValue, pSettings);
  }
  return lText;
}

TDateTime StrToDateTime(std::string_view pText, const TFormatSettings& pSettings) {
  TExplorador lScanner(pText);
  lScanner.SkipBlanks();
  TPartesFecha lDate;
  if (!ScanDate(lScanner, pSettings.ShortDateFormat, pSettings, lDate)) RaiseNotADate(pText);
  const bool lBlank = lScanner.SkipBlanks() > 0;
  TPartesHora lTime;
  if (!lScanner.AtEnd()) {
    // The time must be parted from the date by at least one space, and must match LongTimeFormat.
    if (!lBlank || !ScanTime(lScanner, pSettings.LongTimeFormat, pSettings, lTime)) RaiseNotADate(pText);
    lScanner.SkipBlanks();
    if (!lScanner.AtEnd()) RaiseNotADate(pText);
  }
  // Caps before narrowing, since 65537 would otherwise wrap to 1 and pass as a valid field.
  const auto Field = [](unsigned pValue) { return uint16_t(pValue > 65535 ? 65535 : pValue); };
  try {
    return EncodeDateTime(Field(lDate.Year), Field(lDate.Month), Field(lDate.Day), Field(lTime.Hour), Field(lTime.Min),
                          Field(lTime.Sec), Field(lTime.MSec));
  } catch (const EConvertError&) {
    // A date that fits the format but does not exist, such as 31 February, gets the same message
    // as unreadable text, quoting what was typed.
    RaiseNotADate(pText);
  }
}

}  // namespace znm
