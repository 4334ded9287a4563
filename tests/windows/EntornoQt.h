#pragma once
// What the window tests share: the application on Qt's offscreen platform, waiting
// for the event loop, and answering the modal boxes and dialogs a slot opens.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include <QColor>
#include <ostream>

inline void PrintTo(const QColor& pColor, std::ostream* pSalida) {
  *pSalida << "(" << pColor.red() << ", " << pColor.green() << ", " << pColor.blue() << ")";
}

inline void PrintTo(const QString& pTexto, std::ostream* pSalida) { *pSalida << '"' << pTexto.toStdString() << '"'; }

namespace znm {

// Processes events until pCondicion holds or pMilisegundos pass; whether it held. The
// window tests and the plug-in tests share it; a wait that holds returns at once, so
// the bound only says how long a failing one takes, long enough for a loaded machine.
inline bool Esperar(const std::function<bool()>& pCondicion, int pMilisegundos = 5000) {
  QElapsedTimer lReloj;
  lReloj.start();
  while (!pCondicion()) {
    if (lReloj.elapsed() > pMilisegundos) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace znm

namespace znm::ventanas {

// Answers the modal windows that open while it lives, in order: each answer gets the
// modal widget and closes it. What each box said is kept.
class TRespondedor {
 public:
  using TRespuesta = std::function<void(QWidget&)>;
  explicit TRespondedor(std::vector<TRespuesta> pRespuestas);
  ~TRespondedor();
  TRespondedor(const TRespondedor&) = delete;
  TRespondedor& operator=(const TRespondedor&) = delete;

  // "objectName: text" of every modal answered; a box of ours adds its list of errors.
  const std::vector<QString>& Vistos() const { return FVistos; }
  bool Agotado() const { return FSiguiente == FRespuestas.size(); }

 private:
  void Revisar();
  std::vector<TRespuesta> FRespuestas;
  size_t FSiguiente = 0;
  std::vector<QString> FVistos;
  QPointer<QWidget> FUltimo;  // a new dialog may take the address of a closed one
  class QTimer* FTemporizador;
};

// The answers of the usual kinds.
TRespondedor::TRespuesta AceptarCaja();                           // OK of a box
TRespondedor::TRespuesta ElegirCarpeta(const QString& pCarpeta);  // the folder dialog
TRespondedor::TRespuesta CancelarDialogo();

}  // namespace znm::ventanas
