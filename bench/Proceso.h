#pragma once
// What the benchmarks of whole processes share: a folder for their sheets, and one run
// of a program with its time, CPU and peak memory.

#include <string>
#include <vector>

namespace znm {

// A folder of its own for the sheets, removed at the end.
class TCarpetaTemporal {
 public:
  TCarpetaTemporal();
  ~TCarpetaTemporal();
  TCarpetaTemporal(const TCarpetaTemporal&) = delete;
  TCarpetaTemporal& operator=(const TCarpetaTemporal&) = delete;
  const std::string& Ruta() const { return FRuta; }

 private:
  std::string FRuta;
};

// One run of a program, measured by the launcher that started it: its time from start
// to end, its CPU, and its own peak memory (ru_maxrss from wait4 on it alone).
struct TProceso {
  double Segundos = 0;
  double CpuSegundos = 0;
  double PicoBytes = 0;
};

// Runs the program (a path, or a name looked up in PATH) to its end through the
// launcher beside the benchmarks, with its standard output discarded and its standard
// error kept in pErrores, shown only when it ends with a code other than pCodigo
// (EMedicion).
TProceso EjecutarProceso(const std::vector<std::string>& pArgumentos, const std::string& pErrores, int pCodigo = 0);

}  // namespace znm
