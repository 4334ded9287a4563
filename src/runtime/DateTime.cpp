#include "runtime/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "runtime/Errors.h"

namespace znm {

namespace {

// Day 1 is 1 January of year 1; day 693594 is 30 December 1899, the date-time zero.
constexpr int64_t DateDelta = 693594;
constexpr int64_t MSecsPerDayInt = 86400000;
constexpr int64_t DaysPer400Years = 146097;
constexpr int64_t DaysPer100Years = 36524;
constexpr int64_t DaysPer4Years = 1461;
// 1 January 1970, the epoch of the system clock.
constexpr int64_t UnixDateDelta = 25569;

// A date-time split as the platform does: the whole value rounded to milliseconds,
// the day truncated toward zero, the time of day the absolute remainder.
struct TTimeStamp {
  int64_t Day;   // days since 1 January of year 1, that day being 1
  int64_t Time;  // milliseconds since midnight
};

// Covers years 1 to 9999 with room to spare; beyond it the rounding to a 64-bit
// millisecond count would no longer be sound.
constexpr double MaxMagnitude = 3.0e6;

TTimeStamp ToTimeStamp(TDateTime pValue) {
  if (!(std::fabs(pValue) < MaxMagnitude)) {
    char lTexto[64];
    std::snprintf(lTexto, sizeof lTexto, "Valor de fecha y hora fuera de rango: %g", pValue);
    throw EConvertError(lTexto);
  }
  const int64_t lMSecs = std::llround(pValue * MSecsPerDay);
  return {DateDelta + lMSecs / MSecsPerDayInt, (lMSecs < 0 ? -lMSecs : lMSecs) % MSecsPerDayInt};
}

int64_t DayNumber(uint16_t pYear, uint16_t pMonth, uint16_t pDay) {
  static constexpr int CumulativeDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int64_t lPrevious = pYear - 1;
  int64_t lDays = lPrevious * 365 + lPrevious / 4 - lPrevious / 100 + lPrevious / 400;
  lDays += CumulativeDays[pMonth - 1] + pDay;
  if (pMonth > 2 && IsLeapYear(pYear)) ++lDays;
  return lDays;
}

void SplitDayNumber(int64_t pDayNumber, uint16_t& pYear, uint16_t& pMonth, uint16_t& pDay) {
  if (pDayNumber < 1 || pDayNumber > DayNumber(9999, 12, 31))
    throw EConvertError("Fecha fuera de rango: día " + std::to_string(pDayNumber - DateDelta));
  int64_t lRest = pDayNumber - 1;
  int64_t lYear = 1;
  lYear += 400 * (lRest / DaysPer400Years);
  lRest %= DaysPer400Years;
  int64_t lCenturies = lRest / DaysPer100Years;
  if (lCenturies == 4) lCenturies = 3;  // the last day of a 400-year cycle
  lRest -= lCenturies * DaysPer100Years;
  lYear += 100 * lCenturies;
  lYear += 4 * (lRest / DaysPer4Years);
  lRest %= DaysPer4Years;
  int64_t lYears = lRest / 365;
  if (lYears == 4) lYears = 3;  // the last day of a leap year
  lRest -= lYears * 365;
  lYear += lYears;
  pYear = uint16_t(lYear);
  pMonth = 1;
  while (lRest >= DaysInMonth(pYear, pMonth)) {
    lRest -= DaysInMonth(pYear, pMonth);
    ++pMonth;
  }
  pDay = uint16_t(lRest + 1);
}

// Negative dates carry their time of day as the absolute fraction.
TDateTime CombineDateTime(TDateTime pDate, TDateTime pTime) { return pDate < 0 ? pDate - pTime : pDate + pTime; }

}  // namespace

bool IsLeapYear(uint16_t pYear) { return pYear % 4 == 0 && (pYear % 100 != 0 || pYear % 400 == 0); }

uint16_t DaysInMonth(uint16_t pYear, uint16_t pMonth) {
  static constexpr uint16_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (pMonth < 1 || pMonth > 12) return 0;
  return pMonth == 2 && IsLeapYear(pYear) ? 29 : Days[pMonth - 1];
}

TDateTime EncodeDate(uint16_t pYear, uint16_t pMonth, uint16_t pDay) {
  if (pYear < 1 || pYear > 9999 || pDay < 1 || pDay > DaysInMonth(pYear, pMonth)) {
    char lTexto[48];
    std::snprintf(lTexto, sizeof lTexto, "Fecha no válida: %04u-%02u-%02u", unsigned(pYear), unsigned(pMonth),
                  unsigned(pDay));
    throw EConvertError(lTexto);
  }
  return TDateTime(DayNumber(pYear, pMonth, pDay) - DateDelta);
}

TDateTime EncodeTime(uint16_t pHour, uint16_t pMin, uint16_t pSec, uint16_t pMSec) {
  if (pHour > 23 || pMin > 59 || pSec > 59 || pMSec > 999) {
    char lTexto[48];
    std::snprintf(lTexto, sizeof lTexto, "Hora no válida: %02u:%02u:%02u.%03u", unsigned(pHour), unsigned(pMin),
                  unsigned(pSec), unsigned(pMSec));
    throw EConvertError(lTexto);
  }
  return ((pHour * 60 + pMin) * 60000.0 + pSec * 1000.0 + pMSec) / MSecsPerDay;
}

TDateTime EncodeDateTime(uint16_t pYear, uint16_t pMonth, uint16_t pDay, uint16_t pHour, uint16_t pMin, uint16_t pSec,
                         uint16_t pMSec) {
  return CombineDateTime(EncodeDate(pYear, pMonth, pDay), EncodeTime(pHour, pMin, pSec, pMSec));
}

void DecodeDate(TDateTime pValue, uint16_t& pYear, uint16_t& pMonth, uint16_t& pDay) {
  SplitDayNumber(ToTimeStamp(pValue).Day, pYear, pMonth, pDay);
}

void DecodeTime(TDateTime pValue, uint16_t& pHour, uint16_t& pMin, uint16_t& pSec, uint16_t& pMSec) {
  int64_t lTime = ToTimeStamp(pValue).Time;
  pMSec = uint16_t(lTime % 1000);
  lTime /= 1000;
  pSec = uint16_t(lTime % 60);
  lTime /= 60;
  pMin = uint16_t(lTime % 60);
  pHour = uint16_t(lTime / 60);
}

TDateTime DateOf(TDateTime pValue) { return TDateTime(ToTimeStamp(pValue).Day - DateDelta); }

TDateTime Now() {
  // The UTC offset is asked of the time zone once a minute: every offset change
  // falls on a whole minute of UTC.
  thread_local int64_t tMinute = INT64_MIN;
  thread_local int64_t tOffset = 0;
  // The clock of the kernel's last tick (a few milliseconds): a generation reads it
  // twice a row, and the precise one costs five times as much.
  timespec lAhora{};
  clock_gettime(CLOCK_REALTIME_COARSE, &lAhora);
  const int64_t lMinute = lAhora.tv_sec / 60;
  if (lMinute != tMinute) {
    tm lLocal{};
    const time_t lSegundos = lAhora.tv_sec;
    localtime_r(&lSegundos, &lLocal);
    tOffset = lLocal.tm_gmtoff;
    tMinute = lMinute;
  }
  const int64_t lMSecs = (int64_t(lAhora.tv_sec) + tOffset) * 1000 + lAhora.tv_nsec / 1000000;
  // The clock stands still between ticks: most readings give the millisecond of the
  // one before, whose date-time is kept rather than worked out again.
  thread_local int64_t tMSecs = INT64_MIN;
  thread_local TDateTime tValor = 0;
  if (lMSecs == tMSecs) return tValor;
  int64_t lDay = lMSecs / MSecsPerDayInt;
  int64_t lTime = lMSecs % MSecsPerDayInt;
  if (lTime < 0) {
    --lDay;
    lTime += MSecsPerDayInt;
  }
  tMSecs = lMSecs;
  tValor = CombineDateTime(TDateTime(UnixDateDelta + lDay), lTime / MSecsPerDay);
  return tValor;
}

std::string DateTimeToSqlText(TDateTime pValue) {
  TTimeStamp lStamp = ToTimeStamp(pValue);
  int64_t lSeconds = (lStamp.Time + 500) / 1000;
  if (lSeconds == 86400) {
    lSeconds = 0;
    ++lStamp.Day;
  }
  uint16_t lYear, lMonth, lDay;
  SplitDayNumber(lStamp.Day, lYear, lMonth, lDay);
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(lYear), unsigned(lMonth),
                unsigned(lDay), unsigned(lSeconds / 3600), unsigned(lSeconds / 60 % 60), unsigned(lSeconds % 60));
  return lTexto;
}

