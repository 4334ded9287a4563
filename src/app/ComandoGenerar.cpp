// `znmrplns generate`: the request form's workflow, headless. Connect, change to the
// company, "Datos" (validate, rebuild and open the payroll query), then "Generar"
// (put the ordering in and write the sheet into the folder given). `znmrplns export`
// does the same up to the ordered rows and writes them for a spreadsheet instead.

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/ComandoPdf.h"
#include "app/Comandos.h"
#include "app/Movimientos.h"
#include "app/OpcionesConexion.h"
#include "app/ProgresoTerminal.h"
#include "app/Senales.h"
#include "app/ServidorConCarga.h"
#include "app/Terminal.h"
#include "datamodule/DNmRplns.h"
#include "datamodule/EscritorTabla.h"
#include "dataset/DataErrors.h"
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
                            base PostgreSQL (predeterminado: znm_demo)
      --server=HOST[:PUERTO]  servidor PostgreSQL (predeterminado: PGHOST/PGPORT)
      --db-user=USUARIO     usuario PostgreSQL (predeterminado: PGUSER)
                            La clave nunca va en la línea de órdenes: se toma de
                            PGPASSWORD o ~/.pgpass y, solo si el servidor la pide,
                            se pregunta en la terminal.
Parámetros del reporte:
  -c, --company=CODIGO      empresa (predeterminado: 1), de 1 a 32767
      --from=FECHA          fecha inicial, en el formato corto regional o
                            aaaa-mm-dd, con una hora opcional (aaaa-mm-dd hh:nn:ss)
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
      --errors=ARCHIVO      escribe los errores de la generación en ARCHIVO, uno por
                            línea, en vez de listarlos tras el resumen
      --pdf=ARCHIVO         también escribe en PDF el reporte de la planilla escrita
      --resumen=ARCHIVO     también escribe el resumen de la planilla (totales por
                            regional, dependencia y concepto) en ARCHIVO.xlsx o
                            ARCHIVO.csv, según la terminación del nombre
  -q, --quiet               sin línea de progreso
  -h, --help                muestra esta ayuda

Mientras carga los movimientos y mientras escribe, muestra el avance en la salida de
errores si es una terminal. Ctrl-C detiene el proceso como "Detener Proceso":
termina el empleado en curso y la planilla acaba en el último bloque completo;
durante la carga la interrumpe en el acto y no escribe planilla. TERM y HUP
terminan el proceso como un error.

Códigos de salida: 0 planilla escrita; 1 error; 2 uso incorrecto; 3 parámetros no
válidos (el mensaje de la validación); 4 proceso detenido por el usuario.
)";

const char* const KAyudaExportar = R"(Uso: znmrplns export [OPCIONES] -o ARCHIVO.xlsx|ARCHIVO.csv

Escribe los movimientos de nómina de una empresa y un periodo, con las columnas, los
títulos y los anchos de la rejilla del formulario, en un libro XLSX o en un CSV para
una hoja de cálculo en español (según la terminación del nombre). No escribe planilla.

Toma las opciones de conexión, los parámetros del reporte y los formatos regionales de
«znmrplns generate» (vea «znmrplns generate --help»), salvo --errors, --pdf y
--resumen; -o, --output es el archivo que se escribe.

El archivo se escribe con otro nombre a su lado y toma el suyo solo al quedar completo:
un error deja entero el archivo anterior.

Códigos de salida: 0 archivo escrito; 1 error; 2 uso incorrecto; 3 parámetros no
válidos (el mensaje de la validación); 4 proceso detenido por el usuario.
)";

enum {
  KOptFrom = 256,
  KOptTo,
  KOptSource,
  KOptOrder,
  KOptTypes,
  KOptDecimal,
  KOptThousands,
  KOptDateFormat,
  KOptTimeFormat,
  KOptErrors,
  KOptPdf,
  KOptResumen
};

constexpr int KEmpresaMaxima = 32767;  // the company code is a 16-bit column

struct TOpciones {
  TOpcionesConexion Conexion;
  int Empresa = 1;
  std::string Desde, Hasta;
  int Fuente = 0;
  int Orden = 0;
  std::string Tipos = "NEACPXVD";
  std::string Carpeta = ".";
  std::string CodigoUsuario;
  std::string ArchivoErrores;
  bool Silencio = false;
  bool Ayuda = false;
  std::string Pdf;
  std::string Resumen;
  bool Exportar = false;  // export: the rows into the file Carpeta names, no sheet
  TFormatSettings Formato = TFormatSettings::FromEnvironment();
};

