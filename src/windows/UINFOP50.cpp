#include "windows/UINFOP50.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <utility>

#include "framework/Sesion.h"
#include "windows/Dialogos.h"

namespace znm::ventanas {

namespace {

constexpr int KAncho = 507;
constexpr int KAltoPSuperior = 89;
constexpr int KAltoPSuperior1 = 26;
constexpr int KArribaEnCaja = 17;  // below the group box's caption
constexpr int KAltoPInferior = 31;
constexpr int KAltoEtiqueta = 13;
constexpr int KIntervaloMinimo = 50;
constexpr int KIntervaloMensajes = 10;  // ms

// Repaints at most once a frame of the display, and at most 20 times a second: the
// labels change faster than anyone reads them, and every frame costs the run a trip
// to the display server.
int IntervaloPintura() {
  const QScreen* lPantalla = QGuiApplication::primaryScreen();
  const double lFrecuencia = lPantalla && lPantalla->refreshRate() > 1 ? lPantalla->refreshRate() : 60.0;
  return std::max(KIntervaloMinimo, int(std::lround(1000.0 / lFrecuencia)));
}

QWidget* Panel(QWidget* pPadre, const char* pNombre) {
  auto* lPanel = new QWidget(pPadre);
  lPanel->setObjectName(pNombre);
  return lPanel;
}

}  // namespace

TGauge::TGauge(QWidget* pParent) : QWidget(pParent) {
  setObjectName("GBarraDeAvance");
  // It paints every pixel of itself: what lies behind it is not painted at each step.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont lFuente("MS Serif", 6);
  setFont(lFuente);
}

void TGauge::Mostrar(int pPosicion, int pMaximo, int pPorcentaje, QColor pColor) {
  if (pPosicion == FPosicion && pMaximo == FMaximo && pPorcentaje == FPorcentaje && pColor == FColor) return;
  FPosicion = pPosicion;
  FMaximo = pMaximo;
  FPorcentaje = pPorcentaje;
  FColor = pColor;
  update();
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (FMaximo > 0) {
    const int lAncho = int(int64_t{width()} * FPosicion / FMaximo);
    p.fillRect(0, 0, lAncho, height(), FColor);
  }
  p.setPen(Qt::black);
  p.drawText(rect(), Qt::AlignCenter, QString("%1%").arg(FPorcentaje));
}

std::shared_ptr<const TFrmInfoP50::TGlifos> TFrmInfoP50::GlifosDelEstilo() {
  const QStyle* lEstilo = QApplication::style();
  return std::make_shared<const TGlifos>(TGlifos{lEstilo->standardIcon(QStyle::SP_FileDialogInfoView),
                                                 lEstilo->standardIcon(QStyle::SP_BrowserStop),
                                                 lEstilo->standardIcon(QStyle::SP_DialogCloseButton)});
}

TFrmInfoP50::TFrmInfoP50(TLogicaProgreso& pModelo, QWidget* pDueno, std::shared_ptr<const TGlifos> pGlifos)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      FModelo(pModelo),
      FDueno(pDueno),
      FGlifos(std::move(pGlifos)) {
  setObjectName("FrmInfoP50");
  setWindowTitle("Información del Proceso");
  setFont(QFont("MS Sans Serif", 8));
  setAttribute(Qt::WA_QuitOnClose, false);

  FPSuperior = Panel(this, "PSuperior");
  FLNombreItemActual = Etiqueta(FPSuperior, "LNombreItemActual", nullptr, 8, 8, 331);
  FLItemActual = Etiqueta(FPSuperior, "LItemActual", nullptr, 352, 8, 137);
  FLItemActual->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont lNegrita = FLItemActual->font();
  lNegrita.setBold(true);
  FLItemActual->setFont(lNegrita);
  FLItemActual->setStyleSheet("color: navy");
  Etiqueta(FPSuperior, "LMensaje", "Mensaje del Proceso:", 8, 24, 0);
  FLMensajeDelProceso = Etiqueta(FPSuperior, "LMensajeDelProceso", nullptr, 120, 24, 377);
  Etiqueta(FPSuperior, "LUltimo", "Ultimo Error:", 8, 40, 0);
  FLUltimoError = Etiqueta(FPSuperior, "LUltimoError", nullptr, 72, 40, 417);
  FLUltimoError->setWordWrap(true);
  FLUltimoError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FLUltimoError->resize(Escalar(417), Escalar(25));
  Etiqueta(FPSuperior, "LErrores", "Número de errores producidos:", 8, 72, 0);
  FLNumeroDeErroresProducidos = Etiqueta(FPSuperior, "LNumeroDeErroresProducidos", nullptr, 160, 72, 100);

  FGBTiempos = new QGroupBox(" Estadísticas ", this);
  FGBTiempos->setObjectName("GBTiempos");
  FPSuperior1 = Panel(FGBTiempos, "PSuperior1");
  Etiqueta(FPSuperior1, "LUltimoT", "Ultimo tiempo Registrado:", 5, -1, 0);
  Etiqueta(FPSuperior1, "LTmpTrn", "Tiempo Transcurrido:", 7, 12, 0);
  FLUltimoTiempo = Etiqueta(FPSuperior1, "LUltimoTiempo", nullptr, 144, 0, 129);
  FLTiempoTranscurrido = Etiqueta(FPSuperior1, "LTiempoTranscurrido", nullptr, 144, 12, 137);
  FPInferior1 = Panel(FGBTiempos, "PInferior1");
  FGBarraDeAvance = new TGauge(FPInferior1);
  FGBarraDeAvance->setGeometry(Escalar(4, 2, 493, 11));

  FPInferior = Panel(this, "PInferior");
  FSBVerDetalles = Boton("SBVerDetalles", "&Ver Detalles", 194, 95, FGlifos->VerDetalles);
  FBDetenerProceso = Boton("BDetenerProceso", "Detener Proceso", 294, 131, FGlifos->Detener);
  FBSalir = Boton("BSalir", "&Salir", 430, 75, FGlifos->Salir);
  connect(FSBVerDetalles, &QToolButton::clicked, this,
          [this] { Atender([](TLogicaProgreso& m) { m.SBVerDetallesClick(); }); });
  connect(FBDetenerProceso, &QToolButton::clicked, this,
          [this] { Atender([](TLogicaProgreso& m) { m.BDetenerProcesoClick(); }); });
  connect(FBSalir, &QToolButton::clicked, this, [this] { Atender([](TLogicaProgreso& m) { m.BSalirClick(); }); });

  FTemporizador.setSingleShot(true);
  FTemporizador.setInterval(IntervaloPintura());
  // The frame's marks go to the labels; Qt paints them with the next pending messages.
  connect(&FTemporizador, &QTimer::timeout, this, [this] { AplicarPendientes(); });
  Distribuir();
}

QLabel* TFrmInfoP50::Etiqueta(QWidget* pPadre, const char* pNombre, const char* pTexto, int pIzquierda, int pArriba,
                              int pAncho) {
  // A label without a design text shows its name until the run fills it.
  auto* lEtiqueta = new QLabel(pTexto ? QString(pTexto) : QString(pNombre), pPadre);
  lEtiqueta->setObjectName(pNombre);
  lEtiqueta->move(Escalar(pIzquierda), Escalar(pArriba));
  if (pAncho > 0)
    lEtiqueta->resize(Escalar(pAncho), Escalar(KAltoEtiqueta));
  else
    lEtiqueta->adjustSize();
  return lEtiqueta;
}

QToolButton* TFrmInfoP50::Boton(const char* pNombre, const char* pTexto, int pIzquierda, int pAncho,
                                const QIcon& pGlifo) {
  auto* lBoton = new QToolButton(FPInferior);
  lBoton->setObjectName(pNombre);
  lBoton->setText(pTexto);
  lBoton->setIcon(pGlifo);
  lBoton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  lBoton->setAutoRaise(true);
  lBoton->setGeometry(Escalar(pIzquierda, 5, pAncho, 25));
  PulsarConEnter(lBoton);
  return lBoton;
}

// The panels are aligned to the top: a hidden detail panel gives its room away.
void TFrmInfoP50::Distribuir() {
  const bool lDetalles = FModelo.VerDetalles();
  const int lAltoVentana = FModelo.AltoVentana();
  const int lAltoTiempos = FModelo.AltoTiempos();
  FPSuperior->setVisible(lDetalles);
  FPSuperior1->setVisible(lDetalles);
  FPSuperior->setGeometry(Escalar(0, 0, KAncho, KAltoPSuperior));
  const int lArribaTiempos = lDetalles ? KAltoPSuperior : 0;
  FGBTiempos->setGeometry(Escalar(0, lArribaTiempos, KAncho, lAltoTiempos));
  FPSuperior1->setGeometry(Escalar(2, KArribaEnCaja, KAncho - 4, KAltoPSuperior1));
  FPInferior1->setGeometry(Escalar(2, KArribaEnCaja + (lDetalles ? KAltoPSuperior1 : 0), KAncho - 4, 17));
  FPInferior->setGeometry(Escalar(0, lArribaTiempos + lAltoTiempos, KAncho, KAltoPInferior));
  setFixedSize(Escalar(KAncho), Escalar(lAltoVentana));
}

void TFrmInfoP50::Atender(const std::function<void(TLogicaProgreso&)>& pAccion) {
  Proteger(this, [&] {
    pAccion(FModelo);
    PintarPendientes();
  });
}

// The frame's close button is "&Salir": refused while the run goes on.
void TFrmInfoP50::closeEvent(QCloseEvent* pEvento) {
  pEvento->ignore();
  if (FModelo.SalirHabilitado()) Atender([](TLogicaProgreso& m) { m.BSalirClick(); });
}

// A window with no transient parent goes under the form at the form's first click, and
// "Detener Proceso" with it: the window manager keeps a transient window above its
// parent. A Qt parent would do it too, but would also delete the window that the
// progress logic frees.
void TFrmInfoP50::Mostrar(TLogicaProgreso&) {
  FAnotadas.set();
  PintarPendientes();
  QWidget* lDueno = FDueno ? FDueno->window() : nullptr;
  if (lDueno && lDueno->windowHandle()) {
    setScreen(lDueno->screen());
    winId();
    windowHandle()->setTransientParent(lDueno->windowHandle());
  }
  if (const QScreen* lPantalla = lDueno ? lDueno->screen() : QGuiApplication::primaryScreen())
    move(lPantalla->availableGeometry().center() - rect().center());
  show();
  raise();
}

void TFrmInfoP50::Ocultar(TLogicaProgreso&) {
  FTemporizador.stop();
  FAnotadas.reset();
  hide();
}

// The labels to paint are the marks the progress logic reads: a label already marked,
// with the frame's timer running, is not told again.
void TFrmInfoP50::Repintar(TLogicaProgreso& pFrm, TEtiquetaProgreso pEtiqueta) {
  const bool lArmado = FAnotadas.any();
  FAnotadas.set(size_t(pEtiqueta));
  // Outside a run (after Finalizar above all) nothing is throttled.
  if (pEtiqueta == TEtiquetaProgreso::Botones || !pFrm.DetenerHabilitado()) {
    PintarPendientes();
    return;
  }
  if (!lArmado) FTemporizador.start();
}

void TFrmInfoP50::AplicarPendientes() {
  FTemporizador.stop();
  const decltype(FAnotadas) lPendientes = std::exchange(FAnotadas, {});
  for (size_t i = 0; i < lPendientes.size(); ++i)
    if (lPendientes.test(i)) Pintar(TEtiquetaProgreso(i));
}

void TFrmInfoP50::PintarPendientes() {
  AplicarPendientes();
  if (isVisible()) repaint();
}

void TFrmInfoP50::Pintar(TEtiquetaProgreso pEtiqueta) {
  const TLogicaProgreso& m = FModelo;
  switch (pEtiqueta) {
    case TEtiquetaProgreso::LNombreItemActual: FLNombreItemActual->setText(QTexto(m.TextoNombreItemActual())); break;
    case TEtiquetaProgreso::LItemActual: FLItemActual->setText(QTexto(m.TextoItemActual())); break;
    case TEtiquetaProgreso::LMensajeDelProceso: FLMensajeDelProceso->setText(QTexto(m.TextoMensajeDelProceso())); break;
    case TEtiquetaProgreso::LUltimoError: FLUltimoError->setText(QTexto(m.TextoUltimoError())); break;
    case TEtiquetaProgreso::LNumeroDeErroresProducidos:
      FLNumeroDeErroresProducidos->setText(QTexto(m.TextoNumeroDeErroresProducidos()));
      break;
    case TEtiquetaProgreso::LUltimoTiempo: FLUltimoTiempo->setText(QTexto(m.TextoUltimoTiempo())); break;
    case TEtiquetaProgreso::LTiempoTranscurrido:
      FLTiempoTranscurrido->setText(QTexto(m.TextoTiempoTranscurrido()));
      break;
    case TEtiquetaProgreso::GBarraDeAvance: {
      const TColorRGB c = m.ColorBarra();
      FGBarraDeAvance->Mostrar(m.PosicionBarra(), m.MaximoBarra(), m.PorcentajeBarra(),
                               QColor(c.Rojo, c.Verde, c.Azul));
      break;
    }
    case TEtiquetaProgreso::Botones:
      FBDetenerProceso->setEnabled(m.DetenerHabilitado());
      FBSalir->setEnabled(m.SalirHabilitado());
      Distribuir();
      break;
  }
}

TCrearVistaProgreso CrearVentanaProgreso(QWidget* pDueno) {
  return [lDueno = QPointer<QWidget>(pDueno),
          lGlifos = TFrmInfoP50::GlifosDelEstilo()](TLogicaProgreso& pModelo) -> std::unique_ptr<TVistaProgreso> {
    return std::make_unique<TFrmInfoP50>(pModelo, lDueno, lGlifos);
  };
}

namespace {

// The pump's turn, raised by a thread of its own 10 ms after the last processing: a
// run asks at every row, hundreds of thousands of times a second, and even the coarse
// clock read at each call cost a few per cent of a generation, where a flag costs a
// load. Taking the turn wakes nobody (a wake is a trip through the kernel to another
// core); the thread sleeps on its own until the turn is due, and once nobody has taken
// it for a tenth of a second it waits without a timer until someone does.
class TTurnoMensajes {
 public:
  TTurnoMensajes() : FHilo([this] { Contar(); }) {}
  ~TTurnoMensajes() {
    FAlto = true;
    FEstado.store(KFin);
    FEstado.notify_one();
    FHilo.join();
  }
  TTurnoMensajes(const TTurnoMensajes&) = delete;
  TTurnoMensajes& operator=(const TTurnoMensajes&) = delete;

