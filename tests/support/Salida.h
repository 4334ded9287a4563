#pragma once
// Runs a shell command line and collects what it writes, for the tests that run the
// programs and the tools. The caller judges the exit code.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace znm {

struct TSalida {
  int Codigo = -1;    // the exit code; -1 when it did not exit by itself or could not start
  std::string Texto;  // its standard output, and whatever else pOrden sends there
};

inline TSalida SalidaDe(const std::string& pOrden) {
  std::FILE* lTubo = popen(pOrden.c_str(), "r");
  if (!lTubo) return {-1, "popen " + pOrden};
  TSalida lSalida;
  char lBloque[4096];
  for (size_t n; (n = std::fread(lBloque, 1, sizeof lBloque, lTubo)) > 0;) lSalida.Texto.append(lBloque, n);
  const int lEstado = pclose(lTubo);
  lSalida.Codigo = WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : -1;
  return lSalida;
}

}  // namespace znm
