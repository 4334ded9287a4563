// A sheet is one state of the database: what a writer commits while a generation
// walks does not reach part of it.

#include <gtest/gtest.h>

#include "BaseHoja.h"
#include "framework/Sesion.h"

namespace znm {
namespace {

class UnaInstantanea : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(UnaInstantanea);

std::vector<std::string> Sueldos(const std::vector<std::string>& pLineas) {
  std::vector<std::string> lSueldos;
  for (const std::string& l : pLineas)
    if (l.rfind('@', 0) == 0 && Col(l, 108, 16) == "   SUELDO BASICO") lSueldos.push_back(Col(l, 124));
  return lSueldos;
}

TEST_P(UnaInstantanea, UnEscritorQueConfirmaDuranteLaGeneracionNoCambiaParteDeLaPlanilla) {
  TBaseHoja b(GetParam());
  // In rollback-journal mode SQLite makes the writer wait for the walk; WAL lets it commit.
  if (b.EsSqlite()) b.Exec("pragma journal_mode=wal");
  for (double e : {1.0, 2.0, 3.0}) {
    b.Empleado(e, "APELLIDO", "NOMBRE");
    b.Contrato(e, "C-1", 1, "C01", 1000);
    b.Movimientos({{e, "C-1", 1, 100}});
  }
  b.AbrirNomina(KOrdenIdentificacion);
  TLogicaProgreso* lFrm = nullptr;
  b.Modulo().CrearVistaProgreso = [&lFrm](TLogicaProgreso& f) -> std::unique_ptr<TVistaProgreso> {
    lFrm = &f;
    return nullptr;
  };
  bool lEscrito = false;
  Application().OnProcesarMensajes = [&] {
    if (lFrm && lFrm->ItemActual() == 1 && !lEscrito) {
      b.Exec("update nm_contr set sue_basi = 2000");
      lEscrito = true;
    }
  };
  const std::string lMil = Der("1.000,00", 15);
  EXPECT_EQ(Sueldos(b.Generar()), std::vector<std::string>(3, lMil));
  ASSERT_TRUE(lEscrito);

  lFrm = nullptr;
  EXPECT_EQ(Sueldos(b.Generar()), std::vector<std::string>(3, Der("2.000,00", 15)))
      << "the next generation reads the committed state";
}

}  // namespace
}  // namespace znm
