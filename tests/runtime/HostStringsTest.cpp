/*
 * Checks the memory layout and ownership of two UTF-16 string kinds whose pointers lead to the
 * text, with the header just before it. Raw reads at negative offsets confirm the layout, while
 * the accessor functions confirm lengths, null handling and reference counts.
 */
#include "runtime/HostStrings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace znm {
namespace {

// The offset is in bytes, and negative values reach the header. memcpy avoids reading char16_t
// storage through a pointer of another type.
template <typename T>
T LeerEn(const char16_t* pTexto, int pDesplazamiento) {
  T lValor;
  std::memcpy(&lValor, reinterpret_cast<const char*>(pTexto) + pDesplazamiento, sizeof lValor);
  return lValor;
}

TEST(Bstr, LongitudDelanteYCeroAlFinal) {
  BSTR lTexto = SysAllocString(u"Compa\u00f1\u00eda");
  ASSERT_NE(lTexto, nullptr);
  EXPECT_EQ(LeerEn<uint32_t>(lTexto, -4), 16u);  // bytes, not characters
  EXPECT_EQ(SysStringLen(lTexto), 8u);
  EXPECT_EQ(lTexto[8], u'\0');
  EXPECT_EQ(BstrToString(lTexto), u"Compa\u00f1\u00eda");
  SysFreeString(lTexto);
}

TEST(Bstr, CerosIntermediosTextosVaciosYNulos) {
  // The explicit length keeps the inner zero; built from the bare literal, the view would end
  // after "a".
  BSTR lCeros = SysAllocString(std::u16string_view(u"a\0b", 3));
  EXPECT_EQ(BstrToString(lCeros), std::u16string(u"a\0b", 3));
  SysFreeString(lCeros);
  BSTR lVacio = SysAllocString(u"");
  ASSERT_NE(lVacio, nullptr);
  EXPECT_EQ(SysStringLen(lVacio), 0u);
  SysFreeString(lVacio);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(BstrToString(nullptr), u"");
  SysFreeString(nullptr);
}

TEST(UStr, CabeceraComoLaDelRuntimeAnfitrion) {
  PUStr lTexto = UStrNew(u"800");
  EXPECT_EQ(LeerEn<uint16_t>(lTexto, -12), 1200);
  EXPECT_EQ(LeerEn<uint16_t>(lTexto, -10), 2);
  EXPECT_EQ(LeerEn<int32_t>(lTexto, -8), 1);
  // The length here counts characters, 3 for "800", whereas a BSTR stores bytes.
  EXPECT_EQ(LeerEn<int32_t>(lTexto, -4), 3);
  EXPECT_EQ(lTexto[3], u'\0');
  EXPECT_EQ(UStrHeader(lTexto)->Length, 3);
  EXPECT_EQ(UStrToString(lTexto), u"800");
  UStrRelease(lTexto);
}

// UStrNew starts the count at 1, so two more references make 3 and it takes three releases to free
// the text.
TEST(UStr, CuentaReferenciasYLaUltimaLiberacionLibera) {
  PUStr lTexto = UStrNew(u"1024");
  UStrAddRef(lTexto);
  UStrAddRef(lTexto);
  EXPECT_EQ(UStrHeader(lTexto)->RefCount, 3);
  UStrRelease(lTexto);
  UStrRelease(lTexto);
  EXPECT_EQ(UStrHeader(lTexto)->RefCount, 1);
  EXPECT_EQ(UStrLength(lTexto), 4);
  UStrRelease(lTexto);  // a leak or a second free would show under the sanitizer build
}

// A count of -1 marks a constant: neither adding nor releasing a reference changes it, so the
// storage is never freed.
TEST(UStr, UnaConstanteNuncaSeLibera) {
  static const TUStrConst lConstante(u"7ac0e35f9c1a0d47");
  auto* lTexto = const_cast<PUStr>(lConstante.Get());
  EXPECT_EQ(LeerEn<int32_t>(lTexto, -8), -1);
  EXPECT_EQ(LeerEn<int32_t>(lTexto, -4), 16);
  EXPECT_EQ(LeerEn<uint16_t>(lTexto, -12), 1200);
  for (int i = 0; i < 3; ++i) UStrRelease(lTexto);
  UStrAddRef(lTexto);
  EXPECT_EQ(UStrHeader(lTexto)->RefCount, -1);
  EXPECT_EQ(UStrToString(lTexto), u"7ac0e35f9c1a0d47");
}

// Null reads as empty, but UStrNew of an empty text still returns a terminated string that must be
// released.
TEST(UStr, NuloSeLeeComoVacio) {
  EXPECT_EQ(UStrLength(nullptr), 0);
  EXPECT_EQ(UStrToString(nullptr), u"");
  UStrAddRef(nullptr);
  UStrRelease(nullptr);
  PUStr lVacio = UStrNew(u"");
  EXPECT_EQ(UStrLength(lVacio), 0);
  EXPECT_EQ(lVacio[0], u'\0');
  UStrRelease(lVacio);
}

}  // namespace
}  // namespace znm