constexpr int SalidaValidacion = 3;
constexpr int SalidaDetenido = 4;

// generate or export, as the command line named it.
const char* gComando = "generate";

struct EUso : EUsoIncorrecto {
  explicit EUso(const std::string& pMensaje) : EUsoIncorrecto(gComando, pMensaje) {}
};

// A spreadsheet is told by its name's ending.
void ComprobarTabla(const std::string& pRuta, const char* pOpcion) {
  if (!FormatoPorNombre(pRuta))
    throw EUso(std::string(pOpcion) + " debe nombrar un archivo .xlsx o .csv, no «" + pRuta + "»");
}

// The company asked for is not in the database, or cannot be a company code.
class EEmpresaDesconocida : public Exception {
 public:
  using Exception::Exception;
};

int Indice(const std::string& pValor, std::initializer_list<const char*> pNombres, const char* pOpcion) {
  int i = 0;
  for (const char* n : pNombres) {
    if (pValor == n) return i;
    ++i;
  }
  throw EUso(std::string("valor no válido para ") + pOpcion + ": «" + pValor + "»");
}

// A separator is one character, visible, and the two differ.
void ComprobarSeparador(const std::string& pValor, const char* pOpcion) {
  if (pValor.empty()) throw EUso(std::string(pOpcion) + " no puede estar vacío");
  if (Columnas(pValor) != 1) throw EUso(std::string(pOpcion) + " debe ser un solo carácter, no «" + pValor + "»");
  if (Visible(pValor) != pValor) throw EUso(std::string(pOpcion) + " no puede ser un carácter de control");
}

void ComprobarFormatos(const TFormatSettings& pFormato) {
  ComprobarSeparador(pFormato.DecimalSeparator, "--decimal");
  ComprobarSeparador(pFormato.ThousandSeparator, "--thousands");
  if (pFormato.DecimalSeparator == pFormato.ThousandSeparator)
    throw EUso("--decimal y --thousands no pueden ser el mismo separador");
  if (!FormatoConDiaMesYAnio(pFormato.ShortDateFormat))
    throw EUso("--date-format debe tener día (d o dd), mes (m a mmmm) y año (yy o yyyy), no «" +
               pFormato.ShortDateFormat + "»");
  if (pFormato.LongTimeFormat.empty()) throw EUso("--time-format no puede estar vacío");
}

// The user code names the sheet: a separator, a control character or nothing at all
// would put it elsewhere or under a name nobody asked for.
void ComprobarCodigoUsuario(const std::string& pCodigo) {
  if (pCodigo.empty()) throw EUso("el código de usuario no puede estar vacío (use -u CODIGO)");
  if (Visible(pCodigo) != pCodigo)
    throw EUso("el código de usuario «" + pCodigo + "» no puede tener caracteres de control");
  if (pCodigo.find_first_of("/\\") != std::string::npos)
    throw EUso("el código de usuario «" + pCodigo + "» no puede tener «/» ni «\\»");
}

