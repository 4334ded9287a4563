// The contracts index on its own: growth past any reserve, and keys compared as the
// contract query's "=" compares them.

#include "datamodule/IndiceContratos.h"

#include <gtest/gtest.h>

#include <string>

namespace znm {
namespace {

TItemsContrato Items(int32_t pGrupo) { return TItemsContrato{pGrupo, "C01", 1000.0 * pGrupo, 0, true}; }

int32_t GrupoHallado(const TIndiceContratos& pIndice, double pEmpleado, const std::string& pContrato) {
  TItemsContrato lItems;
  return pIndice.Buscar(pEmpleado, pContrato, lItems) ? lItems.CodGpro : -1;
}

TEST(IndiceContratos, MilesSinReservaSeHallanTodosYNingunoDeMas) {
  TIndiceContratos lIndice;
  // Employees with two contracts each: keys that share one half or the other.
  for (int32_t e = 1; e <= 5000; ++e)
    for (int32_t c = 1; c <= 2; ++c) lIndice.Agregar(e, "C-" + std::to_string(c), Items(e * 10 + c));
  for (int32_t e = 1; e <= 5000; ++e) {
    ASSERT_EQ(GrupoHallado(lIndice, e, "C-1"), e * 10 + 1);
    ASSERT_EQ(GrupoHallado(lIndice, e, "C-2"), e * 10 + 2);
    ASSERT_EQ(GrupoHallado(lIndice, e, "C-3"), -1);
  }
  EXPECT_EQ(GrupoHallado(lIndice, 5001, "C-1"), -1);
  EXPECT_EQ(GrupoHallado(lIndice, 1.5, "C-1"), -1);
}

TEST(IndiceContratos, ClavesComoElIgualDeLaConsulta) {
  TIndiceContratos lIndice;
  lIndice.Agregar(7, "C-1   ", Items(1));
  lIndice.Agregar(7, "C-1", Items(2));  // the same key: the first stays
  lIndice.Agregar(-0.0, "C-1", Items(3));
  lIndice.Agregar(8, " C-1", Items(4));
  EXPECT_EQ(GrupoHallado(lIndice, 7, "C-1"), 1);
  EXPECT_EQ(GrupoHallado(lIndice, 7, "C-1 "), 1);
  EXPECT_EQ(GrupoHallado(lIndice, 7, "c-1"), -1);
  EXPECT_EQ(GrupoHallado(lIndice, 0.0, "C-1"), 3);
  EXPECT_EQ(GrupoHallado(lIndice, 8, "C-1"), -1) << "leading blanks count";
  EXPECT_EQ(GrupoHallado(lIndice, 8, " C-1"), 4);
  lIndice.Vaciar();
  EXPECT_EQ(GrupoHallado(lIndice, 7, "C-1"), -1);
  EXPECT_EQ(lIndice.Memoria(), 0u) << "a company's contracts are not kept after their generation";
}

}  // namespace
}  // namespace znm
