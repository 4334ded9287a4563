/*
 * Checks reading a dataset by position instead of through its cursor, and the notices that tell a
 * listener its rows changed. TextoCelda and ValorCelda take a visible row and a field index, while
 * VistaColumna gives a typed view of a whole column; the tests hold these paths to the same values
 * under a filter, for nulls and for numbers too large for the field's type. The subscription tests
 * follow the handles that keep a listener connected. Rows come from an SQLite table or from a
 * dataset filled in memory with CreateDataSet, Append and Post.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "runtime/Text.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// A grid over a dataset reads cells by visible row, never through the cursor.
class LecturaCeldas : public testing::Test {
 protected:
  void SetUp() override {
    // The rows cover a null number, a null text, a negative value and codes shorter than their
    // char(4).
    FSqlite.Db().Exec(
        "create table t (n integer, nom varchar(10), cod char(4), val double precision);"
        "insert into t values (1, 'Ana', 'A1', 1.5), (2, 'Beto', 'B2', null), (3, null, 'C3', -2)");
    FQry.RemoteServer = &FSqlite.Servidor();
    FQry.ProviderName = TBaseConServidor::KProveedor;
    FQry.SQL().Add("select n, nom, cod, val from t order by n");
  }

  // Every visible row as "text|text|..." read by cell.
  std::vector<std::string> Rejilla() const {
    std::vector<std::string> lFilas;
    for (int f = 0; f < FQry.RecordCount(); ++f) {
      std::string lFila;
      // A null cell gives an empty text, so the third row becomes "3||C3  |-2".
      for (int c = 0; c < FQry.FieldCount(); ++c) lFila += (c ? "|" : "") + FQry.TextoCelda(f, c);
      lFilas.push_back(lFila);
    }
    return lFilas;
  }

  // Declared before the dataset, which is given a pointer to its server, and so destroyed after
  // it.
  TBaseConServidor FSqlite{"sqlite"};
  SClientDataSet FQry{"QryPrueba"};
};

TEST_F(LecturaCeldas, LeeCadaFilaVisibleComoElCampoSinMoverElCursor) {
  FQry.Open();
  // Moved off the first row, so that a read which reset or moved the cursor would show below.
  FQry.Next();
  EXPECT_EQ(Rejilla(), (std::vector<std::string>{"1|Ana|A1  |1.5", "2|Beto|B2  |", "3||C3  |-2"}));
  EXPECT_EQ(FQry.FieldByName("n").AsInteger(), 2) << "the cursor stays where it was";
  EXPECT_FALSE(FQry.Eof());
  EXPECT_TRUE(FQry.ValorCelda(1, 3).EsVacioONulo());
  EXPECT_TRUE(FQry.ValorCelda(2, 0).MismoValor(TValor::Int16(3)));
  EXPECT_EQ(FQry.ValorCelda(0, 2).ComoTexto(), "A1  ");

  // Row numbers count what the filter lets through: index 1 now is the row with n = 3.
  FQry.SetFilter("n <> 2");
  EXPECT_EQ(Rejilla(), (std::vector<std::string>{"1|Ana|A1  |1.5", "3||C3  |-2"}));
}

TEST_F(LecturaCeldas, FueraDeLasFilasOLosCamposEsUnErrorQueNombraElDataSet) {
  // A closed dataset has no rows, so even row 0 is reported as missing.
  EXPECT_EQ(Mensaje([&] { FQry.TextoCelda(0, 0); }), "QryPrueba: la fila 0 no existe") << "closed";
  FQry.Open();
  EXPECT_EQ(Mensaje([&] { FQry.TextoCelda(3, 0); }), "QryPrueba: la fila 3 no existe");
  EXPECT_EQ(Mensaje([&] { FQry.ValorCelda(-1, 0); }), "QryPrueba: la fila -1 no existe");
  EXPECT_EQ(Mensaje([&] { FQry.ValorCelda(0, 4); }), "QryPrueba: el campo 4 no existe");
}

// An export reads a whole column in place: the same cells, the same values, a fixed
// text without its padding, over the visible rows only.
TEST_F(LecturaCeldas, LaVistaDeUnaColumnaLeeLoQueLeeCadaCelda) {
  FQry.SetFilter("n <> 2");
  FQry.Open();
  using C = TVistaColumna::TClase;
  const TVistaColumna n = FQry.VistaColumna(0), nom = FQry.VistaColumna(1), cod = FQry.VistaColumna(2),
                      val = FQry.VistaColumna(3);
  EXPECT_EQ(std::vector<C>({n.Clase(), nom.Clase(), cod.Clase(), val.Clase()}),
            std::vector<C>({C::Entero, C::Texto, C::Texto, C::Real}));
  ASSERT_EQ(n.Filas(), 2);
  EXPECT_EQ(n.Entero(1), 3);
  EXPECT_EQ(nom.Texto(0), "Ana");
  EXPECT_TRUE(nom.EsNula(1));
  // The view drops the padding that the cell keeps: "C3" here, "C3  " from ValorCelda.
  EXPECT_EQ(cod.Texto(1), "C3");
  EXPECT_EQ(val.Real(1), -2);
  for (int c = 0; c < FQry.FieldCount(); ++c) {
    const TVistaColumna v = FQry.VistaColumna(c);
    for (int f = 0; f < v.Filas(); ++f) {
      SCOPED_TRACE("campo " + std::to_string(c) + ", fila " + std::to_string(f));
      const TValor lCelda = FQry.ValorCelda(f, c);
      EXPECT_EQ(v.EsNula(f), lCelda.EsVacioONulo());
      if (v.EsNula(f)) continue;
      // Texts are compared after trimming the cell; numbers as double, which gives both branches
      // one type and holds these small integers exactly.
      if (v.Clase() == C::Texto)
        EXPECT_EQ(std::string(v.Texto(f)), TrimRight(lCelda.ComoTexto()));
      else
        EXPECT_EQ(v.Clase() == C::Entero ? double(v.Entero(f)) : v.Real(f), lCelda.ComoReal());
    }
  }
}

// Each width keeps what its field's value keeps of a stored number the column's
// declared type does not hold.
TEST(VistaColumna, CadaTipoLeeElNumeroComoSuValor) {
  struct TCaso {
    TFieldType Tipo;
    int64_t Guardado;
    double Leido;
  };
  // What is read is the stored number cut to the field's width: 70000 - 65536 = 4464 for 16 bits,
  // 5000000000 - 4294967296 = 705032704 for 32, and for 8 bits 200 - 256 = -56 signed and 300 -
  // 256 = 44 unsigned. A boolean reads 1 for 5, and 64 bits hold 5000000000 whole.
  const TCaso KCasos[] = {
      {TFieldType::ftSmallint, 70000, 4464}, {TFieldType::ftInteger, 5'000'000'000, 705'032'704},
      {TFieldType::ftWord, -1, 65535},       {TFieldType::ftLongWord, -1, 4'294'967'295},
      {TFieldType::ftShortint, 200, -56},    {TFieldType::ftByte, 300, 44},
      {TFieldType::ftBoolean, 5, 1},         {TFieldType::ftLargeint, 5'000'000'000, 5'000'000'000},
  };
  SClientDataSet c("CdsPrueba");
  // FieldCount grows with each AddField, so the names run c0, c1 and so on, and field i belongs to
  // case i; the single-precision field comes after them.
  for (const TCaso& k : KCasos) c.AddField("c" + std::to_string(c.FieldCount()), k.Tipo);
  c.AddField("simple", TFieldType::ftSingle);
  c.CreateDataSet();
  c.Append();
  for (int i = 0; i < int(std::size(KCasos)); ++i) c.Fields(i).SetAsInteger(KCasos[i].Guardado);
  c.FieldByName("simple").SetAsFloat(0.1);
  c.Post();
  for (int i = 0; i < int(std::size(KCasos)); ++i) {
    SCOPED_TRACE("campo " + std::to_string(i));
    EXPECT_EQ(double(c.VistaColumna(i).Entero(0)), KCasos[i].Leido);
    EXPECT_EQ(c.ValorCelda(0, i).ComoReal(), KCasos[i].Leido);
  }
  const int lSimple = int(std::size(KCasos));
  // 0.1 has no exact binary form and its nearest float differs from its nearest double, so the
  // expected value goes through float as well.
  EXPECT_EQ(c.VistaColumna(lSimple).Real(0), double(0.1f));
  EXPECT_EQ(c.ValorCelda(0, lSimple).ComoReal(), double(0.1f));
}

TEST_F(LecturaCeldas, LaVistaDeUnaColumnaQueNoSePuedeLeerEsUnErrorQueNombraElDataSet) {
  // Field 0 exists once the dataset is open, so the error names the closed state, where a cell
  // read names the missing row.
  EXPECT_EQ(Mensaje([&] { FQry.VistaColumna(0); }), "QryPrueba: el conjunto de datos está cerrado");
  FQry.Open();
  EXPECT_EQ(Mensaje([&] { FQry.VistaColumna(4); }), "QryPrueba: el campo 4 no existe");
  EXPECT_EQ(Mensaje([&] { FQry.VistaColumna(-1); }), "QryPrueba: el campo -1 no existe");
}

TEST_F(LecturaCeldas, LaFilaQueSeAgregaSeLeeAntesYDespuesDelPost) {
  SClientDataSet c("CdsInforme");
  c.AddField("Control", TFieldType::ftInteger);
  c.AddField("Texto", TFieldType::ftString, 10);
  c.CreateDataSet();
  c.Append();
  c.FieldByName("Texto").SetAsString("uno");
  EXPECT_EQ(c.RecordCount(), 1);
  EXPECT_EQ(c.TextoCelda(0, 1), "uno");
  c.Post();
  // Nothing here sets Control: after the first Post it reads 1, the row's number.
  EXPECT_EQ(c.TextoCelda(0, 0), "1");
}

// The visible rows change: each action's notices, of state and of rows.
TEST_F(LecturaCeldas, AvisaCadaCambioDeLasFilasVisibles) {
  std::string lAvisos;
  TSuscripcion lEstado = FQry.SuscribirEstado([&] { lAvisos += "E"; });
  TSuscripcion lFilas = FQry.SuscribirFilas([&] { lAvisos += "F" + std::to_string(FQry.RecordCount()); });
  // Clears the record, runs one action and returns just the notices it caused, in their order.
  // "EF3" is a state notice followed by a row notice during which RecordCount already gives 3.
  auto Tras = [&](auto pAccion) {
    lAvisos.clear();
    pAccion();
    return lAvisos;
  };
  EXPECT_EQ(Tras([&] { FQry.Open(); }), "EF3");
  EXPECT_EQ(Tras([&] { FQry.SetFilter("n > 1"); }), "F2");
  EXPECT_EQ(Tras([&] {
              FQry.First();
              FQry.Next();
              FQry.Locate("n", TValor::Int32(3));
            }),
            "")
      << "moving the cursor changes no rows";
  EXPECT_EQ(Tras([&] { FQry.Close(); }), "EF0");
  EXPECT_EQ(Tras([&] { FQry.SetFilter(""); }), "") << "closed: nothing to show";
  EXPECT_EQ(Tras([&] { FQry.Open(); }), "EF3") << "reopened";

  SClientDataSet c("CdsInforme");
  c.AddField("Control", TFieldType::ftInteger);
  c.SetFilter("Control <> 2");
  TSuscripcion lFilasInforme = c.SuscribirFilas([&] { lAvisos += "F" + std::to_string(c.RecordCount()); });
  EXPECT_EQ(Tras([&] { c.CreateDataSet(); }), "F0");
  EXPECT_EQ(Tras([&] { c.Append(); }), "F1");
  EXPECT_EQ(Tras([&] { c.Post(); }), "F1");
  // Append shows the new row and gives F2; Post numbers it 2, the filter hides it, and the count
  // falls back to 1.
  EXPECT_EQ(Tras([&] {
              c.Append();
              c.Post();
            }),
            "F2F1")
      << "the filter takes back the row numbered 2";
}

TEST(Suscripciones, TerminanConSuManejador) {
  SClientDataSet c("CdsInforme");
  c.AddField("Control", TFieldType::ftInteger);
  int lPrimera = 0, lSegunda = 0;
  TSuscripcion lSegundaSuscripcion;
  {
    TSuscripcion lPrimeraSuscripcion = c.SuscribirEstado([&] { ++lPrimera; });
    // Assigned to a handle outside the block, so this subscription outlives the block and counts
    // both CreateDataSet and Close.
    lSegundaSuscripcion = c.SuscribirEstado([&] { ++lSegunda; });
    c.CreateDataSet();
  }
  c.Close();
  EXPECT_EQ(lPrimera, 1) << "ended when its handle went";
  EXPECT_EQ(lSegunda, 2) << "a moved handle keeps its subscription";
  lSegundaSuscripcion.Terminar();
  c.CreateDataSet();
  EXPECT_EQ(lSegunda, 2);
}

TEST(Suscripciones, UnOyentePuedeTerminarLaSuyaYLaDeOtroDuranteElAviso) {
  SClientDataSet c("CdsInforme");
  c.AddField("Control", TFieldType::ftInteger);
  std::string lLlamadas;
  // Both handles exist before the listeners, which capture them by reference and use them during
  // the notice.
  TSuscripcion a, b;
  a = c.SuscribirEstado([&] {
    lLlamadas += "a";
    a.Terminar();
    b.Terminar();
  });
  b = c.SuscribirEstado([&] { lLlamadas += "b"; });
  c.CreateDataSet();
  c.Close();
  // b was still subscribed when the notice began, yet it is not called once a has ended it, and
  // Close calls neither.
  EXPECT_EQ(lLlamadas, "a");
}

TEST(Suscripciones, ElManejadorPuedeSobrevivirAlDataSet) {
  TSuscripcion lSuscripcion;
  {
    SClientDataSet c("CdsInforme");
    TDataSource lFuente(c);
    lSuscripcion = c.SuscribirFilas([] {});
  }
  lSuscripcion.Terminar();  // the sanitizer build would report a use after free
}

}  // namespace
}  // namespace znm