TOpciones LeerOpciones(int argc, char** argv, bool pExportar) {
  static const option lLargas[] = {
      {"engine", required_argument, nullptr, KOpcionMotor},
      {"database", required_argument, nullptr, 'd'},
      {"server", required_argument, nullptr, KOpcionServidor},
      {"db-user", required_argument, nullptr, KOpcionUsuarioBase},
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
      {"errors", required_argument, nullptr, KOptErrors},
      {"pdf", required_argument, nullptr, KOptPdf},
      {"resumen", required_argument, nullptr, KOptResumen},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  o.Exportar = pExportar;
  o.CodigoUsuario = NombreDeIngreso();
  if (pExportar) o.Carpeta.clear();
  optind = 1;
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":d:c:o:u:qh", lLargas, nullptr)) != -1) {
    if (LeerOpcionConexion(c, optarg, o.Conexion, gComando)) continue;
    if (pExportar && (c == KOptErrors || c == KOptPdf || c == KOptResumen))
      throw EUso("--errors, --pdf y --resumen son de generate: export no escribe planilla");
    switch (c) {
      case 'c': o.Empresa = LeerOpcionEmpresa(optarg, gComando); break;
      case KOptFrom: o.Desde = optarg; break;
      case KOptTo: o.Hasta = optarg; break;
      case KOptSource: o.Fuente = Indice(optarg, {"prenomina", "acumulados", "historico"}, "--source"); break;
      case KOptOrder: o.Orden = Indice(optarg, {"identificacion", "clase", "alfabetico"}, "--order"); break;
      case KOptTypes: o.Tipos = UpperCase(optarg); break;
      case 'o':
        o.Carpeta = optarg;
        if (o.Carpeta.empty()) throw EUso("--output no puede estar vacío (use -o . para la carpeta actual)");
        break;
      case 'u': o.CodigoUsuario = optarg; break;
      case KOptDecimal: o.Formato.DecimalSeparator = optarg; break;
      case KOptThousands: o.Formato.ThousandSeparator = optarg; break;
      case KOptDateFormat: o.Formato.ShortDateFormat = optarg; break;
      case KOptTimeFormat: o.Formato.LongTimeFormat = optarg; break;
      case KOptErrors:
        o.ArchivoErrores = optarg;
        if (o.ArchivoErrores.empty()) throw EUso("--errors no puede estar vacío");
        break;
      case KOptPdf: o.Pdf = optarg; break;
      case KOptResumen:
        o.Resumen = optarg;
        ComprobarTabla(o.Resumen, "--resumen");
        break;
      case 'q': o.Silencio = true; break;
      case 'h': o.Ayuda = true; return o;
      default: RechazarOpcion(c, argv, gComando);
    }
  }
  if (optind < argc) throw EUso(std::string("argumento de más: «") + argv[optind] + "»");
  for (char t : o.Tipos)
    if (std::string("NEACPXVD").find(t) == std::string::npos)
      throw EUso(std::string("tipo de nómina desconocido: «") + t + "» (use N E A C P X V D)");
  if (pExportar) {
    if (o.Carpeta.empty()) throw EUso("falta el archivo que se escribe (use -o ARCHIVO.xlsx o -o ARCHIVO.csv)");
    ComprobarTabla(o.Carpeta, "--output");
  }
  ComprobarCodigoUsuario(o.CodigoUsuario);
  ComprobarFormatos(o.Formato);
  return o;
}

// A date in ISO form, with or without a time of day, is given to the form as the
// regional text it reads, its year in four digits whatever the regional format.
std::string FechaParaFormulario(const std::string& pTexto, const TFormatSettings& pFormato) {
  TDateTime lFecha;
  if (pTexto.size() < 10 || pTexto[4] != '-' || pTexto[7] != '-' || !TrySqlTextToDateTime(pTexto, lFecha))
    return pTexto;
  TFormatSettings lConAnio = pFormato;
  lConAnio.ShortDateFormat = FormatoConAnioCompleto(pFormato.ShortDateFormat);
  return DateTimeToStr(lFecha, lConAnio);
}

void ComprobarEmpresaEnRango(int pEmpresa) {
  if (pEmpresa < 1 || pEmpresa > KEmpresaMaxima)
    throw EEmpresaDesconocida("La empresa " + IntToStr(pEmpresa) + " no existe: los códigos de empresa van de 1 a " +
                              IntToStr(KEmpresaMaxima) + ".");
}

