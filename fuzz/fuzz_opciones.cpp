// The command line of znmrplns as generate reads it: the options every command shares
// (their reader and their checks) with generate's own. The input is the arguments,
// separated by NUL bytes.

#include <cstdlib>

#include "app/Comandos.h"
#include "app/OpcionesComunes.h"
#include "runtime/Format.h"

using namespace znm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  std::vector<std::string> lArgumentos{"generate"};
  for (const char c : std::string_view(reinterpret_cast<const char*>(pDatos), pTamano)) {
    if (c == '\0')
      lArgumentos.emplace_back();
    else if (lArgumentos.size() == 1)
      lArgumentos.emplace_back(1, c);
    else
      lArgumentos.back() += c;
  }
  std::vector<char*> lArgv;
  for (std::string& a : lArgumentos) lArgv.push_back(a.data());
  lArgv.push_back(nullptr);
  enum { KDesde = 256, KHasta, KTipos, KErrores };
  std::string lTomadas;
  const TOpcionesPropias lPropias{{{"from", required_argument, nullptr, KDesde},
                                   {"to", required_argument, nullptr, KHasta},
                                   {"types", required_argument, nullptr, KTipos},
                                   {"output", required_argument, nullptr, 'o'},
                                   {"errors", required_argument, nullptr, KErrores}},
                                  "o:",
                                  [&](int, const char* pValor) { lTomadas += pValor; }};
  TOpcionesComunes o;
  try {
    LeerOpcionesComunes(int(lArgv.size() - 1), lArgv.data(), "generate",
                        KConConexion | KConEmpresa | KConUsuario | KConSeparadores | KConFormatos | KConSilencio,
                        lPropias, o);
  } catch (const EUsoIncorrecto&) {
    return 0;
  }
  if (o.Ayuda) return 0;
  // What the reader lets through is what the commands can work with.
  if (o.Empresa < 1 || o.Empresa > 32767 || o.Formato.DecimalSeparator == o.Formato.ThousandSeparator ||
      !FormatoConDiaMesYAnio(o.Formato.ShortDateFormat) || o.Formato.LongTimeFormat.empty() ||
      o.CodigoUsuario.empty() || o.CodigoUsuario.find_first_of("/\\") != std::string::npos)
    std::abort();
  return 0;
}
