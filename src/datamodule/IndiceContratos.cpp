/*
 * Keeps contracts in blocks that only grow, with their numbers and position codes stored apart,
 * and finds them through a table of slots that hold positions rather than pointers. Adding and
 * looking up both pass the key through Clave and Hash before Hallar probes for it, so a key has to
 * be normalised alike on both paths. No contract is removed singly, which is why a probe may stop
 * at the first free slot.
 */
#include "datamodule/IndiceContratos.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "dataset/DataErrors.h"

namespace znm {

namespace {

// The number is a view: it lasts only as long as the text it was cut from.
struct TClave {
  double Empleado;
  std::string_view Numero;
};

// -0 and 0 compare equal but differ in their bits, which Hash reads, so both become 0 here. "12  "
// gives "12", and a number of blanks alone gives an empty one.
TClave Clave(double pEmpleado, std::string_view pContrato) {
  const size_t lFin = pContrato.find_last_not_of(' ');
  return {pEmpleado == 0 ? 0.0 : pEmpleado, pContrato.substr(0, lFin == std::string_view::npos ? 0 : lFin + 1)};
}

// The hash's low bits already choose the slot, so its high half is what tells apart keys that meet
// there.
uint32_t Marca(uint64_t pHash) { return uint32_t(pHash >> 32); }

}  // namespace

void TIndiceContratos::Vaciar() { *this = TIndiceContratos{}; }

// Growth comes before Hallar, whose slot number a resize would make stale. Sizes start at 64 and
// double, staying powers of two as the masks need: with 64 slots the 49th contract brings 128, as
// 49 * 4 = 196 exceeds 64 * 3 = 192.
void TIndiceContratos::Agregar(std::string_view pContrato, const TItemsContrato& pItems) {
  // At most three quarters full, so that probes stay short.
  if ((FCuantos + 1) * 4 > FRanuras.size() * 3) Redimensionar(std::max<size_t>(FRanuras.size() * 2, 64));
  const double lEmpleado = double(pItems.CodEmpl);
  const TClave k = Clave(lEmpleado, pContrato);
  const uint64_t lHash = Hash(k.Empleado, k.Numero);
  const size_t i = Hallar(k.Empleado, k.Numero, lHash);
  if (FRanuras[i].Contrato != 0) return;
  // A contract's number fits in one block of texts.
  if (k.Numero.size() > KLargoMaximo)
    throw EDatabaseError("Un contrato tiene un número de más de 32.767 caracteres", "QryNmContrEmpresa");
  if (FCuantos % KPorBloque == 0) FBloques.push_back(std::make_unique<TBloque>());
  (*FBloques.back())[FCuantos % KPorBloque] = {lEmpleado,
                                               double(pItems.SueBasi),
                                               pItems.CodGpro,
                                               GuardarNumero(k.Numero),
                                               GuardarCargo(pItems.CodCarg),
                                               uint16_t(k.Numero.size())};
  ++FCuantos;
  FRanuras[i] = {uint32_t(FCuantos), Marca(lHash)};
}

bool TIndiceContratos::Buscar(double pEmpleado, std::string_view pContrato, TItemsContrato& pItems) const {
  // Without slots Hallar's mask would wrap round to all ones and it would read past an empty
  // array.
  if (FRanuras.empty()) return false;
  const TClave k = Clave(pEmpleado, pContrato);
  const TRanura& lRanura = FRanuras[Hallar(k.Empleado, k.Numero, Hash(k.Empleado, k.Numero))];
  if (lRanura.Contrato == 0) return false;
  const TContrato& c = Contrato(lRanura.Contrato - 1);
  pItems.CodGpro = c.Grupo;
  pItems.CodCarg.assign(FCargos[c.Cargo]);
  pItems.SueBasi = c.Sueldo;
  pItems.CodEmpl = c.Empleado;
  pItems.Cargado = true;
  return true;
}

size_t TIndiceContratos::Memoria() const {
  size_t lCargos = FCargos.capacity() * sizeof(std::string);
  for (const std::string& c : FCargos) lCargos += c.capacity();
  return FBloques.size() * sizeof(TBloque) + FTextos.size() * KBloqueTextos + FRanuras.capacity() * sizeof(TRanura) +
         lCargos;
}

uint64_t TIndiceContratos::Hash(double pEmpleado, std::string_view pNumero) {
  // Whole numbers held as doubles tend to end in zero bits, which a product keeps; the shift below
  // brings higher, mixed bits down.
  const uint64_t lEmpleado = std::bit_cast<uint64_t>(pEmpleado) * 0x9E3779B97F4A7C15ull;
  return (lEmpleado ^ (lEmpleado >> 29)) + std::hash<std::string_view>()(pNumero) * 0xBF58476D1CE4E5B9ull;
}

// A contract's number stays in one block: its position is the block's number times
// the block size plus where it begins in it.
uint32_t TIndiceContratos::GuardarNumero(std::string_view pNumero) {
  // A number that does not fit in the rest of the block goes whole into a new one: with 65,530
  // bytes of the first block used, one of 10 bytes begins at position 65,536.
  if (FUsadoTextos + pNumero.size() > KBloqueTextos) {
    FTextos.push_back(std::make_unique<char[]>(KBloqueTextos));
    FUsadoTextos = 0;
  }
  std::memcpy(FTextos.back().get() + FUsadoTextos, pNumero.data(), pNumero.size());
  const uint32_t lPosicion = uint32_t((FTextos.size() - 1) * KBloqueTextos + FUsadoTextos);
  FUsadoTextos += pNumero.size();
  return lPosicion;
}

uint32_t TIndiceContratos::GuardarCargo(const std::string& pCargo) {
  // The size before the push is the place a new code will take; a known code keeps the place it
  // had.
  const auto [lCargo, lNuevo] = FNumeroCargo.try_emplace(pCargo, uint32_t(FCargos.size()));
  if (lNuevo) FCargos.push_back(pCargo);
  return lCargo->second;
}

std::string_view TIndiceContratos::Texto(uint32_t pDesde, size_t pLargo) const {
  // An empty number's position may lie just past the last block, so it is not followed.
  if (pLargo == 0) return {};
  return std::string_view(FTextos[pDesde / KBloqueTextos].get() + pDesde % KBloqueTextos, pLargo);
}

// Expects a key from Clave. Equal marks do not prove equal keys, so the contract is compared too.
// The walk wraps at the end of the table and stops because some slot is always free.
size_t TIndiceContratos::Hallar(double pEmpleado, std::string_view pNumero, uint64_t pHash) const {
  const size_t lMascara = FRanuras.size() - 1;
  size_t i = size_t(pHash) & lMascara;
  for (; FRanuras[i].Contrato != 0; i = (i + 1) & lMascara) {
    if (FRanuras[i].Marca != Marca(pHash)) continue;
    const TContrato& c = Contrato(FRanuras[i].Contrato - 1);
    if (c.Empleado == pEmpleado && Texto(c.Numero, c.LargoNumero) == pNumero) break;
  }
  return i;
}

// Takes a power of two greater than FCuantos. Only slots are rebuilt, so positions stay valid. The
// stored keys are already distinct and need no comparison, but they pass through Clave again
// because a contract may hold -0.
void TIndiceContratos::Redimensionar(size_t pRanuras) {
  FRanuras.assign(pRanuras, TRanura{});
  const size_t lMascara = pRanuras - 1;
  for (size_t p = 0; p < FCuantos; ++p) {
    const TContrato& c = Contrato(p);
    const TClave k = Clave(c.Empleado, Texto(c.Numero, c.LargoNumero));
    const uint64_t lHash = Hash(k.Empleado, k.Numero);
    size_t i = size_t(lHash) & lMascara;
    while (FRanuras[i].Contrato != 0) i = (i + 1) & lMascara;
    FRanuras[i] = {uint32_t(p + 1), Marca(lHash)};
  }
}

}  // namespace znm