  bool Toca() const { return FEstado.load(std::memory_order_relaxed) != KTomado; }
  void Tomar() {
    FTomadoEn.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    if (FEstado.exchange(KTomado) == KDormido) FEstado.notify_one();
  }

 private:
  enum TEstado { KTomado, KLibre, KDormido, KFin };
  static constexpr auto KIntervalo = std::chrono::milliseconds(KIntervaloMensajes);
  static constexpr int KTurnosOciosos = 10;

  void Contar() {
    int lOciosos = 0;
    while (!FAlto) {
      if (FEstado.load() == KTomado) {
        lOciosos = 0;
        const std::chrono::steady_clock::time_point lTomado(
            std::chrono::steady_clock::duration(FTomadoEn.load(std::memory_order_relaxed)));
        std::this_thread::sleep_until(lTomado + KIntervalo);
        FEstado.store(KLibre);
      } else if (++lOciosos < KTurnosOciosos) {
        std::this_thread::sleep_for(KIntervalo);
      } else {
        TEstado lLibre = KLibre;
        if (FEstado.compare_exchange_strong(lLibre, KDormido)) FEstado.wait(KDormido);
      }
    }
  }

  std::atomic<TEstado> FEstado{KLibre};
  std::atomic<std::chrono::steady_clock::rep> FTomadoEn{0};
  std::atomic<bool> FAlto{false};
  std::thread FHilo;  // last: it uses the fields above
};

}  // namespace

void InstalarBombeoMensajes() {
  static TTurnoMensajes lTurno;
  Application().OnProcesarMensajes = [] {
    if (!lTurno.Toca()) return;
    lTurno.Tomar();
    QCoreApplication::processEvents();
  };
}

}  // namespace znm::ventanas
