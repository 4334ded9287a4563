#pragma once
// UTF-8 decoding and encoding shared by the text helpers and the code-page conversion.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace znm {

constexpr char32_t ReplacementChar = 0xFFFD;

// Bytes of the well-formed sequence at pPos, with its code point in pCode; 0 when the
// byte at pPos begins none (overlong forms and surrogates included).
size_t DecodeUtf8(std::string_view pText, size_t pPos, char32_t& pCode);

// Bytes of the character at pPos; an invalid byte counts as a character of its own.
inline size_t Utf8CharSize(std::string_view pText, size_t pPos) {
  char32_t lCode;
  const size_t lLength = DecodeUtf8(pText, pPos, lCode);
  return lLength == 0 ? 1 : lLength;
}

void AppendUtf8(std::string& pOut, char32_t pCode);

// Bytes below 0x80 from pPos on; a word at a time, since most of the sheet is ASCII.
inline size_t AsciiRun(std::string_view pText, size_t pPos) {
  constexpr uint64_t HighBits = 0x8080808080808080ull;
  const char* const lData = pText.data();
  size_t i = pPos;
  for (uint64_t lWord; i + 8 <= pText.size(); i += 8) {
    std::memcpy(&lWord, lData + i, 8);
    if (lWord & HighBits) break;
  }
  while (i < pText.size() && static_cast<unsigned char>(lData[i]) < 0x80) ++i;
  return i - pPos;
}

}  // namespace znm
