/*
 * Turns argv into the options that several commands share, plus each command's own, in a single
 * getopt_long pass. The groups a command asks for pick rows of one table, from which both the long
 * entries and the short-letter string are built. Values are mostly stored as they come and checked
 * once the pass is over, so the order of the options on the line does not matter, and defaults get
 * the same checks as typed values. Wrong usage leaves as EUsoIncorrecto with the command's name.
 * The help lines for the same groups are kept here too, next to the rules they describe.
 */
#include "app/OpcionesComunes.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>

#include "app/Comandos.h"
#include "app/Terminal.h"
#include "dataset/ClientDataSet.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {

namespace {

constexpr int KEmpresaMaxima = 32767;  // the company code is a 16-bit column

// These codes lie above 255, so they give no short letter, and clear of the connection's codes
// (from 300) and the 256 to 299 left to the commands.
enum {
  KOpcionDecimal = 310,
  KOpcionMiles,
  KOpcionFormatoFecha,
  KOpcionFormatoHora,
};

struct TOpcionDeGrupo {
  TGrupoOpciones Grupo;
  option Opcion;
};

// The last field is the code getopt_long returns. Below 256 it is also the option's short letter,
// so a row added here with a letter gets both spellings.
constexpr TOpcionDeGrupo KOpciones[] = {
    {KConConexion, {"engine", required_argument, nullptr, KOpcionMotor}},
    {KConConexion, {"database", required_argument, nullptr, 'd'}},
    {KConConexion, {"server", required_argument, nullptr, KOpcionServidor}},
    {KConConexion, {"db-user", required_argument, nullptr, KOpcionUsuarioBase}},
    {KConEmpresa, {"company", required_argument, nullptr, 'c'}},
    {KConUsuario, {"user-code", required_argument, nullptr, 'u'}},
    {KConSeparadores, {"decimal", required_argument, nullptr, KOpcionDecimal}},
    {KConSeparadores, {"thousands", required_argument, nullptr, KOpcionMiles}},
    {KConFormatos, {"date-format", required_argument, nullptr, KOpcionFormatoFecha}},
    {KConFormatos, {"time-format", required_argument, nullptr, KOpcionFormatoHora}},
    {KConSilencio, {"quiet", no_argument, nullptr, 'q'}},
};

// A code that cannot name a company is wrong usage; one that can but names none is
// found out in the database.
int LeerEmpresa(const char* pValor, const std::string& pComando) {
  int lEmpresa = 0;
  // Text that is no number becomes 0 and falls to the range check below, so «abc», «0» and «40000»
  // are all refused with the same message.
  try {
    lEmpresa = StrToInt(pValor);
  } catch (const EConvertError&) {
    lEmpresa = 0;
  }
  if (lEmpresa < 1 || lEmpresa > KEmpresaMaxima)
    throw EUsoIncorrecto(pComando, "el código de empresa debe ser un número de 1 a " + IntToStr(KEmpresaMaxima) +
                                       ", no «" + pValor + "»");
  return lEmpresa;
}

// The first character of a UTF-8 text, or 0 when it is not one.
char32_t PrimerCaracter(std::string_view pTexto) {
  const std::u16string lTexto = Utf8ToUtf16(pTexto);
  if (lTexto.empty()) return 0;
  // Characters beyond U+FFFF arrive as a surrogate pair and are put together again: D835 DFD8
  // gives 0x10000 + (0x35 << 10) + 0x3D8 = U+1D7D8. Taking the first unit alone would hide such a
  // digit from the letter and digit test.
  if (lTexto.size() > 1 && lTexto[0] >= 0xD800 && lTexto[0] < 0xDC00)
    return 0x10000 + ((char32_t(lTexto[0]) - 0xD800) << 10) + (char32_t(lTexto[1]) - 0xDC00);
  return lTexto[0];
}

// Letters and digits of every script, as the C library's Unicode table classes them.
bool EsLetraODigito(char32_t pCaracter) {
  // Created at the first call and kept for the life of the process, so the answer does not depend
  // on the user's locale. Where it cannot be created, the next line recognises ASCII letters and
  // digits alone; its bound keeps the value within what isalnum accepts.
  static const locale_t lUnicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (lUnicode == nullptr) return pCaracter < 0x80 && std::isalnum(int(pCaracter));
  return iswalnum_l(wint_t(pCaracter), lUnicode) != 0;
}

// A separator is one visible character that no number holds, and the two differ.
void ComprobarSeparador(const std::string& pValor, const char* pOpcion, const std::string& pComando) {
  // The checks go from the general to the particular, so each mistake gets its own message, and
  // PrimerCaracter is reached with text already known to be a single column wide.
  if (pValor.empty()) throw EUsoIncorrecto(pComando, std::string(pOpcion) + " no puede estar vacío");
  if (Columnas(pValor) != 1)
    throw EUsoIncorrecto(pComando, std::string(pOpcion) + " debe ser un solo carácter, no «" + pValor + "»");
  if (Visible(pValor) != pValor)
    throw EUsoIncorrecto(pComando, std::string(pOpcion) + " no puede ser un carácter de control");
  const char32_t lCaracter = PrimerCaracter(pValor);
  // U+2212 is the typographic minus sign, refused like the ASCII one because a separator that
  // looks like a sign would make a number ambiguous.
  if (EsLetraODigito(lCaracter) || lCaracter == '+' || lCaracter == '-' || lCaracter == U'\u2212')
    throw EUsoIncorrecto(pComando,
                         std::string(pOpcion) + " no puede ser una letra, una cifra ni un signo («" + pValor + "»)");
}

// The settings start from the environment, so a message here can name --decimal or --thousands
// although the user typed neither. Each is checked alone before the two are compared.
void ComprobarSeparadores(const TFormatSettings& pFormato, const std::string& pComando) {
  ComprobarSeparador(pFormato.DecimalSeparator, "--decimal", pComando);
  ComprobarSeparador(pFormato.ThousandSeparator, "--thousands", pComando);
  if (pFormato.DecimalSeparator == pFormato.ThousandSeparator)
    throw EUsoIncorrecto(pComando, "--decimal y --thousands no pueden ser el mismo separador");
}

void ComprobarFormatos(const TFormatSettings& pFormato, const std::string& pComando) {
  if (!FormatoConDiaMesYAnio(pFormato.ShortDateFormat))
    throw EUsoIncorrecto(pComando, "--date-format debe tener día (d o dd), mes (m a mmmm) y año (yy o yyyy), no «" +
                                       pFormato.ShortDateFormat + "»");
  if (pFormato.LongTimeFormat.empty()) throw EUsoIncorrecto(pComando, "--time-format no puede estar vacío");
}

// The user code names the sheet and signs the report's footer: a separator, a control
// character or nothing at all would put the sheet elsewhere or under a name nobody
// asked for.
void ComprobarCodigoUsuario(const std::string& pCodigo, const std::string& pComando) {
  if (pCodigo.empty()) throw EUsoIncorrecto(pComando, "el código de usuario no puede estar vacío (use -u CODIGO)");
  if (Visible(pCodigo) != pCodigo)
    throw EUsoIncorrecto(pComando, "el código de usuario «" + pCodigo + "» no puede tener caracteres de control");
  if (pCodigo.find_first_of("/\\") != std::string::npos)
    throw EUsoIncorrecto(pComando, "el código de usuario «" + pCodigo + "» no puede tener «/» ni «\\»");
}

// Returns false for a code that is not shared, which sends it to the command's own Tomar. The
// groups are not consulted here: a command that gives 'c', 'd', 'u' or 'q' a meaning of its own
// would have it taken as the shared one, even without asking for that group.
bool TomarComun(int pCodigo, const char* pValor, const std::string& pComando, TOpcionesComunes& o) {
  if (LeerOpcionConexion(pCodigo, pValor, o.Conexion, pComando)) return true;
  switch (pCodigo) {
    case 'c': o.Empresa = LeerEmpresa(pValor, pComando); return true;
    case 'u': o.CodigoUsuario = pValor; return true;
    case KOpcionDecimal: o.Formato.DecimalSeparator = pValor; return true;
    case KOpcionMiles: o.Formato.ThousandSeparator = pValor; return true;
    case KOpcionFormatoFecha: o.Formato.ShortDateFormat = pValor; return true;
    case KOpcionFormatoHora: o.Formato.LongTimeFormat = pValor; return true;
    case 'q': o.Silencio = true; return true;
    default: return false;
  }
}

// Checks the groups the command asked for, so a bad value in the others does not stop it. The
// first failure is the one reported, in this order. The company has no line here because
// LeerEmpresa already checked it, and its default of 1 is in range.
void Comprobar(unsigned pGrupos, const std::string& pComando, TOpcionesComunes& o) {
  if (pGrupos & KConConexion) CompletarConexion(o.Conexion, pComando);
  if (pGrupos & KConUsuario) ComprobarCodigoUsuario(o.CodigoUsuario, pComando);
  if (pGrupos & KConSeparadores) ComprobarSeparadores(o.Formato, pComando);
  if (pGrupos & KConFormatos) ComprobarFormatos(o.Formato, pComando);
}

}  // namespace

