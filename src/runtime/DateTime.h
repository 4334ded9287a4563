#pragma once
// The platform's date-time number: days since 30 December 1899 as a double, the
// fraction being the time of day.
//
// Dates before 30 December 1899 are negative; as on the platform their time of day
// is the absolute value of the fraction (-1.25 is 29 December 1899 at 06:00), and
// the day is the number truncated toward zero. Payroll data never holds them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace znm {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

// Gregorian calendar rules.
bool IsLeapYear(uint16_t pYear);
uint16_t DaysInMonth(uint16_t pYear, uint16_t pMonth);

// Raise EConvertError for a date or time that does not exist (years 1 to 9999).
TDateTime EncodeDate(uint16_t pYear, uint16_t pMonth, uint16_t pDay);
TDateTime EncodeTime(uint16_t pHour, uint16_t pMin, uint16_t pSec, uint16_t pMSec);
TDateTime EncodeDateTime(uint16_t pYear, uint16_t pMonth, uint16_t pDay, uint16_t pHour, uint16_t pMin, uint16_t pSec,
                         uint16_t pMSec);

// Decoding, DateOf and the SQL text raise EConvertError for a value outside years
// 1 to 9999 or not a number.
void DecodeDate(TDateTime pValue, uint16_t& pYear, uint16_t& pMonth, uint16_t& pDay);
// Splits the time of day, rounding to the nearest millisecond as the platform does.
void DecodeTime(TDateTime pValue, uint16_t& pHour, uint16_t& pMin, uint16_t& pSec, uint16_t& pMSec);

// The date part at midnight.
TDateTime DateOf(TDateTime pValue);

// The system clock's local date and time, to the kernel's last tick (a few milliseconds).
TDateTime Now();

// Where a component reads the time; tests set their own.
using TClock = std::function<TDateTime()>;

}  // namespace znm

namespace znm {

// The text form of date-times in SQL engines: 'YYYY-MM-DD HH:MM:SS' (whole seconds,
// rounded to the nearest second).
std::string DateTimeToSqlText(TDateTime pValue);
// Reads 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM[:SS[.fff...]]', also with a 'T' between date
// and time; false when the text is none of these.
bool TrySqlTextToDateTime(std::string_view pText, TDateTime& pValue);

}  // namespace znm
