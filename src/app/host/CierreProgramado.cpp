#include "CierreProgramado.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace {

constexpr int KRepeticion = 100;  // ms between closings once the time is up

}  // namespace

TCierreProgramado::TCierreProgramado(int pMilisegundos) {
  if (pMilisegundos < 0) return;
  FTemporizador.setSingleShot(false);
  connect(&FTemporizador, &QTimer::timeout, this, [this] { Cerrar(); });
  FTemporizador.start(pMilisegundos);
}

void TCierreProgramado::Cerrar() {
  FVencido = true;
  FTemporizador.setInterval(KRepeticion);
  // done() ends a dialog's exec() even when the dialog refuses a close, as a message
  // box without a cancel button does.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* lDialogo = qobject_cast<QDialog*>(w); lDialogo && lDialogo->isVisible())
      lDialogo->done(QDialog::Rejected);
  QApplication::closeAllWindows();
}
