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
  EXPECT_EQ(Trim(std::string_view("\0x\0", 3)), "x");
  EXPECT_EQ(TrimRight("  a b \t"), "  a b");
}

TEST(Texto, MayusculasYMinusculasSoloEnLetrasAscii) {
  EXPECT_EQ(UpperCase("and \u00f1and\u00fa Abc-9"), "AND \u00f1AND\u00fa ABC-9");
  EXPECT_EQ(LowerCase("AND \u00d1AND\u00da aBC-9"), "and \u00d1and\u00da abc-9");
}

TEST(Texto, SplitConservaLasPartesVacias) {
  using TParts = std::vector<std::string>;
  EXPECT_EQ(SplitString("a;;b", ';'), (TParts{"a", "", "b"}));
  EXPECT_EQ(SplitString("", ';'), (TParts{""}));
  EXPECT_EQ(SplitString(";", ';'), (TParts{"", ""}));
  EXPECT_EQ(SplitString("1.0;2024-01-01;", ';'), (TParts{"1.0", "2024-01-01", ""}));
  EXPECT_EQ(SplitString("abc", ';'), (TParts{"abc"}));
}

TEST(Texto, SameTextIgnoraMayusculasAscii) {
  EXPECT_TRUE(SameText("P_COD_EMPR", "p_cod_empr"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("cod_empl", "cod_emp"));
  EXPECT_FALSE(SameText("\u00f1", "\u00d1"));
  EXPECT_FALSE(SameText("a[", "A{"));
}

TEST(Texto, LengthYCopyCuentanPuntosDeCodigo) {
  struct TCase {
    std::string Text;
    size_t Length;
  } const lCases[] = {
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
  for (const TCase& lCase : lCases) EXPECT_EQ(Utf8Length(lCase.Text), lCase.Length) << lCase.Text;
  const std::string lName = "Pe\u00f1a Mu\u00f1oz";
  EXPECT_EQ(Utf8Copy(lName, 0, 4), "Pe\u00f1a");
  EXPECT_EQ(Utf8Copy(lName, 5, 100), "Mu\u00f1oz");
  EXPECT_EQ(Utf8Copy(lName, 2, 1), "\u00f1");
  EXPECT_EQ(Utf8Copy(lName, 20, 3), "");
  EXPECT_EQ(Utf8Copy("\xff\u00f1z", 1, 1), "\u00f1");
}

// Long ASCII runs are scanned a word at a time: a character past the run must be found
// at any offset, whether it is well formed or a stray byte.
TEST(Texto, LengthYCopyHallanElCaracterTrasUnTramoAsciiEnCualquierPosicion) {
  for (const std::string lOther : {"\u00f1", "\u20ac", "\xff"}) {
    for (size_t lRun = 0; lRun <= 20; ++lRun) {
      const std::string lPrefix(lRun, 'a');
      const std::string lText = lPrefix + lOther + "bcdefghijk";
      EXPECT_EQ(Utf8Length(lText), lRun + 11) << lRun;
      EXPECT_EQ(Utf8Copy(lText, 0, lRun), lPrefix);
      EXPECT_EQ(Utf8Copy(lText, lRun, 1), lOther);
      EXPECT_EQ(Utf8Copy(lText, lRun / 2, lRun + 2),
                std::string(lRun - lRun / 2, 'a') + lOther + std::string("bcdefghijk").substr(0, lRun / 2 + 1));
      EXPECT_EQ(Utf8Copy(lText, lRun + 1, 100), "bcdefghijk");
    }
  }
}

TEST(Texto, LasConversionesUtf16VanYVuelvenYReemplazanUnidadesInvalidas) {
  const std::string lText = "Ni\u00f1o \u20ac \U0001F600";
  const std::u16string lWide = Utf8ToUtf16(lText);
  EXPECT_EQ(lWide, u"Ni\u00f1o \u20ac \U0001F600");
  EXPECT_EQ(Utf16ToUtf8(lWide), lText);
  EXPECT_EQ(Utf8ToUtf16("a\xffz"), u"a\uFFFDz");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'z'}), "a\uFFFDz");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\uFFFD");
}

}  // namespace
}  // namespace znm
