#include "app/ComandoPdf.h"

#include <getopt.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Comandos.h"
#include "app/OpcionesConexion.h"
#include "app/Senales.h"
#include "app/Terminal.h"
#include "datamodule/PaginasInforme.h"
#include "framework/SDCOMConnection.h"
#include "framework/Ugnproce.h"
#include "preview/InformePlanilla.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {

namespace {

const char* const KAyuda = R"(Uso: znmrplns pdf [OPCIONES] PLANILLA -o ARCHIVO.pdf

Escribe en PDF el reporte de una planilla ya generada (el archivo <usuario>ZNmRplns.txt):
una línea del reporte por línea de la planilla, con el encabezado de la empresa
tomado de la base de datos y el pie de página en cada página.

Conexión:
      --engine=MOTOR        sqlite (predeterminado) o postgresql
  -d, --database=BASE       archivo SQLite (predeterminado: demo.db) o nombre de la
                            base PostgreSQL (predeterminado: znm_demo)
      --server=HOST[:PUERTO]  servidor PostgreSQL (predeterminado: PGHOST/PGPORT)
      --db-user=USUARIO     usuario PostgreSQL (predeterminado: PGUSER)
                            La clave nunca va en la línea de órdenes: se toma de
                            PGPASSWORD o ~/.pgpass y, solo si el servidor la pide,
                            se pregunta en la terminal.
Reporte:
  -c, --company=CODIGO      empresa del encabezado (predeterminado: 1)
  -u, --user-code=CODIGO    código de usuario del pie de página
                            (predeterminado: el nombre de ingreso)
  -o, --output=ARCHIVO      el PDF que se escribe; uno anterior se reemplaza solo
                            cuando el nuevo quedó completo
Formatos regionales de la fecha y la hora del encabezado:
      --date-format=FMT     fecha corta, p. ej. dd/mm/yyyy
      --time-format=FMT     hora larga, p. ej. hh:nn:ss
  -q, --quiet               sin línea de progreso
  -h, --help                muestra esta ayuda

Ctrl-C detiene la exportación y deja el PDF anterior como estaba; TERM y HUP la
terminan como un error.

Códigos de salida: 0 PDF escrito; 1 error; 2 uso incorrecto; 4 detenido por el usuario.
)";

enum { KOptDateFormat = 256, KOptTimeFormat };

constexpr int SalidaDetenido = 4;

struct TOpciones {
  TOpcionesConexion Conexion;
  int Empresa = 1;
  std::string CodigoUsuario;
  std::string Hoja;
  std::string Pdf;
  bool Silencio = false;
  bool Ayuda = false;
  TFormatSettings Formato = TFormatSettings::FromEnvironment();
};

struct EUso : EUsoIncorrecto {
  explicit EUso(const std::string& pMensaje) : EUsoIncorrecto("pdf", pMensaje) {}
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"engine", required_argument, nullptr, KOpcionMotor},
      {"database", required_argument, nullptr, 'd'},
      {"server", required_argument, nullptr, KOpcionServidor},
      {"db-user", required_argument, nullptr, KOpcionUsuarioBase},
      {"company", required_argument, nullptr, 'c'},
      {"user-code", required_argument, nullptr, 'u'},
      {"output", required_argument, nullptr, 'o'},
      {"date-format", required_argument, nullptr, KOptDateFormat},
      {"time-format", required_argument, nullptr, KOptTimeFormat},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  o.CodigoUsuario = NombreDeIngreso();
  optind = 1;
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":d:c:u:o:qh", lLargas, nullptr)) != -1) {
    if (LeerOpcionConexion(c, optarg, o.Conexion, "pdf")) continue;
    switch (c) {
      case 'c': o.Empresa = LeerOpcionEmpresa(optarg, "pdf"); break;
      case 'u': o.CodigoUsuario = optarg; break;
      case 'o': o.Pdf = optarg; break;
      case KOptDateFormat: o.Formato.ShortDateFormat = optarg; break;
      case KOptTimeFormat: o.Formato.LongTimeFormat = optarg; break;
      case 'q': o.Silencio = true; break;
      case 'h': o.Ayuda = true; return o;
      default: RechazarOpcion(c, argv, "pdf");
    }
  }
  if (optind == argc) throw EUso("falta el archivo de la planilla");
  o.Hoja = argv[optind++];
  if (optind < argc) throw EUso(std::string("argumento de más: «") + argv[optind] + "»");
  if (o.Pdf.empty()) throw EUso("falta el PDF de salida (-o ARCHIVO.pdf)");
  return o;
}

// The toolkit's own notices (English, about the platform) are not for the user of a
// command; its critical errors still are.
void AvisosDelToolkit(QtMsgType pTipo, const QMessageLogContext&, const QString& pMensaje) {
  if (pTipo == QtCriticalMsg || pTipo == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(pMensaje));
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

}  // namespace

bool EscribirPdf(TDtmNmRplns& pDtm, const std::string& pHoja, const std::string& pPdf, bool pProgreso) {
  const std::unique_ptr<QGuiApplication> lAplicacion = AplicacionGrafica();
  CargarInforme(pDtm.CdsInforme, pHoja);
  bool lHecho = false;
  try {
    TInformePlanilla lInforme(pDtm, EmpresaInforme(pDtm.QryGnEmpre));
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
    std::fputs(KAyuda, stdout);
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
  if (lDtm.QryGnEmpre.RecordCount() == 0) throw Exception("La empresa " + IntToStr(o.Empresa) + " no existe");
  const TSenales lSenales;
  if (!EscribirPdf(lDtm, o.Hoja, o.Pdf, !o.Silencio && isatty(STDERR_FILENO))) {
    EscribirLinea(stderr, "Exportación detenida por el usuario: " + o.Pdf + " no se modificó");
    return SalidaDetenido;
  }
  ImprimirRuta(o.Pdf);
  return SalidaCorrecta;
}

}  // namespace znm
