#pragma once
// The company's contracts of one generation, found by employee and contract number.

#include <cstdint>
#include <string>
#include <string_view>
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
class TIndiceContratos {
 public:
  void Vaciar();
  void Reservar(size_t pContratos);
  // A contract as QryNmContr finds it: the identification compared as a floating-point
  // number, -0 as 0; the contract number without its trailing blanks (a char column's
  // "="). Where a key repeats, the contract added first stays.
  void Agregar(double pEmpleado, std::string_view pContrato, TItemsContrato pItems);
  const TItemsContrato* Buscar(double pEmpleado, std::string_view pContrato) const;

 private:
  struct TContrato {
    double Empleado;
    std::string Numero;
    TItemsContrato Items;
  };
  struct TRanura {
    uint32_t Contrato = 0;  // its position plus one; 0 is a free slot
    uint32_t Marca = 0;     // the high half of its key's hash
  };

  static uint64_t Hash(double pEmpleado, std::string_view pNumero);
  // The slot holding the key, or else the free slot where it would go.
  size_t Hallar(double pEmpleado, std::string_view pNumero, uint64_t pHash) const;
  void Redimensionar(size_t pRanuras);

  std::vector<TContrato> FContratos;
  std::vector<TRanura> FRanuras;
};

}  // namespace znm
