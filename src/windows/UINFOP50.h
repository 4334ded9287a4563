#pragma once
// The progress window on the desktop: the view of the Qt-free progress logic.
//
// Painting every label on every row would make the window the slowest part of a
// generation, so a changed label is only marked; the marks are painted at most at the
// display's rate and 20 times a second, by a timer that runs while pending messages
// are processed. The buttons' states (a run starting or finishing), a stop and
// Finalizar are painted at once.

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <bitset>
#include <memory>

#include "progress/LogicaProgreso.h"

class QGroupBox;
class QLabel;
class QToolButton;

namespace znm::ventanas {

// The gauge: a bar of the model's colour on white, the percentage in its middle.
class TGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* pParent);
  void Mostrar(int pPosicion, int pMaximo, int pPorcentaje, QColor pColor);
  QColor Color() const { return FColor; }
  int Posicion() const { return FPosicion; }
  int Maximo() const { return FMaximo; }
  int Porcentaje() const { return FPorcentaje; }

 protected:
  void paintEvent(QPaintEvent* pEvento) override;

 private:
  int FPosicion = 0;
  int FMaximo = 0;
  int FPorcentaje = 0;
  QColor FColor = QColor(0, 255, 0);
};

class TFrmInfoP50 : public QWidget, public TVistaProgreso {
  Q_OBJECT

 public:
  // The buttons' glyphs: read from the style once for every window of a factory, since
  // reading them is a good part of making the window.
  struct TGlifos {
    QIcon VerDetalles, Detener, Salir;
  };
  static std::shared_ptr<const TGlifos> GlifosDelEstilo();

  // A top-level window made by the progress logic pModelo for its own life. It stays
  // above pDueno's window (its transient parent), modeless, on pDueno's screen; the
  // owner does not own it, the progress logic does.
  TFrmInfoP50(TLogicaProgreso& pModelo, QWidget* pDueno, std::shared_ptr<const TGlifos> pGlifos = GlifosDelEstilo());

  void Mostrar(TLogicaProgreso& pFrm) override;
  void Ocultar(TLogicaProgreso& pFrm) override;
  void Repintar(TLogicaProgreso& pFrm, TEtiquetaProgreso pEtiqueta) override;

  // Every marked label painted now.
  void PintarPendientes();
  // Every marked label given its text, painted when Qt next processes its messages.
  void AplicarPendientes();
  TGauge* GBarraDeAvance() const { return FGBarraDeAvance; }

 private:
  QLabel* Etiqueta(QWidget* pPadre, const char* pNombre, const char* pTexto, int pIzquierda, int pArriba, int pAncho);
  QToolButton* Boton(const char* pNombre, const char* pTexto, int pIzquierda, int pAncho, const QIcon& pGlifo);
  void Pintar(TEtiquetaProgreso pEtiqueta);
  void Distribuir();
  void Atender(const std::function<void(TLogicaProgreso&)>& pAccion);
  void closeEvent(QCloseEvent* pEvento) override;

  TLogicaProgreso& FModelo;
  QPointer<QWidget> FDueno;
  std::shared_ptr<const TGlifos> FGlifos;
  // Runs while a label is marked in FAnotadas and not yet painted.
  QTimer FTemporizador;

  QWidget* FPSuperior;
  QLabel* FLNombreItemActual;
  QLabel* FLItemActual;
  QLabel* FLMensajeDelProceso;
  QLabel* FLUltimoError;
  QLabel* FLNumeroDeErroresProducidos;
  QGroupBox* FGBTiempos;
  QWidget* FPSuperior1;
  QLabel* FLUltimoTiempo;
  QLabel* FLTiempoTranscurrido;
  QWidget* FPInferior1;
  TGauge* FGBarraDeAvance;
  QWidget* FPInferior;
  QToolButton* FSBVerDetalles;
  QToolButton* FBDetenerProceso;
  QToolButton* FBSalir;
};

// The factory a data module gives its generation: this window as the view, over
// pDueno's window at the moment the run starts (a host may have moved pDueno into its
// own window since).
TCrearVistaProgreso CrearVentanaProgreso(QWidget* pDueno);

// Application().ProcessMessages() as Qt's processEvents, at most every 10 ms: a run
// asks at every row, and the user still sees and stops it at once.
void InstalarBombeoMensajes();

}  // namespace znm::ventanas
