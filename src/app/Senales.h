#pragma once
// The signals a command answers while it runs: Ctrl-C asks the generation to stop,
// as the progress window's "Detener Proceso" does; TERM and HUP end it as an error,
// so that nothing half-written stays behind. A second Ctrl-C ends the program at once.

#include <csignal>
#include <string>

#include "runtime/Errors.h"

namespace znm {

// The run was ended by TERM or HUP.
class ETerminado : public Exception {
 public:
  using Exception::Exception;
};

class TSenales {
 public:
  TSenales();   // installs the handlers
  ~TSenales();  // puts the earlier ones back
  TSenales(const TSenales&) = delete;
  TSenales& operator=(const TSenales&) = delete;

  static bool Interrupcion();  // Ctrl-C received
  static int Terminacion();    // TERM or HUP received: its number, else 0
  // Raises ETerminado naming the signal once TERM or HUP arrived.
  static void ExigirSinTerminacion();

  // While set, every signal also calls pInterrumpir, which must be safe in a signal
  // handler, to end the request that runs. nullptr: none.
  static void AlRecibir(void (*pInterrumpir)(void*), void* pDato);
};

}  // namespace znm
