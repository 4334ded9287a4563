/*
 * Builds, measures, copies and frees two kinds of heap string whose pointer aims at the
 * characters, with the bookkeeping in front. Length, copy and release calls step back from that
 * pointer to read or free the block, so a pointer must go to the functions of its own kind. Both
 * allocators copy the text and append a zero character.
 */
#include "runtime/HostStrings.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace znm {

namespace {

constexpr size_t BstrPrefix = sizeof(uint32_t);
constexpr uint16_t CodePageUtf16 = 1200;
constexpr int32_t ConstantCount = -1;

// malloc and free, so that the sanitizer build reports a string leaked or released twice.
void* Allocate(size_t pBytes) {
  void* lBlock = std::malloc(pBytes);
  if (lBlock == nullptr) throw std::bad_alloc();
  return lBlock;
}

char* BstrBlock(const char16_t* pText) { return const_cast<char*>(reinterpret_cast<const char*>(pText)) - BstrPrefix; }

TUStrHeader* MutableHeader(const char16_t* pText) { return const_cast<TUStrHeader*>(UStrHeader(pText)); }

}  // namespace

BSTR SysAllocString(std::u16string_view pText) {
  // Keeps the byte count within 32 bits: the longest text accepted, 2147483646 characters, takes
  // 4294967292 bytes.
  if (pText.size() > std::numeric_limits<uint32_t>::max() / 2 - 1) throw std::bad_alloc();
  const uint32_t lBytes = uint32_t(pText.size() * sizeof(char16_t));
  char* lBlock = static_cast<char*>(Allocate(BstrPrefix + lBytes + sizeof(char16_t)));
  // The prefix counts bytes without the terminator: "abc" stores 6 in a block of 4 + 6 + 2 = 12.
  std::memcpy(lBlock, &lBytes, sizeof lBytes);
  auto* lChars = reinterpret_cast<char16_t*>(lBlock + BstrPrefix);
  std::memcpy(lChars, pText.data(), lBytes);
  lChars[pText.size()] = u'\0';
  return lChars;
}

void SysFreeString(BSTR pText) {
  if (pText != nullptr) std::free(BstrBlock(pText));
}

uint32_t SysStringLen(const char16_t* pText) {
  if (pText == nullptr) return 0;
  uint32_t lBytes;
  std::memcpy(&lBytes, BstrBlock(pText), sizeof lBytes);
  return lBytes / sizeof(char16_t);
}

std::u16string BstrToString(const char16_t* pText) {
  // The length comes from the prefix, so zero characters inside the text are kept.
  return std::u16string(pText == nullptr ? u"" : pText, SysStringLen(pText));
}

PUStr UStrNew(std::u16string_view pText) {
  if (pText.size() > size_t(std::numeric_limits<int32_t>::max()) - 1) throw std::bad_alloc();
  char* lBlock = static_cast<char*>(Allocate(sizeof(TUStrHeader) + (pText.size() + 1) * sizeof(char16_t)));
  new (lBlock) TUStrHeader{0, CodePageUtf16, sizeof(char16_t), 1, int32_t(pText.size())};
  auto* lChars = reinterpret_cast<char16_t*>(lBlock + sizeof(TUStrHeader));
  std::memcpy(lChars, pText.data(), pText.size() * sizeof(char16_t));
  lChars[pText.size()] = u'\0';
  return lChars;
}

// One thread uses these strings (the host's user-interface thread): no atomics.
void UStrAddRef(PUStr pText) {
  if (pText == nullptr) return;
  TUStrHeader* lHeader = MutableHeader(pText);
  // A constant's count is never written, so its header may lie in read-only memory.
  if (lHeader->RefCount != ConstantCount) ++lHeader->RefCount;
}

void UStrRelease(PUStr pText) {
  if (pText == nullptr) return;
  TUStrHeader* lHeader = MutableHeader(pText);
  if (lHeader->RefCount == ConstantCount) return;
  // The header starts the block that UStrNew allocated, so its address is the one to free.
  if (--lHeader->RefCount == 0) std::free(lHeader);
}

int32_t UStrLength(const char16_t* pText) { return pText == nullptr ? 0 : UStrHeader(pText)->Length; }

const TUStrHeader* UStrHeader(const char16_t* pText) {
  return reinterpret_cast<const TUStrHeader*>(reinterpret_cast<const char*>(pText) - sizeof(TUStrHeader));
}

std::u16string UStrToString(const char16_t* pText) {
  return pText == nullptr ? std::u16string() : std::u16string(pText, size_t(UStrLength(pText)));
}

}  // namespace znm
