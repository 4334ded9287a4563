#include "app/ComandoPdf.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Ayuda.h"
#include "app/Comandos.h"
#include "app/OpcionesComunes.h"
#include "app/Senales.h"
#include "app/Terminal.h"
#include "datamodule/PaginasInforme.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "preview/InformePlanilla.h"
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

enum { KOptOmitirBlancas = 256 };

struct TOpciones : TOpcionesComunes {
  std::string Hoja;
  std::string Pdf;
  bool OmitirBlancas = false;
};

struct EUso : EUsoIncorrecto {
  explicit EUso(const std::string& pMensaje) : EUsoIncorrecto(KComando, pMensaje) {}
};

TOpciones LeerOpciones(int argc, char** argv) {
  TOpciones o;
  const TOpcionesPropias lPropias{
      {{"output", required_argument, nullptr, 'o'}, {"omitir-blancas", no_argument, nullptr, KOptOmitirBlancas}},
      "o:",
      [&o](int c, const char* pValor) {
        if (c == KOptOmitirBlancas)
          o.OmitirBlancas = true;
        else
          o.Pdf = pValor;
      }};
  const std::vector<std::string> lOperandos = LeerOpcionesComunes(
      argc, argv, KComando, KConConexion | KConEmpresa | KConUsuario | KConFormatos | KConSilencio, lPropias, o);
  if (o.Ayuda) return o;
  if (lOperandos.empty()) throw EUso("falta el archivo de la planilla");
  if (lOperandos.size() > 1) throw EUso("argumento de más: «" + lOperandos[1] + "»");
  o.Hoja = lOperandos[0];
  if (o.Pdf.empty()) throw EUso("falta el PDF de salida (-o ARCHIVO.pdf)");
  return o;
}

// The toolkit's own notices (English, about the platform) are not for the user of a
// command; its critical errors still are.
void AvisosDelToolkit(QtMsgType pTipo, const QMessageLogContext&, const QString& pMensaje) {
  if (pTipo == QtCriticalMsg || pTipo == QtFatalMsg) EscribirLinea(stderr, pMensaje.toStdString());
}

// Fonts and the PDF writer need a GUI application; without a display it runs on the
// offscreen platform.
std::unique_ptr<QGuiApplication> AplicacionGrafica() {
  if (QCoreApplication::instance()) return nullptr;
  qInstallMessageHandler(AvisosDelToolkit);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int lArgc = 1;
  static char lNombre[] = "znmrplns";
  static char* lArgv[] = {lNombre, nullptr};
  return std::make_unique<QGuiApplication>(lArgc, lArgv);
}

// The PDF writer builds every page in buffers of its own and lets them go when the
// page is written: with the allocator's defaults the freed top of the heap goes back to
// the system after each page and the next page faults it in again, zeroed (a tenth of
// the export's time on a sheet of 13,000 pages). The command's process keeps what it
// freed, up to a bound, for the next page.
void ConservarMemoriaLiberada() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace

bool EscribirPdf(TDtmNmRplns& pDtm, const std::string& pHoja, const std::string& pPdf, bool pProgreso,
                 bool pOmitirBlancas) {
  const std::unique_ptr<QGuiApplication> lAplicacion = AplicacionGrafica();
  ConservarMemoriaLiberada();
  CargarInforme(pDtm.CdsInforme, pHoja);
  bool lHecho = false;
  try {
    TInformePlanilla lInforme(pDtm, EmpresaInforme(pDtm.QryGnEmpre));
    lInforme.OmitirPaginasEnBlanco(pOmitirBlancas);
    auto lUltimo = std::chrono::steady_clock::now();
    lHecho = ExportarPdf(lInforme, QString::fromStdString(pPdf), [&](int pPagina, int pPaginas) {
      const auto lAhora = std::chrono::steady_clock::now();
      if (pProgreso && (lAhora - lUltimo > std::chrono::milliseconds(200) || pPagina == pPaginas)) {
        std::fprintf(stderr, "\r\033[KPDF: página %d de %d", pPagina, pPaginas);
        if (pPagina == pPaginas) std::fputc('\n', stderr);
        lUltimo = lAhora;
      }
      return !TSenales::Interrupcion() && TSenales::Terminacion() == 0;
    });
  } catch (...) {
    pDtm.CdsInforme.Close();
    throw;
  }
  pDtm.CdsInforme.Close();
  if (pProgreso && !lHecho) std::fputc('\n', stderr);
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
  const TSenales lSenales;
  if (!EscribirPdf(lDtm, o.Hoja, o.Pdf, !o.Silencio && isatty(STDERR_FILENO), o.OmitirBlancas)) {
    EscribirLinea(stderr, "Exportación detenida por el usuario: «" + o.Pdf + "» no se modificó.");
    return SalidaDetenido;
  }
  ImprimirRuta(o.Pdf);
  return SalidaCorrecta;
}

}  // namespace znm
