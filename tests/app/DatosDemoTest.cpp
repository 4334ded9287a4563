/*
 * Tests the demo data generator against a counting destination, and the splitting of the two SQL
 * schemas into statements. Generar runs GenerarDatosDemo into a TDestinoContador, whose
 * IniciarTabla call sets the table name and width that the Fila calls after it are counted and
 * checked against. The tests then compare the returned summary with those counts, with another run
 * or with a range of sizes. DividirEsquema supplies the expected table names, so a table added to
 * a schema must also be started by the generator.
 */
#include "app/DatosDemo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/Esquemas.h"

namespace znm {
namespace {

// Counts the rows of each table and checks that every row is as wide as its columns.
class TDestinoContador : public TDestinoDemo {
 public:
  void IniciarTabla(std::string_view pTabla, std::span<const std::string_view> pColumnas) override {
    FTabla = pTabla;
    FColumnas = pColumnas.size();
    // Creates the entry with a count of 0, so a table that gets no rows still appears in Filas and
    // counts as written.
    Filas[FTabla];
  }
  void Fila(std::span<const TValorDemo> pValores) override {
    EXPECT_EQ(pValores.size(), FColumnas) << FTabla;
    ++Filas[FTabla];
  }
  void TerminarTabla() override {}

  std::map<std::string, int64_t> Filas;

 private:
  std::string FTabla;
  size_t FColumnas = 0;
};

TResumenDemo Generar(uint64_t pSemilla, int64_t pMovimientos, int pAnio = 2025, int pMes = 6,
                     TDestinoContador* pDestino = nullptr) {
  // A run without pDestino still goes through a counter, so the row width checks apply to it too.
  TDestinoContador lPropio;
  return GenerarDatosDemo({pSemilla, pMovimientos, pAnio, pMes}, pDestino ? *pDestino : lPropio);
}

int64_t Movimientos(const TResumenDemo& r) { return r.Prenomina + r.Acumulados + r.Historico; }

std::set<std::string> TablasDelEsquema(std::string_view pEsquema) {
  std::set<std::string> lTablas;
  for (const std::string& lSentencia : DividirEsquema(pEsquema).Tablas) {
    // Drops the 13 characters of the prefix and keeps the text up to the next space: "create table
    // nm_preno (..." gives "nm_preno".
    std::string lResto = lSentencia.substr(std::string("create table ").size());
    lTablas.insert(lResto.substr(0, lResto.find(' ')));
  }
  return lTablas;
}

TEST(DatosDemo, LaMismaSemillaYElMismoMesDanLosMismosDatos) {
  TResumenDemo a = Generar(7, 5000);
  TResumenDemo b = Generar(7, 5000);
  EXPECT_EQ(a.Huella, b.Huella);
  EXPECT_EQ(a.Empleados, b.Empleados);
  EXPECT_EQ(Movimientos(a), Movimientos(b));
  // One changed seed, then one changed month, must each give another Huella.
  EXPECT_NE(Generar(8, 5000).Huella, a.Huella);
  EXPECT_NE(Generar(7, 5000, 2025, 7).Huella, a.Huella);
}

TEST(DatosDemo, EscribeCadaTablaDelEsquemaYNadaMas) {
  TDestinoContador lDestino;
  TResumenDemo r = Generar(1, 500, 2025, 1, &lDestino);
  std::set<std::string> lEscritas;
  for (const auto& [lTabla, lFilas] : lDestino.Filas) lEscritas.insert(lTabla);
  EXPECT_EQ(lEscritas, TablasDelEsquema(EsquemaSqlite));
  EXPECT_EQ(lEscritas, TablasDelEsquema(EsquemaPostgresql));
  EXPECT_EQ(lDestino.Filas["nm_preno"], r.Prenomina);
  EXPECT_EQ(lDestino.Filas["nm_acumu"], r.Acumulados);
  EXPECT_EQ(lDestino.Filas["nm_hacum"], r.Historico);
  EXPECT_EQ(lDestino.Filas["bi_emple"], r.Empleados);
  EXPECT_EQ(lDestino.Filas["nm_contr"], r.Contratos);
  EXPECT_EQ(lDestino.Filas["gn_empre"], r.Empresas);
}

struct TCasoTamano {
  const char* Nombre;
  int64_t Pedidos;
  int64_t Minimo;
  int64_t Maximo;
};
// ctest's list names the case, not the bytes of its value.
void PrintTo(const TCasoTamano& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class TamanoDemo : public testing::TestWithParam<TCasoTamano> {};

TEST_P(TamanoDemo, DaAproximadamenteLosMovimientosPedidos) {
  const TCasoTamano& c = GetParam();
  int64_t lMovimientos = Movimientos(Generar(3, c.Pedidos));
  EXPECT_GE(lMovimientos, c.Minimo);
  EXPECT_LE(lMovimientos, c.Maximo);
}

// The bounds for 400000 lie 20 % to either side, at 320000 and 480000.
INSTANTIATE_TEST_SUITE_P(Tamanos, TamanoDemo,
                         testing::Values(TCasoTamano{"Pequena", MovimientosPequena, 300, 1500},
                                         TCasoTamano{"Mediana", MovimientosMediana, 40000, 60000},
                                         TCasoTamano{"Grande", 400000, 320000, 480000}),
                         [](const testing::TestParamInfo<TCasoTamano>& pInfo) {
                           return std::string(pInfo.param.Nombre);
                         });

TEST(Esquemas, SeparaLasTablasDeLosIndices) {
  for (std::string_view lEsquema : {EsquemaSqlite, EsquemaPostgresql}) {
    TEsquemaDividido d = DividirEsquema(lEsquema);
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(d.Tablas.empty());
    ASSERT_FALSE(d.Indices.empty());
    for (const std::string& s : d.Tablas) EXPECT_TRUE(s.starts_with("create table ")) << s;
    for (const std::string& s : d.Indices) EXPECT_TRUE(s.starts_with("create index ")) << s;
  }
}

}  // namespace
}  // namespace znm
