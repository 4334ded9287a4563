// `znmrplns generate`: the request form's workflow, headless. Connect, change to the
// company, "Datos" (validate, rebuild and open the payroll query), then "Generar"
// (put the ordering in and write the sheet into the folder given).

#include <getopt.h>
#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/ComandoPdf.h"
#include "app/Comandos.h"
#include "app/ProgresoTerminal.h"
#include "datamodule/DNmRplns.h"
#include "framework/SDCOMConnection.h"
#include "framework/Ugnproce.h"
#include "request/UNmRplnS.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {

namespace {

const char* const KAyuda = R"(Uso: znmrplns generate [OPCIONES]

Escribe la planilla de nómina <usuario>ZNmRplns.txt de una empresa y un periodo,
como lo hace el formulario: valida los parámetros ("Datos"), carga los movimientos,
los ordena y escribe la planilla ("Generar").

Conexión:
      --engine=MOTOR        sqlite (predeterminado) o postgresql
  -d, --database=BASE       archivo SQLite (predeterminado: demo.db) o nombre de la
                            base PostgreSQL
      --server=HOST[:PUERTO]  servidor PostgreSQL (predeterminado: PGHOST/PGPORT)
      --db-user=USUARIO     usuario PostgreSQL (predeterminado: PGUSER)
                            La clave nunca va en la línea de órdenes: se toma de
                            PGPASSWORD o ~/.pgpass, o se pregunta en la terminal.
Parámetros del reporte:
  -c, --company=CODIGO      empresa (predeterminado: 1)
      --from=FECHA          fecha inicial, en el formato corto regional o aaaa-mm-dd
      --to=FECHA            fecha final; sin fechas: el mes en curso
      --source=FUENTE       prenomina (predeterminado), acumulados o historico
      --order=ORDEN         identificacion (predeterminado), clase o alfabetico
      --types=TIPOS         tipos de nómina entre N E A C P X V D (predeterminado: todos)
  -o, --output=CARPETA      carpeta de destino (predeterminado: la actual)
  -u, --user-code=CODIGO    código de usuario que nombra el archivo
                            (predeterminado: el nombre de ingreso)
Formatos regionales (predeterminado: los del entorno, LC_NUMERIC y LC_TIME):
      --decimal=SEP         separador decimal
      --thousands=SEP       separador de miles
      --date-format=FMT     fecha corta, p. ej. dd/mm/yyyy
      --time-format=FMT     hora larga, p. ej. hh:nn:ss
      --pdf=ARCHIVO         también escribe en PDF el reporte de la planilla escrita
  -q, --quiet               sin línea de progreso
  -h, --help                muestra esta ayuda

Mientras escribe, muestra el avance en la salida de errores si es una terminal.
Ctrl-C detiene el proceso como "Detener Proceso": termina el empleado en curso y
la planilla acaba en el último bloque completo.

Códigos de salida: 0 planilla escrita; 1 error; 2 uso incorrecto; 3 parámetros no
válidos (el mensaje de la validación); 4 proceso detenido por el usuario.
)";

enum {
  KOptEngine = 256,
  KOptServer,
  KOptDbUser,
  KOptFrom,
  KOptTo,
  KOptSource,
  KOptOrder,
  KOptTypes,
  KOptDecimal,
  KOptThousands,
  KOptDateFormat,
  KOptTimeFormat,
  KOptPdf
};

struct TOpciones {
  std::string Motor = "sqlite";
  std::string Base = "demo.db";
  std::string Servidor;
  std::string UsuarioBase;
  int Empresa = 1;
  std::string Desde, Hasta;
  int Fuente = 0;
  int Orden = 0;
  std::string Tipos = "NEACPXVD";
  std::string Carpeta = ".";
  std::string CodigoUsuario;
  bool Silencio = false;
  bool Ayuda = false;
  std::string Pdf;
  TFormatSettings Formato = TFormatSettings::FromEnvironment();
};

constexpr int SalidaValidacion = 3;
constexpr int SalidaDetenido = 4;

struct EUso : EUsoIncorrecto {
  explicit EUso(const std::string& pMensaje) : EUsoIncorrecto("generate", pMensaje) {}
};

int Indice(const std::string& pValor, std::initializer_list<const char*> pNombres, const char* pOpcion) {
  int i = 0;
  for (const char* n : pNombres) {
    if (pValor == n) return i;
    ++i;
  }
  throw EUso(std::string("valor no válido para ") + pOpcion + ": \"" + pValor + "\"");
}

