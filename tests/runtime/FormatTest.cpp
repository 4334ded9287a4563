#include "runtime/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RegionalSettings.h"
#include "runtime/Errors.h"

namespace znm {
namespace {

using test::CommaDecimal;
using test::PointDecimal;

struct TNumberCase {
  const char* Name;
  const char* Pattern;
  Extended Value;
  const char* Comma;  // under "," decimal and "." thousands
  const char* Point;  // under "." decimal and "," thousands
};

std::ostream& operator<<(std::ostream& pOut, const TNumberCase& pCase) { return pOut << pCase.Name; }

class FormatFloatTest : public testing::TestWithParam<TNumberCase> {};

TEST_P(FormatFloatTest, UnderBothSettings) {
  const TNumberCase& lCase = GetParam();
  EXPECT_EQ(FormatFloat(lCase.Pattern, lCase.Value, CommaDecimal()), lCase.Comma);
  EXPECT_EQ(FormatFloat(lCase.Pattern, lCase.Value, PointDecimal()), lCase.Point);
}

constexpr const char* Amount = "##,###,###.00";
constexpr const char* Salary = "###,###,###.00";
constexpr const char* Total = "###,###,##0";

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFloatTest,
    testing::Values(TNumberCase{"ExtendedJustBelowHalfRoundsDown", Salary, 1.005L, "1,00", "1.00"},
                    TNumberCase{"DoubleJustBelowHalfRoundsDown", Amount, Extended(2.675), "2,67", "2.67"},
                    TNumberCase{"ExactHalfRoundsAway", Amount, 0.125L, ",13", ".13"},
                    TNumberCase{"NegativeExactHalfRoundsAway", Amount, -0.125L, "-,13", "-.13"},
                    TNumberCase{"NoZeroBeforeTheDecimals", Amount, 0.5L, ",50", ".50"},
                    TNumberCase{"ZeroHasOnlyDecimals", Salary, 0.0L, ",00", ".00"},
                    TNumberCase{"RoundedToZeroHasNoSign", Amount, -0.004L, ",00", ".00"},
                    TNumberCase{"NegativeZeroHasNoSign", Amount, -0.0L, ",00", ".00"},
                    TNumberCase{"NegativeGrouped", Amount, -1234.5L, "-1.234,50", "-1,234.50"},
                    TNumberCase{"Millions", Salary, 1234567.891L, "1.234.567,89", "1,234,567.89"},
                    TNumberCase{"TwentyMillion", Amount, 20000000.0L, "20.000.000,00", "20,000,000.00"},
                    TNumberCase{"MoreDigitsThanThePattern", Amount, 1234567890123.375L, "1.234.567.890.123,38",
                                "1,234,567,890,123.38"},
                    TNumberCase{"BelowHalfStaysBelowAThousand", Amount, 999.995L, "999,99", "999.99"},
                    TNumberCase{"RoundingCarriesIntoAGroup", Amount, 999.999L, "1.000,00", "1,000.00"},
                    TNumberCase{"TotalHalfRoundsAway", Total, 1500.5L, "1.501", "1,501"},
                    TNumberCase{"TotalZero", Total, 0.0L, "0", "0"},
                    TNumberCase{"TotalSmallNegativeIsZero", Total, -0.4L, "0", "0"},
                    TNumberCase{"TotalNegativeHalf", Total, -0.5L, "-1", "-1"},
                    TNumberCase{"TotalCarries", Total, 999999.5L, "1.000.000", "1,000,000"},
                    TNumberCase{"TotalNegative", Total, -1234567.0L, "-1.234.567", "-1,234,567"},
                    TNumberCase{"PlainRounds", "0", 5.6L, "6", "6"},
                    TNumberCase{"PlainNegativeHalf", "0", -5.5L, "-6", "-6"},
                    TNumberCase{"PlainUngrouped", "0", 123456789.0L, "123456789", "123456789"},
                    TNumberCase{"PlainBelowHalf", "0", 0.4999999L, "0", "0"},
                    TNumberCase{"PlainLargeDouble", "0", Extended(1e17 + 16), "100000000000000016",
                                "100000000000000016"},
                    TNumberCase{"BeyondSixtyFourBits", Total, std::ldexp(1.0L, 70), "1.180.591.620.717.411.303.424",
                                "1,180,591,620,717,411,303,424"},
                    TNumberCase{"BeyondSixtyFourBitsWithDecimals", Amount, std::ldexp(1.0L, 64) + 2048,
                                "18.446.744.073.709.553.664,00", "18,446,744,073,709,553,664.00"},
                    TNumberCase{"Tiny", Amount, 1e-300L, ",00", ".00"},
                    TNumberCase{"Subnormal", Amount, std::numeric_limits<Extended>::denorm_min(), ",00", ".00"},
                    TNumberCase{"HalfJustBelowTwoToThe63", "0", std::ldexp(1.0L, 63) - 0.5L, "9223372036854775808",
                                "9223372036854775808"},
                    TNumberCase{"HalfWithSixtyFourBitsOfMantissa", Total, std::ldexp(1.0L, 62) + 0.5L,
                                "4.611.686.018.427.387.905", "4,611,686,018,427,387,905"},
                    TNumberCase{"ScaledJustWithinSixtyFourBits", Amount, Extended(1e17 + 16),
                                "100.000.000.000.000.016,00", "100,000,000,000,000,016.00"},
                    TNumberCase{"ScaledBeyondSixtyFourBits", Amount, 2e17L, "200.000.000.000.000.000,00",
                                "200,000,000,000,000,000.00"}),
    [](const testing::TestParamInfo<TNumberCase>& pInfo) { return pInfo.param.Name; });

TEST(FormatFloat, WritesEveryDigitOfTheLargestValue) {
  const std::string lText = FormatFloat("0", std::numeric_limits<Extended>::max(), CommaDecimal());
  EXPECT_EQ(lText.size(), 4933u);
  EXPECT_EQ(lText.substr(0, 18), "118973149535723176");
}

TEST(FormatFloat, UsesMultiByteSeparators) {
  TFormatSettings lSettings;
  lSettings.DecimalSeparator = "\u066B";
  lSettings.ThousandSeparator = "\u202F";
  EXPECT_EQ(FormatFloat(Amount, -1234567.5L, lSettings), "-1\u202F234\u202F567\u066B50");
}

TEST(FormatFloat, NonFiniteValuesAndUnknownPatterns) {
  EXPECT_EQ(FormatFloat(Amount, std::numeric_limits<Extended>::infinity(), CommaDecimal()), "INF");
  EXPECT_EQ(FormatFloat(Amount, -std::numeric_limits<Extended>::infinity(), CommaDecimal()), "-INF");
  EXPECT_EQ(FormatFloat(Amount, std::numeric_limits<Extended>::quiet_NaN(), CommaDecimal()), "NAN");
  EXPECT_THROW(FormatFloat("0.0#", 1, CommaDecimal()), EConvertError);
  EXPECT_THROW(FormatFloat("$0", 1, CommaDecimal()), EConvertError);
}

TEST(RoundHalfAway, JudgesTheExactValue) {
  EXPECT_EQ(RoundHalfAway(2.5L), 3);
  EXPECT_EQ(RoundHalfAway(-2.5L), -3);
  EXPECT_EQ(RoundHalfAway(100.5L), 101);
  EXPECT_EQ(RoundHalfAway(std::nextafter(2.5L, 0.0L)), 2);
  EXPECT_EQ(RoundHalfAway(std::nextafter(-0.5L, 0.0L)), 0);
  EXPECT_FALSE(std::signbit(RoundHalfAway(-0.4L)));
}

struct TGeneralCase {
  const char* Name;
  Extended Value;
  const char* Comma;
  const char* Point;
};

std::ostream& operator<<(std::ostream& pOut, const TGeneralCase& pCase) { return pOut << pCase.Name; }

class FloatToStrTest : public testing::TestWithParam<TGeneralCase> {};

TEST_P(FloatToStrTest, UnderBothSettings) {
  const TGeneralCase& lCase = GetParam();
  EXPECT_EQ(FloatToStr(lCase.Value, CommaDecimal()), lCase.Comma);
  EXPECT_EQ(FloatToStr(lCase.Value, PointDecimal()), lCase.Point);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrTest,
    testing::Values(
        TGeneralCase{"Zero", 0.0L, "0", "0"}, TGeneralCase{"NegativeZero", -0.0L, "0", "0"},
        TGeneralCase{"WholeNumber", 1234567890.0L, "1234567890", "1234567890"},
        TGeneralCase{"NegativeWhole", -42.0L, "-42", "-42"}, TGeneralCase{"Fraction", 1234.5L, "1234,5", "1234.5"},
        TGeneralCase{"NegativeFraction", -0.75L, "-0,75", "-0.75"},
        TGeneralCase{"DoubleTenth", Extended(0.1), "0,1", "0.1"},
        TGeneralCase{"DoubleSumNoise", Extended(0.1 + 0.2), "0,3", "0.3"},
        TGeneralCase{"Third", 1.0L / 3, "0,333333333333333", "0.333333333333333"},
        TGeneralCase{"TwoThirdsRoundsUp", 2.0L / 3, "0,666666666666667", "0.666666666666667"},
        TGeneralCase{"FifteenDigits", 123456789012345.0L, "123456789012345", "123456789012345"},
        TGeneralCase{"NegativeLargestFifteenDigits", -999999999999999.0L, "-999999999999999", "-999999999999999"},
        TGeneralCase{"WholeOfSixteenDigits", 1e15L, "1E15", "1E15"},
        TGeneralCase{"SixteenDigits", 1234567890123456.0L, "1,23456789012346E15", "1.23456789012346E15"},
        TGeneralCase{"PowerOfTen", 1e20L, "1E20", "1E20"}, TGeneralCase{"SmallFixed", 0.0001L, "0,0001", "0.0001"},
        TGeneralCase{"SmallExponent", 0.00001L, "1E-5", "1E-5"},
        TGeneralCase{"NegativeSmallExponent", -1.5e-7L, "-1,5E-7", "-1.5E-7"}),
    [](const testing::TestParamInfo<TGeneralCase>& pInfo) { return pInfo.param.Name; });

TEST(IntToStr, PlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-17), "-17");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(StrToInt, AcceptsSignAndDigitsWithin32Bits) {
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt("2147483647"), INT32_MAX);
  EXPECT_EQ(StrToInt("+5"), 5);
  EXPECT_EQ(StrToInt("007"), 7);
  EXPECT_EQ(StrToInt("-0"), 0);
  EXPECT_EQ(StrToInt("00000000000000000000042"), 42);
}

TEST(StrToInt, RejectsEverythingElseNamingTheText) {
  for (const char* lText : {"", "-", "+", " 5", "5 ", "2147483648", "-2147483649", "99999999999999999999", "1e3",
                            "0x1A", "1.0", "--5", "+-5", "\xD9\xA3", "5\t", "abc"}) {
    try {
      StrToInt(lText);
      ADD_FAILURE() << "accepted \"" << lText << "\"";
    } catch (const EConvertError& lError) {
      EXPECT_EQ(lError.what(), "\"" + std::string(lText) + "\" no es un valor entero válido");
    }
  }
}

}  // namespace
}  // namespace znm
