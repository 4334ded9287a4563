// `znmrplns generate`: the request form's workflow, headless. Connect, change to the
// company, "Datos" (validate, rebuild and open the payroll query), then "Generar"
// (put the ordering in and write the sheet into the folder given). `znmrplns export`
// does the same up to the ordered rows and writes them for a spreadsheet instead.

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Ayuda.h"
#include "app/ComandoPdf.h"
#include "app/Comandos.h"
#include "app/OpcionesComunes.h"
#include "app/ProgresoTerminal.h"
#include "app/Senales.h"
#include "app/ServidorConCarga.h"
#include "app/Terminal.h"
#include "datamodule/DNmRplns.h"
#include "datamodule/EscritorTabla.h"
#include "datamodule/Movimientos.h"
#include "dataset/DataErrors.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "request/ModeloSolicitud.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/SumideroArchivo.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// generate or export, as the command line named it.
const char* gComando = "generate";

constexpr int SalidaValidacion = 3;
constexpr int SalidaDetenido = 4;

std::vector<TLineaAyuda> AyudaReporte(bool pExportar) {
  return {AyudaEmpresa(""),
          {"--from=FECHA",
           "fecha inicial, en el formato corto regional o yyyy-mm-dd, con una hora opcional "
           "(yyyy-mm-dd hh:nn:ss); predeterminado: el primer día del mes en curso"},
          {"--to=FECHA", "fecha final, de la misma forma; predeterminado: el último día del mes en curso"},
          {"--source=FUENTE", "prenomina (predeterminado), acumulados o historico"},
          {"--order=ORDEN", "identificacion (predeterminado), clase o alfabetico"},
          {"--types=TIPOS", "tipos de nómina entre N E A C P X V D (predeterminado: todos)"},
          pExportar ? TLineaAyuda{"-o, --output=ARCHIVO",
                                  "el libro .xlsx o el .csv que se escribe, según la terminación del nombre"}
                    : TLineaAyuda{"-o, --output=CARPETA", "carpeta de destino (predeterminado: la actual)"},
          AyudaUsuario(pExportar ? "" : " que nombra el archivo")};
}

std::vector<TLineaAyuda> AyudaFormatos() {
  std::vector<TLineaAyuda> lFormatos = AyudaOpciones(KConSeparadores);
  for (const TLineaAyuda& l : AyudaOpciones(KConFormatos)) lFormatos.push_back(l);
  return lFormatos;
}

const char* const KTituloFormatos = "Formatos regionales (predeterminado: los del entorno, LC_NUMERIC y LC_TIME):";

std::string Ayuda() {
  std::vector<TLineaAyuda> lGenerales = {
      {"--errors=ARCHIVO",
       "escribe los errores de la generación en ARCHIVO, uno por línea, en vez de listarlos tras el resumen"},
      {"--pdf=ARCHIVO", "también escribe en PDF el reporte de la planilla escrita"},
      {"--resumen=ARCHIVO",
       "también escribe el resumen de la planilla (totales por regional, dependencia y concepto) en ARCHIVO.xlsx "
       "o ARCHIVO.csv, según la terminación del nombre"}};
  lGenerales.push_back(AyudaOpciones(KConSilencio)[0]);
  lGenerales.push_back(AyudaAyuda());
  return TextoAyuda(
      {"znmrplns generate [OPCIONES]",
       "Escribe la planilla de nómina <usuario>ZNmRplns.txt de una empresa y un periodo, como lo hace el "
       "formulario: valida los parámetros (\"Datos\"), carga los movimientos, los ordena y escribe la planilla "
       "(\"Generar\").",
       {{"Conexión:", AyudaOpciones(KConConexion)},
        {"Parámetros del reporte:", AyudaReporte(false)},
        {KTituloFormatos, AyudaFormatos()},
        {"Opciones generales:", lGenerales},
        Parrafo("Mientras carga los movimientos y mientras escribe, muestra el avance en la salida de errores si "
                "es una terminal. Ctrl-C detiene el proceso como \"Detener Proceso\": termina el empleado en curso "
                "y la planilla acaba en el último bloque completo; durante la carga la interrumpe en el acto y no "
                "escribe planilla. TERM y HUP terminan el proceso como un error."),
        Salidas("planilla escrita", {{"3", "parámetros del reporte no válidos (el mensaje de la validación)"},
                                     {"4", "proceso detenido por el usuario"}})}});
}

