// The extra parameters the host hands to the load, split into the parameter list and
// the first condition that begins with AND; and the client's "version;date".

#include <cstdlib>

#include "Entrada.h"
#include "framework/Sesion.h"
#include "plugin/TextosCarga.h"

using namespace znm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  std::string lTexto(reinterpret_cast<const char*>(pDatos), pTamano);
  SepararParametros(lTexto);
  // No item holds a quote, and every one is trimmed.
  auto Blanco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  for (const std::string& lItem : gSlParams)
    if (lItem.find('"') != std::string::npos || (!lItem.empty() && (Blanco(lItem.front()) || Blanco(lItem.back()))))
      std::abort();
  std::string lVersion, lFecha;
  PartirVersionFecha(std::string_view(reinterpret_cast<const char*>(pDatos), pTamano), lVersion, lFecha);
  return 0;
}
