/*
 * Resolves the module's exports at run time and ties the module's life to one window. AbrirModulo
 * fills a TExportes, Cargar uses it to start the session and take the form by its window id, and
 * container resizes are passed on while FCargado is set. Closing takes two passes: closeEvent
 * refuses the first and queues Descargar, which clears FCargado and closes again. Exceptions from
 * the load, resize and unload calls are caught here, so they do not run through Qt's event
 * handling.
 */
#include "VentanaAnfitrion.h"

#include <dlfcn.h>

#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>
#include <cstdio>
#include <stdexcept>

namespace {

template <typename TFuncion>
void Resolver(void* pModulo, const QString& pRuta, const char* pNombre, TFuncion& pDestino) {
  // dlsym checks the name and not the signature: the cast takes its type from the destination, so
  // each TExportes field must match the function exported under that name.
  pDestino = reinterpret_cast<TFuncion>(dlsym(pModulo, pNombre));
  if (pDestino == nullptr)
    throw EModulo("el módulo «" + pRuta.toStdString() + "» no exporta «" + pNombre + "»", dlerror());
}

// The text is copied into the QString at once; a getter that sets nothing leaves the pointer null,
// which gives an empty string.
QString TextoW(decltype(&getServerGuidNetW) pGetter) {
  const char16_t* lTexto = nullptr;
  pGetter(&lTexto);
  return QString::fromUtf16(lTexto);
}

}  // namespace

// A std::string cannot be built from null, so a missing loader text becomes an empty Detalle.
EModulo::EModulo(const std::string& pMensaje, const char* pDetalle)
    : std::runtime_error(pMensaje), Detalle(pDetalle ? pDetalle : "") {}

