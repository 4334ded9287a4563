/*
 * Covers the conversion of numbers to text and of text to integers. FormatFloat and FloatToStr run
 * over tables in which each value has two expected texts, one per separator convention, so a
 * single row checks both the digits and the separators. The rows gather around exact halves, lost
 * signs, carries and the limits of 64-bit arithmetic, because rounding is judged on the exact
 * binary value. The integer tests then fix the accepted syntax, the 32-bit range and the error
 * message.
 */
#include "runtime/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ConfiguracionRegional.h"
#include "runtime/Errors.h"

namespace znm {
namespace {

using test::DecimalComa;
using test::DecimalPunto;

// Valor is an Extended, and the L suffix matters: 2.675L and Extended(2.675) are different
// numbers, as the second keeps the rounding error of a double.
struct TCasoNumero {
  const char* Nombre;
  const char* Patron;
  Extended Valor;
  const char* Coma;   // under "," decimal and "." thousands
  const char* Punto;  // under "." decimal and "," thousands
};

// GoogleTest uses this operator to print the parameter; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& pSalida, const TCasoNumero& pCaso) { return pSalida << pCaso.Nombre; }

class FormatFloatPorPatron : public testing::TestWithParam<TCasoNumero> {};

// In the pattern a comma always asks for grouping and a point marks the decimals; the settings
// decide which characters are written. A negative value that rounds to zero loses its sign, so
// -0.004 gives ",00", yet -0.125 gives "-,13".
TEST_P(FormatFloatPorPatron, ConAmbasConfiguraciones) {
  const TCasoNumero& lCaso = GetParam();
  EXPECT_EQ(FormatFloat(lCaso.Patron, lCaso.Valor, DecimalComa()), lCaso.Coma);
  EXPECT_EQ(FormatFloat(lCaso.Patron, lCaso.Valor, DecimalPunto()), lCaso.Punto);
}

// With no 0 before the point, a value below one has no integer digit: 0.5 gives ",50". The number
// of # signs sets no limit, so longer values print in full.
constexpr const char* KImporte = "##,###,###.00";
constexpr const char* KSueldo = "###,###,###.00";
// The final 0 forces one digit, so zero prints as "0" and not as an empty text.
constexpr const char* KTotal = "###,###,##0";

// A half is rounded away from zero only when the stored value is exactly a half. 0.125 is exact
// and gives ,13, but the double 2.675 lies slightly below its decimal text and gives 2,67. The
// large rows straddle 64 bits: with two decimals, 1e17 + 16 scales to about 1.0E19, under 2^64
// (about 1.8E19), while 2e17 scales to 2E19, above it. 2^63 - 0.5 uses all 64 mantissa bits and
// rounds to 2^63, one more than a signed 64-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(
    Patrones, FormatFloatPorPatron,
    testing::Values(TCasoNumero{"ExtendedJustoBajoLaMitadBaja", KSueldo, 1.005L, "1,00", "1.00"},
                    TCasoNumero{"DoubleJustoBajoLaMitadBaja", KImporte, Extended(2.675), "2,67", "2.67"},
                    TCasoNumero{"MitadExactaSeAlejaDelCero", KImporte, 0.125L, ",13", ".13"},
                    TCasoNumero{"MitadExactaNegativaSeAleja", KImporte, -0.125L, "-,13", "-.13"},
                    TCasoNumero{"SinCeroAntesDeLosDecimales", KImporte, 0.5L, ",50", ".50"},
                    TCasoNumero{"CeroSoloTieneDecimales", KSueldo, 0.0L, ",00", ".00"},
                    TCasoNumero{"RedondeadoACeroSinSigno", KImporte, -0.004L, ",00", ".00"},
                    TCasoNumero{"CeroNegativoSinSigno", KImporte, -0.0L, ",00", ".00"},
                    TCasoNumero{"NegativoAgrupado", KImporte, -1234.5L, "-1.234,50", "-1,234.50"},
                    TCasoNumero{"Millones", KSueldo, 1234567.891L, "1.234.567,89", "1,234,567.89"},
                    TCasoNumero{"VeinteMillones", KImporte, 20000000.0L, "20.000.000,00", "20,000,000.00"},
                    TCasoNumero{"MasDigitosQueElPatron", KImporte, 1234567890123.375L, "1.234.567.890.123,38",
                                "1,234,567,890,123.38"},
                    TCasoNumero{"BajoLaMitadQuedaBajoMil", KImporte, 999.995L, "999,99", "999.99"},
                    TCasoNumero{"ElRedondeoPasaAOtroGrupo", KImporte, 999.999L, "1.000,00", "1,000.00"},
                    TCasoNumero{"TotalMitadSeAleja", KTotal, 1500.5L, "1.501", "1,501"},
                    TCasoNumero{"TotalCero", KTotal, 0.0L, "0", "0"},
                    TCasoNumero{"TotalNegativoPequenoEsCero", KTotal, -0.4L, "0", "0"},
                    TCasoNumero{"TotalMitadNegativa", KTotal, -0.5L, "-1", "-1"},
                    TCasoNumero{"TotalConAcarreo", KTotal, 999999.5L, "1.000.000", "1,000,000"},
                    TCasoNumero{"TotalNegativo", KTotal, -1234567.0L, "-1.234.567", "-1,234,567"},
                    TCasoNumero{"CerosObligatoriosEnVariosGrupos", "000,000", 5.0L, "000.005", "000,005"},
                    TCasoNumero{"CerosObligatoriosSinGrupos", "0000000", 42.0L, "0000042", "0000042"},
                    TCasoNumero{"CerosObligatoriosEnUnGrupoIncompleto", "0,000,000", 1234.0L, "0.001.234", "0,001,234"},
                    TCasoNumero{"GrupoInteriorDeCeros", KTotal, 1000007.0L, "1.000.007", "1,000,007"},
                    TCasoNumero{"SimpleRedondea", "0", 5.6L, "6", "6"},
                    TCasoNumero{"SimpleMitadNegativa", "0", -5.5L, "-6", "-6"},
                    TCasoNumero{"SimpleSinGrupos", "0", 123456789.0L, "123456789", "123456789"},
                    TCasoNumero{"SimpleBajoLaMitad", "0", 0.4999999L, "0", "0"},
                    TCasoNumero{"SimpleDoubleGrande", "0", Extended(1e17 + 16), "100000000000000016",
                                "100000000000000016"},
                    TCasoNumero{"MasAllaDeSesentaYCuatroBits", KTotal, std::ldexp(1.0L, 70),
                                "1.180.591.620.717.411.303.424", "1,180,591,620,717,411,303,424"},
                    TCasoNumero{"MasAllaDeSesentaYCuatroBitsConDecimales", KImporte, std::ldexp(1.0L, 64) + 2048,
                                "18.446.744.073.709.553.664,00", "18,446,744,073,709,553,664.00"},
                    TCasoNumero{"Diminuto", KImporte, 1e-300L, ",00", ".00"},
                    TCasoNumero{"Subnormal", KImporte, std::numeric_limits<Extended>::denorm_min(), ",00", ".00"},
                    TCasoNumero{"MitadJustoBajoDosALa63", "0", std::ldexp(1.0L, 63) - 0.5L, "9223372036854775808",
                                "9223372036854775808"},
                    TCasoNumero{"MitadConSesentaYCuatroBitsDeMantisa", KTotal, std::ldexp(1.0L, 62) + 0.5L,
                                "4.611.686.018.427.387.905", "4,611,686,018,427,387,905"},
                    TCasoNumero{"EscaladoJustoDentroDeSesentaYCuatroBits", KImporte, Extended(1e17 + 16),
                                "100.000.000.000.000.016,00", "100,000,000,000,000,016.00"},
                    TCasoNumero{"EscaladoMasAllaDeSesentaYCuatroBits", KImporte, 2e17L, "200.000.000.000.000.000,00",
                                "200,000,000,000,000,000.00"}),
    [](const testing::TestParamInfo<TCasoNumero>& pInfo) { return pInfo.param.Nombre; });

// The largest value is about 1.19E4932, so its integer part has 4933 digits. All of them must be
// written, without an exponent or a fixed-size limit.
TEST(FormatFloat, EscribeCadaDigitoDelMayorValor) {
  const std::string lTexto = FormatFloat("0", std::numeric_limits<Extended>::max(), DecimalComa());
  EXPECT_EQ(lTexto.size(), 4933u);
  EXPECT_EQ(lTexto.substr(0, 18), "118973149535723176");
}

// In UTF-8 these separators take two and three bytes, so they have to be inserted as strings and
// the text can't be laid out as one byte per separator.
TEST(FormatFloat, UsaSeparadoresDeVariosBytes) {
  TFormatSettings lConfiguracion;
  lConfiguracion.DecimalSeparator = "\u066B";
  lConfiguracion.ThousandSeparator = "\u202F";
  EXPECT_EQ(FormatFloat(KImporte, -1234567.5L, lConfiguracion), "-1\u202F234\u202F567\u066B50");
}

// Infinity and NaN ignore the pattern and the separators. A pattern with an optional decimal or a
// foreign character is refused rather than approximated.
TEST(FormatFloat, ValoresNoFinitosYPatronesDesconocidos) {
  EXPECT_EQ(FormatFloat(KImporte, std::numeric_limits<Extended>::infinity(), DecimalComa()), "INF");
  EXPECT_EQ(FormatFloat(KImporte, -std::numeric_limits<Extended>::infinity(), DecimalComa()), "-INF");
  EXPECT_EQ(FormatFloat(KImporte, std::numeric_limits<Extended>::quiet_NaN(), DecimalComa()), "NAN");
  EXPECT_THROW(FormatFloat("0.0#", 1, DecimalComa()), EConvertError);
  EXPECT_THROW(FormatFloat("$0", 1, DecimalComa()), EConvertError);
}

TEST(RoundHalfAway, JuzgaElValorExacto) {
  EXPECT_EQ(RoundHalfAway(2.5L), 3);
  EXPECT_EQ(RoundHalfAway(-2.5L), -3);
  EXPECT_EQ(RoundHalfAway(100.5L), 101);
  EXPECT_EQ(RoundHalfAway(std::nextafter(2.5L, 0.0L)), 2);
  // The value lies just inside -0.5. Adding a half to its magnitude and truncating would fail,
  // because the sum itself rounds up to 1.
  EXPECT_EQ(RoundHalfAway(std::nextafter(-0.5L, 0.0L)), 0);
  // Minus zero compares equal to zero, so only signbit can tell that the sign was dropped.
  EXPECT_FALSE(std::signbit(RoundHalfAway(-0.4L)));
}

// Two expected texts per value, as in TCasoNumero, but without a pattern because FloatToStr picks
// the layout itself.
struct TCasoGeneral {
  const char* Nombre;
  Extended Valor;
  const char* Coma;
  const char* Punto;
};

std::ostream& operator<<(std::ostream& pSalida, const TCasoGeneral& pCaso) { return pSalida << pCaso.Nombre; }

class FloatToStrPorValor : public testing::TestWithParam<TCasoGeneral> {};

TEST_P(FloatToStrPorValor, ConAmbasConfiguraciones) {
  const TCasoGeneral& lCaso = GetParam();
  EXPECT_EQ(FloatToStr(lCaso.Valor, DecimalComa()), lCaso.Coma);
  EXPECT_EQ(FloatToStr(lCaso.Valor, DecimalPunto()), lCaso.Punto);
}

// Values are rounded to 15 significant digits and trailing zeros are dropped, so 0.1 + 0.2 in
// double gives 0.3. Up to 15 integer digits the layout is fixed: 999999999999999 prints in full,
// while 1e15 needs 16 and becomes 1E15. On the small side 0.0001 stays fixed and 0.00001 becomes
// 1E-5. The exponent has neither a plus sign nor padding, and there is no grouping.
INSTANTIATE_TEST_SUITE_P(
    Valores, FloatToStrPorValor,
    testing::Values(
        TCasoGeneral{"Cero", 0.0L, "0", "0"}, TCasoGeneral{"CeroNegativo", -0.0L, "0", "0"},
        TCasoGeneral{"Entero", 1234567890.0L, "1234567890", "1234567890"},
        TCasoGeneral{"EnteroNegativo", -42.0L, "-42", "-42"}, TCasoGeneral{"Fraccion", 1234.5L, "1234,5", "1234.5"},
        TCasoGeneral{"FraccionNegativa", -0.75L, "-0,75", "-0.75"},
        TCasoGeneral{"DoubleDecimo", Extended(0.1), "0,1", "0.1"},
        TCasoGeneral{"DoubleRuidoDeSuma", Extended(0.1 + 0.2), "0,3", "0.3"},
        TCasoGeneral{"Tercio", 1.0L / 3, "0,333333333333333", "0.333333333333333"},
        TCasoGeneral{"DosTerciosRedondeaArriba", 2.0L / 3, "0,666666666666667", "0.666666666666667"},
        TCasoGeneral{"QuinceDigitos", 123456789012345.0L, "123456789012345", "123456789012345"},
        TCasoGeneral{"MayorNegativoDeQuinceDigitos", -999999999999999.0L, "-999999999999999", "-999999999999999"},
        TCasoGeneral{"EnteroDeDieciseisDigitos", 1e15L, "1E15", "1E15"},
        TCasoGeneral{"DieciseisDigitos", 1234567890123456.0L, "1,23456789012346E15", "1.23456789012346E15"},
        TCasoGeneral{"PotenciaDeDiez", 1e20L, "1E20", "1E20"}, TCasoGeneral{"PequenoFijo", 0.0001L, "0,0001", "0.0001"},
        TCasoGeneral{"PequenoConExponente", 0.00001L, "1E-5", "1E-5"},
        TCasoGeneral{"PequenoNegativoConExponente", -1.5e-7L, "-1,5E-7", "-1.5E-7"}),
    [](const testing::TestParamInfo<TCasoGeneral>& pInfo) { return pInfo.param.Nombre; });

TEST(IntToStr, DecimalSimple) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-17), "-17");
  // The magnitude of INT64_MIN doesn't fit in int64_t, so a conversion that simply negates the
  // number would overflow.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(StrToInt, AceptaSignoYDigitosEn32Bits) {
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt("2147483647"), INT32_MAX);
  EXPECT_EQ(StrToInt("+5"), 5);
  EXPECT_EQ(StrToInt("007"), 7);
  EXPECT_EQ(StrToInt("-0"), 0);
  // Leading zeros don't count toward overflow: the range check has to look at the value, not at
  // the length of the text.
  EXPECT_EQ(StrToInt("00000000000000000000042"), 42);
}

TEST(StrToInt, RechazaLoDemasNombrandoElTexto) {
  // Blanks are refused on either side, as are a sign without digits, a second sign, other
  // notations and bytes outside ASCII. 2147483648 and -2147483649 are one step past the 32-bit
  // range, and the row of twenty nines doesn't fit in 64 bits either.
  for (const char* lTexto : {"", "-", "+", " 5", "5 ", "2147483648", "-2147483649", "99999999999999999999", "1e3",
                             "0x1A", "1.0", "--5", "+-5", "\xD9\xA3", "5\t", "abc"}) {
    try {
      StrToInt(lTexto);
      ADD_FAILURE() << "accepted \"" << lTexto << "\"";
    } catch (const EConvertError& lError) {
      // The handler takes only EConvertError, so another exception type would end the test as a
      // failure. The message must repeat the text unchanged, even when it is empty.
      EXPECT_EQ(lError.what(), "«" + std::string(lTexto) + "» no es un valor entero válido");
    }
  }
}

}  // namespace
}  // namespace znm
