#include "runtime/DateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <limits>

#include "runtime/Errors.h"

namespace znm {
namespace {

// A case name from its date, year-month-day: "F18991230".
std::string NombreDeFecha(unsigned pAnio, unsigned pMes, unsigned pDia) {
  char lNombre[24];
  std::snprintf(lNombre, sizeof lNombre, "F%04u%02u%02u", pAnio, pMes, pDia);
  return lNombre;
}

struct TDateCase {
  uint16_t Year, Month, Day;
  double Serial;
};

class CodificarFecha : public testing::TestWithParam<TDateCase> {};

TEST_P(CodificarFecha, CoincideConElSerialYSeDecodifica) {
  const TDateCase& lCase = GetParam();
  EXPECT_EQ(EncodeDate(lCase.Year, lCase.Month, lCase.Day), lCase.Serial);
  uint16_t lYear, lMonth, lDay;
  DecodeDate(lCase.Serial, lYear, lMonth, lDay);
  EXPECT_EQ(lYear, lCase.Year);
  EXPECT_EQ(lMonth, lCase.Month);
  EXPECT_EQ(lDay, lCase.Day);
}

INSTANTIATE_TEST_SUITE_P(DiasConocidos, CodificarFecha,
                         testing::Values(TDateCase{1899, 12, 30, 0}, TDateCase{1899, 12, 29, -1},
                                         TDateCase{1900, 1, 1, 2}, TDateCase{1900, 3, 1, 61},
                                         TDateCase{2000, 2, 29, 36585}, TDateCase{2024, 1, 1, 45292},
                                         TDateCase{2100, 3, 1, 73110}, TDateCase{1, 1, 1, -693593},
                                         TDateCase{9999, 12, 31, 2958465}),
                         [](const testing::TestParamInfo<TDateCase>& pInfo) {
                           return NombreDeFecha(pInfo.param.Year, pInfo.param.Month, pInfo.param.Day);
                         });

TEST(DateTime, CadaDiaDelCalendarioSigueAlAnterior) {
  uint16_t lYear = 1, lMonth = 1, lDay = 1;
  for (int lSerial = -693593; lSerial <= 2958465; ++lSerial) {
    uint16_t lY, lM, lD;
    DecodeDate(lSerial, lY, lM, lD);
    ASSERT_EQ(lY * 10000 + lM * 100 + lD, lYear * 10000 + lMonth * 100 + lDay) << lSerial;
    ASSERT_EQ(EncodeDate(lY, lM, lD), lSerial);
    if (++lDay > DaysInMonth(lYear, lMonth)) {
      lDay = 1;
      if (++lMonth > 12) lMonth = 1, ++lYear;
    }
  }
}

TEST(DateTime, LosBisiestosSiguenLaReglaGregoriana) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2096));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 4), 30);
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

struct TBadDate {
  uint16_t Year, Month, Day;
  const char* Message;
};

class FechaInvalida : public testing::TestWithParam<TBadDate> {};

TEST_P(FechaInvalida, LanzaEConvertErrorNombrandoLaFecha) {
  const TBadDate& lCase = GetParam();
  try {
    EncodeDate(lCase.Year, lCase.Month, lCase.Day);
    FAIL() << "no error";
  } catch (const EConvertError& lError) {
    EXPECT_STREQ(lError.what(), lCase.Message);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, FechaInvalida,
                         testing::Values(TBadDate{2024, 4, 32, "Fecha no válida: 2024-04-32"},
                                         TBadDate{2024, 4, 31, "Fecha no válida: 2024-04-31"},
                                         TBadDate{2023, 2, 29, "Fecha no válida: 2023-02-29"},
                                         TBadDate{1900, 2, 29, "Fecha no válida: 1900-02-29"},
                                         TBadDate{2024, 1, 0, "Fecha no válida: 2024-01-00"},
                                         TBadDate{2024, 13, 1, "Fecha no válida: 2024-13-01"},
                                         TBadDate{2024, 0, 1, "Fecha no válida: 2024-00-01"},
                                         TBadDate{0, 1, 1, "Fecha no válida: 0000-01-01"},
                                         TBadDate{10000, 1, 1, "Fecha no válida: 10000-01-01"}),
                         [](const testing::TestParamInfo<TBadDate>& pInfo) {
                           return NombreDeFecha(pInfo.param.Year, pInfo.param.Month, pInfo.param.Day);
                         });

TEST(DateTime, LaHoraSeParteRedondeandoAlMilisegundo) {
  struct TCase {
    double Value;
    uint16_t Hour, Min, Sec, MSec;
  } const lCases[] = {
      {EncodeTime(1, 2, 3, 40), 1, 2, 3, 40},    {0.5 + 0.4999 / MSecsPerDay, 12, 0, 0, 0},
      {0.5 + 0.5001 / MSecsPerDay, 12, 0, 0, 1}, {EncodeTime(23, 59, 59, 999), 23, 59, 59, 999},
      {1 - 0.1 / MSecsPerDay, 0, 0, 0, 0},  // rounds up to the next midnight
      {3 + EncodeTime(1, 5, 9, 0), 1, 5, 9, 0},  {-1.25, 6, 0, 0, 0},
  };
  for (const TCase& lCase : lCases) {
    uint16_t lHour, lMin, lSec, lMSec;
    DecodeTime(lCase.Value, lHour, lMin, lSec, lMSec);
    EXPECT_EQ(lHour, lCase.Hour) << lCase.Value;
    EXPECT_EQ(lMin, lCase.Min) << lCase.Value;
    EXPECT_EQ(lSec, lCase.Sec) << lCase.Value;
    EXPECT_EQ(lMSec, lCase.MSec) << lCase.Value;
  }
}

TEST(DateTime, LaFechaSigueALaHoraRedondeada) {
  EXPECT_EQ(DateOf(45292.75), 45292);
  EXPECT_EQ(DateOf(45292 - 0.1 / MSecsPerDay), 45292);
  EXPECT_EQ(DateOf(-1.25), -1);
  uint16_t lYear, lMonth, lDay;
  DecodeDate(-1.25, lYear, lMonth, lDay);
  EXPECT_EQ(lDay, 29);
  DecodeDate(1 - 0.1 / MSecsPerDay, lYear, lMonth, lDay);
  EXPECT_EQ(lDay, 31);
}

TEST(DateTime, LasFechasNegativasLlevanLaHoraEnLaFraccionAbsoluta) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 31, 6, 0, 0, 0), 1.25);
}

