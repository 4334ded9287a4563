/*
 * Pins how a date-time becomes text and how that text is read back, with the format settings
 * passed to each call. FormatDateTime is driven by raw patterns, DateTimeToStr by the short date
 * and long time patterns inside the settings, and StrToDateTime is checked against those same
 * patterns. Two helpers start from DecimalComa and replace only the patterns, which adds
 * twelve-hour and month-name layouts. One test joins both directions by reading back exactly what
 * was written.
 */
#include <gtest/gtest.h>

#include "ConfiguracionRegional.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"

namespace znm {
namespace {

using test::DecimalComa;
using test::DecimalPunto;

// Day, month, hour, minute and second are single digits and all different, so missing padding or
// swapped fields show up in the text. The 40 milliseconds tell z ("40") from zzz ("040").
const TDateTime KMuestra = EncodeDateTime(2024, 3, 5, 7, 8, 9, 40);
// An afternoon hour for the twelve-hour patterns, with zero seconds so that a text without
// seconds, such as "01:05 p. m.", reads back to exactly this value.
const TDateTime KTarde = EncodeDateTime(2024, 3, 5, 13, 5, 0, 0);

// The code ampm prints the marker held in the settings, "p. m." here, while am/pm prints the
// letters of the pattern itself.
TFormatSettings DoceHoras() {
  TFormatSettings lConfiguracion = DecimalComa();
  lConfiguracion.LongTimeFormat = "hh:nn:ss ampm";
  return lConfiguracion;
}

// The quotes around "de" are needed because a bare d would be taken as the day.
TFormatSettings NombresDeMes() {
  TFormatSettings lConfiguracion = DecimalComa();
  lConfiguracion.ShortDateFormat = "dddd d \"de\" mmmm \"de\" yyyy";
  lConfiguracion.LongTimeFormat = "h:nn:ss am/pm";
  return lConfiguracion;
}

struct TCasoPatron {
  const char* Patron;
  TDateTime Valor;
  const char* Esperado;
};

// The letter case of a field code makes no difference, but an am/pm marker copies the case of the
// pattern, so "Am/Pm" gives "Pm". Hour 0 prints as 12 AM and hour 12 as 12 PM. The days 30 and 29
// December 1899 are serials 0 and -1, which checks that the weekday also comes out right at zero
// and below it.
TEST(FormatDateTime, LetrasLiteralesEntreComillasYLaReglaDeLosMinutos) {
  const TCasoPatron lCasos[] = {
      {"dd/mm/yyyy", KMuestra, "05/03/2024"},
      {"d/m/yy", KMuestra, "5/3/24"},
      {"DD-MM-YYYY", KMuestra, "05-03-2024"},
      {"yyyy-mm-dd hh:nn:ss.zzz", KMuestra, "2024-03-05 07:08:09.040"},
      {"h:n:s.z", KMuestra, "7:8:9.40"},
      {"hh:mm", KMuestra, "07:08"},        // m after h is minutes
      {"hh\"h\"mm", KMuestra, "07h08"},    // also across a literal
      {"hh:nn mm", KMuestra, "07:08 03"},  // after n it is the month again
      {"HH:MM:SS", KMuestra, "07:08:09"},
      {"'day' d", KMuestra, "day 5"},
      {"\"unterminated", KMuestra, "unterminated"},
      {"h:nn am/pm", KTarde, "1:05 pm"},
      {"hh:nn AM/PM", EncodeTime(0, 30, 0, 0), "12:30 AM"},
      {"hh:nn Am/Pm", EncodeTime(12, 0, 0, 0), "12:00 Pm"},
      {"h:nn ampm", KTarde, "1:05 p. m."},
      {"hh:nn AMPM", EncodeTime(0, 30, 0, 0), "12:30 a. m."},
      {"ddd d mmm yyyy", KMuestra, "mar 5 mar 2024"},
      {"dddd d 'de' mmmm", KMuestra, "martes 5 de marzo"},
      {"DDDD", EncodeDate(2024, 3, 3), "domingo"},
      {"dddd", EncodeDate(1899, 12, 30), "sábado"},
      {"dddd", EncodeDate(1899, 12, 29), "viernes"},
      {"mmmm", EncodeDate(2024, 9, 1), "septiembre"},
      {"hh mmm", KMuestra, "07 mar"},  // three letters are the month's name even after h
      {"yyyy", EncodeDate(5, 1, 1), "0005"},
      {"\u00e0 hh", KMuestra, "\u00e0 07"},
  };
  for (const TCasoPatron& lCaso : lCasos)
    EXPECT_EQ(FormatDateTime(lCaso.Patron, lCaso.Valor, DecimalComa()), lCaso.Esperado) << lCaso.Patron;
}

// Whole days are dropped: a value of one day plus 1:05:09 prints 1h, not 25h.
TEST(FormatDateTime, LasDuracionesUsanSoloLaHora) {
  const char* lTranscurrido = "h\"h\":nn\"m\":ss\"s\"";
  EXPECT_EQ(FormatDateTime(lTranscurrido, EncodeTime(1, 2, 3, 40), DecimalComa()), "1h:02m:03s");
  EXPECT_EQ(FormatDateTime(lTranscurrido, EncodeTime(0, 0, 0, 0), DecimalComa()), "0h:00m:00s");
  EXPECT_EQ(FormatDateTime(lTranscurrido, 1 + EncodeTime(1, 5, 9, 0), DecimalComa()), "1h:05m:09s");
  // 9.999 s plus 0.6 ms is 9.9996 s, which rounds to 10.000 s before it is split, so the text
  // shows 10s and not 09s.
  EXPECT_EQ(FormatDateTime(lTranscurrido, EncodeTime(0, 0, 9, 999) + 0.6 / MSecsPerDay, DecimalComa()), "0h:00m:10s");
  EXPECT_EQ(FormatDateTime("n\"m:\"s\"s:\"z\"ms\"", EncodeTime(1, 2, 3, 40), DecimalComa()), "2m:3s:40ms");
}

// The time part disappears only when the value is exactly a date. The 40 ms of KMuestra are lost
// because these time patterns have no z.
TEST(DateTimeToStr, OmiteLaHoraALaMedianoche) {
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), DecimalComa()), "05/03/2024");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), DecimalPunto()), "03/05/2024");
  EXPECT_EQ(DateTimeToStr(KMuestra, DecimalComa()), "05/03/2024 07:08:09");
  EXPECT_EQ(DateTimeToStr(KMuestra, DecimalPunto()), "03/05/2024 07:08:09");
  EXPECT_EQ(DateTimeToStr(KTarde, DoceHoras()), "05/03/2024 01:05:00 p. m.");
  EXPECT_EQ(DateToStr(KMuestra, DecimalComa()), "05/03/2024");
  EXPECT_EQ(TimeToStr(KMuestra, DecimalPunto()), "07:08:09");
}

