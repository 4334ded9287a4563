#pragma once
// Locale-free conversions between numbers and texts shared by values, stored rows
// and filters. Internal to the dataset layer.

#include <cstdint>
#include <string>
#include <string_view>

namespace znm {

// An optional sign and decimal digits within 64 bits; blanks around are allowed.
bool LeerEntero(std::string_view pTexto, int64_t& pValor);
// An optional sign, digits and an optional "." with more digits; blanks around are allowed.
bool LeerReal(std::string_view pTexto, double& pValor);
// The shortest text that reads back as the same double, with "." as the separator.
std::string RealATexto(double pValor);
// The nearest whole number (halves to even, as the platform's variants round);
// false when it does not fit in 64 bits.
bool RealAEntero(double pValor, int64_t& pEntero);

}  // namespace znm
