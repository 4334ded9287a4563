#pragma once
// The host's string types at the export table.
//
// BSTR: a pointer to the first UTF-16 character; a 32-bit byte length stands in
// front of it and a zero character after it. A null BSTR reads as empty.
// Ownership: SysAllocString* returns a string the caller frees with SysFreeString.
//
// Reference-counted string (TUStr): a pointer to the first UTF-16 character with
// this header in front of it, as the host runtime lays it out on 64-bit:
//   -16  4 bytes padding
//   -12  code page (16 bits, 1200)
//   -10  element size (16 bits, 2)
//    -8  reference count (32 bits; -1 marks a constant, never freed)
//    -4  length in characters (32 bits)
// The characters end with a zero character. UStrAddRef and UStrRelease count
// references; the last release frees the block.

#include <cstdint>
#include <string>
#include <string_view>

namespace znm {

using BSTR = char16_t*;

BSTR SysAllocString(std::u16string_view pText);
void SysFreeString(BSTR pText);
uint32_t SysStringLen(const char16_t* pText);
std::u16string BstrToString(const char16_t* pText);

using PUStr = char16_t*;

struct TUStrHeader {
  uint32_t Padding;
  uint16_t CodePage;
  uint16_t ElemSize;
  int32_t RefCount;
  int32_t Length;
};
static_assert(sizeof(TUStrHeader) == 16);

PUStr UStrNew(std::u16string_view pText);  // reference count 1
void UStrAddRef(PUStr pText);
void UStrRelease(PUStr pText);
int32_t UStrLength(const char16_t* pText);
const TUStrHeader* UStrHeader(const char16_t* pText);
std::u16string UStrToString(const char16_t* pText);

// A constant of the module: reference count -1, never freed.
template <size_t N>
struct TUStrConst {
  TUStrHeader Header;
  char16_t Chars[N]{};
  constexpr TUStrConst(const char16_t (&pText)[N]) : Header{0, 1200, 2, -1, int32_t(N - 1)} {
    for (size_t i = 0; i < N; ++i) Chars[i] = pText[i];
  }
  const char16_t* Get() const { return Chars; }
};

}  // namespace znm