std::string NombreDeIngreso() {
  if (const char* u = std::getenv("USER"); u && *u) return u;
  if (const passwd* p = getpwuid(getuid())) return p->pw_name;
  return "";
}

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"engine", required_argument, nullptr, KOptEngine},
      {"database", required_argument, nullptr, 'd'},
      {"server", required_argument, nullptr, KOptServer},
      {"db-user", required_argument, nullptr, KOptDbUser},
      {"company", required_argument, nullptr, 'c'},
      {"from", required_argument, nullptr, KOptFrom},
      {"to", required_argument, nullptr, KOptTo},
      {"source", required_argument, nullptr, KOptSource},
      {"order", required_argument, nullptr, KOptOrder},
      {"types", required_argument, nullptr, KOptTypes},
      {"output", required_argument, nullptr, 'o'},
      {"user-code", required_argument, nullptr, 'u'},
      {"decimal", required_argument, nullptr, KOptDecimal},
      {"thousands", required_argument, nullptr, KOptThousands},
      {"date-format", required_argument, nullptr, KOptDateFormat},
      {"time-format", required_argument, nullptr, KOptTimeFormat},
      {"pdf", required_argument, nullptr, KOptPdf},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  o.CodigoUsuario = NombreDeIngreso();
  optind = 1;
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":d:c:o:u:qh", lLargas, nullptr)) != -1) {
    switch (c) {
      case KOptEngine:
        o.Motor = LowerCase(optarg);
        Indice(o.Motor, {"sqlite", "postgresql"}, "--engine");
        break;
      case 'd': o.Base = optarg; break;
      case KOptServer: o.Servidor = optarg; break;
      case KOptDbUser: o.UsuarioBase = optarg; break;
      case 'c': try { o.Empresa = StrToInt(optarg);
        } catch (const EConvertError&) {
          throw EUso(std::string("código de empresa no válido: \"") + optarg + "\"");
        }
        break;
      case KOptFrom: o.Desde = optarg; break;
      case KOptTo: o.Hasta = optarg; break;
      case KOptSource: o.Fuente = Indice(optarg, {"prenomina", "acumulados", "historico"}, "--source"); break;
      case KOptOrder: o.Orden = Indice(optarg, {"identificacion", "clase", "alfabetico"}, "--order"); break;
      case KOptTypes: o.Tipos = UpperCase(optarg); break;
      case 'o': o.Carpeta = optarg; break;
      case 'u': o.CodigoUsuario = optarg; break;
      case KOptDecimal: o.Formato.DecimalSeparator = optarg; break;
      case KOptThousands: o.Formato.ThousandSeparator = optarg; break;
      case KOptDateFormat: o.Formato.ShortDateFormat = optarg; break;
      case KOptTimeFormat: o.Formato.LongTimeFormat = optarg; break;
      case KOptPdf: o.Pdf = optarg; break;
      case 'q': o.Silencio = true; break;
      case 'h': o.Ayuda = true; return o;
      default: RechazarOpcion(c, argv, "generate");
    }
  }
  if (optind < argc) throw EUso(std::string("argumento de más: \"") + argv[optind] + "\"");
  for (char t : o.Tipos)
    if (std::string("NEACPXVD").find(t) == std::string::npos)
      throw EUso(std::string("tipo de nómina desconocido: \"") + t + "\" (use N E A C P X V D)");
  return o;
}

// A date in ISO form is given to the form as the regional short date it expects.
std::string FechaParaFormulario(const std::string& pTexto, const TFormatSettings& pFormato) {
  TDateTime lFecha;
  if (pTexto.size() == 10 && pTexto[4] == '-' && pTexto[7] == '-' && TrySqlTextToDateTime(pTexto, lFecha))
    return DateTimeToStr(lFecha, pFormato);
  return pTexto;
}

std::string PedirClave() {
  if (!isatty(STDIN_FILENO)) return "";
  std::fputs("Clave de la base de datos: ", stderr);
  termios lAntes{};
  tcgetattr(STDIN_FILENO, &lAntes);
  termios lSinEco = lAntes;
  lSinEco.c_lflag &= ~tcflag_t(ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &lSinEco);
  std::string lClave;
  std::getline(std::cin, lClave);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &lAntes);
  std::fputc('\n', stderr);
  return lClave;
}

bool HayArchivoDeClaves() {
  if (const char* f = std::getenv("PGPASSFILE")) return access(f, R_OK) == 0;
  const char* lHome = std::getenv("HOME");
  return lHome && access((std::string(lHome) + "/.pgpass").c_str(), R_OK) == 0;
}

