/*
 * Checks the conversion between calendar fields and a TDateTime, a floating-point count of days
 * from 30 December 1899 whose fraction is the time of day. Known dates and a walk over the whole
 * supported calendar cover both directions, and further tests fix the rounding to milliseconds,
 * the layout of negative values and the errors for bad fields. The SQL text form is then written
 * and read back, with rounding to whole seconds on the way out and to milliseconds on the way in.
 */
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
  // The fields come from uint16_t values of at most five digits each, so 17 bytes are enough with
  // the terminator. The widths are minimums: year 10000 gives "F100000101".
  char lNombre[24];
  std::snprintf(lNombre, sizeof lNombre, "F%04u%02u%02u", pAnio, pMes, pDia);
  return lNombre;
}

struct TCasoFecha {
  uint16_t Anio, Mes, Dia;
  double Serial;
};

class CodificarFecha : public testing::TestWithParam<TCasoFecha> {};

// Runs each row both ways and compares exactly, which works because whole day counts have no
// rounding error in a double.
TEST_P(CodificarFecha, CoincideConElSerialYSeDecodifica) {
  const TCasoFecha& lCaso = GetParam();
  EXPECT_EQ(EncodeDate(lCaso.Anio, lCaso.Mes, lCaso.Dia), lCaso.Serial);
  uint16_t lAnio, lMes, lDia;
  DecodeDate(lCaso.Serial, lAnio, lMes, lDia);
  EXPECT_EQ(lAnio, lCaso.Anio);
  EXPECT_EQ(lMes, lCaso.Mes);
  EXPECT_EQ(lDia, lCaso.Dia);
}

// 1 January 1900 is 2 and 1 March 1900 is 61, that is 2 + 31 + 28, so 1900 must have no 29
// February. The last two rows are the first and last days that can be decoded.
INSTANTIATE_TEST_SUITE_P(DiasConocidos, CodificarFecha,
                         testing::Values(TCasoFecha{1899, 12, 30, 0}, TCasoFecha{1899, 12, 29, -1},
                                         TCasoFecha{1900, 1, 1, 2}, TCasoFecha{1900, 3, 1, 61},
                                         TCasoFecha{2000, 2, 29, 36585}, TCasoFecha{2024, 1, 1, 45292},
                                         TCasoFecha{2100, 3, 1, 73110}, TCasoFecha{1, 1, 1, -693593},
                                         TCasoFecha{9999, 12, 31, 2958465}),
                         [](const testing::TestParamInfo<TCasoFecha>& pInfo) {
                           // GoogleTest needs a unique name of letters, digits or underscores for
                           // each case, so two rows with the same date would clash.
                           return NombreDeFecha(pInfo.param.Anio, pInfo.param.Mes, pInfo.param.Dia);
                         });

// Steps a date by hand beside the serial, so an error in the leap year or month arithmetic appears
// on the first day it affects. The loop covers 3,652,059 days, from 1 January of year 1 to 31
// December 9999.
TEST(DateTime, CadaDiaDelCalendarioSigueAlAnterior) {
  uint16_t lAnio = 1, lMes = 1, lDia = 1;
  for (int lSerial = -693593; lSerial <= 2958465; ++lSerial) {
    uint16_t lA, lM, lD;
    DecodeDate(lSerial, lA, lM, lD);
    // Packs the date into one number, 5 March 2024 being 20240305, so one comparison covers all
    // three fields. ASSERT stops at the first mismatch instead of reporting every later day.
    ASSERT_EQ(lA * 10000 + lM * 100 + lD, lAnio * 10000 + lMes * 100 + lDia) << lSerial;
    ASSERT_EQ(EncodeDate(lA, lM, lD), lSerial);
    // The day is raised before the test: 31 January becomes 32, which exceeds 31, so it turns into
    // day 1 of the next month.
    if (++lDia > DaysInMonth(lAnio, lMes)) {
      lDia = 1;
      if (++lMes > 12) lMes = 1, ++lAnio;
    }
  }
}

// A century year is a leap year only when 400 divides it, so 2000 is one while 1900 and 2100 are
// not. A month outside 1 to 12 has 0 days rather than raising an error.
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

struct TFechaErronea {
  uint16_t Anio, Mes, Dia;
  const char* Mensaje;
};

class FechaInvalida : public testing::TestWithParam<TFechaErronea> {};

