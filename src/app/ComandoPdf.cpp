/*
 * Reads the options of the pdf command and exports a sheet through a module opened at run time.
 * EjecutarPdf prepares the connection and the session globals, opens the company row and hands
 * over to EscribirPdf, which gets the module's entry from ModuloPdf and passes it one request and
 * one response object. The response becomes a result or, through Relanzar, an exception. The
 * globals gStCodiUsua and gStNombProg must be set before EscribirPdf runs, since the request reads
 * them.
 */
#include "app/ComandoPdf.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

#include "app/Ayuda.h"
#include "app/Comandos.h"
#include "app/ModuloPdf.h"
#include "app/OpcionesComunes.h"
#include "app/Senales.h"
#include "app/Terminal.h"
#include "datamodule/PaginasInforme.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {

namespace {

constexpr const char* KComando = "pdf";
constexpr int SalidaDetenido = 4;

std::string Ayuda() {
  std::vector<TLineaAyuda> lGenerales = AyudaOpciones(KConSilencio);
  lGenerales.push_back(AyudaAyuda());
  return TextoAyuda(
      {"znmrplns pdf [OPCIONES] PLANILLA -o ARCHIVO.pdf",
       "Escribe en PDF el reporte de una planilla ya generada (el archivo <usuario>ZNmRplns.txt): una línea del "
       "reporte por línea de la planilla, con el encabezado de la empresa tomado de la base de datos y el pie de "
       "página en cada página.",
       {{"Conexión:", AyudaOpciones(KConConexion)},
        {"Reporte:",
         {AyudaEmpresa(" del encabezado"),
          AyudaUsuario(" del pie de página"),
          {"-o, --output=ARCHIVO",
           "el PDF que se escribe; uno anterior se reemplaza solo cuando el nuevo quedó completo"},
          {"--omitir-blancas",
           "deja fuera las páginas que solo tienen el encabezado y el pie; las que quedan se numeran en orden"}}},
        {"Formatos regionales del encabezado (predeterminado: los del entorno, LC_TIME):", AyudaOpciones(KConFormatos)},
        {"Opciones generales:", lGenerales},
        Parrafo("Ctrl-C detiene la exportación y deja el PDF anterior como estaba; TERM y HUP la terminan como un "
                "error."),
        Salidas("PDF escrito", {{"4", "exportación detenida por el usuario"}})}});
}

// Starts above the range of a char, so the value getopt_long returns for this long-only option
// cannot collide with a short option letter.
enum { KOptOmitirBlancas = 256 };

struct TOpciones : TOpcionesComunes {
  std::string Hoja;
  std::string Pdf;
  bool OmitirBlancas = false;
};

struct EUso : EUsoIncorrecto {
  explicit EUso(const std::string& pMensaje) : EUsoIncorrecto(KComando, pMensaje) {}
};

// The PDF module cannot be opened, or is not the program's.
class EModuloPdf : public Exception {
 public:
  using Exception::Exception;
};

TOpciones LeerOpciones(int argc, char** argv) {
  TOpciones o;
  const TOpcionesPropias lPropias{
      {{"output", required_argument, nullptr, 'o'}, {"omitir-blancas", no_argument, nullptr, KOptOmitirBlancas}},
      "o:",
      [&o](int c, const char* pValor) {
        // Whatever is not --omitir-blancas is taken as -o, so a further option in lPropias needs
        // its own branch here or its value would replace the output path.
        if (c == KOptOmitirBlancas)
          o.OmitirBlancas = true;
        else
          o.Pdf = pValor;
      }};
  const std::vector<std::string> lOperandos = LeerOpcionesComunes(
      argc, argv, KComando, KConConexion | KConEmpresa | KConUsuario | KConFormatos | KConSilencio, lPropias, o);
  // Help returns before the operands are checked; otherwise "pdf --help" would fail for want of a
  // sheet.
  if (o.Ayuda) return o;
  if (lOperandos.empty()) throw EUso("falta el archivo de la planilla");
  if (lOperandos.size() > 1) throw EUso("argumento de más: «" + lOperandos[1] + "»");
  o.Hoja = lOperandos[0];
  if (o.Pdf.empty()) throw EUso("falta el PDF de salida (-o ARCHIVO.pdf)");
  return o;
}

// The program's own file: the kernel's link to it, or, where /proc is not mounted (a
// chroot), the path it was started by, made absolute with the symbolic links followed.
std::filesystem::path ArchivoPrograma() {
  std::error_code lError;
  std::filesystem::path lPrograma = std::filesystem::read_symlink("/proc/self/exe", lError);
  if (!lError) return lPrograma;
  // getauxval answers 0 when the entry is absent, which becomes a null pointer and is tested
  // before use.
  const auto* lArranque = std::bit_cast<const char*>(getauxval(AT_EXECFN));
  if (lArranque) lPrograma = std::filesystem::canonical(lArranque, lError);
  if (!lArranque || lError) throw EModuloPdf("No se pudo abrir el módulo del PDF: no se sabe dónde está el programa.");
  return lPrograma;
}

// Where the PDF module is: beside the program in the build tree, in the package's
// private folder once installed, both found from the program's own file, never from
// the current folder or the environment.
std::string RutaModuloPdf() {
  const std::filesystem::path lCarpeta = ArchivoPrograma().parent_path();
  std::error_code lError;
  // Compares the folders themselves, not their spelling, so a build folder reached through a
  // symbolic link still matches. With an error code the call returns false when the build folder
  // does not exist, and the installed path is used.
  if (std::filesystem::equivalent(lCarpeta, ZNM_CARPETA_CONSTRUCCION, lError)) return ZNM_MODULO_PDF_CONSTRUCCION;
  return (lCarpeta / ZNM_MODULO_PDF_INSTALADO).lexically_normal().string();
}

// The module stays loaded until the program ends: the toolkit it brings is not made to
// be unloaded.
TEscribirPdf ModuloPdf() {
  static TEscribirPdf lEntrada = nullptr;
  if (lEntrada) return lEntrada;
  const std::string lRuta = RutaModuloPdf();
  // dlerror hands out the last error once and may return null, so this is called right after the
  // call that failed and never builds a string from null.
  const auto Causa = [] {
    const char* lCausa = dlerror();
    return std::string(lCausa ? lCausa : "sin causa dada");
  };
  // RTLD_NOW resolves the module's functions here, so a missing one is reported before any export
  // starts rather than in the middle of it.
  void* lModulo = dlopen(lRuta.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lModulo) throw EModuloPdf("No se pudo abrir el módulo del PDF «" + lRuta + "»: " + Causa());
  lEntrada = reinterpret_cast<TEscribirPdf>(dlsym(lModulo, KEntradaModuloPdf));
  if (!lEntrada)
    throw EModuloPdf("El módulo del PDF «" + lRuta + "» no tiene la entrada «" + KEntradaModuloPdf + "»: " + Causa());
  return lEntrada;
}

// The module's failure raised again here, of the same kind.
[[noreturn]] void Relanzar(const TRespuestaPdf& pRespuesta) {
  switch (pRespuesta.Estado) {
    case TRespuestaPdf::NoEsHoja: throw EFormatoHoja(pRespuesta.Mensaje);
    case TRespuestaPdf::ErrorArchivo: throw EInOutError(pRespuesta.Mensaje);
    case TRespuestaPdf::SinMemoria: throw std::bad_alloc();
    case TRespuestaPdf::Error: throw Exception(pRespuesta.Mensaje);
    // Takes any state without a case of its own. A plain runtime_error is not an Exception, so
    // EjecutarPrograma reports it as an unexpected error.
    default: throw std::runtime_error(pRespuesta.Mensaje);
  }
}

}  // namespace

