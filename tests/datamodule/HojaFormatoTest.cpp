// The column routines of the sheet: Justificar, Replicar, FormatearNumero.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "datamodule/DNmRplns.h"
#include "runtime/Errors.h"

namespace znm {
namespace {

// Checks, through tables of named cases, the routines that fit text to a column width, repeat a
// character and turn a number into text. Each row holds the arguments and the expected text, and a
// parameterized test passes them to the routine and compares. The routines are called directly,
// with no database or open sheet, so the cases share no state and can run in any order. Numbers
// that cannot be converted are tested apart, since they throw instead of returning text.
struct TCasoJustificar {
  const char* Nombre;
  int16_t Ancho;
  const char* Texto;
  const char* Corte;
  char Relleno;
  char Alineacion;
  const char* Esperado;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failure prints raw bytes.
void PrintTo(const TCasoJustificar& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

const TCasoJustificar KCasosJustificar[] = {
    {"IgualQueda", 5, "abcde", "X", ' ', 'X', "abcde"},
    {"LargoCorteD", 3, "abcde", "D", ' ', 'D', "abc"},
    {"LargoCorteI", 3, "abcde", "I", ' ', 'D', "cde"},
    {"LargoCortePrimeraLetra", 3, "abcde", "Derecha", ' ', 'I', "abc"},
    {"LargoCorteOtro", 3, "abcde", "X", ' ', 'D', ""},
    {"LargoCorteVacio", 3, "abcde", "", ' ', 'D', ""},
    {"CortoDerecha", 5, "ab", "D", ' ', 'D', "   ab"},
    {"CortoIzquierda", 5, "ab", "D", ' ', 'I', "ab   "},
    {"CortoAlineacionOtra", 5, "ab", "D", ' ', 'X', ""},
    {"RellenoS", 4, "ab", "D", 'S', 'I', "ab  "},
    {"RellenoCero", 5, "42", "D", '0', 'D', "00042"},
    {"AnchoCeroVacio", 0, "", "D", ' ', 'D', ""},
    {"AnchoCeroCorta", 0, "abc", "D", ' ', 'D', ""},
    {"AnchoNegativo", -2, "abc", "D", ' ', 'D', ""},
    {"AnchoNegativoSinTexto", -2, "", "D", ' ', 'D', ""},
    {"CaracteresNoBytes", 6, "año", "D", ' ', 'D', "   año"},
    {"CorteDCaracteres", 4, "ñandú", "D", ' ', 'D', "ñand"},
    {"CorteICaracteres", 3, "camión", "I", ' ', 'D', "ión"},
};

class TJustificar : public testing::TestWithParam<TCasoJustificar> {};

TEST_P(TJustificar, AjustaAlAncho) {
  const TCasoJustificar& c = GetParam();
  EXPECT_EQ(Justificar(c.Ancho, c.Texto, c.Corte, c.Relleno, c.Alineacion), c.Esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, TJustificar, testing::ValuesIn(KCasosJustificar),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// A capital S stands for a blank, as it does for the filler of Justificar, while a small s is
// copied as it is. Zero or negative counts give an empty string.
TEST(Replicar, CopiasDelCaracter) {
  EXPECT_EQ(Replicar('_', 3), "___");
  EXPECT_EQ(Replicar('S', 4), "    ");
  EXPECT_EQ(Replicar('s', 2), "ss");
  EXPECT_EQ(Replicar('x', 0), "");
  EXPECT_EQ(Replicar('x', -5), "");
  EXPECT_EQ(Replicar(' ', 144), std::string(144, ' '));
}

struct TCasoNumero {
  const char* Nombre;
  const char* Separador;
  int16_t Decimales;
  // The suffix of the literal matters: 0.95 without L is first rounded to a double, and the result
  // depends on that exact value.
  Extended Valor;
  const char* Esperado;
};
void PrintTo(const TCasoNumero& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// A half rounds away from zero: 12.25 gives 12.3 and -7.5 without decimals gives -8. A fraction
// that rounds to zero is written as two zeros even with one decimal, and -0.04 loses its sign.
const TCasoNumero KCasosNumero[] = {
    // The quantity of a concept cell: "." and one decimal.
    {"EnteroDosCeros", ".", 1, 30, "30.00"},
    {"UnDecimal", ".", 1, 7.5L, "7.5"},
    {"MitadHaciaArriba", ".", 1, 12.25L, "12.3"},
    {"CeroDosCeros", ".", 1, 0, "0.00"},
    {"MilesSinAgrupar", ".", 1, 1234, "1234.00"},
    {"FraccionLlegaAlEntero", ".", 1, 7.96L, "8.00"},
    {"FraccionLlegaAlEnteroDesdeCero", ".", 1, 0.97L, "1.00"},
    {"NegativoLlegaAlEntero", ".", 1, -7.96L, "-8.00"},
    {"NegativoConFraccion", ".", 1, -7.5L, "-7.5"},
    {"NegativoSoloFraccion", ".", 1, -0.5L, "-0.5"},
    {"NegativoQueRedondeaACero", ".", 1, -0.04L, "0.00"},
    {"FraccionPequena", ".", 1, 0.04L, "0.00"},
    // The double nearest 0.95 lies below it: judged exactly, 9.4999... rounds down.
    {"ValorExactoNoElEscrito", ".", 1, 0.95, "0.9"},
    {"DobleExactoMitad", ".", 1, 0.25, "0.3"},
    // The concept code: no separator, no decimals.
    {"Codigo", "", 0, 15, "15"},
    {"CodigoNegativo", "", 0, -3, "-3"},
    {"CodigoCero", "", 0, 0, "0"},
    {"SinDecimalesLlegaAlEntero", "", 0, 7.5L, "8"},
    {"SinDecimalesNegativo", "", 0, -7.5L, "-8"},
    {"DosDecimalesCeroDelante", ",", 2, 7.05L, "7,05"},
    {"DosDecimalesLlegaAlEntero", ",", 2, 7.999L, "8,00"},
    {"SeparadorLargo", " y ", 1, 2.5L, "2 y 5"},
    {"DecimalesNegativos", ".", -1, 7.5L, "7."},
};

class TFormatearNumero : public testing::TestWithParam<TCasoNumero> {};

TEST_P(TFormatearNumero, EnteroSeparadorYCifras) {
  const TCasoNumero& c = GetParam();
  EXPECT_EQ(FormatearNumero(c.Separador, c.Decimales, c.Valor), c.Esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, TFormatearNumero, testing::ValuesIn(KCasosNumero),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST(FormatearNumero, RehusaLoQueNoCabeEnUnEntero) {
  EXPECT_THROW(FormatearNumero(".", 1, std::numeric_limits<Extended>::quiet_NaN()), EConvertError);
  EXPECT_THROW(FormatearNumero(".", 1, std::numeric_limits<Extended>::infinity()), EConvertError);
  EXPECT_THROW(FormatearNumero(".", 1, -1e19L), EConvertError);
  // Nineteen decimals would need a factor of 10^19, above the largest 64-bit integer, about 9.22 *
  // 10^18.
  EXPECT_THROW(FormatearNumero(".", 19, 1), EConvertError);
  // Above 2^53, where a double would turn the final 678 into 680: the digits survive only in a
  // wider Extended.
  EXPECT_EQ(FormatearNumero(".", 1, 123456789012345678.0L), "123456789012345678.00");
}

}  // namespace
}  // namespace znm