std::vector<std::string> LeerOpcionesComunes(int argc, char** argv, const std::string& pComando, unsigned pGrupos,
                                             const TOpcionesPropias& pPropias, TOpcionesComunes& pOpciones) {
  std::vector<option> lLargas;
  // The leading colon makes getopt return ':' for a missing value instead of '?', so the two
  // mistakes can be told apart.
  std::string lCortas = ":h";
  for (const TOpcionDeGrupo& lOpcion : KOpciones) {
    if (!(pGrupos & lOpcion.Grupo)) continue;
    lLargas.push_back(lOpcion.Opcion);
    // A code of 256 or more has no letter and stays out of the short string. With KConEmpresa and
    // KConSilencio the loop leaves ":hc:q": c takes a value, q does not.
    if (lOpcion.Opcion.val >= 256) continue;
    lCortas += char(lOpcion.Opcion.val);
    if (lOpcion.Opcion.has_arg == required_argument) lCortas += ':';
  }
  lLargas.insert(lLargas.end(), pPropias.Largas.begin(), pPropias.Largas.end());
  lLargas.push_back({"help", no_argument, nullptr, 'h'});
  // getopt_long finds the end of the table by this all-zero entry, so it must stay last.
  lLargas.push_back({nullptr, 0, nullptr, 0});
  lCortas += pPropias.Cortas;

  // Set before the scan, so that a -u on the line replaces it.
  if (pGrupos & KConUsuario) pOpciones.CodigoUsuario = NombreDeIngreso();
  optind = 0;  // glibc: a fresh scan
  // Keeps getopt from printing its own messages; RechazarOpcion deals with the wrong option
  // instead.
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, lCortas.c_str(), lLargas.data(), nullptr)) != -1;) {
    // Help ends the pass at once and skips the checks. Errors raised while reading still depend on
    // position: «-h -c 0» gives help, «-c 0 -h» is wrong usage.
    if (c == 'h') {
      pOpciones.Ayuda = true;
      return {};
    }
    if (c == '?' || c == ':') RechazarOpcion(c, argv, pComando);
    // A command without options of its own may leave Tomar empty, since getopt then returns no
    // code that TomarComun refuses.
    if (!TomarComun(c, optarg, pComando, pOpciones)) pPropias.Tomar(c, optarg);
  }
  // Must follow the whole pass, because some checks compare two options, such as --engine with
  // --server or one separator with the other.
  Comprobar(pGrupos, pComando, pOpciones);
  // By default glibc moves the operands behind the options as it scans, so they are what remains
  // from optind on, even when typed between options. The caller's argv may therefore come back in
  // another order.
  return std::vector<std::string>(argv + optind, argv + argc);
}