// The text is compared in full. It pads the year to four digits and the month and day to two, and
// it shows the rejected values as given.
TEST_P(FechaInvalida, LanzaEConvertErrorNombrandoLaFecha) {
  const TFechaErronea& lCaso = GetParam();
  try {
    EncodeDate(lCaso.Anio, lCaso.Mes, lCaso.Dia);
    // Without this line the test would pass when EncodeDate accepts the date, since the only other
    // check is in the handler.
    FAIL() << "no error";
  } catch (const EConvertError& lError) {
    EXPECT_STREQ(lError.what(), lCaso.Mensaje);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, FechaInvalida,
                         testing::Values(TFechaErronea{2024, 4, 32, "Fecha no válida: 2024-04-32"},
                                         TFechaErronea{2024, 4, 31, "Fecha no válida: 2024-04-31"},
                                         TFechaErronea{2023, 2, 29, "Fecha no válida: 2023-02-29"},
                                         TFechaErronea{1900, 2, 29, "Fecha no válida: 1900-02-29"},
                                         TFechaErronea{2024, 1, 0, "Fecha no válida: 2024-01-00"},
                                         TFechaErronea{2024, 13, 1, "Fecha no válida: 2024-13-01"},
                                         TFechaErronea{2024, 0, 1, "Fecha no válida: 2024-00-01"},
                                         TFechaErronea{0, 1, 1, "Fecha no válida: 0000-01-01"},
                                         TFechaErronea{10000, 1, 1, "Fecha no válida: 10000-01-01"}),
                         [](const testing::TestParamInfo<TFechaErronea>& pInfo) {
                           return NombreDeFecha(pInfo.param.Anio, pInfo.param.Mes, pInfo.param.Dia);
                         });

// The fraction is rounded to the nearest millisecond before it is split: 0.4999 ms after noon is
// still noon, 0.5001 ms is one millisecond past. The whole days are ignored, and -1.25 gives 6:00
// because the sign doesn't apply to the fraction.
TEST(DateTime, LaHoraSeParteRedondeandoAlMilisegundo) {
  struct TCaso {
    double Valor;
    uint16_t Hora, Minuto, Segundo, Milisegundo;
  } const lCasos[] = {
      {EncodeTime(1, 2, 3, 40), 1, 2, 3, 40},    {0.5 + 0.4999 / MSecsPerDay, 12, 0, 0, 0},
      {0.5 + 0.5001 / MSecsPerDay, 12, 0, 0, 1}, {EncodeTime(23, 59, 59, 999), 23, 59, 59, 999},
      {1 - 0.1 / MSecsPerDay, 0, 0, 0, 0},  // rounds up to the next midnight
      {3 + EncodeTime(1, 5, 9, 0), 1, 5, 9, 0},  {-1.25, 6, 0, 0, 0},
  };
  for (const TCaso& lCaso : lCasos) {
    uint16_t lHora, lMinuto, lSegundo, lMilisegundo;
    DecodeTime(lCaso.Valor, lHora, lMinuto, lSegundo, lMilisegundo);
    EXPECT_EQ(lHora, lCaso.Hora) << lCaso.Valor;
    EXPECT_EQ(lMinuto, lCaso.Minuto) << lCaso.Valor;
    EXPECT_EQ(lSegundo, lCaso.Segundo) << lCaso.Valor;
    EXPECT_EQ(lMilisegundo, lCaso.Milisegundo) << lCaso.Valor;
  }
}

// The date must round together with the time. A tenth of a millisecond before midnight decodes as
// 0:00, so it has to belong to the next day, or the two halves would be a day apart.
TEST(DateTime, LaFechaSigueALaHoraRedondeada) {
  EXPECT_EQ(DateOf(45292.75), 45292);
  EXPECT_EQ(DateOf(45292 - 0.1 / MSecsPerDay), 45292);
  // The day is cut toward zero, not down to -2, so -1.25 stays on 29 December 1899.
  EXPECT_EQ(DateOf(-1.25), -1);
  uint16_t lAnio, lMes, lDia;
  DecodeDate(-1.25, lAnio, lMes, lDia);
  EXPECT_EQ(lDia, 29);
  DecodeDate(1 - 0.1 / MSecsPerDay, lAnio, lMes, lDia);
  EXPECT_EQ(lDia, 31);
}

// Before day zero the time is subtracted: 6:00 on day -1 is -1 - 0.25 = -1.25. Plain addition of
// date and time would give -0.75, which is a different moment.
TEST(DateTime, LasFechasNegativasLlevanLaHoraEnLaFraccionAbsoluta) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 31, 6, 0, 0, 0), 1.25);
}

