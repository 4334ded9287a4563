/*
 * Runs a program to its end and reports its time, CPU and peak memory. EjecutarProceso does not
 * measure: it spawns the launcher found beside the running executable, which writes three figures
 * to a report next to the error file, and reads them back after the wait. TCarpetaTemporal gives
 * the runs a folder that lasts as long as the object.
 */
#include "Proceso.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Medicion.h"

extern char** environ;

namespace znm {

TCarpetaTemporal::TCarpetaTemporal() {
  std::string lPlantilla = (std::filesystem::temp_directory_path() / "znm-bench.XXXXXX").string();
  // mkdtemp replaces the six X in place, so lPlantilla then holds the real name.
  if (mkdtemp(lPlantilla.data()) == nullptr) throw EMedicion("no se pudo crear la carpeta temporal");
  FRuta = lPlantilla;
}

TCarpetaTemporal::~TCarpetaTemporal() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code lError;
  std::filesystem::remove_all(FRuta, lError);
}

namespace {

std::string Lanzador() {
  std::error_code lError;
  const std::filesystem::path lEste = std::filesystem::read_symlink("/proc/self/exe", lError);
  if (lError) throw EMedicion("no se pudo hallar la carpeta de los benchmarks");
  return (lEste.parent_path() / "lanzador").string();
}

std::string Leer(const std::string& pArchivo) {
  std::ifstream lArchivo(pArchivo);
  return std::string((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
}

}  // namespace

TProceso EjecutarProceso(const std::vector<std::string>& pArgumentos, const std::string& pErrores, int pCodigo) {
  static const std::string lLanzador = Lanzador();
  const std::string lInforme = pErrores + ".medida";
  // The launcher gets the report's path first, then the program and its arguments. These pointers
  // borrow the strings, which outlive the spawn.
  std::vector<char*> lArgv = {const_cast<char*>(lLanzador.c_str()), const_cast<char*>(lInforme.c_str())};
  for (const std::string& lArgumento : pArgumentos) lArgv.push_back(const_cast<char*>(lArgumento.c_str()));
  lArgv.push_back(nullptr);
  posix_spawn_file_actions_t lAcciones;
  posix_spawn_file_actions_init(&lAcciones);
  posix_spawn_file_actions_addopen(&lAcciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&lAcciones, STDERR_FILENO, pErrores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t lHijo = 0;
  int lEstado = 0;
  const int lError = posix_spawn(&lHijo, lArgv[0], &lAcciones, nullptr, lArgv.data(), environ);
  posix_spawn_file_actions_destroy(&lAcciones);
  if (lError != 0) throw EMedicion("no se pudo ejecutar " + lLanzador);
  waitpid(lHijo, &lEstado, 0);
  // A child ended by a signal has no exit code and is shown as -1.
  if (!WIFEXITED(lEstado) || WEXITSTATUS(lEstado) != pCodigo)
    throw EMedicion(pArgumentos[0] + " terminó con el código " +
                    std::to_string(WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : -1) + ": " + Leer(pErrores));
  TProceso lProceso;
  std::istringstream lMedida(Leer(lInforme));
  if (!(lMedida >> lProceso.Segundos >> lProceso.CpuSegundos >> lProceso.PicoBytes))
    throw EMedicion("el lanzador no informó la medida de " + pArgumentos[0]);
  return lProceso;
}

}  // namespace znm
