#include "runtime/HostStrings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace znm {
namespace {

template <typename T>
T ReadAt(const char16_t* pText, int pOffset) {
  T lValue;
  std::memcpy(&lValue, reinterpret_cast<const char*>(pText) + pOffset, sizeof lValue);
  return lValue;
}

TEST(Bstr, LongitudDelanteYCeroAlFinal) {
  BSTR lText = SysAllocString(u"Compa\u00f1\u00eda");
  ASSERT_NE(lText, nullptr);
  EXPECT_EQ(ReadAt<uint32_t>(lText, -4), 16u);  // bytes, not characters
  EXPECT_EQ(SysStringLen(lText), 8u);
  EXPECT_EQ(lText[8], u'\0');
  EXPECT_EQ(BstrToString(lText), u"Compa\u00f1\u00eda");
  SysFreeString(lText);
}

TEST(Bstr, CerosIntermediosTextosVaciosYNulos) {
  BSTR lZeros = SysAllocString(std::u16string_view(u"a\0b", 3));
  EXPECT_EQ(BstrToString(lZeros), std::u16string(u"a\0b", 3));
  SysFreeString(lZeros);
  BSTR lEmpty = SysAllocString(u"");
  ASSERT_NE(lEmpty, nullptr);
  EXPECT_EQ(SysStringLen(lEmpty), 0u);
  SysFreeString(lEmpty);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(BstrToString(nullptr), u"");
  SysFreeString(nullptr);
}

TEST(UStr, CabeceraComoLaDelRuntimeAnfitrion) {
  PUStr lText = UStrNew(u"800");
  EXPECT_EQ(ReadAt<uint16_t>(lText, -12), 1200);
  EXPECT_EQ(ReadAt<uint16_t>(lText, -10), 2);
  EXPECT_EQ(ReadAt<int32_t>(lText, -8), 1);
  EXPECT_EQ(ReadAt<int32_t>(lText, -4), 3);
  EXPECT_EQ(lText[3], u'\0');
  EXPECT_EQ(UStrHeader(lText)->Length, 3);
  EXPECT_EQ(UStrToString(lText), u"800");
  UStrRelease(lText);
}

TEST(UStr, CuentaReferenciasYLaUltimaLiberacionLibera) {
  PUStr lText = UStrNew(u"1024");
  UStrAddRef(lText);
  UStrAddRef(lText);
  EXPECT_EQ(UStrHeader(lText)->RefCount, 3);
  UStrRelease(lText);
  UStrRelease(lText);
  EXPECT_EQ(UStrHeader(lText)->RefCount, 1);
  EXPECT_EQ(UStrLength(lText), 4);
  UStrRelease(lText);  // a leak or a second free would show under the sanitizer build
}

TEST(UStr, UnaConstanteNuncaSeLibera) {
  static const TUStrConst lConstant(u"7ac0e35f9c1a0d47");
  auto* lText = const_cast<PUStr>(lConstant.Get());
  EXPECT_EQ(ReadAt<int32_t>(lText, -8), -1);
  EXPECT_EQ(ReadAt<int32_t>(lText, -4), 16);
  EXPECT_EQ(ReadAt<uint16_t>(lText, -12), 1200);
  for (int i = 0; i < 3; ++i) UStrRelease(lText);
  UStrAddRef(lText);
  EXPECT_EQ(UStrHeader(lText)->RefCount, -1);
  EXPECT_EQ(UStrToString(lText), u"7ac0e35f9c1a0d47");
}

TEST(UStr, NuloSeLeeComoVacio) {
  EXPECT_EQ(UStrLength(nullptr), 0);
  EXPECT_EQ(UStrToString(nullptr), u"");
  UStrAddRef(nullptr);
  UStrRelease(nullptr);
  PUStr lEmpty = UStrNew(u"");
  EXPECT_EQ(UStrLength(lEmpty), 0);
  EXPECT_EQ(lEmpty[0], u'\0');
  UStrRelease(lEmpty);
}

}  // namespace
}  // namespace znm