std::string AyudaExportar() {
  return TextoAyuda(
      {"znmrplns export [OPCIONES] -o ARCHIVO.xlsx|ARCHIVO.csv",
       "Escribe los movimientos de nómina de una empresa y un periodo, con las columnas, los títulos y los anchos "
       "de la rejilla del formulario, en un libro XLSX o en un CSV para una hoja de cálculo en español, según la "
       "terminación del nombre. Valida los parámetros y ordena los movimientos como «generate», pero no escribe "
       "planilla.",
       {{"Conexión:", AyudaOpciones(KConConexion)},
        {"Parámetros del reporte:", AyudaReporte(true)},
        {KTituloFormatos, AyudaFormatos()},
        {"Opciones generales:", {AyudaOpciones(KConSilencio)[0], AyudaAyuda()}},
        Parrafo("El archivo se escribe con otro nombre a su lado y toma el suyo solo al quedar completo: un error "
                "deja entero el archivo anterior."),
        Salidas("archivo escrito", {{"3", "parámetros del reporte no válidos (el mensaje de la validación)"},
                                    {"4", "proceso detenido por el usuario mientras se cargaban los movimientos"}})}});
}

enum { KOptFrom = 256, KOptTo, KOptSource, KOptOrder, KOptTypes, KOptErrors, KOptPdf, KOptResumen };

struct TOpciones : TOpcionesComunes {
  // Given, even empty: an empty date is the form's own message.
  std::optional<std::string> Desde, Hasta;
  int Fuente = 0;
  int Orden = 0;
  std::string Tipos = "NEACPXVD";
  std::string Carpeta = ".";
  std::string ArchivoErrores;
  std::string Pdf;
  std::string Resumen;
  bool Exportar = false;  // export: the rows into the file Carpeta names, no sheet
};

struct EUso : EUsoIncorrecto {
  explicit EUso(const std::string& pMensaje) : EUsoIncorrecto(gComando, pMensaje) {}
};

// A spreadsheet is told by its name's ending.
void ComprobarTabla(const std::string& pRuta, const char* pOpcion) {
  if (!FormatoPorNombre(pRuta))
    throw EUso(std::string(pOpcion) + " debe nombrar un archivo .xlsx o .csv, no «" + pRuta + "»");
}

int Indice(const std::string& pValor, std::initializer_list<const char*> pNombres, const char* pOpcion) {
  int i = 0;
  for (const char* n : pNombres) {
    if (pValor == n) return i;
    ++i;
  }
  throw EUso(std::string("valor no válido para ") + pOpcion + ": «" + pValor + "»");
}

void TomarPropia(int c, const char* pValor, TOpciones& o) {
  if (o.Exportar && (c == KOptErrors || c == KOptPdf || c == KOptResumen))
    throw EUso("--errors, --pdf y --resumen son de generate: export no escribe planilla");
  switch (c) {
    case KOptFrom: o.Desde = pValor; break;
    case KOptTo: o.Hasta = pValor; break;
    case KOptSource: o.Fuente = Indice(pValor, {"prenomina", "acumulados", "historico"}, "--source"); break;
    case KOptOrder: o.Orden = Indice(pValor, {"identificacion", "clase", "alfabetico"}, "--order"); break;
    case KOptTypes: o.Tipos = UpperCase(pValor); break;
    case 'o':
      o.Carpeta = pValor;
      if (o.Carpeta.empty())
        throw EUso(o.Exportar ? "--output no puede estar vacío"
                              : "--output no puede estar vacío (use -o . para la carpeta actual)");
      break;
    case KOptErrors:
      o.ArchivoErrores = pValor;
      if (o.ArchivoErrores.empty()) throw EUso("--errors no puede estar vacío");
      break;
    case KOptPdf: o.Pdf = pValor; break;
    case KOptResumen:
      o.Resumen = pValor;
      ComprobarTabla(o.Resumen, "--resumen");
      break;
  }
}

