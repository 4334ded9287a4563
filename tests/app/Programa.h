#pragma once
// Runs the znmrplns program as a user does, for the command-line tests.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct TSalida {
  int Codigo;
  std::string Texto;  // standard output and standard error together
};

inline TSalida Ejecutar(const std::string& pArgumentos) {
  // The group takes the arguments' own redirections of standard output.
  std::string lComando = std::string("{ '") + ZNM_PROGRAMA + "' " + pArgumentos + "; } 2>&1";
  std::FILE* lTubo = popen(lComando.c_str(), "r");
  if (!lTubo) return {-1, "popen"};
  TSalida lSalida{0, {}};
  char lBloque[4096];
  for (size_t n; (n = std::fread(lBloque, 1, sizeof lBloque, lTubo)) > 0;) lSalida.Texto.append(lBloque, n);
  int lEstado = pclose(lTubo);
  lSalida.Codigo = WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : -1;
  return lSalida;
}
