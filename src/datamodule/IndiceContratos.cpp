#include "datamodule/IndiceContratos.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace znm {

namespace {

struct TClave {
  double Empleado;
  std::string_view Numero;
};

TClave Clave(double pEmpleado, std::string_view pContrato) {
  const size_t lFin = pContrato.find_last_not_of(' ');
  return {pEmpleado == 0 ? 0.0 : pEmpleado, pContrato.substr(0, lFin == std::string_view::npos ? 0 : lFin + 1)};
}

uint32_t Marca(uint64_t pHash) { return uint32_t(pHash >> 32); }

}  // namespace

void TIndiceContratos::Vaciar() {
  FContratos.clear();
  FRanuras.clear();
}

void TIndiceContratos::Reservar(size_t pContratos) {
  FContratos.reserve(pContratos);
  // At most half full, so that probes stay short.
  if (FRanuras.size() < pContratos * 2) Redimensionar(std::bit_ceil(std::max<size_t>(pContratos * 2, 16)));
}

void TIndiceContratos::Agregar(double pEmpleado, std::string_view pContrato, TItemsContrato pItems) {
  if ((FContratos.size() + 1) * 2 > FRanuras.size()) Reservar(std::max<size_t>(FContratos.size() * 2, 8));
  const TClave k = Clave(pEmpleado, pContrato);
  const uint64_t lHash = Hash(k.Empleado, k.Numero);
  const size_t i = Hallar(k.Empleado, k.Numero, lHash);
  if (FRanuras[i].Contrato != 0) return;
  FContratos.push_back({k.Empleado, std::string(k.Numero), std::move(pItems)});
  FRanuras[i] = {uint32_t(FContratos.size()), Marca(lHash)};
}

const TItemsContrato* TIndiceContratos::Buscar(double pEmpleado, std::string_view pContrato) const {
  if (FRanuras.empty()) return nullptr;
  const TClave k = Clave(pEmpleado, pContrato);
  const TRanura& lRanura = FRanuras[Hallar(k.Empleado, k.Numero, Hash(k.Empleado, k.Numero))];
  return lRanura.Contrato == 0 ? nullptr : &FContratos[lRanura.Contrato - 1].Items;
}

uint64_t TIndiceContratos::Hash(double pEmpleado, std::string_view pNumero) {
  const uint64_t lEmpleado = std::bit_cast<uint64_t>(pEmpleado) * 0x9E3779B97F4A7C15ull;
  return (lEmpleado ^ (lEmpleado >> 29)) + std::hash<std::string_view>()(pNumero) * 0xBF58476D1CE4E5B9ull;
}

size_t TIndiceContratos::Hallar(double pEmpleado, std::string_view pNumero, uint64_t pHash) const {
  const size_t lMascara = FRanuras.size() - 1;
  size_t i = size_t(pHash) & lMascara;
  for (; FRanuras[i].Contrato != 0; i = (i + 1) & lMascara) {
    if (FRanuras[i].Marca != Marca(pHash)) continue;
    const TContrato& c = FContratos[FRanuras[i].Contrato - 1];
    if (c.Empleado == pEmpleado && c.Numero == pNumero) break;
  }
  return i;
}

void TIndiceContratos::Redimensionar(size_t pRanuras) {
  FRanuras.assign(pRanuras, TRanura{});
  const size_t lMascara = pRanuras - 1;
  for (size_t p = 0; p < FContratos.size(); ++p) {
    const uint64_t lHash = Hash(FContratos[p].Empleado, FContratos[p].Numero);
    size_t i = size_t(lHash) & lMascara;
    while (FRanuras[i].Contrato != 0) i = (i + 1) & lMascara;
    FRanuras[i] = {uint32_t(p + 1), Marca(lHash)};
  }
}

}  // namespace znm
