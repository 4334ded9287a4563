#pragma once
// Runs the znmrplns program as a user does, for the command-line tests.

#include <string>

#include "support/Salida.h"

using znm::TSalida;

// Texto holds standard output and standard error together.
inline TSalida Ejecutar(const std::string& pArgumentos) {
  // The group takes the arguments' own redirections of standard output.
  return znm::SalidaDe(std::string("{ '") + ZNM_PROGRAMA + "' " + pArgumentos + "; } 2>&1");
}
