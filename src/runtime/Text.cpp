/*
 * Converts between UTF-8 and UTF-16 and trims, splits, compares and slices UTF-8 text. Trimming,
 * case and splitting work byte by byte, which suits UTF-8 because the bytes of a multi-byte
 * character are all 0x80 or above. Counting and slicing skip runs of ASCII at once and step over
 * other characters singly. Both conversions go through code points and put ReplacementChar where
 * the input is malformed.
 */
#include "runtime/Text.h"

#include <algorithm>

#include "runtime/Utf8.h"

namespace znm {

namespace {

// Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and trimming would
// cut into characters.
bool IsBlank(char pChar) { return static_cast<unsigned char>(pChar) <= 32; }

char UpperAscii(char pChar) { return pChar >= 'a' && pChar <= 'z' ? char(pChar - 'a' + 'A') : pChar; }
char LowerAscii(char pChar) { return pChar >= 'A' && pChar <= 'Z' ? char(pChar - 'A' + 'a') : pChar; }

// The position pCount characters after pPos, clipped to the text.
size_t Utf8Advance(std::string_view pText, size_t pPos, size_t pCount) {
  // Taking the smaller of pCount and the bytes left keeps pPos + pCount from overflowing for a
  // huge count, and keeps the run from exceeding pCount, which would wrap the subtraction below.
  while (pCount > 0 && pPos < pText.size()) {
    // Scans no further than the characters asked for.
    const size_t lRun = AsciiRun(pText.substr(0, pPos + std::min(pCount, pText.size() - pPos)), pPos);
    pPos += lRun;
    pCount -= lRun;
    if (pCount > 0 && pPos < pText.size()) {
      pPos += Utf8CharSize(pText, pPos);
      --pCount;
    }
  }
  return pPos;
}

}  // namespace

// Does not validate: a surrogate or a code above 0x10FFFF would be encoded as it comes, so callers
// rule them out first.
void AppendUtf8(std::string& pOut, char32_t pCode) {
  if (pCode < 0x80) {
    pOut += char(pCode);
  } else if (pCode < 0x800) {
    pOut += char(0xC0 | (pCode >> 6));
    pOut += char(0x80 | (pCode & 0x3F));
  } else if (pCode < 0x10000) {
    pOut += char(0xE0 | (pCode >> 12));
    pOut += char(0x80 | ((pCode >> 6) & 0x3F));
    pOut += char(0x80 | (pCode & 0x3F));
  } else {
    pOut += char(0xF0 | (pCode >> 18));
    pOut += char(0x80 | ((pCode >> 12) & 0x3F));
    pOut += char(0x80 | ((pCode >> 6) & 0x3F));
    pOut += char(0x80 | (pCode & 0x3F));
  }
}

// Returns the bytes consumed, or 0 for a malformed sequence, leaving pCode untouched. pPos must be
// inside the text. E2 82 AC starts with 0x2, grows to 0x82 and ends as 0x20AC, length 3.
size_t DecodeUtf8(std::string_view pText, size_t pPos, char32_t& pCode) {
  const auto lByte = [&](size_t i) { return static_cast<unsigned char>(pText[i]); };
  const unsigned char lLead = lByte(pPos);
  if (lLead < 0x80) {
    pCode = lLead;
    return 1;
  }
  size_t lLength;
  char32_t lCode;
  char32_t lMinimum;
  // C0 and C1 could only begin overlong forms, and F5 upwards only codes past 0x10FFFF.
  if (lLead >= 0xC2 && lLead <= 0xDF) {
    lLength = 2, lCode = lLead & 0x1F, lMinimum = 0x80;
  } else if (lLead >= 0xE0 && lLead <= 0xEF) {
    lLength = 3, lCode = lLead & 0x0F, lMinimum = 0x800;
  } else if (lLead >= 0xF0 && lLead <= 0xF4) {
    lLength = 4, lCode = lLead & 0x07, lMinimum = 0x10000;
  } else {
    return 0;
  }
  if (pPos + lLength > pText.size()) return 0;
  for (size_t i = 1; i < lLength; ++i) {
    const unsigned char lNext = lByte(pPos + i);
    if ((lNext & 0xC0) != 0x80) return 0;
    lCode = (lCode << 6) | (lNext & 0x3F);
  }
  // Catches what the lead byte alone does not: E0 80 80 has the right shape but yields 0, below
  // the 0x800 minimum for three bytes.
  if (lCode < lMinimum || lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF)) return 0;
  pCode = lCode;
  return lLength;
}