TEST(DateTime, HorasInvalidasYValoresFueraDeRangoLanzan) {
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  uint16_t lA, lB, lC, lD;
  EXPECT_THROW(DecodeDate(2958466, lA, lB, lC), EConvertError);
  EXPECT_THROW(DecodeDate(-693594, lA, lB, lC), EConvertError);
  EXPECT_THROW(DecodeTime(1e300, lA, lB, lC, lD), EConvertError);
  EXPECT_THROW(DecodeTime(std::numeric_limits<double>::quiet_NaN(), lA, lB, lC, lD), EConvertError);
}

TEST(DateTime, NowEsElRelojLocal) {
  const time_t lSeconds = time(nullptr);
  tm lLocal{};
  localtime_r(&lSeconds, &lLocal);
  const TDateTime lExpected =
      EncodeDate(uint16_t(lLocal.tm_year + 1900), uint16_t(lLocal.tm_mon + 1), uint16_t(lLocal.tm_mday)) +
      EncodeTime(uint16_t(lLocal.tm_hour), uint16_t(lLocal.tm_min), uint16_t(lLocal.tm_sec), 0);
  EXPECT_NEAR(Now(), lExpected, 2.0 / 86400);
  const TDateTime lFirst = Now();
  EXPECT_LE(lFirst, Now());
}

TEST(DateTime, ElTextoSqlRedondeaAlSegundo) {
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), "2024-03-05 07:08:09");
  EXPECT_EQ(DateTimeToSqlText(EncodeDate(2024, 3, 5)), "2024-03-05 00:00:00");
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 3, 5, 7, 8, 9, 500)), "2024-03-05 07:08:10");
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 3, 5, 7, 8, 9, 499)), "2024-03-05 07:08:09");
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 12, 31, 23, 59, 59, 600)), "2025-01-01 00:00:00");
}

TEST(DateTime, ElTextoSqlSeLeeDeVuelta) {
  struct TCase {
    const char* Text;
    double Expected;
  } const lCases[] = {
      {"2024-03-05", EncodeDate(2024, 3, 5)},
      {"2024-03-05 07:08", EncodeDateTime(2024, 3, 5, 7, 8, 0, 0)},
      {"2024-03-05 07:08:09", EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
      {"2024-03-05T07:08:09", EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
      {"2024-03-05 07:08:09.25", EncodeDateTime(2024, 3, 5, 7, 8, 9, 250)},
      {"2024-03-05 07:08:09.123456", EncodeDateTime(2024, 3, 5, 7, 8, 9, 123)},
      {"2024-03-05 23:59:59.9996", EncodeDate(2024, 3, 6)},
  };
  for (const TCase& lCase : lCases) {
    TDateTime lValue = -1;
    ASSERT_TRUE(TrySqlTextToDateTime(lCase.Text, lValue)) << lCase.Text;
    EXPECT_NEAR(lValue, lCase.Expected, 0.1 / MSecsPerDay) << lCase.Text;
  }
  const TDateTime lSample = EncodeDateTime(1999, 12, 31, 23, 59, 58, 0);
  TDateTime lBack = 0;
  ASSERT_TRUE(TrySqlTextToDateTime(DateTimeToSqlText(lSample), lBack));
  EXPECT_EQ(lBack, lSample);
}

TEST(DateTime, ElTextoSqlRechazaOtrasFormas) {
  for (const char* lText :
       {"", "2024-3-5", "2024-02-30", "2024-13-01", "24-03-05", "2024-03-05 ", "2024-03-05 7:08", "2024-03-05 24:00",
        "2024-03-05 07:60", "2024-03-05 07:08:09.", "2024-03-05 07:08:09Z", "2024/03/05", "0000-01-01"}) {
    TDateTime lValue = 123;
    EXPECT_FALSE(TrySqlTextToDateTime(lText, lValue)) << lText;
    EXPECT_EQ(lValue, 123) << lText;
  }
}

}  // namespace
}  // namespace znm
