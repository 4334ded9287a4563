#pragma once
// The options the commands that read a company's data share (generate, pdf, db info
// and those to come): one reader, one set of checks and one help text for each.
// A command takes the groups it needs and adds its own options to the same pass.

#include <getopt.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Ayuda.h"
#include "app/OpcionesConexion.h"
#include "runtime/Errors.h"
#include "runtime/FormatSettings.h"

namespace znm {

class SClientDataSet;

enum TGrupoOpciones : unsigned {
  KConConexion = 1u << 0,     // --engine, -d/--database, --server, --db-user
  KConEmpresa = 1u << 1,      // -c/--company
  KConUsuario = 1u << 2,      // -u/--user-code
  KConSeparadores = 1u << 3,  // --decimal, --thousands
  KConFormatos = 1u << 4,     // --date-format, --time-format
  KConSilencio = 1u << 5,     // -q/--quiet
};

struct TOpcionesComunes {
  TOpcionesConexion Conexion;
  int Empresa = 1;
  std::string CodigoUsuario;  // the login name unless -u gives one
  TFormatSettings Formato = TFormatSettings::FromEnvironment();
  bool Silencio = false;
  bool Ayuda = false;  // -h came: what follows it was not read, and nothing was checked
};

// A command's own options: their getopt_long entries (codes 256 to 299, or a letter
// that the shared ones leave free: not d, c, u, q, h), their letters as getopt's
// short string writes them ("o:"), and what takes each value.
struct TOpcionesPropias {
  std::vector<option> Largas;
  std::string Cortas;
  std::function<void(int pCodigo, const char* pValor)> Tomar;
};

// Reads argv (argv[0] the command's name): the shared options of pGrupos into
// pOpciones, and every one of pPropias through its Tomar; then checks the shared
// ones. Returns the operands. Wrong usage raises EUsoIncorrecto naming pComando.
std::vector<std::string> LeerOpcionesComunes(int argc, char** argv, const std::string& pComando, unsigned pGrupos,
                                             const TOpcionesPropias& pPropias, TOpcionesComunes& pOpciones);

// The company code is in range but not in the database.
class EEmpresaDesconocida : public Exception {
 public:
  using Exception::Exception;
};

// Raises EEmpresaDesconocida when pEmpresas, the company's lookup (QryGnEmpre opened
// for it), holds no row.
void ComprobarEmpresaExiste(const SClientDataSet& pEmpresas, const TOpcionesComunes& pOpciones);

// The help lines of the shared options of one group, as the reader takes them. -c and
// -u say what they are for in the command: pPara follows "la empresa" or "el código
// de usuario" (" del encabezado").
std::vector<TLineaAyuda> AyudaOpciones(TGrupoOpciones pGrupo);
TLineaAyuda AyudaEmpresa(std::string_view pPara);
TLineaAyuda AyudaUsuario(std::string_view pPara);

}  // namespace znm
