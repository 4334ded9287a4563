/*
 * Runs a whole request by draining the cursor Abrir returns.
 */
#include "dataset/ServidorRemoto.h"

#include <limits>

namespace znm {

void TServidorRemoto::Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  const std::unique_ptr<TCursorRemoto> lCursor = Abrir(pSolicitud, pDestino);
  // Leer itself delivers to pDestino, so the body stays empty.
  while (lCursor->Leer(std::numeric_limits<size_t>::max())) {
  }
}

}  // namespace znm
