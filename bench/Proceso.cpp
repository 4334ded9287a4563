#include "Proceso.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Medicion.h"

extern char** environ;

namespace znm {

TCarpetaTemporal::TCarpetaTemporal() {
  std::string lPlantilla = (std::filesystem::temp_directory_path() / "znm-bench.XXXXXX").string();
  if (mkdtemp(lPlantilla.data()) == nullptr) throw EMedicion("no se pudo crear la carpeta temporal");
  FRuta = lPlantilla;
}

TCarpetaTemporal::~TCarpetaTemporal() {
  std::error_code lError;
  std::filesystem::remove_all(FRuta, lError);
}

// Runs the program to its end with its standard output discarded and its standard
// error kept in pErrores, shown only when it fails.
TProceso EjecutarProceso(const std::vector<std::string>& pArgumentos, const std::string& pErrores) {
  std::vector<char*> lArgv;
  for (const std::string& lArgumento : pArgumentos) lArgv.push_back(const_cast<char*>(lArgumento.c_str()));
  lArgv.push_back(nullptr);
  posix_spawn_file_actions_t lAcciones;
  posix_spawn_file_actions_init(&lAcciones);
  posix_spawn_file_actions_addopen(&lAcciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&lAcciones, STDERR_FILENO, pErrores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TProceso lProceso;
  int lEstado = 0;
  rusage lUso{};
  int lError = 0;
  lProceso.Segundos = Cronometrar([&] {
    pid_t lHijo = 0;
    lError = posix_spawnp(&lHijo, lArgv[0], &lAcciones, nullptr, lArgv.data(), environ);
    if (lError == 0) wait4(lHijo, &lEstado, 0, &lUso);
  });
  posix_spawn_file_actions_destroy(&lAcciones);
  if (lError != 0) throw EMedicion("no se pudo ejecutar " + pArgumentos[0]);
  if (!WIFEXITED(lEstado) || WEXITSTATUS(lEstado) != 0) {
    std::ifstream lArchivo(pErrores);
    const std::string lMensaje((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
    throw EMedicion(pArgumentos[0] + " terminó con el código " +
                    std::to_string(WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : -1) + ": " + lMensaje);
  }
  lProceso.CpuSegundos =
      double(lUso.ru_utime.tv_sec + lUso.ru_stime.tv_sec) + double(lUso.ru_utime.tv_usec + lUso.ru_stime.tv_usec) / 1e6;
  lProceso.PicoBytes = double(lUso.ru_maxrss) * 1024.0;
  return lProceso;
}

}  // namespace znm
