// The one program a benchmark measures, started from this small process instead of
// the benchmark itself, which may hold hundreds of megabytes when it starts it: the
// peak memory that wait4 reports is then the program's own, and so is the time, from
// its start to its end.
//
// Uso: lanzador INFORME PROGRAMA [ARGUMENTOS...]
// INFORME receives one line, "segundos cpu_segundos pico_bytes"; the exit code is the
// program's, or 128 plus the signal that ended it; 127 when it could not start.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("uso: lanzador INFORME PROGRAMA [ARGUMENTOS...]\n", stderr);
    return 127;
  }
  const auto lInicio = std::chrono::steady_clock::now();
  pid_t lHijo = 0;
  if (posix_spawnp(&lHijo, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::fprintf(stderr, "lanzador: no se pudo ejecutar %s\n", argv[2]);
    return 127;
  }
  int lEstado = 0;
  rusage lUso{};
  if (wait4(lHijo, &lEstado, 0, &lUso) != lHijo) return 127;
  const double lSegundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - lInicio).count();
  const double lCpu =
      double(lUso.ru_utime.tv_sec + lUso.ru_stime.tv_sec) + double(lUso.ru_utime.tv_usec + lUso.ru_stime.tv_usec) / 1e6;
  std::FILE* lInforme = std::fopen(argv[1], "w");
  if (lInforme == nullptr) return 127;
  std::fprintf(lInforme, "%.6f %.6f %.0f\n", lSegundos, lCpu, double(lUso.ru_maxrss) * 1024.0);
  if (std::fclose(lInforme) != 0) return 127;
  return WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : 128 + WTERMSIG(lEstado);
}
