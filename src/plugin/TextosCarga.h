#pragma once
// What a load entry point does with its texts before it creates any window: the
// session globals, the extra parameters split into gSlParams, the fixed server
// identity and the client's version and date.

#include <string>
#include <string_view>
#include <vector>

namespace znm {

// The .NET server component's identity that the getters hand out; the W getters give
// these very addresses.
inline constexpr char16_t KServerGUIDNet[] = u"{7BD3ED75-5159-460C-88B5-DE005F129ACB}";
inline constexpr char16_t KServerNameNet[] = u"ZNmRplnsBD.ZNmRplns";
inline constexpr char16_t KPublicKeyToken[] = u"7ac0e35f9c1a0d47";

// The load's texts 2 to 9, in the order of its arguments, already copied.
struct TTextosCarga {
  std::string Protocolo;
  std::string AliasCnx;
  std::string Servidor;
  std::string Usuario;
  std::string Clave;
  std::string Empresa;
  std::string Parametros;
  std::string VersionFecha;  // "version;date"
};

// The load's steps 1 to 5, in their order.
void GuardarSesion(const TTextosCarga& pTextos);

// Replaces gSlParams (the list it held is freed) with the items of pS other than those
// that begin with AND, and leaves in pS the first of these, or nothing.
void SepararParametros(std::string& pS);

// The items of an extra-parameter text, in its order: runs of spaces separate them; an
// item that begins with a double quote runs to the next one, spaces included, and a
// double quote inside an unquoted item ends it there and opens a quoted one; every
// item is trimmed and none holds a quote.
std::vector<std::string> PartirElementos(std::string_view pTexto);

// Splits at the first ";": the version before it, the date after it; without one the
// whole text is the version and the date is empty.
void PartirVersionFecha(std::string_view pTexto, std::string& pVersion, std::string& pFecha);

}  // namespace znm