// Each field is tried at the first value past its range, and each end of the calendar one day
// beyond it. 1e300 and NaN have no usable millisecond count, so they must throw as well.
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
  // Read before Now(), so the expected value is at or slightly before it. The tolerance of two
  // seconds, 2/86400 of a day, covers the dropped fraction and the time between the two readings.
  const time_t lSegundos = time(nullptr);
  tm lHoraLocal{};
  localtime_r(&lSegundos, &lHoraLocal);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Adding date and time is right
  // here because present-day serials are positive.
  const TDateTime lEsperada =
      EncodeDate(uint16_t(lHoraLocal.tm_year + 1900), uint16_t(lHoraLocal.tm_mon + 1), uint16_t(lHoraLocal.tm_mday)) +
      EncodeTime(uint16_t(lHoraLocal.tm_hour), uint16_t(lHoraLocal.tm_min), uint16_t(lHoraLocal.tm_sec), 0);
  EXPECT_NEAR(Now(), lEsperada, 2.0 / 86400);
  const TDateTime lPrimero = Now();
  EXPECT_LE(lPrimero, Now());
}

// 500 ms rounds up and 499 ms down. The carry goes through every field: 23:59:59.600 on 31
// December 2024 becomes midnight of 1 January 2025.
TEST(DateTime, ElTextoSqlRedondeaAlSegundo) {
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)), "2024-03-05 07:08:09");
  EXPECT_EQ(DateTimeToSqlText(EncodeDate(2024, 3, 5)), "2024-03-05 00:00:00");
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 3, 5, 7, 8, 9, 500)), "2024-03-05 07:08:10");
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 3, 5, 7, 8, 9, 499)), "2024-03-05 07:08:09");
  EXPECT_EQ(DateTimeToSqlText(EncodeDateTime(2024, 12, 31, 23, 59, 59, 600)), "2025-01-01 00:00:00");
}

// Time, seconds and fraction are optional, and T may replace the blank. Fraction digits beyond
// milliseconds are rounded: .123456 gives 123 ms, and 23:59:59.9996 moves on to the next day.
TEST(DateTime, ElTextoSqlSeLeeDeVuelta) {
  struct TCaso {
    const char* Texto;
    double Esperado;
  } const lCasos[] = {
      {"2024-03-05", EncodeDate(2024, 3, 5)},
      {"2024-03-05 07:08", EncodeDateTime(2024, 3, 5, 7, 8, 0, 0)},
      {"2024-03-05 07:08:09", EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
      {"2024-03-05T07:08:09", EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
      {"2024-03-05 07:08:09.25", EncodeDateTime(2024, 3, 5, 7, 8, 9, 250)},
      {"2024-03-05 07:08:09.123456", EncodeDateTime(2024, 3, 5, 7, 8, 9, 123)},
      {"2024-03-05 23:59:59.9996", EncodeDate(2024, 3, 6)},
  };
  for (const TCaso& lCaso : lCasos) {
    // No row expects -1, so a call that returned true without storing a result would be noticed.
    TDateTime lValor = -1;
    ASSERT_TRUE(TrySqlTextToDateTime(lCaso.Texto, lValor)) << lCaso.Texto;
    EXPECT_NEAR(lValor, lCaso.Esperado, 0.1 / MSecsPerDay) << lCaso.Texto;
  }
  const TDateTime lMuestra = EncodeDateTime(1999, 12, 31, 23, 59, 58, 0);
  TDateTime lLeida = 0;
  ASSERT_TRUE(TrySqlTextToDateTime(DateTimeToSqlText(lMuestra), lLeida));
  EXPECT_EQ(lLeida, lMuestra);
}

// Fields need their full width, and nothing may follow the last one, neither a blank nor a Z. A
// trailing point without digits is refused too.
TEST(DateTime, ElTextoSqlRechazaOtrasFormas) {
  for (const char* lTexto :
       {"", "2024-3-5", "2024-02-30", "2024-13-01", "24-03-05", "2024-03-05 ", "2024-03-05 7:08", "2024-03-05 24:00",
        "2024-03-05 07:60", "2024-03-05 07:08:09.", "2024-03-05 07:08:09Z", "2024/03/05", "0000-01-01"}) {
    // The output must keep its old value when the text is refused, so callers can preset a
    // default.
    TDateTime lValor = 123;
    EXPECT_FALSE(TrySqlTextToDateTime(lTexto, lValor)) << lTexto;
    EXPECT_EQ(lValor, 123) << lTexto;
  }
}

}  // namespace
}  // namespace znm
