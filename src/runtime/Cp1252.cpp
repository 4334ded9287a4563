#include "runtime/Cp1252.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/Utf8.h"

namespace znm {

namespace {

// Code points of bytes 0x80 to 0x9F; zero marks the five bytes the code page leaves out.
constexpr char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char Cp1252Byte(char32_t pCode) {
  if (pCode >= 0x80 && pCode < 0xA0) return ' ';  // a C1 control character
  if (pCode < 0x80 || (pCode >= 0xA0 && pCode <= 0xFF)) return char(pCode);
  for (unsigned i = 0; i < 32; ++i)
    if (Cp1252High[i] != 0 && Cp1252High[i] == pCode) return char(0x80 + i);
  return '?';
}

// The position in memory order of the first byte of pBytes that is not zero.
size_t PrimerByteMarcado(uint64_t pBytes) {
  const int lBits = std::endian::native == std::endian::little ? std::countr_zero(pBytes) : std::countl_zero(pBytes);
  return size_t(lBits / 8);
}

}  // namespace

// Sixteen at a time, since the whole sheet passes here.
size_t PrintableRun(std::string_view pText, size_t pPos) {
  using TBloque = signed char __attribute__((vector_size(16)));
  const char* const lData = pText.data();
  size_t i = pPos;
  for (; i + sizeof(TBloque) <= pText.size(); i += sizeof(TBloque)) {
    TBloque lBytes;
    std::memcpy(&lBytes, lData + i, sizeof lBytes);
    // As signed bytes, those of 0x80 or more are below 0x20 too.
    const TBloque lFuera = (lBytes < 0x20) | (lBytes == 0x7F);
    uint64_t lMitades[2];
    std::memcpy(lMitades, &lFuera, sizeof lMitades);
    for (size_t h = 0; h < 2; ++h)
      if (lMitades[h] != 0) return i + 8 * h + PrimerByteMarcado(lMitades[h]) - pPos;
  }
  while (i < pText.size() && static_cast<unsigned char>(lData[i]) >= 0x20 &&
         static_cast<unsigned char>(lData[i]) < 0x7F)
    ++i;
  return i - pPos;
}

bool ByteSinCaracter(unsigned char pByte) { return pByte >= 0x80 && pByte < 0xA0 && Cp1252High[pByte - 0x80] == 0; }

// Runs of printable ASCII go across in bulk; only the other sequences are decoded one
// by one. A control character becomes a blank: the sheet holds none, so a text from
// the database can neither break a line nor reach a terminal as an escape sequence.
void AppendCp1252(std::string& pOut, std::string_view pUtf8) {
  for (size_t lPos = 0; lPos < pUtf8.size();) {
    const size_t lRun = PrintableRun(pUtf8, lPos);
    pOut.append(pUtf8.data() + lPos, lRun);
    lPos += lRun;
    if (lPos == pUtf8.size()) break;
    if (static_cast<unsigned char>(pUtf8[lPos]) < 0x80) {
      pOut += ' ';
      ++lPos;
      continue;
    }
    char32_t lCode;
    const size_t lLength = DecodeUtf8(pUtf8, lPos, lCode);
    pOut += lLength == 0 ? '?' : Cp1252Byte(lCode);
    lPos += lLength == 0 ? 1 : lLength;
  }
}

std::string Utf8ToCp1252(std::string_view pUtf8) {
  std::string lBytes;
  lBytes.reserve(pUtf8.size());
  AppendCp1252(lBytes, pUtf8);
  return lBytes;
}

// The five bytes the code page leaves out become the control characters of the same
// number, as the system's own conversion does, so nothing is lost.
std::string Cp1252ToUtf8(std::string_view pBytes) {
  std::string lText;
  lText.reserve(pBytes.size() + pBytes.size() / 8);
  for (char lChar : pBytes) {
    const auto lByte = static_cast<unsigned char>(lChar);
    if (lByte < 0x80) {
      lText += lChar;
    } else if (lByte < 0xA0 && Cp1252High[lByte - 0x80] != 0) {
      AppendUtf8(lText, Cp1252High[lByte - 0x80]);
    } else {
      AppendUtf8(lText, lByte);
    }
  }
  return lText;
}

}  // namespace znm