void PrepararSesion(const TOpciones& o) {
  gStProtocolo = o.Motor;
  gStAliasCnx = o.Base;
  gStParSrv = o.Servidor;
  gStParUsu = o.UsuarioBase;
  gStParPas.clear();
  if (o.Motor == "postgresql" && !std::getenv("PGPASSWORD") && !HayArchivoDeClaves()) gStParPas = PedirClave();
  gStParEmp = IntToStr(o.Empresa);
  gStCodiUsua = o.CodigoUsuario;
  gStServerGUID = "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}";
  gStServerName = "ZNmRplns.ZNmRplnsDmr";
}

void ElegirParametros(TFrmNmRPlns& pFrm, const TOpciones& o) {
  if (!o.Desde.empty()) pFrm.EdtFechaInicio = FechaParaFormulario(o.Desde, o.Formato);
  if (!o.Hasta.empty()) pFrm.EdtFechaFinal = FechaParaFormulario(o.Hasta, o.Formato);
  pFrm.RdGrpTablasItemIndex = o.Fuente;
  pFrm.RdGrpTablasClick();
  pFrm.RdGrpOrdenItemIndex = o.Orden;
  auto Marcado = [&](char t) { return o.Tipos.find(t) != std::string::npos; };
  pFrm.ChkBoxnom_norm = Marcado('N');
  pFrm.ChkBoxnom_extr = Marcado('E');
  pFrm.ChkBoxnom_adic = Marcado('A');
  pFrm.ChkBoxnom_cesa = Marcado('C');
  pFrm.ChkBoxnom_prim = Marcado('P');
  pFrm.ChkBoxnom_prix = Marcado('X');
  pFrm.ChkBoxnom_vaca = Marcado('V');
  pFrm.ChkBoxnom_defi = Marcado('D');
}

void ImprimirResumen(const TResumenGeneracion& r, const TFormatSettings& pFormato) {
  std::fprintf(stderr, "%s: %d filas, %d empleados, %d bloques, %d páginas\n",
               r.Detenido ? "Proceso detenido por el usuario" : "Planilla escrita", r.Filas, r.Empleados, r.Bloques,
               r.Paginas);
  if (!r.Errores.empty()) std::fprintf(stderr, "Errores: %zu\n", r.Errores.size());
  for (const TErrorGeneracion& e : r.Errores)
    std::fprintf(stderr, "  %s %s: %s\n", FloatToStr(e.Empleado, pFormato).c_str(), e.Nombre.c_str(),
                 e.Mensaje.c_str());
  std::printf("%s\n", r.Archivo.c_str());
}

}  // namespace

int EjecutarGenerar(int argc, char** argv) {
  const TOpciones o = LeerOpciones(argc, argv);
  if (o.Ayuda) {
    std::fputs(KAyuda, stdout);
    return SalidaCorrecta;
  }
  PrepararSesion(o);
  {
    TSDCOMConnection lConexion;
    lConexion.ServerGUID = gStServerGUID;
    lConexion.ServerName = gStServerName;
    TDtmNmRplns lDtm(lConexion);
    lDtm.Formato = o.Formato;
    TProgresoTerminal lProgreso(stderr, !o.Silencio && isatty(STDERR_FILENO));
    lDtm.CrearVistaProgreso = [&lProgreso](TFrmInfoP50& pFrm) { return lProgreso.CrearVista(pFrm); };
    TFrmNmRPlns lFrm(lDtm);
    Application().Tag = o.Empresa;
    lFrm.cmbEmpresaChange();
    ElegirParametros(lFrm, o);
    if (std::optional<std::string> lMensaje = lFrm.BtnDatosClick()) {
      std::fprintf(stderr, "%s\n", lMensaje->c_str());
      return SalidaValidacion;
    }
    const std::optional<TResumenGeneracion> lResumen = lFrm.BitBtnAceptaClick(o.Carpeta);
    ImprimirResumen(*lResumen, o.Formato);
    if (!o.Pdf.empty() && !lResumen->Detenido) {
      if (!EscribirPdf(lDtm, lResumen->Archivo, o.Pdf, !o.Silencio && isatty(STDERR_FILENO))) return SalidaDetenido;
      std::printf("%s\n", o.Pdf.c_str());
    }
    return lResumen->Detenido ? SalidaDetenido : SalidaCorrecta;
  }
}

}  // namespace znm
