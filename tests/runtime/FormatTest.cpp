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

class FormatFloatPorPatron : public testing::TestWithParam<TNumberCase> {};

TEST_P(FormatFloatPorPatron, ConAmbasConfiguraciones) {
  const TNumberCase& lCase = GetParam();
  EXPECT_EQ(FormatFloat(lCase.Pattern, lCase.Value, CommaDecimal()), lCase.Comma);
  EXPECT_EQ(FormatFloat(lCase.Pattern, lCase.Value, PointDecimal()), lCase.Point);
}

constexpr const char* Amount = "##,###,###.00";
constexpr const char* Salary = "###,###,###.00";
constexpr const char* Total = "###,###,##0";

INSTANTIATE_TEST_SUITE_P(
    Patrones, FormatFloatPorPatron,
    testing::Values(TNumberCase{"ExtendedJustoBajoLaMitadBaja", Salary, 1.005L, "1,00", "1.00"},
                    TNumberCase{"DoubleJustoBajoLaMitadBaja", Amount, Extended(2.675), "2,67", "2.67"},
                    TNumberCase{"MitadExactaSeAlejaDelCero", Amount, 0.125L, ",13", ".13"},
                    TNumberCase{"MitadExactaNegativaSeAleja", Amount, -0.125L, "-,13", "-.13"},
                    TNumberCase{"SinCeroAntesDeLosDecimales", Amount, 0.5L, ",50", ".50"},
                    TNumberCase{"CeroSoloTieneDecimales", Salary, 0.0L, ",00", ".00"},
                    TNumberCase{"RedondeadoACeroSinSigno", Amount, -0.004L, ",00", ".00"},
                    TNumberCase{"CeroNegativoSinSigno", Amount, -0.0L, ",00", ".00"},
                    TNumberCase{"NegativoAgrupado", Amount, -1234.5L, "-1.234,50", "-1,234.50"},
                    TNumberCase{"Millones", Salary, 1234567.891L, "1.234.567,89", "1,234,567.89"},
                    TNumberCase{"VeinteMillones", Amount, 20000000.0L, "20.000.000,00", "20,000,000.00"},
                    TNumberCase{"MasDigitosQueElPatron", Amount, 1234567890123.375L, "1.234.567.890.123,38",
                                "1,234,567,890,123.38"},
                    TNumberCase{"BajoLaMitadQuedaBajoMil", Amount, 999.995L, "999,99", "999.99"},
                    TNumberCase{"ElRedondeoPasaAOtroGrupo", Amount, 999.999L, "1.000,00", "1,000.00"},
                    TNumberCase{"TotalMitadSeAleja", Total, 1500.5L, "1.501", "1,501"},
                    TNumberCase{"TotalCero", Total, 0.0L, "0", "0"},
                    TNumberCase{"TotalNegativoPequenoEsCero", Total, -0.4L, "0", "0"},
                    TNumberCase{"TotalMitadNegativa", Total, -0.5L, "-1", "-1"},
                    TNumberCase{"TotalConAcarreo", Total, 999999.5L, "1.000.000", "1,000,000"},
                    TNumberCase{"TotalNegativo", Total, -1234567.0L, "-1.234.567", "-1,234,567"},
                    TNumberCase{"SimpleRedondea", "0", 5.6L, "6", "6"},
                    TNumberCase{"SimpleMitadNegativa", "0", -5.5L, "-6", "-6"},
                    TNumberCase{"SimpleSinGrupos", "0", 123456789.0L, "123456789", "123456789"},
                    TNumberCase{"SimpleBajoLaMitad", "0", 0.4999999L, "0", "0"},
                    TNumberCase{"SimpleDoubleGrande", "0", Extended(1e17 + 16), "100000000000000016",
                                "100000000000000016"},
                    TNumberCase{"MasAllaDeSesentaYCuatroBits", Total, std::ldexp(1.0L, 70),
                                "1.180.591.620.717.411.303.424", "1,180,591,620,717,411,303,424"},
                    TNumberCase{"MasAllaDeSesentaYCuatroBitsConDecimales", Amount, std::ldexp(1.0L, 64) + 2048,
                                "18.446.744.073.709.553.664,00", "18,446,744,073,709,553,664.00"},
                    TNumberCase{"Diminuto", Amount, 1e-300L, ",00", ".00"},
                    TNumberCase{"Subnormal", Amount, std::numeric_limits<Extended>::denorm_min(), ",00", ".00"},
                    TNumberCase{"MitadJustoBajoDosALa63", "0", std::ldexp(1.0L, 63) - 0.5L, "9223372036854775808",
                                "9223372036854775808"},
                    TNumberCase{"MitadConSesentaYCuatroBitsDeMantisa", Total, std::ldexp(1.0L, 62) + 0.5L,
                                "4.611.686.018.427.387.905", "4,611,686,018,427,387,905"},
                    TNumberCase{"EscaladoJustoDentroDeSesentaYCuatroBits", Amount, Extended(1e17 + 16),
                                "100.000.000.000.000.016,00", "100,000,000,000,000,016.00"},
                    TNumberCase{"EscaladoMasAllaDeSesentaYCuatroBits", Amount, 2e17L, "200.000.000.000.000.000,00",
                                "200,000,000,000,000,000.00"}),
    [](const testing::TestParamInfo<TNumberCase>& pInfo) { return pInfo.param.Name; });