bool EscribirPdf(TDtmNmRplns& pDtm, const std::string& pHoja, const std::string& pPdf, bool pProgreso,
                 bool pOmitirBlancas) {
  const TEscribirPdf lEscribir = ModuloPdf();
  auto lUltimo = std::chrono::steady_clock::now();
  // The values follow the field order of TPedidoPdf. The progress callback captures locals by
  // reference, so the request must not be used after this function returns.
  const TPedidoPdf lPedido{
      pHoja,
      pPdf,
      EmpresaInforme(pDtm.QryGnEmpre),
      gStCodiUsua,
      gStNombProg,
      pDtm.Formato,
      pOmitirBlancas,
      [&](int pPagina, int pPaginas) {
        const auto lAhora = std::chrono::steady_clock::now();
        // Redraws at most about every 200 ms, but always on the last page, so the line ends as "n
        // de n" and gets its newline.
        if (pProgreso && (lAhora - lUltimo > std::chrono::milliseconds(200) || pPagina == pPaginas)) {
          std::fprintf(stderr, "\r\033[KPDF: página %d de %d", pPagina, pPaginas);
          if (pPagina == pPaginas) std::fputc('\n', stderr);
          lUltimo = lAhora;
        }
        return !TSenales::Interrupcion() && TSenales::Terminacion() == 0;
      },
      [](const std::string& pTexto) { EscribirLinea(stderr, pTexto); }};
  TRespuestaPdf lRespuesta;
  lEscribir(&lPedido, &lRespuesta);
  if (lRespuesta.Estado != TRespuestaPdf::Escrito && lRespuesta.Estado != TRespuestaPdf::Detenido) Relanzar(lRespuesta);
  const bool lHecho = lRespuesta.Estado == TRespuestaPdf::Escrito;
  if (pProgreso && !lHecho) std::fputc('\n', stderr);
  // Comes after the newline above, so the message of a termination error starts on its own line
  // instead of behind the progress text.
  TSenales::ExigirSinTerminacion();
  return lHecho;
}

int EjecutarPdf(int argc, char** argv) {
  const TOpciones o = LeerOpciones(argc, argv);
  if (o.Ayuda) {
    ImprimirTexto(Ayuda());
    return SalidaCorrecta;
  }
  PrepararConexion(o.Conexion);
  gStParEmp = IntToStr(o.Empresa);
  gStCodiUsua = o.CodigoUsuario;
  gStNombProg = "ZNmRplns";
  TSDCOMConnection lConexion;
  lConexion.ServerGUID = gStServerGUID;
  lConexion.ServerName = gStServerName;
  TDtmNmRplns lDtm(lConexion);
  lDtm.Formato = o.Formato;
  Application().Tag = o.Empresa;
  lDtm.ReabrirPorEmpresa(lDtm.QryGnEmpre);
  ComprobarEmpresaExiste(lDtm.QryGnEmpre, o);
  // Must be a named object that lives through EscribirPdf, whose callback asks TSenales after each
  // progress report. It starts only once the company is confirmed.
  const TSenales lSenales;
  // Progress needs a terminal on standard error; redirected to a file, the escape sequences would
  // end up in it.
  if (!EscribirPdf(lDtm, o.Hoja, o.Pdf, !o.Silencio && isatty(STDERR_FILENO), o.OmitirBlancas)) {
    EscribirLinea(stderr, "Exportación detenida por el usuario: «" + o.Pdf + "» no se modificó.");
    return SalidaDetenido;
  }
  ImprimirRuta(o.Pdf);
  return SalidaCorrecta;
}

}  // namespace znm
