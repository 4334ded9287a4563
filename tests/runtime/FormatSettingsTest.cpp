#include "runtime/FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace znm {
namespace {

struct TTranslation {
  const char* Strftime;
  const char* Format;
};

TEST(StrftimeToFormat, TraduceLasConversionesDeFechaYHora) {
  const TTranslation lCases[] = {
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
  for (const TTranslation& lCase : lCases) {
    std::string lFormat;
    ASSERT_TRUE(StrftimeToFormat(lCase.Strftime, lFormat)) << lCase.Strftime;
    EXPECT_EQ(lFormat, lCase.Format) << lCase.Strftime;
  }
  for (const char* lUnknown : {"%d %h", "%Ey", "%", "", "%k:%M"}) {
    std::string lFormat = "kept";
    EXPECT_FALSE(StrftimeToFormat(lUnknown, lFormat)) << lUnknown;
  }
}

// Sets the locale variables for one test and puts the old values back.
class TLocaleEnvironment {
 public:
  explicit TLocaleEnvironment(const char* pLcAll) {
    for (const char* lName : Names) {
      const char* lValue = std::getenv(lName);
      FSaved.push_back(lValue ? std::optional<std::string>(lValue) : std::nullopt);
      unsetenv(lName);
    }
    setenv("LC_ALL", pLcAll, 1);
  }
  TLocaleEnvironment(const TLocaleEnvironment&) = delete;
  TLocaleEnvironment& operator=(const TLocaleEnvironment&) = delete;
  ~TLocaleEnvironment() {
    for (size_t i = 0; i < std::size(Names); ++i) {
      if (FSaved[i])
        setenv(Names[i], FSaved[i]->c_str(), 1);
      else
        unsetenv(Names[i]);
    }
  }

 private:
  static constexpr const char* Names[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};
  std::vector<std::optional<std::string>> FSaved;
};

void ExpectColombia(const TFormatSettings& pSettings) {
  const TFormatSettings lColombia = TFormatSettings::Colombia();
  EXPECT_EQ(pSettings.DecimalSeparator, lColombia.DecimalSeparator);
  EXPECT_EQ(pSettings.ThousandSeparator, lColombia.ThousandSeparator);
  EXPECT_EQ(pSettings.ShortDateFormat, lColombia.ShortDateFormat);
  EXPECT_EQ(pSettings.LongTimeFormat, lColombia.LongTimeFormat);
  EXPECT_EQ(pSettings.TimeAMString, lColombia.TimeAMString);
  EXPECT_EQ(pSettings.TimePMString, lColombia.TimePMString);
  EXPECT_EQ(pSettings.LongMonthNames, lColombia.LongMonthNames);
  EXPECT_EQ(pSettings.ShortDayNames, lColombia.ShortDayNames);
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
    const TLocaleEnvironment lEnvironment(lLocale);
    SCOPED_TRACE(lLocale);
    ExpectColombia(TFormatSettings::FromEnvironment());
  }
}

}  // namespace
}  // namespace znm
