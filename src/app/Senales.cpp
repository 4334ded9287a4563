/*
 * Turns SIGINT, SIGTERM and SIGHUP into flags that running code polls, plus an optional callback
 * made from inside the handler. The state is global because a signal handler gets no object, so
 * two TSenales at once would share it. The constructor clears the flags before installing the
 * handlers, and the destructor drops the callback before putting the earlier ones back.
 */
#include "app/Senales.h"

#include <atomic>

namespace znm {

namespace {

volatile std::sig_atomic_t gInterrupcion = 0;
volatile std::sig_atomic_t gTerminacion = 0;
std::atomic<void (*)(void*)> gInterrumpir{nullptr};
std::atomic<void*> gDato{nullptr};
struct sigaction gAnteriorInt, gAnteriorTerm, gAnteriorHup;

void Interrumpir() {
  if (void (*lInterrumpir)(void*) = gInterrumpir.load()) lInterrumpir(gDato.load());
}

extern "C" void AlInterrumpir(int) {
  gInterrupcion = 1;
  // Puts the earlier SIGINT action back at the first Ctrl-C, so a second one no longer comes here.
  sigaction(SIGINT, &gAnteriorInt, nullptr);
  Interrumpir();
}

extern "C" void AlTerminar(int pSenal) {
  gTerminacion = pSenal;
  Interrumpir();
}

void Instalar(int pSenal, void (*pManejador)(int), struct sigaction& pAnterior) {
  struct sigaction lAccion {};
  lAccion.sa_handler = pManejador;
  sigemptyset(&lAccion.sa_mask);
  sigaction(pSenal, &lAccion, &pAnterior);
}

}  // namespace

TSenales::TSenales() {
  gInterrupcion = 0;
  gTerminacion = 0;
  Instalar(SIGINT, AlInterrumpir, gAnteriorInt);
  Instalar(SIGTERM, AlTerminar, gAnteriorTerm);
  Instalar(SIGHUP, AlTerminar, gAnteriorHup);
}

TSenales::~TSenales() {
  AlRecibir(nullptr, nullptr);
  sigaction(SIGINT, &gAnteriorInt, nullptr);
  sigaction(SIGTERM, &gAnteriorTerm, nullptr);
  sigaction(SIGHUP, &gAnteriorHup, nullptr);
}

bool TSenales::Interrupcion() { return gInterrupcion != 0; }

int TSenales::Terminacion() { return gTerminacion; }

void TSenales::ExigirSinTerminacion() {
  if (gTerminacion == 0) return;
  throw ETerminado(std::string("Proceso terminado por la señal ") + (gTerminacion == SIGHUP ? "HUP" : "TERM") + ".");
}

void TSenales::AlRecibir(void (*pInterrumpir)(void*), void* pDato) {
  // Clearing the function first keeps a signal that lands between the stores from pairing the old
  // function with the new data.
  gInterrumpir.store(nullptr);
  gDato.store(pDato);
  gInterrumpir.store(pInterrumpir);
}

}  // namespace znm