namespace {

bool ReadDigits(std::string_view pText, size_t& pPos, size_t pCount, unsigned& pValue) {
  if (pPos + pCount > pText.size()) return false;
  unsigned lValue = 0;
  for (size_t i = 0; i < pCount; ++i) {
    const char lChar = pText[pPos + i];
    if (lChar < '0' || lChar > '9') return false;
    lValue = lValue * 10 + unsigned(lChar - '0');
  }
  pPos += pCount;
  pValue = lValue;
  return true;
}

bool ReadChar(std::string_view pText, size_t& pPos, char pChar) {
  if (pPos >= pText.size() || pText[pPos] != pChar) return false;
  ++pPos;
  return true;
}

}  // namespace

bool TrySqlTextToDateTime(std::string_view pText, TDateTime& pValue) {
  size_t lPos = 0;
  unsigned lYear, lMonth, lDay;
  if (!ReadDigits(pText, lPos, 4, lYear) || !ReadChar(pText, lPos, '-') || !ReadDigits(pText, lPos, 2, lMonth) ||
      !ReadChar(pText, lPos, '-') || !ReadDigits(pText, lPos, 2, lDay))
    return false;
  if (lYear < 1 || lMonth < 1 || lMonth > 12 || lDay < 1 || lDay > DaysInMonth(uint16_t(lYear), uint16_t(lMonth)))
    return false;
  const TDateTime lDate = EncodeDate(uint16_t(lYear), uint16_t(lMonth), uint16_t(lDay));
  if (lPos == pText.size()) {
    pValue = lDate;
    return true;
  }
  if (!ReadChar(pText, lPos, ' ') && !ReadChar(pText, lPos, 'T')) return false;
  unsigned lHour, lMin, lSec = 0;
  if (!ReadDigits(pText, lPos, 2, lHour) || !ReadChar(pText, lPos, ':') || !ReadDigits(pText, lPos, 2, lMin))
    return false;
  double lFraction = 0;
  if (ReadChar(pText, lPos, ':')) {
    if (!ReadDigits(pText, lPos, 2, lSec)) return false;
    if (ReadChar(pText, lPos, '.')) {
      double lScale = 0.1;
      const size_t lStart = lPos;
      for (; lPos < pText.size() && pText[lPos] >= '0' && pText[lPos] <= '9'; ++lPos) {
        lFraction += (pText[lPos] - '0') * lScale;
        lScale /= 10;
      }
      if (lPos == lStart) return false;
    }
  }
  if (lPos != pText.size() || lHour > 23 || lMin > 59 || lSec > 59) return false;
  // Rounded to the millisecond; 23:59:59.9996 becomes the next midnight.
  const double lMSecs = ((lHour * 60 + lMin) * 60 + lSec) * 1000.0 + std::round(lFraction * 1000);
  pValue = CombineDateTime(lDate, lMSecs / MSecsPerDay);
  return true;
}

}  // namespace znm