TEST(FormatFloat, EscribeCadaDigitoDelMayorValor) {
  const std::string lText = FormatFloat("0", std::numeric_limits<Extended>::max(), CommaDecimal());
  EXPECT_EQ(lText.size(), 4933u);
  EXPECT_EQ(lText.substr(0, 18), "118973149535723176");
}

TEST(FormatFloat, UsaSeparadoresDeVariosBytes) {
  TFormatSettings lSettings;
  lSettings.DecimalSeparator = "\u066B";
  lSettings.ThousandSeparator = "\u202F";
  EXPECT_EQ(FormatFloat(Amount, -1234567.5L, lSettings), "-1\u202F234\u202F567\u066B50");
}

TEST(FormatFloat, ValoresNoFinitosYPatronesDesconocidos) {
  EXPECT_EQ(FormatFloat(Amount, std::numeric_limits<Extended>::infinity(), CommaDecimal()), "INF");
  EXPECT_EQ(FormatFloat(Amount, -std::numeric_limits<Extended>::infinity(), CommaDecimal()), "-INF");
  EXPECT_EQ(FormatFloat(Amount, std::numeric_limits<Extended>::quiet_NaN(), CommaDecimal()), "NAN");
  EXPECT_THROW(FormatFloat("0.0#", 1, CommaDecimal()), EConvertError);
  EXPECT_THROW(FormatFloat("$0", 1, CommaDecimal()), EConvertError);
}

TEST(RoundHalfAway, JuzgaElValorExacto) {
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

class FloatToStrPorValor : public testing::TestWithParam<TGeneralCase> {};

TEST_P(FloatToStrPorValor, ConAmbasConfiguraciones) {
  const TGeneralCase& lCase = GetParam();
  EXPECT_EQ(FloatToStr(lCase.Value, CommaDecimal()), lCase.Comma);
  EXPECT_EQ(FloatToStr(lCase.Value, PointDecimal()), lCase.Point);
}

INSTANTIATE_TEST_SUITE_P(
    Valores, FloatToStrPorValor,
    testing::Values(
        TGeneralCase{"Cero", 0.0L, "0", "0"}, TGeneralCase{"CeroNegativo", -0.0L, "0", "0"},
        TGeneralCase{"Entero", 1234567890.0L, "1234567890", "1234567890"},
        TGeneralCase{"EnteroNegativo", -42.0L, "-42", "-42"}, TGeneralCase{"Fraccion", 1234.5L, "1234,5", "1234.5"},
        TGeneralCase{"FraccionNegativa", -0.75L, "-0,75", "-0.75"},
        TGeneralCase{"DoubleDecimo", Extended(0.1), "0,1", "0.1"},
        TGeneralCase{"DoubleRuidoDeSuma", Extended(0.1 + 0.2), "0,3", "0.3"},
        TGeneralCase{"Tercio", 1.0L / 3, "0,333333333333333", "0.333333333333333"},
        TGeneralCase{"DosTerciosRedondeaArriba", 2.0L / 3, "0,666666666666667", "0.666666666666667"},
        TGeneralCase{"QuinceDigitos", 123456789012345.0L, "123456789012345", "123456789012345"},
        TGeneralCase{"MayorNegativoDeQuinceDigitos", -999999999999999.0L, "-999999999999999", "-999999999999999"},
        TGeneralCase{"EnteroDeDieciseisDigitos", 1e15L, "1E15", "1E15"},
        TGeneralCase{"DieciseisDigitos", 1234567890123456.0L, "1,23456789012346E15", "1.23456789012346E15"},
        TGeneralCase{"PotenciaDeDiez", 1e20L, "1E20", "1E20"}, TGeneralCase{"PequenoFijo", 0.0001L, "0,0001", "0.0001"},
        TGeneralCase{"PequenoConExponente", 0.00001L, "1E-5", "1E-5"},
        TGeneralCase{"PequenoNegativoConExponente", -1.5e-7L, "-1,5E-7", "-1.5E-7"}),
    [](const testing::TestParamInfo<TGeneralCase>& pInfo) { return pInfo.param.Name; });

TEST(IntToStr, DecimalSimple) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-17), "-17");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(StrToInt, AceptaSignoYDigitosEn32Bits) {
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt("2147483647"), INT32_MAX);
  EXPECT_EQ(StrToInt("+5"), 5);
  EXPECT_EQ(StrToInt("007"), 7);
  EXPECT_EQ(StrToInt("-0"), 0);
  EXPECT_EQ(StrToInt("00000000000000000000042"), 42);
}

TEST(StrToInt, RechazaLoDemasNombrandoElTexto) {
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
