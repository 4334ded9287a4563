// The contracts index on its own: growth past any reserve, and keys compared as the
// contract query's "=" compares them.

#include "datamodule/IndiceContratos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace znm {
namespace {

// Fills a TIndiceContratos through Agregar and reads it back through Buscar, once with 10001 keys
// and no reserve, once with a few keys that differ in blanks or the sign of zero. Items derives
// position code and pay from the group: group 12 gives "C5" and 12000.0, so a mixed-up row shows.
// GrupoHallado turns a lookup into that group, or -1 for a miss.
TItemsContrato Items(double pEmpleado, int32_t pGrupo) {
  return TItemsContrato{pGrupo, "C" + std::to_string(pGrupo % 7), 1000.0 * pGrupo, pEmpleado, true};
}

int32_t GrupoHallado(const TIndiceContratos& pIndice, double pEmpleado, const std::string& pContrato) {
  TItemsContrato lItems;
  return pIndice.Buscar(pEmpleado, pContrato, lItems) ? lItems.CodGpro : -1;
}

TEST(IndiceContratos, MilesSinReservaSeHallanTodosYNingunoDeMas) {
  TIndiceContratos lIndice;
  // Added before the other ten thousand, so the last lookups test an entry that lived through
  // whatever growth they caused.
  lIndice.Agregar("C-1", Items(-0.0, 5));
  // Employees with two contracts each: keys that share one half or the other.
  for (int32_t e = 1; e <= 5000; ++e)
    for (int32_t c = 1; c <= 2; ++c) lIndice.Agregar("C-" + std::to_string(c), Items(e, e * 10 + c));
  for (int32_t e = 1; e <= 5000; ++e) {
    ASSERT_EQ(GrupoHallado(lIndice, e, "C-1"), e * 10 + 1);
    TItemsContrato lItems;
    ASSERT_TRUE(lIndice.Buscar(e, "C-2", lItems));
    const TItemsContrato lDados = Items(e, e * 10 + 2);
    ASSERT_EQ(lItems.CodGpro, lDados.CodGpro);
    ASSERT_EQ(lItems.CodCarg, lDados.CodCarg) << "each position code kept once, found for every contract";
    ASSERT_EQ(lItems.SueBasi, lDados.SueBasi);
    ASSERT_EQ(lItems.CodEmpl, e);
    // Employee and contract must match together: this employee has entries, but none under C-3.
    ASSERT_EQ(GrupoHallado(lIndice, e, "C-3"), -1);
  }
  EXPECT_EQ(GrupoHallado(lIndice, 0.0, "C-1"), 5) << "-0 is 0 also once the slots have grown";
  EXPECT_EQ(GrupoHallado(lIndice, 5001, "C-1"), -1);
  // A key cut to a whole number would wrongly find employee 1.
  EXPECT_EQ(GrupoHallado(lIndice, 1.5, "C-1"), -1);
}

TEST(IndiceContratos, ClavesComoElIgualDeLaConsulta) {
  TIndiceContratos lIndice;
  lIndice.Agregar("C-1   ", Items(7, 1));
  lIndice.Agregar("C-1", Items(7, 2));  // the same key: the first stays
  lIndice.Agregar("C-1", Items(-0.0, 3));
  lIndice.Agregar(" C-1", Items(8, 4));
  EXPECT_EQ(GrupoHallado(lIndice, 7, "C-1"), 1);
  EXPECT_EQ(GrupoHallado(lIndice, 7, "C-1 "), 1);
  EXPECT_EQ(GrupoHallado(lIndice, 7, "c-1"), -1);
  EXPECT_EQ(GrupoHallado(lIndice, 0.0, "C-1"), 3);
  TItemsContrato lCero;
  ASSERT_TRUE(lIndice.Buscar(0.0, "C-1", lCero));
  // -0.0 == 0.0 holds, so a plain comparison could not tell the signs apart.
  EXPECT_TRUE(std::signbit(lCero.CodEmpl)) << "the identification as the row holds it";
  EXPECT_EQ(lCero.CodCarg, "C3");
  EXPECT_EQ(lCero.SueBasi, 3000.0);
  EXPECT_EQ(GrupoHallado(lIndice, 8, "C-1"), -1) << "leading blanks count";
  EXPECT_EQ(GrupoHallado(lIndice, 8, " C-1"), 4);
  lIndice.Vaciar();
  EXPECT_EQ(GrupoHallado(lIndice, 7, "C-1"), -1);
  EXPECT_EQ(lIndice.Memoria(), 0u) << "a company's contracts are not kept after their generation";
}

}  // namespace
}  // namespace znm
