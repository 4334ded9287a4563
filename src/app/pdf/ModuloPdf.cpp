// The PDF module: the report of a written sheet drawn with the toolkit, for
// `znmrplns pdf` and `generate --pdf`, which open it when they run.

#include "app/ModuloPdf.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QGuiApplication>
#include <memory>
#include <new>

#include "datamodule/DNmRplns.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "preview/InformePlanilla.h"
#include "runtime/Errors.h"

namespace znm {

namespace {

// The notices go to the program's standard error through the request's own routine.
const TPedidoPdf* gPedido = nullptr;

// The toolkit's own notices (English, about the platform) are not for the user of a
// command; its critical errors still are.
void AvisosDelToolkit(QtMsgType pTipo, const QMessageLogContext&, const QString& pMensaje) {
  if ((pTipo == QtCriticalMsg || pTipo == QtFatalMsg) && gPedido && gPedido->Aviso)
    gPedido->Aviso(pMensaje.toStdString());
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

// The report reads its lines, regional settings and footer from a data module: this
// side's own, which never reaches a server.
bool Escribir(const TPedidoPdf& pPedido) {
  const std::unique_ptr<QGuiApplication> lAplicacion = AplicacionGrafica();
  ConservarMemoriaLiberada();
  gStCodiUsua = pPedido.CodigoUsuario;
  gStNombProg = pPedido.NombrePrograma;
  TSDCOMConnection lSinServidor;
  TDtmNmRplns lDtm(lSinServidor);
  lDtm.Formato = pPedido.Formato;
  CargarInforme(lDtm.CdsInforme, pPedido.Hoja);
  TInformePlanilla lInforme(lDtm, pPedido.Empresa);
  lInforme.OmitirPaginasEnBlanco(pPedido.OmitirBlancas);
  return ExportarPdf(lInforme, QString::fromStdString(pPedido.Pdf), pPedido.Avance);
}

}  // namespace

}  // namespace znm

extern "C" __attribute__((visibility("default"))) void ZnmEscribirPdf(const znm::TPedidoPdf* pPedido,
                                                                      znm::TRespuestaPdf* pRespuesta) noexcept {
  using znm::TRespuestaPdf;
  znm::gPedido = pPedido;
  try {
    pRespuesta->Estado = znm::Escribir(*pPedido) ? TRespuestaPdf::Escrito : TRespuestaPdf::Detenido;
  } catch (const znm::EFormatoHoja& e) {
    *pRespuesta = {TRespuestaPdf::NoEsHoja, e.what()};
  } catch (const znm::EInOutError& e) {
    *pRespuesta = {TRespuestaPdf::ErrorArchivo, e.what()};
  } catch (const znm::Exception& e) {
    *pRespuesta = {TRespuestaPdf::Error, e.what()};
  } catch (const std::bad_alloc&) {
    pRespuesta->Estado = TRespuestaPdf::SinMemoria;
  } catch (const std::exception& e) {
    *pRespuesta = {TRespuestaPdf::ErrorInesperado, e.what()};
  }
  znm::gPedido = nullptr;
}