void ComprobarEmpresaExiste(const SClientDataSet& pEmpresas, const TOpcionesComunes& pOpciones) {
  // BaseElegida names the database in the message even when no --database was given.
  if (pEmpresas.RecordCount() == 0)
    throw EEmpresaDesconocida("La empresa " + IntToStr(pOpciones.Empresa) + " no existe en la base de datos «" +
                              pOpciones.Conexion.BaseElegida() + "» (vea «znmrplns db info»).");
}

std::vector<TLineaAyuda> AyudaOpciones(TGrupoOpciones pGrupo) {
  // Takes one group, not a mask: two groups joined match no case and give an empty list.
  switch (pGrupo) {
    case KConConexion:
      return {{"--engine=MOTOR",
               "sqlite (predeterminado) o postgresql; --server o --db-user sin --engine eligen "
               "postgresql"},
              {"-d, --database=BASE",
               "archivo SQLite (predeterminado: demo.db) o nombre de la base PostgreSQL (predeterminado: znm_demo)"},
              {"--server=HOST[:PUERTO]", "servidor PostgreSQL (predeterminado: PGHOST y PGPORT)"},
              {"--db-user=USUARIO",
               "usuario PostgreSQL (predeterminado: PGUSER). La clave nunca va en la línea de órdenes: se toma de "
               "PGPASSWORD o ~/.pgpass y, solo si el servidor la pide, se pregunta en la terminal"}};
    case KConEmpresa: return {AyudaEmpresa("")};
    case KConUsuario: return {AyudaUsuario("")};
    case KConSeparadores:
      return {{"--decimal=SEP", "separador decimal: un carácter que no sea letra, cifra ni signo"},
              {"--thousands=SEP", "separador de miles: otro carácter así"}};
    case KConFormatos:
      return {{"--date-format=FMT", "fecha corta, con día, mes y año, p. ej. dd/mm/yyyy"},
              {"--time-format=FMT", "hora larga, p. ej. hh:nn:ss"}};
    case KConSilencio: return {{"-q, --quiet", "sin línea de progreso"}};
  }
  return {};
}

TLineaAyuda AyudaEmpresa(std::string_view pPara) {
  // The 32767 and the default of 1 are written by hand. They must change together with
  // KEmpresaMaxima and TOpcionesComunes::Empresa.
  return {"-c, --company=CODIGO", "la empresa" + std::string(pPara) + ", de 1 a 32767 (predeterminado: 1)"};
}

TLineaAyuda AyudaUsuario(std::string_view pPara) {
  return {"-u, --user-code=CODIGO", "el código de usuario" + std::string(pPara) +
                                        ", sin «/», «\\» ni caracteres de control (predeterminado: el nombre de "
                                        "ingreso)"};
}

}  // namespace znm
