#pragma once
// Runs the znmrplns program on a pseudo-terminal of a given width, as a user at a
// terminal meets it: it can answer a prompt or press Ctrl-C when a text shows.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

struct TEnTerminal {
  int Codigo = -1;
  std::string Texto;  // everything the terminal received, standard output and error
};

struct TRespuesta {
  std::string Cuando;   // the text that must show first
  std::string Teclear;  // what the user types then ("\x03" is Ctrl-C)
  int Senal = 0;        // or a signal sent to the program then
};

// pEntorno: "NAME=value" to set, "NAME" to unset, in the program's environment only.
inline TEnTerminal EjecutarEnTerminal(const std::vector<std::string>& pArgumentos, unsigned short pColumnas,
                                      std::vector<TRespuesta> pRespuestas = {},
                                      const std::vector<std::string>& pEntorno = {}) {
  winsize lTamano{};
  lTamano.ws_col = pColumnas;
  lTamano.ws_row = 24;
  int lMaestro = -1;
  const pid_t lHijo = forkpty(&lMaestro, nullptr, nullptr, &lTamano);
  if (lHijo < 0) return {};
  if (lHijo == 0) {
    for (const std::string& v : pEntorno) {
      const size_t lIgual = v.find('=');
      if (lIgual == std::string::npos)
        unsetenv(v.c_str());
      else
        setenv(v.substr(0, lIgual).c_str(), v.c_str() + lIgual + 1, 1);
    }
    std::vector<char*> lArgv{const_cast<char*>(ZNM_PROGRAMA)};
    for (const std::string& a : pArgumentos) lArgv.push_back(const_cast<char*>(a.c_str()));
    lArgv.push_back(nullptr);
    execv(ZNM_PROGRAMA, lArgv.data());
    _exit(127);
  }
  TEnTerminal lSalida;
  size_t lSiguiente = 0;
  const auto lLimite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd lEspera{lMaestro, POLLIN, 0};
    if (poll(&lEspera, 1, 100) > 0) {
      char lBloque[4096];
      const ssize_t n = read(lMaestro, lBloque, sizeof lBloque);
      if (n <= 0) break;  // the program closed the terminal
      lSalida.Texto.append(lBloque, size_t(n));
    }
    if (lSiguiente < pRespuestas.size() && lSalida.Texto.find(pRespuestas[lSiguiente].Cuando) != std::string::npos) {
      const TRespuesta& r = pRespuestas[lSiguiente++];
      if (r.Senal != 0) kill(lHijo, r.Senal);
      if (write(lMaestro, r.Teclear.data(), r.Teclear.size()) < 0) break;
    }
    if (std::chrono::steady_clock::now() > lLimite) {
      kill(lHijo, SIGKILL);
      break;
    }
  }
  int lEstado = 0;
  waitpid(lHijo, &lEstado, 0);
  close(lMaestro);
  lSalida.Codigo = WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : -1;
  return lSalida;
}
