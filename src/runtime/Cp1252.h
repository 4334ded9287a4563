#pragma once
// Windows-1252, the sheet's code page, to and from UTF-8: what the file sink writes
// and the sheet reader reads.

#include <cstddef>
#include <string>
#include <string_view>

namespace znm {

// A character outside the code page becomes "?", a control character a blank.
std::string Utf8ToCp1252(std::string_view pUtf8);
// The same appended to pOut, which grows by at most pUtf8's size.
void AppendCp1252(std::string& pOut, std::string_view pUtf8);
std::string Cp1252ToUtf8(std::string_view pBytes);

// Bytes from pPos on that are printable ASCII (0x20 to 0x7E).
size_t PrintableRun(std::string_view pText, size_t pPos);

// One of the five bytes from 0x80 to 0x9F to which the code page gives no character.
bool ByteSinCaracter(unsigned char pByte);

}  // namespace znm
