/*
 * Checks the string helpers with short literals and exact results. Trimming and case changes act
 * on ASCII alone and leave UTF-8 sequences intact, while length, copy and the UTF-16 conversions
 * work by code point and accept malformed input.
 */
#include "runtime/Text.h"

#include <gtest/gtest.h>

namespace znm {
namespace {

TEST(Texto, TrimQuitaSoloControlesYBlancos) {
  EXPECT_EQ(Trim(" \t\r\n abc \x01\x1f "), "abc");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\u00a0\u00f1\u00a0"), "\u00a0\u00f1\u00a0");  // UTF-8 bytes are above 127
  // The length is given so that the view includes both null bytes; a plain literal would end at
  // the first one.
  EXPECT_EQ(Trim(std::string_view("\0x\0", 3)), "x");
  EXPECT_EQ(TrimRight("  a b \t"), "  a b");
}

TEST(Texto, MayusculasYMinusculasSoloEnLetrasAscii) {
  EXPECT_EQ(UpperCase("and \u00f1and\u00fa Abc-9"), "AND \u00f1AND\u00fa ABC-9");
  EXPECT_EQ(LowerCase("AND \u00d1AND\u00da aBC-9"), "and \u00d1and\u00da abc-9");
}

TEST(Texto, SplitConservaLasPartesVacias) {
  using TPartes = std::vector<std::string>;
  EXPECT_EQ(SplitString("a;;b", ';'), (TPartes{"a", "", "b"}));
  // There is one part more than there are separators, so an empty text gives one empty part, not
  // an empty list.
  EXPECT_EQ(SplitString("", ';'), (TPartes{""}));
  EXPECT_EQ(SplitString(";", ';'), (TPartes{"", ""}));
  EXPECT_EQ(SplitString("1.0;2024-01-01;", ';'), (TPartes{"1.0", "2024-01-01", ""}));
  EXPECT_EQ(SplitString("abc", ';'), (TPartes{"abc"}));
}

TEST(Texto, SameTextIgnoraMayusculasAscii) {
  EXPECT_TRUE(SameText("P_COD_EMPR", "p_cod_empr"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("cod_empl", "cod_emp"));
  EXPECT_FALSE(SameText("\u00f1", "\u00d1"));
  // "[" and "{" differ by the same single bit as "A" and "a". Comparing with that bit ignored
  // would take them for equal.
  EXPECT_FALSE(SameText("a[", "A{"));
}

TEST(Texto, LengthYCopyCuentanPuntosDeCodigo) {
  struct TCaso {
    std::string Texto;
    size_t Longitud;
  } const lCasos[] = {
      {"", 0},
      {"abc", 3},
      {"a\u00f1\u00e1", 3},
      {"\u20ac\U0001F600", 2},
      {"\xff\xfe", 2},      // invalid bytes
      {"a\xc3", 2},         // cut sequence
      {"\xc0\xaf", 2},      // overlong form
      {"\xed\xa0\x80", 3},  // encoded surrogate
      {"\xe2\x82x", 3},     // lead byte followed by ASCII
  };
  // Each byte that is not part of a valid sequence counts as one character: the encoded surrogate
  // gives 3, and so do a cut sequence of two bytes and the "x" after it.
  for (const TCaso& lCaso : lCasos) EXPECT_EQ(Utf8Length(lCaso.Texto), lCaso.Longitud) << lCaso.Texto;
  const std::string lNombre = "Pe\u00f1a Mu\u00f1oz";
  EXPECT_EQ(Utf8Copy(lNombre, 0, 4), "Pe\u00f1a");
  EXPECT_EQ(Utf8Copy(lNombre, 5, 100), "Mu\u00f1oz");
  EXPECT_EQ(Utf8Copy(lNombre, 2, 1), "\u00f1");
  EXPECT_EQ(Utf8Copy(lNombre, 20, 3), "");
  EXPECT_EQ(Utf8Copy("\xff\u00f1z", 1, 1), "\u00f1");
}

// Long ASCII runs are scanned a word at a time: a character past the run must be found
// at any offset, whether it is well formed or a stray byte.
TEST(Texto, LengthYCopyHallanElCaracterTrasUnTramoAsciiEnCualquierPosicion) {
  for (const std::string lOtro : {"\u00f1", "\u20ac", "\xff"}) {
    // Runs of 0 to 20 put the character at every offset within an eight-byte word, and beyond the
    // second word.
    for (size_t lTramo = 0; lTramo <= 20; ++lTramo) {
      const std::string lPrefijo(lTramo, 'a');
      const std::string lTexto = lPrefijo + lOtro + "bcdefghijk";
      EXPECT_EQ(Utf8Length(lTexto), lTramo + 11) << lTramo;
      EXPECT_EQ(Utf8Copy(lTexto, 0, lTramo), lPrefijo);
      EXPECT_EQ(Utf8Copy(lTexto, lTramo, 1), lOtro);
      // With a run of 5 this copies 7 characters from position 2: three "a", the other character
      // and "bcd". At 20 the count passes the end, and both sides stop there.
      EXPECT_EQ(Utf8Copy(lTexto, lTramo / 2, lTramo + 2),
                std::string(lTramo - lTramo / 2, 'a') + lOtro + std::string("bcdefghijk").substr(0, lTramo / 2 + 1));
      EXPECT_EQ(Utf8Copy(lTexto, lTramo + 1, 100), "bcdefghijk");
    }
  }
}

TEST(Texto, LasConversionesUtf16VanYVuelvenYReemplazanUnidadesInvalidas) {
  const std::string lTexto = "Ni\u00f1o \u20ac \U0001F600";
  const std::u16string lAncho = Utf8ToUtf16(lTexto);
  EXPECT_EQ(lAncho, u"Ni\u00f1o \u20ac \U0001F600");
  EXPECT_EQ(Utf16ToUtf8(lAncho), lTexto);
  EXPECT_EQ(Utf8ToUtf16("a\xffz"), u"a\uFFFDz");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'z'}), "a\uFFFDz");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\uFFFD");
}

}  // namespace
}  // namespace znm