struct TCasoLectura {
  const char* Texto;
  TDateTime Esperado;
};

TEST(StrToDateTime, LeeLaFechaCortaConHoraOpcional) {
  // Padding and outer blanks are optional, and so are the seconds. A two-digit year is accepted
  // even though the pattern says yyyy: 68 becomes 2068 and 69 becomes 1969.
  const TCasoLectura lComa[] = {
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
  for (const TCasoLectura& lCaso : lComa)
    EXPECT_EQ(StrToDateTime(lCaso.Texto, DecimalComa()), lCaso.Esperado) << lCaso.Texto;
  EXPECT_EQ(StrToDateTime("03/05/2024 07:08:09", DecimalPunto()), EncodeDateTime(2024, 3, 5, 7, 8, 9, 0));
  // Seconds may be missing before the marker, and the marker matches in either case. 12:30 A. M.
  // is half past midnight, so the hour becomes 0.
  EXPECT_EQ(StrToDateTime("05/03/2024 01:05 p. m.", DoceHoras()), KTarde);
  EXPECT_EQ(StrToDateTime("05/03/2024 12:30:00 A. M.", DoceHoras()), EncodeDateTime(2024, 3, 5, 0, 30, 0, 0));
  EXPECT_EQ(StrToDateTime("lunes 6 de MAYO de 2024 1:05 PM", NombresDeMes()), EncodeDateTime(2024, 5, 6, 13, 5, 0, 0));
  TFormatSettings lNombresCortos = DecimalComa();
  lNombresCortos.ShortDateFormat = "dd-mmm-yy";
  // Where the pattern says mmm, both the short and the long month name are read, but not a name
  // outside the settings.
  EXPECT_EQ(StrToDateTime("05-may-24", lNombresCortos), EncodeDate(2024, 5, 5));
  EXPECT_EQ(StrToDateTime("05-mayo-24", lNombresCortos), EncodeDate(2024, 5, 5));
  EXPECT_THROW(StrToDateTime("05-mai-24", lNombresCortos), EConvertError);
  TFormatSettings lConMilisegundos = DecimalComa();
  lConMilisegundos.LongTimeFormat = "hh:nn:ss.zzz";
  EXPECT_EQ(StrToDateTime("05/03/2024 07:08:09.040", lConMilisegundos), KMuestra);
  EXPECT_EQ(StrToDateTime("05/03/2024 07:08", lConMilisegundos), EncodeDateTime(2024, 3, 5, 7, 8, 0, 0));
}

// The values hold whole seconds because none of the four layouts writes milliseconds, so equality
// can be exact. Year 1 and year 2100 depend on four-digit years, since two digits would be moved
// into 1969 to 2068.
TEST(StrToDateTime, LeeSuPropioTexto) {
  const TDateTime lValores[] = {
      EncodeDate(2024, 3, 5),   EncodeDateTime(2024, 3, 5, 7, 8, 9, 0),      KTarde,
      EncodeDate(1899, 12, 30), EncodeDateTime(2100, 12, 31, 23, 59, 59, 0), EncodeDate(1, 1, 1)};
  for (const TFormatSettings& lConfiguracion : {DecimalComa(), DecimalPunto(), DoceHoras(), NombresDeMes()})
    for (TDateTime lValor : lValores)
      EXPECT_EQ(StrToDateTime(DateTimeToStr(lValor, lConfiguracion), lConfiguracion), lValor)
          << DateTimeToStr(lValor, lConfiguracion);
}

TEST(StrToDateTime, RechazaOtroTextoNombrandolo) {
  // Most rows break one rule of dd/mm/yyyy hh:nn:ss: a day or month that doesn't exist, a wrong
  // separator, an hour without minutes, a marker the pattern lacks, or no blank between date and
  // time.
  for (const char* lTexto :
       {"", "   ", "abc", "32/01/2024", "29/02/2023", "00/01/2024", "05/13/2024", "05/03", "05-03-2024", "05/03/2024x",
        "05/03/202400", "05/03/2024 25:00", "05/03/2024 10:60", "05/03/2024 10:30:60", "05/03/2024 07",
        "05/03/2024 07:08:", "05/03/2024 07:08:09 p. m.", "05/03/202407:08", "105/03/2024"}) {
    try {
      StrToDateTime(lTexto, DecimalComa());
      ADD_FAILURE() << "accepted \"" << lTexto << "\"";
    } catch (const EConvertError& lError) {
      // The message must quote the text as it was passed in, blanks included.
      EXPECT_EQ(lError.what(), "«" + std::string(lTexto) + "» no es una fecha válida");
    }
  }
  // With a twelve-hour pattern, hour 13 is out of range and the marker is compulsory.
  EXPECT_THROW(StrToDateTime("05/03/2024 13:05 p. m.", DoceHoras()), EConvertError);
  EXPECT_THROW(StrToDateTime("05/03/2024 01:05", DoceHoras()), EConvertError);
}

}  // namespace
}  // namespace znm