TOpciones LeerOpciones(int argc, char** argv, bool pExportar) {
  TOpciones o;
  o.Exportar = pExportar;
  if (pExportar) o.Carpeta.clear();
  const TOpcionesPropias lPropias{{{"from", required_argument, nullptr, KOptFrom},
                                   {"to", required_argument, nullptr, KOptTo},
                                   {"source", required_argument, nullptr, KOptSource},
                                   {"order", required_argument, nullptr, KOptOrder},
                                   {"types", required_argument, nullptr, KOptTypes},
                                   {"output", required_argument, nullptr, 'o'},
                                   {"errors", required_argument, nullptr, KOptErrors},
                                   {"pdf", required_argument, nullptr, KOptPdf},
                                   {"resumen", required_argument, nullptr, KOptResumen}},
                                  "o:",
                                  [&o](int c, const char* pValor) { TomarPropia(c, pValor, o); }};
  const std::vector<std::string> lOperandos = LeerOpcionesComunes(
      argc, argv, gComando, KConConexion | KConEmpresa | KConUsuario | KConSeparadores | KConFormatos | KConSilencio,
      lPropias, o);
  if (o.Ayuda) return o;
  if (!lOperandos.empty()) throw EUso("argumento de más: «" + lOperandos[0] + "»");
  for (char t : o.Tipos)
    if (std::string("NEACPXVD").find(t) == std::string::npos)
      throw EUso(std::string("tipo de nómina desconocido: «") + t + "» (use N E A C P X V D)");
  if (pExportar) {
    if (o.Carpeta.empty()) throw EUso("falta el archivo que se escribe (use -o ARCHIVO.xlsx o -o ARCHIVO.csv)");
    ComprobarTabla(o.Carpeta, "--output");
  }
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

void ElegirParametros(TModeloSolicitud& pFrm, const TOpciones& o) {
  if (o.Desde) pFrm.EdtFechaInicio = FechaParaFormulario(*o.Desde, o.Formato);
  if (o.Hasta) pFrm.EdtFechaFinal = FechaParaFormulario(*o.Hasta, o.Formato);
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

// The regional format, and the ISO one the command also reads unless it is the same.
std::string FormatoOIso(const std::string& pRegional, const char* pIso) {
  return LowerCase(pRegional) == pIso ? pRegional : pRegional + " o " + pIso;
}

// The message stays the form's own; on a terminal a second line shows what was
// given and what is expected.
int InformarValidacion(const std::string& pMensaje, const TModeloSolicitud& pFrm, const TOpciones& o) {
  Avisar(pMensaje);
  if (!EsTerminal(stderr)) return SalidaValidacion;
  const std::string lEsperado = "se espera " + FormatoOIso(o.Formato.ShortDateFormat, "yyyy-mm-dd") +
                                ", con una hora " + FormatoOIso(o.Formato.LongTimeFormat, "hh:nn:ss") + " opcional";
  if (pMensaje.starts_with("Formato de Fecha Inicial"))
    Avisar("  --from «" + pFrm.EdtFechaInicio + "»: " + lEsperado);
  else if (pMensaje.starts_with("Formato de Fecha Final"))
    Avisar("  --to «" + pFrm.EdtFechaFinal + "»: " + lEsperado);
  else if (pMensaje.starts_with("Fechas del Periodo"))
    Avisar("  desde " + pFrm.EdtFechaInicio + " hasta " + pFrm.EdtFechaFinal + ": la inicial va después de la final");
  return SalidaValidacion;
}

// An empty sheet is still written, as the form writes it; the user is told why it is
// empty and where the company's movements are.
void AvisarSinMovimientos(TServidorRemoto& pServidor, const TDtmNmRplns& pDtm, const TOpciones& o) {
  for (const std::string& lLinea : AvisoSinMovimientos(pServidor, pDtm.gStTabla, o.Empresa, o.Tipos, o.Formato))
    Avisar(lLinea);
}

std::string LineaDeError(const TErrorGeneracion& e, const TFormatSettings& pFormato) {
  return FloatToStr(e.Empleado, pFormato) + " " + e.Nombre + ": " + e.Mensaje;
}

// Every error of the run, one line each with its employee, into the file asked for:
// written as the sheet is, never through a link, never waiting on a FIFO, whole or not
// at all.
void EscribirArchivoErrores(const TResumenGeneracion& r, const TOpciones& o) {
  std::string lTexto;
  for (const TErrorGeneracion& e : r.Errores) lTexto += Visible(LineaDeError(e, o.Formato)) + '\n';
  try {
    EscribirArchivo(o.ArchivoErrores, lTexto);
  } catch (const EInOutError& e) {
    throw EInOutError(std::string(e.what()) + "; la planilla quedó en «" + r.Archivo + "».");
  }
}

// The summary, then the count of errors and the errors, after it or in their file: the
// count names the file only once the file holds them.
void ImprimirResumen(const TResumenGeneracion& r, const TOpciones& o) {
  Avisar(TextoResumen(r));
  const std::string lErrores = "Errores: " + IntToStr(int64_t(r.Errores.size()));
  if (!o.ArchivoErrores.empty()) {
    EscribirArchivoErrores(r, o);
    Avisar(lErrores + ", en «" + o.ArchivoErrores + "»");
    return;
  }
  if (r.Errores.empty()) return;
  Avisar(lErrores);
  for (const TErrorGeneracion& e : r.Errores) Avisar("  " + LineaDeError(e, o.Formato));
}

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
  TSenales lSenales;
  PrepararConexion(o.Conexion);
  gStParEmp = IntToStr(o.Empresa);
  gStCodiUsua = o.CodigoUsuario;

  TSDCOMConnection lConexion;
  lConexion.ServerGUID = gStServerGUID;
  lConexion.ServerName = gStServerName;
  TProgresoTerminal lProgreso(stderr, !o.Silencio && EsTerminal(stderr));
  TServidorConCarga lServidor(lConexion, lProgreso);
  TDtmNmRplns lDtm(lServidor);
  lDtm.Formato = o.Formato;
  lDtm.CrearVistaProgreso = [&lProgreso](TLogicaProgreso& pFrm) { return lProgreso.CrearVista(pFrm); };
  // The company change opens only the lookups this command reads: an export only the
  // company's name, a sheet what its walk looks up. The form's others hold a row for
  // each account of the company's employees.
  lDtm.ConsultasEmpresa = o.Exportar ? std::vector<SClientDataSet*>{&lDtm.QryGnEmpre} : lDtm.ConsultasPlanilla();
  TModeloSolicitud lFrm(lDtm);
  TResumenGeneracion r;
  {
    // The lookups, the payroll rows and the walk read one state of the database; the
    // snapshot ends with the sheet, before the PDF.
    TInstantanea lInstantanea(lServidor);
    Application().Tag = o.Empresa;
    lFrm.cmbEmpresaChange();
    // The form offers only the companies there are; the command line does no less.
    ComprobarEmpresaExiste(lDtm.QryGnEmpre, o);
    ElegirParametros(lFrm, o);
    try {
      lFrm.VerificarDatos();
    } catch (const EValidacion& e) {
      return InformarValidacion(e.what(), lFrm, o);
    }
    // "Datos" builds the statement and "Generar" puts the ordering in; with no grid to
    // fill, the rows are fetched once, already ordered. The sheet reads each row once,
    // so the walk takes them as the server returns them and none is held after it; the
    // next rows, and the contracts', are read on a thread while the walk writes.
    lFrm.EstructurarSQl();
    lDtm.gByOrden = uint8_t(o.Orden);
    lDtm.QryNomina.SoloAvance = !o.Exportar;
    lDtm.QryNomina.LecturaEnHilo = lDtm.QryNmContrEmpresa.LecturaEnHilo = true;
    try {
      lFrm.VerOrd(ClausulaOrden(o.Orden), lDtm.QryNomina);
      if (o.Exportar) {
        EscribirFilas(lDtm, o);
        return SalidaCorrecta;
      }
      r = lDtm.GenerarPlanilla(o.Carpeta);
    } catch (const ECancelado&) {
      TSenales::ExigirSinTerminacion();
      Avisar("Proceso detenido por el usuario mientras se cargaban los movimientos; no se escribió la planilla.");
      return SalidaDetenido;
    }
    ImprimirResumen(r, o);
    if (r.Filas == 0 && !r.Detenido) AvisarSinMovimientos(lConexion, lDtm, o);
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
    ImprimirTexto(Ayuda());
    return SalidaCorrecta;
  }
  return Generar(o);
}

int EjecutarExportar(int argc, char** argv) {
  gComando = "export";
  const TOpciones o = LeerOpciones(argc, argv, true);
  if (o.Ayuda) {
    ImprimirTexto(AyudaExportar());
    return SalidaCorrecta;
  }
  return Generar(o);
}

}  // namespace znm
