#pragma once
// The company's contracts of one generation, found by employee and contract number.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Format.h"

namespace znm {

// The contract values of the block at hand, as the sheet reads them.
struct TItemsContrato {
  int32_t CodGpro = 0;   // prototype group
  std::string CodCarg;   // position code
  Extended SueBasi = 0;  // basic salary
  Extended CodEmpl = 0;  // employee identification of the contract row
  bool Cargado = false;
};

// Open addressing: slots in one array beside the contracts in the order they were
// read. The walk asks once per block, in an order no cache follows, and a slot keeps
// enough of its key's hash that a probe seldom reads a contract it was not asked for.
//
// A company's contracts grow with its employees, so each takes 32 bytes and its
// number, in blocks that never move: the index grows without copying what it holds,
// and its slots stay at most three quarters full. A company has few positions, so each
// position code is kept once.
class TIndiceContratos {
 public:
  // Its memory goes back too.
  void Vaciar();
  // A contract as QryNmContr finds it, by its pItems.CodEmpl and pContrato: the
  // identification compared as a floating-point number, -0 as 0; the contract number
  // without its trailing blanks (a char column's "="). Where a key repeats, the
  // contract added first stays. Salaries and identifications are kept as the doubles
  // they are read as.
  void Agregar(std::string_view pContrato, const TItemsContrato& pItems);
  // The contract's values into pItems, its position code's buffer reused; false, and
  // pItems untouched, when the index lacks it.
  bool Buscar(double pEmpleado, std::string_view pContrato, TItemsContrato& pItems) const;
  size_t Memoria() const;

 private:
  struct TContrato {
    double Empleado;  // as read: -0 stays -0, and equals 0 as a key
    double Sueldo;
    int32_t Grupo;
    uint32_t Numero;  // where its number begins in the texts
    uint32_t Cargo;   // its position code in FCargos
    uint16_t LargoNumero;
  };
  static_assert(sizeof(TContrato) == 32, "the bytes a contract takes, as said above");
  struct TRanura {
    uint32_t Contrato = 0;  // its position plus one; 0 is a free slot
    uint32_t Marca = 0;     // the high half of its key's hash
  };
  static constexpr size_t KPorBloque = 4096;      // contracts a block holds
  static constexpr size_t KBloqueTextos = 65536;  // bytes a block of texts holds
  static constexpr size_t KLargoMaximo = 32767;   // of a contract's number
  using TBloque = std::array<TContrato, KPorBloque>;

  static uint64_t Hash(double pEmpleado, std::string_view pNumero);
  const TContrato& Contrato(size_t pPosicion) const {
    return (*FBloques[pPosicion / KPorBloque])[pPosicion % KPorBloque];
  }
  std::string_view Texto(uint32_t pDesde, size_t pLargo) const;
  uint32_t GuardarNumero(std::string_view pNumero);
  uint32_t GuardarCargo(const std::string& pCargo);
  // The slot holding the key, or else the free slot where it would go.
  size_t Hallar(double pEmpleado, std::string_view pNumero, uint64_t pHash) const;
  void Redimensionar(size_t pRanuras);

  std::vector<std::unique_ptr<TBloque>> FBloques;
  size_t FCuantos = 0;
  std::vector<std::unique_ptr<char[]>> FTextos;  // blocks of KBloqueTextos bytes
  size_t FUsadoTextos = KBloqueTextos;           // bytes used in the last block
  std::vector<TRanura> FRanuras;
  std::vector<std::string> FCargos;
  std::unordered_map<std::string, uint32_t> FNumeroCargo;  // a position code's place in FCargos
};

}  // namespace znm
