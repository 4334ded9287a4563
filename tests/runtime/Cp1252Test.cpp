#include "runtime/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace znm {
namespace {

// The 27 characters the code page places at 0x80 to 0x9F, with their bytes.
struct TEspecial {
  const char* Utf8;
  char Byte;
};
const TEspecial Specials[] = {{"\u20ac", '\x80'}, {"\u201a", '\x82'}, {"\u0192", '\x83'}, {"\u201e", '\x84'},
                              {"\u2026", '\x85'}, {"\u2020", '\x86'}, {"\u2021", '\x87'}, {"\u02c6", '\x88'},
                              {"\u2030", '\x89'}, {"\u0160", '\x8a'}, {"\u2039", '\x8b'}, {"\u0152", '\x8c'},
                              {"\u017d", '\x8e'}, {"\u2018", '\x91'}, {"\u2019", '\x92'}, {"\u201c", '\x93'},
                              {"\u201d", '\x94'}, {"\u2022", '\x95'}, {"\u2013", '\x96'}, {"\u2014", '\x97'},
                              {"\u02dc", '\x98'}, {"\u2122", '\x99'}, {"\u0161", '\x9a'}, {"\u203a", '\x9b'},
                              {"\u0153", '\x9c'}, {"\u017e", '\x9e'}, {"\u0178", '\x9f'}};

TEST(Cp1252, TraduceTodaLaPaginaDeCodigos) {
  for (const TEspecial& lSpecial : Specials) {
    EXPECT_EQ(Utf8ToCp1252(lSpecial.Utf8), std::string(1, lSpecial.Byte)) << lSpecial.Utf8;
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, lSpecial.Byte)), lSpecial.Utf8);
  }
  EXPECT_EQ(Utf8ToCp1252("Pe\u00f1a \u00c1ngel \u00fc\u00a0\u00ff"),
            "Pe\xf1"
            "a \xc1ngel \xfc\xa0\xff");
  std::string lAllBytes;
  // Every printable byte; the control bytes 0x00 to 0x1F and 0x7F become blanks.
  for (int i = 0x20; i < 256; ++i)
    if (i != 0x7f && i != 0x81 && i != 0x8d && i != 0x8f && i != 0x90 && i != 0x9d) lAllBytes += char(i);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(lAllBytes)), lAllBytes);
}

TEST(Cp1252, EscribeUnaInterrogacionParaLoDemas) {
  EXPECT_EQ(Utf8ToCp1252("\u4e2d\u0101\U0001F600"), "???");
  // The code points of the undefined bytes are control characters: blanks.
  EXPECT_EQ(Utf8ToCp1252("\u0081\u008d\u008f\u0090\u009d"), "     ");
  EXPECT_EQ(Utf8ToCp1252("a\xff"
                         "b\xc3"),
            "a?b?");  // broken UTF-8
  EXPECT_EQ(Cp1252ToUtf8("\x81\x9d"), "\u0081\u009d");
}

// ASCII goes across in bulk, sixteen bytes at a time: the character after a run must
// convert at any offset of the first blocks and of the tail.
TEST(Cp1252, TraduceElCaracterTrasUnTramoAsciiEnCualquierPosicion) {
  const struct {
    const char* Utf8;
    const char* Byte;
  } lOthers[] = {{"\u00f1", "\xf1"}, {"\u20ac", "\x80"}, {"\u4e2d", "?"}, {"\xc3", "?"}};
  for (const auto& lOther : lOthers) {
    for (size_t lRun = 0; lRun <= 40; ++lRun) {
      const std::string lPrefix(lRun, 'a');
      EXPECT_EQ(Utf8ToCp1252(lPrefix + lOther.Utf8 + "bcdefghijk"), lPrefix + lOther.Byte + "bcdefghijk") << lRun;
    }
  }
}

// The sheet holds no control character: each becomes one blank, at any offset of a run.
TEST(Cp1252, LosCaracteresDeControlQuedanEnBlanco) {
  const std::string lControls[] = {std::string(1, '\0'), "\t", "\n", "\r", "\x1b", "\x1f", "\x7f", "\u0085", "\u009f"};
  for (const std::string& lControl : lControls) {
    for (size_t lRun = 0; lRun <= 40; ++lRun) {
      const std::string lPrefix(lRun, 'a');
      EXPECT_EQ(Utf8ToCp1252(lPrefix + lControl + "bcdefghijk"), lPrefix + " bcdefghijk") << lRun;
    }
  }
  EXPECT_EQ(Utf8ToCp1252("\x1b[2J~ \u00f1"), " [2J~ \xf1");
}

}  // namespace
}  // namespace znm