// The form offers only the companies there are; the command line does no less.
void ComprobarEmpresaExiste(TDtmNmRplns& pDtm, const TOpciones& o) {
  if (pDtm.QryGnEmpre.RecordCount() == 0)
    throw EEmpresaDesconocida("La empresa " + IntToStr(o.Empresa) + " no existe en la base de datos «" +
                              o.Conexion.BaseElegida() + "» (vea «znmrplns db info»).");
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

void Avisar(const std::string& pLinea) { EscribirLinea(stderr, pLinea); }

// The message stays the form's own; on a terminal a second line shows what was
// given and what is expected.
int InformarValidacion(const std::string& pMensaje, const TFrmNmRPlns& pFrm, const TOpciones& o) {
  Avisar(pMensaje);
  if (!EsTerminal(stderr)) return SalidaValidacion;
  const std::string lEsperado = "se espera " + o.Formato.ShortDateFormat + " o aaaa-mm-dd, con una hora " +
                                o.Formato.LongTimeFormat + " o hh:nn:ss opcional";
  if (pMensaje.starts_with("Formato de Fecha Inicial"))
    Avisar("  --from «" + pFrm.EdtFechaInicio + "»: " + lEsperado);
  else if (pMensaje.starts_with("Formato de Fecha Final"))
    Avisar("  --to «" + pFrm.EdtFechaFinal + "»: " + lEsperado);
  else if (pMensaje.starts_with("Fechas del Periodo"))
    Avisar("  desde " + pFrm.EdtFechaInicio + " hasta " + pFrm.EdtFechaFinal + ": la inicial va después de la final");
  return SalidaValidacion;
}

std::string NombreTabla(const std::string& pTabla) {
  for (const TTablaNomina& t : KTablasNomina)
    if (pTabla == t.Tabla) return pTabla + " (" + t.Nombre + ")";
  return pTabla;
}

// An empty sheet is still written, as the form writes it; the user is told why it is
// empty and where the company's movements are.
void AvisarSinMovimientos(TServidorRemoto& pServidor, const TDtmNmRplns& pDtm, const TOpciones& o) {
  const std::string lTabla = NombreTabla(pDtm.gStTabla);
  Avisar("Ningún movimiento de la empresa " + IntToStr(o.Empresa) + " en " + lTabla + " del " +
         DateTimeToStr(gDtFechaInicio, o.Formato) + " al " + DateTimeToStr(gDtFechaFinal, o.Formato) +
         " con los tipos " + o.Tipos + ": la planilla queda vacía.");
  const std::vector<TMesConMovimientos> lMeses = MesesConMovimientos(pServidor, pDtm.gStTabla, o.Empresa);
  if (lMeses.empty()) {
    Avisar(lTabla + " no tiene movimientos de la empresa " + IntToStr(o.Empresa) + ".");
    return;
  }
  std::string lLista;
  for (const TMesConMovimientos& m : lMeses)
    lLista += (lLista.empty() ? "" : ", ") + m.Mes + " (" + IntToStr(m.Filas) + " filas)";
  Avisar("Meses con movimientos de la empresa " + IntToStr(o.Empresa) + " en " + lTabla + ": " + lLista + ".");
}

// The name as a person writes it: the padding of the fixed-width columns goes.
std::string NombreLegible(const std::string& pNombre) {
  std::string lNombre;
  for (char c : Trim(pNombre))
    if (c != ' ' || lNombre.empty() || lNombre.back() != ' ') lNombre += c;
  return lNombre;
}

std::string LineaDeError(const TErrorGeneracion& e, const TFormatSettings& pFormato) {
  return FloatToStr(e.Empleado, pFormato) + " " + NombreLegible(e.Nombre) + ": " + e.Mensaje;
}

// Every error of the run, one line each with its employee: after the summary, or into
// the file asked for.
void ListarErrores(const TResumenGeneracion& r, const TOpciones& o) {
  if (o.ArchivoErrores.empty()) {
    for (const TErrorGeneracion& e : r.Errores) Avisar("  " + LineaDeError(e, o.Formato));
    return;
  }
  std::FILE* lArchivo = std::fopen(o.ArchivoErrores.c_str(), "w");
  bool lEscrito = lArchivo != nullptr;
  for (const TErrorGeneracion& e : r.Errores)
    lEscrito = lEscrito && EscribirLinea(lArchivo, LineaDeError(e, o.Formato));
  if (lArchivo && std::fclose(lArchivo) != 0) lEscrito = false;
  if (!lEscrito)
    throw EInOutError("No se pudo escribir la lista de errores en «" + o.ArchivoErrores + "»; la planilla quedó en «" +
                      r.Archivo + "».");
}

void ImprimirResumen(const TResumenGeneracion& r, const TOpciones& o) {
  Avisar(TextoResumen(r));
  if (r.Errores.empty() && o.ArchivoErrores.empty()) return;
  std::string lErrores = "Errores: " + IntToStr(int64_t(r.Errores.size()));
  if (!o.ArchivoErrores.empty()) lErrores += ", en «" + o.ArchivoErrores + "»";
  Avisar(lErrores);
  ListarErrores(r, o);
}

// While it lives, every signal also stops the statement that runs.
class TInterrupcionDeCarga {
 public:
  explicit TInterrupcionDeCarga(TServidorRemoto& pServidor) {
    TSenales::AlRecibir([](void* p) { static_cast<TServidorRemoto*>(p)->Interrumpir(); }, &pServidor);
  }
  ~TInterrupcionDeCarga() { TSenales::AlRecibir(nullptr, nullptr); }
  TInterrupcionDeCarga(const TInterrupcionDeCarga&) = delete;
  TInterrupcionDeCarga& operator=(const TInterrupcionDeCarga&) = delete;
};

// The rows as the form's grid shows them, ordered as the sheet would be.
void EscribirFilas(TDtmNmRplns& pDtm, const TOpciones& o) {
  const auto lEscritor =
      CrearEscritorTabla(o.Carpeta, *FormatoPorNombre(o.Carpeta),
                         {"Movimientos de nómina", TrimRight(pDtm.QryGnEmprenom_empr->AsString())}, o.Formato);
  EscribirFilas(pDtm.QryNomina, ColumnasDBGrid1(), "Movimientos", *lEscritor);
  TSenales::ExigirSinTerminacion();
  lEscritor->Cerrar();
  Avisar("Movimientos escritos: " + IntToStr(pDtm.QryNomina.RecordCount()) + " filas");
  ImprimirRuta(o.Carpeta);
}

int Generar(const TOpciones& o) {
  ComprobarEmpresaEnRango(o.Empresa);
  TSenales lSenales;
  PrepararConexion(o.Conexion);
  gStParEmp = IntToStr(o.Empresa);
  gStCodiUsua = o.CodigoUsuario;

  TSDCOMConnection lConexion;
  lConexion.ServerGUID = gStServerGUID;
  lConexion.ServerName = gStServerName;
  TProgresoTerminal lProgreso(stderr, !o.Silencio && EsTerminal(stderr));
  TServidorConCarga lServidor(lConexion, [&lProgreso](int64_t pFilas) { lProgreso.Cargando(pFilas); });
  TDtmNmRplns lDtm(lServidor);
  lDtm.Formato = o.Formato;
  lDtm.CrearVistaProgreso = [&lProgreso](TFrmInfoP50& pFrm) { return lProgreso.CrearVista(pFrm); };
  TFrmNmRPlns lFrm(lDtm);
  TResumenGeneracion r;
  {
    // The lookups, the payroll rows and the walk read one state of the database; the
    // snapshot ends with the sheet, before the PDF.
    TInstantanea lInstantanea(lServidor);
    Application().Tag = o.Empresa;
    lFrm.cmbEmpresaChange();
    ComprobarEmpresaExiste(lDtm, o);
    ElegirParametros(lFrm, o);
    try {
      lFrm.VerificarDatos();
    } catch (const EValidacion& e) {
      return InformarValidacion(e.what(), lFrm, o);
    }
    // "Datos" builds the statement and "Generar" puts the ordering in; with no grid to
    // fill, the rows are fetched once, already ordered.
    lFrm.EstructurarSQl();
    lDtm.gByOrden = uint8_t(o.Orden);
    try {
      {
        // Only while the rows load does a signal end the running statement at once;
        // during the walk Ctrl-C lets the employee at hand finish.
        TInterrupcionDeCarga lCarga(lServidor);
        lFrm.VerOrd(ClausulaOrden(o.Orden), lDtm.QryNomina);
      }
      lProgreso.CargaTerminada();
      if (o.Exportar) {
        EscribirFilas(lDtm, o);
        return SalidaCorrecta;
      }
      r = lDtm.GenerarPlanilla(o.Carpeta);
    } catch (const ECancelado&) {
      lProgreso.CargaTerminada();
      TSenales::ExigirSinTerminacion();
      Avisar("Proceso detenido por el usuario mientras se cargaban los movimientos; no se escribió la planilla.");
      return SalidaDetenido;
    }
    ImprimirResumen(r, o);
    if (lDtm.QryNomina.RecordCount() == 0) AvisarSinMovimientos(lConexion, lDtm, o);
  }
  ImprimirRuta(r.Archivo);
  // The recap of a stopped run sums the blocks the sheet kept.
  if (!o.Resumen.empty()) {
    EscribirResumen(r.Planilla, o.Resumen, *FormatoPorNombre(o.Resumen), o.Formato);
    ImprimirRuta(o.Resumen);
  }
  if (!o.Pdf.empty() && !r.Detenido) {
    if (!EscribirPdf(lDtm, r.Archivo, o.Pdf, !o.Silencio && EsTerminal(stderr))) return SalidaDetenido;
    ImprimirRuta(o.Pdf);
  }
  return r.Detenido ? SalidaDetenido : SalidaCorrecta;
}

}  // namespace

int EjecutarGenerar(int argc, char** argv) {
  gComando = "generate";
  const TOpciones o = LeerOpciones(argc, argv, false);
  if (o.Ayuda) {
    std::fputs(KAyuda, stdout);
    return SalidaCorrecta;
  }
  return Generar(o);
}

int EjecutarExportar(int argc, char** argv) {
  gComando = "export";
  const TOpciones o = LeerOpciones(argc, argv, true);
  if (o.Ayuda) {
    std::fputs(KAyudaExportar, stdout);
    return SalidaCorrecta;
  }
  return Generar(o);
}

}  // namespace znm
