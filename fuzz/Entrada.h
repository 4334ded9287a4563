#pragma once
// The fuzz input as a few texts, one per line, so that a seed reads as what it tests:
// the line end separates them and the last one runs to the end of the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace znm {

inline std::vector<std::string> PartesEntrada(const uint8_t* pDatos, size_t pTamano, size_t pPartes) {
  std::string_view lResto(reinterpret_cast<const char*>(pDatos), pTamano);
  std::vector<std::string> lPartes;
  while (lPartes.size() + 1 < pPartes) {
    const size_t lFin = lResto.find('\n');
    if (lFin == std::string_view::npos) break;
    lPartes.emplace_back(lResto.substr(0, lFin));
    lResto.remove_prefix(lFin + 1);
  }
  lPartes.emplace_back(lResto);
  lPartes.resize(pPartes);
  return lPartes;
}

}  // namespace znm
