/*
 * Checks how format settings are derived from the system locale. One test translates strftime
 * patterns into the date and time patterns of the formatter; the others fix the Colombian defaults
 * and require FromEnvironment to fall back to them for neutral or unknown locales. The environment
 * is changed through a guard object that lives for one loop pass.
 */
#include "runtime/FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace znm {
namespace {

struct TTraduccionFormato {
  const char* Strftime;
  const char* Formato;
};

TEST(StrftimeToFormat, TraduceLasConversionesDeFechaYHora) {
  const TTraduccionFormato lCasos[] = {
      {"%d/%m/%Y", "dd/mm/yyyy"},
      {"%m/%d/%y", "mm/dd/yy"},
      {"%D", "mm/dd/yy"},
      {"%e.%m.%Y", "d.mm.yyyy"},
      {"%Y-%m-%d", "yyyy-mm-dd"},
      {"%H:%M:%S", "hh:nn:ss"},
      {"%T", "hh:nn:ss"},
      {"%R", "hh:nn"},
      {"%I:%M:%S %p", "hh:nn:ss ampm"},
      {"%r", "hh:nn:ss ampm"},
      {"%I:%M", "hh:nn ampm"},
      {"%a %d %b %Y", "ddd dd mmm yyyy"},
      {"%A, %e de %B", "dddd, d \"d\"\"e\" mmmm"},
      {"%Hh%M", "hh\"h\"nn"},
      {"%Y\u5e74%m\u6708%d\u65e5", "yyyy\u5e74mm\u6708dd\u65e5"},
      {"100%%", "100%"},
  };
  for (const TTraduccionFormato& lCaso : lCasos) {
    std::string lFormato;
    ASSERT_TRUE(StrftimeToFormat(lCaso.Strftime, lFormato)) << lCaso.Strftime;
    EXPECT_EQ(lFormato, lCaso.Formato) << lCaso.Strftime;
  }
  // An unsupported conversion fails the whole translation, even after a valid one as in "%d %h".
  // So do a lone % and an empty pattern.
  for (const char* lDesconocido : {"%d %h", "%Ey", "%", "", "%k:%M"}) {
    std::string lFormato = "kept";
    EXPECT_FALSE(StrftimeToFormat(lDesconocido, lFormato)) << lDesconocido;
  }
}

// Sets the locale variables for one test and puts the old values back.
class TEntornoLocale {
 public:
  explicit TEntornoLocale(const char* pLcAll) {
    for (const char* lNombre : KNombres) {
      const char* lValor = std::getenv(lNombre);
      // Copied before unsetenv, since the pointer from getenv may not survive a change to the
      // environment. The optional keeps a variable that was unset apart from one that was empty.
      FGuardados.push_back(lValor ? std::optional<std::string>(lValor) : std::nullopt);
      unsetenv(lNombre);
    }
    // LC_ALL takes precedence over the other variables, and those were cleared above.
    setenv("LC_ALL", pLcAll, 1);
  }
  // A copy would restore the variables a second time, possibly after another guard had changed
  // them.
  TEntornoLocale(const TEntornoLocale&) = delete;
  TEntornoLocale& operator=(const TEntornoLocale&) = delete;
  ~TEntornoLocale() {
    for (size_t i = 0; i < std::size(KNombres); ++i) {
      if (FGuardados[i])
        setenv(KNombres[i], FGuardados[i]->c_str(), 1);
      else
        unsetenv(KNombres[i]);
    }
  }

 private:
  static constexpr const char* KNombres[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};
  // Entry i belongs to KNombres[i]; the destructor relies on that order.
  std::vector<std::optional<std::string>> FGuardados;
};

void EsperarColombia(const TFormatSettings& pConfiguracion) {
  const TFormatSettings lColombia = TFormatSettings::Colombia();
  EXPECT_EQ(pConfiguracion.DecimalSeparator, lColombia.DecimalSeparator);
  EXPECT_EQ(pConfiguracion.ThousandSeparator, lColombia.ThousandSeparator);
  EXPECT_EQ(pConfiguracion.ShortDateFormat, lColombia.ShortDateFormat);
  EXPECT_EQ(pConfiguracion.LongTimeFormat, lColombia.LongTimeFormat);
  EXPECT_EQ(pConfiguracion.TimeAMString, lColombia.TimeAMString);
  EXPECT_EQ(pConfiguracion.TimePMString, lColombia.TimePMString);
  EXPECT_EQ(pConfiguracion.LongMonthNames, lColombia.LongMonthNames);
  EXPECT_EQ(pConfiguracion.ShortDayNames, lColombia.ShortDayNames);
}

TEST(FormatSettings, ConvencionesColombianas) {
  const TFormatSettings lColombia = TFormatSettings::Colombia();
  EXPECT_EQ(lColombia.DecimalSeparator, ",");
  EXPECT_EQ(lColombia.ThousandSeparator, ".");
  EXPECT_EQ(lColombia.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(lColombia.LongTimeFormat, "hh:nn:ss");
  EXPECT_EQ(lColombia.LongMonthNames[0], "enero");
  EXPECT_EQ(lColombia.ShortDayNames[0], "dom");
}

TEST(FormatSettings, ElLocaleCYUnoDesconocidoCaenEnColombia) {
  for (const char* lLocale : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    // Declared inside the loop so that the old environment returns before the next locale is set.
    // The variables belong to the whole process, so no other thread should read them meanwhile.
    const TEntornoLocale lEntorno(lLocale);
    SCOPED_TRACE(lLocale);
    EsperarColombia(TFormatSettings::FromEnvironment());
  }
}

}  // namespace
}  // namespace znm
