#pragma once
// --close-after: when the time is up the program ends, whatever it is waiting for.
// Every dialog open (a message, the password, the first start's question, a file
// dialog) is closed as if cancelled, then every window; a dialog that opens later is
// closed as it opens, so no step can keep the program alive.

#include <QObject>
#include <QTimer>

class TCierreProgramado : public QObject {
 public:
  // pMilisegundos < 0: never.
  explicit TCierreProgramado(int pMilisegundos);
  bool Vencido() const { return FVencido; }

 private:
  void Cerrar();

  QTimer FTemporizador;
  bool FVencido = false;
};
