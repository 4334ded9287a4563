#pragma once
// A sheet written to memory, and one whose writes or close fail on demand.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Errors.h"
#include "runtime/TextFile.h"

namespace znm {

// Outlives the sink, which the text writer owns.
struct TSalidaMemoria {
  std::string Bytes;
  bool Cerrada = false;
  bool FallarEscritura = false;
  bool FallarCierre = false;
};

class TSumideroMemoria : public TSumideroBytes {
 public:
  explicit TSumideroMemoria(TSalidaMemoria& pSalida) : FSalida(pSalida) {}
  void Write(std::string_view pBytes) override {
    if (FSalida.FallarEscritura) throw EInOutError("Error de escritura en la planilla de prueba");
    FSalida.Bytes.append(pBytes);
  }
  void Close() override {
    if (FSalida.FallarCierre) throw EInOutError("Error al cerrar la planilla de prueba");
    FSalida.Cerrada = true;
  }

 private:
  TSalidaMemoria& FSalida;
};

// The Windows-1252 lines without their CR LF; a failure for a lone CR or LF, or for
// bytes left without CR LF at the end.
inline std::vector<std::string> LineasDe(std::string_view pBytes) {
  std::vector<std::string> lLineas;
  size_t lInicio = 0;
  while (lInicio < pBytes.size()) {
    const size_t lFin = pBytes.find("\r\n", lInicio);
    if (lFin == std::string_view::npos) {
      ADD_FAILURE() << "bytes without CR LF at the end: " << pBytes.substr(lInicio);
      break;
    }
    const std::string_view lLinea = pBytes.substr(lInicio, lFin - lInicio);
    if (lLinea.find_first_of("\r\n") != std::string_view::npos) ADD_FAILURE() << "a CR or LF inside a line: " << lLinea;
    lLineas.emplace_back(lLinea);
    lInicio = lFin + 2;
  }
  return lLineas;
}

}  // namespace znm