TExportes AbrirModulo(const QString& pRuta) {
  const std::string lRuta = pRuta.toStdString();
  if (!QFileInfo::exists(pRuta)) throw EModulo("no existe el módulo «" + lRuta + "»", nullptr);
  // The module is never closed: its classes stay registered with Qt until the end.
  void* lModulo = dlopen(pRuta.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (lModulo == nullptr)
    throw EModulo("no se pudo cargar el módulo «" + lRuta +
                      "»: no es una biblioteca de este sistema o le falta una de las bibliotecas que usa",
                  dlerror());
  // The first name not found throws, so the caller gets a table with every pointer set or no
  // table.
  TExportes e;
  Resolver(lModulo, pRuta, "ZOpLoadDllW", e.CargarW);
  Resolver(lModulo, pRuta, "ZOpUnLoadDll", e.Descargar);
  Resolver(lModulo, pRuta, "CambiarTamano", e.Tamano);
  Resolver(lModulo, pRuta, "getServerGuidNetW", e.GuidNet);
  Resolver(lModulo, pRuta, "getServerNameNetW", e.NombreNet);
  Resolver(lModulo, pRuta, "getServerPublicTW", e.ClavePublica);
  return e;
}

TVentanaAnfitrion::TVentanaAnfitrion(TExportes pExportes, TOpcionesAnfitrion pOpciones)
    : FExportes(pExportes), FOpciones(std::move(pOpciones)), FContenedor(new QWidget(this)) {
  setObjectName("VentanaAnfitrion");
  setWindowTitle("ZNmRplns — anfitrión");
  QMenu* lModulo = menuBar()->addMenu("&Módulo");
  lModulo->addAction("&Acerca de…", this, &TVentanaAnfitrion::AcercaDe);
  lModulo->addSeparator();
  lModulo->addAction("&Salir", this, &QWidget::close);
  auto* lDisposicion = new QVBoxLayout(FContenedor);
  lDisposicion->setContentsMargins(0, 0, 0, 0);
  setCentralWidget(FContenedor);
  FContenedor->installEventFilter(this);
}

bool TVentanaAnfitrion::Cargar(const QString& pClave) {
  const QString lVersion = FOpciones.VersionFecha.isEmpty()
                               ? QString("%1;%2").arg(ZNM_VERSION, QDate::currentDate().toString("dd/MM/yyyy"))
                               : FOpciones.VersionFecha;
  // The pointer leads into the string's own buffer and holds only while that string lives
  // unchanged, which covers the call below.
  auto W = [](const QString& t) { return reinterpret_cast<const char16_t*>(t.utf16()); };
  const QString lEmpresa = QString::number(FOpciones.Empresa);
  uint32_t lVentana = 0;
  FError.clear();
  try {
    lVentana =
        FExportes.CargarW(0, W(FOpciones.Motor), W(FOpciones.Base), W(FOpciones.Servidor), W(FOpciones.UsuarioBase),
                          W(pClave), W(lEmpresa), W(FOpciones.Parametros), W(lVersion));
    FCargado = true;
    // QWidget::find knows only widgets of this process, so an id from elsewhere gives null and the
    // load counts as failed.
    FFormulario = QWidget::find(lVentana);
  } catch (const std::exception& e) {
    FError = QString::fromUtf8(e.what());
    Contar("error: " + FError);
    return false;
  }
  if (!FFormulario) {
    FError = "El módulo no devolvió una ventana de esta aplicación";
    Contar("error: " + FError);
    return false;
  }
  FContenedor->layout()->addWidget(FFormulario);
  // "Cancelar" on the form: close the host's window, which unloads the module first.
  connect(FFormulario, SIGNAL(CerrarSolicitado()), this, SLOT(close()), Qt::QueuedConnection);
  // 900 by 640 is the floor on each axis: a hint of 1000 by 500 gives 1000 by 640.
  resize(FFormulario->sizeHint().expandedTo(QSize(900, 640)));
  Contar(QString("formulario %1 incrustado (ventana %2)").arg(FFormulario->objectName()).arg(lVentana));
  return true;
}

void TVentanaAnfitrion::closeEvent(QCloseEvent* pEvento) {
  if (!FCargado) {
    pEvento->accept();
    return;
  }
  // The unload runs from the event loop, outside any handler of the form, and before
  // this window and the form in it are destroyed.
  pEvento->ignore();
  QMetaObject::invokeMethod(this, &TVentanaAnfitrion::Descargar, Qt::QueuedConnection);
}

void TVentanaAnfitrion::Descargar() {
  // Two close requests can queue this twice; the second call finds the flag cleared and does
  // nothing.
  if (!FCargado) return;
  try {
    FExportes.Descargar();
  } catch (const std::exception& e) {
    MostrarError(QString::fromUtf8(e.what()));
    // FCargado stays set after a failed unload, so the window remains open and the next close
    // tries again.
    return;
  }
  FCargado = false;
  Contar("módulo descargado");
  close();
}

bool TVentanaAnfitrion::eventFilter(QObject* pObjeto, QEvent* pEvento) {
  if (pObjeto == FContenedor && pEvento->type() == QEvent::Resize && FCargado) {
    try {
      FExportes.Tamano(FContenedor->width(), FContenedor->height());
    } catch (const std::exception& e) {
      MostrarError(QString::fromUtf8(e.what()));
    }
  }
  // The event still goes on to the container, whose layout needs it to resize the form.
  return QMainWindow::eventFilter(pObjeto, pEvento);
}

void TVentanaAnfitrion::AcercaDe() {
  // The box shows rich text, hence the escaped path. One arg call with all four texts fills the
  // places in a single pass, so a "%2" inside the path is not replaced.
  QMessageBox::about(this, "Acerca de",
                     QString("<b>Reporte Planilla de Nómina</b><br>Módulo: %1<br><br>"
                             "Componente .NET del servidor: %2<br>Nombre: %3<br>Token de clave pública: %4")
                         .arg(FOpciones.Biblioteca.toHtmlEscaped(), TextoW(FExportes.GuidNet),
                              TextoW(FExportes.NombreNet), TextoW(FExportes.ClavePublica)));
}

void TVentanaAnfitrion::MostrarError(const QString& pTexto) {
  Contar("error: " + pTexto);
  QMessageBox::critical(this, "ZNmRplns", pTexto);
}

void TVentanaAnfitrion::Contar(const QString& pTexto) const {
  if (FOpciones.Detalle) std::fprintf(stderr, "znmrplns-host: %s\n", pTexto.toLocal8Bit().constData());
}
