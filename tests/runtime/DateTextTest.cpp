#include <gtest/gtest.h>

#include "RegionalSettings.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"

namespace znm {
namespace {

using test::CommaDecimal;
using test::PointDecimal;

const TDateTime Sample = EncodeDateTime(2024, 3, 5, 7, 8, 9, 40);
const TDateTime Afternoon = EncodeDateTime(2024, 3, 5, 13, 5, 0, 0);

TFormatSettings TwelveHour() {
  TFormatSettings lSettings = CommaDecimal();
  lSettings.LongTimeFormat = "hh:nn:ss ampm";
  return lSettings;
}

TFormatSettings MonthNames() {
  TFormatSettings lSettings = CommaDecimal();
  lSettings.ShortDateFormat = "dddd d \"de\" mmmm \"de\" yyyy";
  lSettings.LongTimeFormat = "h:nn:ss am/pm";
  return lSettings;
}

struct TPatternCase {
  const char* Pattern;
  TDateTime Value;
  const char* Expected;
};

TEST(FormatDateTime, LetrasLiteralesEntreComillasYLaReglaDeLosMinutos) {
  const TPatternCase lCases[] = {
      {"dd/mm/yyyy", Sample, "05/03/2024"},
      {"d/m/yy", Sample, "5/3/24"},
      {"DD-MM-YYYY", Sample, "05-03-2024"},
      {"yyyy-mm-dd hh:nn:ss.zzz", Sample, "2024-03-05 07:08:09.040"},
      {"h:n:s.z", Sample, "7:8:9.40"},
      {"hh:mm", Sample, "07:08"},        // m after h is minutes
      {"hh\"h\"mm", Sample, "07h08"},    // also across a literal
      {"hh:nn mm", Sample, "07:08 03"},  // after n it is the month again
      {"HH:MM:SS", Sample, "07:08:09"},
      {"'day' d", Sample, "day 5"},
      {"\"unterminated", Sample, "unterminated"},
      {"h:nn am/pm", Afternoon, "1:05 pm"},
      {"hh:nn AM/PM", EncodeTime(0, 30, 0, 0), "12:30 AM"},
      {"hh:nn Am/Pm", EncodeTime(12, 0, 0, 0), "12:00 Pm"},
      {"h:nn ampm", Afternoon, "1:05 p. m."},
      {"hh:nn AMPM", EncodeTime(0, 30, 0, 0), "12:30 a. m."},
      {"ddd d mmm yyyy", Sample, "mar 5 mar 2024"},
      {"dddd d 'de' mmmm", Sample, "martes 5 de marzo"},
      {"DDDD", EncodeDate(2024, 3, 3), "domingo"},
      {"dddd", EncodeDate(1899, 12, 30), "sábado"},
      {"dddd", EncodeDate(1899, 12, 29), "viernes"},
      {"mmmm", EncodeDate(2024, 9, 1), "septiembre"},
      {"hh mmm", Sample, "07 mar"},  // three letters are the month's name even after h
      {"yyyy", EncodeDate(5, 1, 1), "0005"},
      {"\u00e0 hh", Sample, "\u00e0 07"},
  };
  for (const TPatternCase& lCase : lCases)
    EXPECT_EQ(FormatDateTime(lCase.Pattern, lCase.Value, CommaDecimal()), lCase.Expected) << lCase.Pattern;
}

TEST(FormatDateTime, LasDuracionesUsanSoloLaHora) {
  const char* lElapsed = "h\"h\":nn\"m\":ss\"s\"";
  EXPECT_EQ(FormatDateTime(lElapsed, EncodeTime(1, 2, 3, 40), CommaDecimal()), "1h:02m:03s");
  EXPECT_EQ(FormatDateTime(lElapsed, EncodeTime(0, 0, 0, 0), CommaDecimal()), "0h:00m:00s");
  EXPECT_EQ(FormatDateTime(lElapsed, 1 + EncodeTime(1, 5, 9, 0), CommaDecimal()), "1h:05m:09s");
  EXPECT_EQ(FormatDateTime(lElapsed, EncodeTime(0, 0, 9, 999) + 0.6 / MSecsPerDay, CommaDecimal()), "0h:00m:10s");
  EXPECT_EQ(FormatDateTime("n\"m:\"s\"s:\"z\"ms\"", EncodeTime(1, 2, 3, 40), CommaDecimal()), "2m:3s:40ms");
}

TEST(DateTimeToStr, OmiteLaHoraALaMedianoche) {
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), CommaDecimal()), "05/03/2024");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), PointDecimal()), "03/05/2024");
  EXPECT_EQ(DateTimeToStr(Sample, CommaDecimal()), "05/03/2024 07:08:09");
  EXPECT_EQ(DateTimeToStr(Sample, PointDecimal()), "03/05/2024 07:08:09");
  EXPECT_EQ(DateTimeToStr(Afternoon, TwelveHour()), "05/03/2024 01:05:00 p. m.");
  EXPECT_EQ(DateToStr(Sample, CommaDecimal()), "05/03/2024");
  EXPECT_EQ(TimeToStr(Sample, PointDecimal()), "07:08:09");
}