std::string_view RecortarBlancos(std::string_view pText) {
  size_t lStart = 0;
  size_t lEnd = pText.size();
  while (lStart < lEnd && IsBlank(pText[lStart])) ++lStart;
  while (lEnd > lStart && IsBlank(pText[lEnd - 1])) --lEnd;
  return pText.substr(lStart, lEnd - lStart);
}

std::string Trim(std::string_view pText) { return std::string(RecortarBlancos(pText)); }

std::string NombreSinRelleno(std::string_view pText) {
  std::string lText;
  // Only spaces are merged; a tab inside the name stays. The empty() test guards back() on the
  // first character.
  for (char lChar : RecortarBlancos(pText))
    if (lChar != ' ' || lText.empty() || lText.back() != ' ') lText += lChar;
  return lText;
}

std::string_view RecortarFinal(std::string_view pText) {
  size_t lEnd = pText.size();
  while (lEnd > 0 && IsBlank(pText[lEnd - 1])) --lEnd;
  return pText.substr(0, lEnd);
}

std::string TrimRight(std::string_view pText) { return std::string(RecortarFinal(pText)); }

std::string UpperCase(std::string_view pText) {
  std::string lText(pText);
  for (char& lChar : lText) lChar = UpperAscii(lChar);
  return lText;
}

std::string LowerCase(std::string_view pText) {
  std::string lText(pText);
  for (char& lChar : lText) lChar = LowerAscii(lChar);
  return lText;
}

std::vector<std::string> SplitString(std::string_view pText, char pSeparator) {
  std::vector<std::string> lParts;
  size_t lStart = 0;
  for (size_t lAt; (lAt = pText.find(pSeparator, lStart)) != std::string_view::npos; lStart = lAt + 1)
    lParts.emplace_back(pText.substr(lStart, lAt - lStart));
  // The tail is added even when empty, so "a;" gives "a" and "", and an empty text gives one empty
  // part.
  lParts.emplace_back(pText.substr(lStart));
  return lParts;
}

bool SameText(std::string_view pA, std::string_view pB) {
  // Folding ASCII case never changes a length, so differing sizes settle it; non-ASCII letters
  // must match byte for byte.
  if (pA.size() != pB.size()) return false;
  for (size_t i = 0; i < pA.size(); ++i)
    if (UpperAscii(pA[i]) != UpperAscii(pB[i])) return false;
  return true;
}

size_t Utf8Length(std::string_view pText) {
  size_t lCount = 0;
  for (size_t lPos = 0; lPos < pText.size();) {
    const size_t lRun = AsciiRun(pText, lPos);
    lCount += lRun;
    lPos += lRun;
    if (lPos < pText.size()) {
      lPos += Utf8CharSize(pText, lPos);
      ++lCount;
    }
  }
  return lCount;
}

std::string_view Utf8Copy(std::string_view pText, size_t pStart, size_t pCount) {
  // A start past the end becomes the text's size, giving an empty view. The result points into
  // pText and lives no longer than its bytes.
  const size_t lBegin = Utf8Advance(pText, 0, pStart);
  return pText.substr(lBegin, Utf8Advance(pText, lBegin, pCount) - lBegin);
}

std::u16string Utf8ToUtf16(std::string_view pText) {
  std::u16string lText;
  // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
  lText.reserve(pText.size());
  for (size_t lPos = 0; lPos < pText.size();) {
    char32_t lCode;
    const size_t lLength = DecodeUtf8(pText, lPos, lCode);
    if (lLength == 0) {
      lText += char16_t(ReplacementChar);
      // Skips one byte only, so a valid character right after a broken one is still decoded.
      ++lPos;
      continue;
    }
    lPos += lLength;
    if (lCode < 0x10000) {
      lText += char16_t(lCode);
    } else {
      // 0x1F600 less 0x10000 is 0xF600: its high bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      lText += char16_t(0xD800 + ((lCode - 0x10000) >> 10));
      lText += char16_t(0xDC00 + ((lCode - 0x10000) & 0x3FF));
    }
  }
  return lText;
}

std::string Utf16ToUtf8(std::u16string_view pText) {
  std::string lText;
  lText.reserve(pText.size());
  for (size_t i = 0; i < pText.size(); ++i) {
    char32_t lCode = pText[i];
    if (lCode >= 0xD800 && lCode <= 0xDBFF && i + 1 < pText.size() && pText[i + 1] >= 0xDC00 &&
        pText[i + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate too, so the loop does not meet it again as
      // unpaired.
      lCode = 0x10000 + ((lCode - 0xD800) << 10) + (pText[++i] - 0xDC00);
    } else if (lCode >= 0xD800 && lCode <= 0xDFFF) {
      lCode = ReplacementChar;  // an unpaired surrogate
    }
    AppendUtf8(lText, lCode);
  }
  return lText;
}

}  // namespace znm
