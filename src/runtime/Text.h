#pragma once
// Text helpers. Texts are UTF-8; lengths and positions count characters (code points).

#include <string>
#include <string_view>
#include <vector>

namespace znm {

// Removes every character of code 32 or less at both ends.
std::string Trim(std::string_view pText);
// The same, as a view into pText.
std::string_view RecortarBlancos(std::string_view pText);
// At the end only.
std::string TrimRight(std::string_view pText);
// The same, as a view into pText.
std::string_view RecortarFinal(std::string_view pText);
// pText as a person writes it, for messages: trimmed, and every run of spaces inside
// (the padding of fixed-width fields) made one.
std::string NombreSinRelleno(std::string_view pText);

// Upper-cases a to z only.
std::string UpperCase(std::string_view pText);
// Lower-cases A to Z only.
std::string LowerCase(std::string_view pText);

// Splits at every separator; empty parts are kept ("a;;b" gives "a", "", "b").
std::vector<std::string> SplitString(std::string_view pText, char pSeparator);

// Case-insensitive comparison of ASCII letters, for field and parameter names.
bool SameText(std::string_view pA, std::string_view pB);

// Characters (code points) in a UTF-8 text.
size_t Utf8Length(std::string_view pText);
// pCount characters from character pStart (0-based); clipped to the text.
std::string_view Utf8Copy(std::string_view pText, size_t pStart, size_t pCount);

std::u16string Utf8ToUtf16(std::string_view pText);
std::string Utf16ToUtf8(std::u16string_view pText);

}  // namespace znm