struct TReadCase {
  const char* Text;
  TDateTime Expected;
};

TEST(StrToDateTime, LeeLaFechaCortaConHoraOpcional) {
  const TReadCase lComma[] = {
      {"05/03/2024", EncodeDate(2024, 3, 5)},
      {"5/3/2024", EncodeDate(2024, 3, 5)},
      {"29/02/2000", EncodeDate(2000, 2, 29)},
      {"  05/03/2024  ", EncodeDate(2024, 3, 5)},
      {"05/03/2024 07:08:09", EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)},
      {"05/03/2024 7:08", EncodeDateTime(2024, 3, 5, 7, 8, 0, 0)},
      {"05/03/2024 23:59:59", EncodeDateTime(2024, 3, 5, 23, 59, 59, 0)},
      {"05/03/24", EncodeDate(2024, 3, 5)},
      {"05/03/68", EncodeDate(2068, 3, 5)},
      {"05/03/69", EncodeDate(1969, 3, 5)},
  };
  for (const TReadCase& lCase : lComma)
    EXPECT_EQ(StrToDateTime(lCase.Text, CommaDecimal()), lCase.Expected) << lCase.Text;
  EXPECT_EQ(StrToDateTime("03/05/2024 07:08:09", PointDecimal()), EncodeDateTime(2024, 3, 5, 7, 8, 9, 0));
  EXPECT_EQ(StrToDateTime("05/03/2024 01:05 p. m.", TwelveHour()), Afternoon);
  EXPECT_EQ(StrToDateTime("05/03/2024 12:30:00 A. M.", TwelveHour()), EncodeDateTime(2024, 3, 5, 0, 30, 0, 0));
  EXPECT_EQ(StrToDateTime("lunes 6 de MAYO de 2024 1:05 PM", MonthNames()), EncodeDateTime(2024, 5, 6, 13, 5, 0, 0));
  TFormatSettings lShortNames = CommaDecimal();
  lShortNames.ShortDateFormat = "dd-mmm-yy";
  EXPECT_EQ(StrToDateTime("05-may-24", lShortNames), EncodeDate(2024, 5, 5));
  EXPECT_EQ(StrToDateTime("05-mayo-24", lShortNames), EncodeDate(2024, 5, 5));
  EXPECT_THROW(StrToDateTime("05-mai-24", lShortNames), EConvertError);
  TFormatSettings lWithMSecs = CommaDecimal();
  lWithMSecs.LongTimeFormat = "hh:nn:ss.zzz";
  EXPECT_EQ(StrToDateTime("05/03/2024 07:08:09.040", lWithMSecs), Sample);
  EXPECT_EQ(StrToDateTime("05/03/2024 07:08", lWithMSecs), EncodeDateTime(2024, 3, 5, 7, 8, 0, 0));
}

TEST(StrToDateTime, LeeSuPropioTexto) {
  const TDateTime lValues[] = {
      EncodeDate(2024, 3, 5),   EncodeDateTime(2024, 3, 5, 7, 8, 9, 0),      Afternoon,
      EncodeDate(1899, 12, 30), EncodeDateTime(2100, 12, 31, 23, 59, 59, 0), EncodeDate(1, 1, 1)};
  for (const TFormatSettings& lSettings : {CommaDecimal(), PointDecimal(), TwelveHour(), MonthNames()})
    for (TDateTime lValue : lValues)
      EXPECT_EQ(StrToDateTime(DateTimeToStr(lValue, lSettings), lSettings), lValue) << DateTimeToStr(lValue, lSettings);
}

TEST(StrToDateTime, RechazaOtroTextoNombrandolo) {
  for (const char* lText :
       {"", "   ", "abc", "32/01/2024", "29/02/2023", "00/01/2024", "05/13/2024", "05/03", "05-03-2024", "05/03/2024x",
        "05/03/202400", "05/03/2024 25:00", "05/03/2024 10:60", "05/03/2024 10:30:60", "05/03/2024 07",
        "05/03/2024 07:08:", "05/03/2024 07:08:09 p. m.", "05/03/202407:08", "105/03/2024"}) {
    try {
      StrToDateTime(lText, CommaDecimal());
      ADD_FAILURE() << "accepted \"" << lText << "\"";
    } catch (const EConvertError& lError) {
      EXPECT_EQ(lError.what(), "\"" + std::string(lText) + "\" no es una fecha válida");
    }
  }
  EXPECT_THROW(StrToDateTime("05/03/2024 13:05 p. m.", TwelveHour()), EConvertError);
  EXPECT_THROW(StrToDateTime("05/03/2024 01:05", TwelveHour()), EConvertError);
}

}  // namespace
}  // namespace znm
