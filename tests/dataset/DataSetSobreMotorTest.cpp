/*
 * Drives client datasets against a live SQLite or PostgreSQL base, from the SQL text and
 * parameters to the converted cells. SetUp creates three small tables over the test's own
 * connection; a test then binds a dataset to the fixture's server with Preparar, gives it SQL,
 * sets parameters and opens it. The expected texts are the same for both engines, so their
 * differences in padding, number types and name case have to be levelled out before a field is
 * read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// Client datasets over a real engine: a movements table with fixed-width texts, a
// contracts table keyed by the padded contract number, and concepts for lookups.
class DataSetSobreMotor : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    // A skip in the base SetUp returns only from that function, so it is asked again here before
    // Db() is used.
    if (IsSkipped()) return;
    Proveedores = {"DtsPNomina", "DtsPNmContr", "DtsPNmConce"};
    // SQLite stores char(12) text as given and compares it byte by byte; with this collation 'C-1'
    // equals 'C-1' followed by nine blanks, as char(n) comparison does in PostgreSQL by itself.
    std::string lRtrim = Db().EsSqlite() ? " collate rtrim" : "";
    Db().Exec("create table nm_preno (cod_empl double precision, nro_cont char(12)" + lRtrim +
              ", cod_conc smallint, val_acum numeric(14,2), fec_acum timestamp,"
              " ape_empl char(25)" +
              lRtrim + ")");
    // The second row's 08:30 puts it past a bound of 16 May at midnight, and the accented letters
    // take two bytes in UTF-8, which shows whether padding counts characters.
    Db().Exec(
        "insert into nm_preno values"
        " (1001, 'C-1', 5, 5, '2024-05-15 00:00:00', 'PEÑA'),"
        " (1001, 'C-1', 7, 5.5, '2024-05-16 08:30:00', 'PEÑA'),"
        " (1002, 'C-2', 5, -120.25, '2024-05-20 00:00:00', 'ÁLVAREZ')");
    Db().Exec("create table nm_contr (cod_empl double precision, nro_cont char(12)" + lRtrim +
              ", sue_basi double precision)");
    Db().Exec("insert into nm_contr values (1001, 'C-1', 1300000), (1002, 'C-2', 2600000)");
    Db().Exec("create table nm_conce (cod_empr integer, cod_conc bigint, nom_conc varchar(40))");
    Db().Exec(
        "insert into nm_conce values (1, 5, 'SALARIO BÁSICO'), (1, 7, 'AUXILIO DE TRANSPORTE'),"
        " (1, 0, 'SIN CONCEPTO')");
  }

  void Preparar(SClientDataSet& q, const char* pProveedor) {
    q.RemoteServer = &Servidor();
    q.ProviderName = pProveedor;
  }

  // "field=value" of the visible rows, one text per row.
  static std::string Filas(SClientDataSet& q, std::initializer_list<const char*> pCampos) {
    // The loop leaves the cursor past the last row, so a caller that reads a field afterwards must
    // move it first.
    std::string lTexto;
    for (q.First(); !q.Eof(); q.Next()) {
      lTexto += "(";
      // The '(' just added marks the row's first field, which gets no bar before it; it also keeps
      // back() off an empty text.
      for (const char* lCampo : pCampos) lTexto += (lTexto.back() == '(' ? "" : "|") + q.FieldByName(lCampo).AsString();
      lTexto += ")";
    }
    return lTexto;
  }
};

TEST_P(DataSetSobreMotor, CamposPersistentesConviertenCadaFila) {
  SClientDataSet q("QryNomina");
  Preparar(q, "DtsPNomina");
  // Fields declared before Open decide the type that is read: val_acum is numeric(14,2) in the
  // table and a float here.
  q.AddField("cod_empl", TFieldType::ftFloat);
  q.AddField("nro_cont", TFieldType::ftFixedChar, 12, true);
  q.AddField("cod_conc", TFieldType::ftSmallint);
  q.AddField("val_acum", TFieldType::ftFloat);
  q.AddField("fec_acum", TFieldType::ftDateTime);
  q.AddField("ape_empl", TFieldType::ftFixedChar, 25, true);
  q.SQL().Add("select a.cod_empl, a.nro_cont, a.cod_conc, a.val_acum, fec_acum, ape_empl ");
  q.SQL().Add("from nm_preno a where a.fec_acum >= :P_FEC_INI and a.fec_acum <= :P_FEC_FIN");
  q.SQL().Add("order by a.cod_empl, a.cod_conc");
  q.ParamByName("P_FEC_INI").SetAsDateTime(EncodeDate(2024, 5, 1));
  q.ParamByName("P_FEC_FIN").SetAsDateTime(EncodeDate(2024, 5, 16));
  q.Open();

  ASSERT_EQ(q.RecordCount(), 1);  // 16 May 08:30 lies after the bound at midnight
  EXPECT_EQ(q.FieldByName("cod_empl").AsFloat(), 1001.0);
  EXPECT_EQ(q.FieldByName("NRO_CONT").AsString(), "C-1         ");
  EXPECT_EQ(q.FieldByName("cod_conc").AsInteger(), 5);
  EXPECT_EQ(q.FieldByName("val_acum").AsFloat(), 5.0);
  EXPECT_EQ(q.FieldByName("fec_acum").AsDateTime(), EncodeDate(2024, 5, 15));
  // Padded to 25 characters, not bytes.
  EXPECT_EQ(q.FieldByName("ape_empl").AsString(), "PEÑA" + std::string(21, ' '));

  q.Close();
  // With the bound at 31 May the same SQL gives three rows: concepts 5 and 7 of employee 1001,
  // then concept 5 of 1002.
  q.ParamByName("P_FEC_FIN").SetAsDateTime(EncodeDate(2024, 5, 31));
  q.Open();
  EXPECT_EQ(Filas(q, {"cod_conc", "val_acum"}), "(5|5)(7|5.5)(5|-120.25)");
}

// The contract number read padded from one query finds its row in another.
TEST_P(DataSetSobreMotor, ContratoRellenadoComoParametroEncuentraSuFila) {
  SClientDataSet lNomina("QryNomina");
  Preparar(lNomina, "DtsPNomina");
  lNomina.AddField("cod_empl", TFieldType::ftFloat);
  lNomina.AddField("nro_cont", TFieldType::ftFixedChar, 12, true);
  lNomina.SQL().Add("select cod_empl, nro_cont from nm_preno where cod_conc = 5 order by cod_empl");
  lNomina.Open();

  SClientDataSet lContrato("QryNmContr");
  Preparar(lContrato, "DtsPNmContr");
  lContrato.SQL().Assign({"SELECT COD_EMPL,NRO_CONT,SUE_BASI", "  FROM NM_CONTR", "  WHERE COD_EMPL = :P_COD_EMPL",
                          "    AND NRO_CONT = :P_NRO_CONT"});
  std::string lSueldos;
  for (lNomina.First(); !lNomina.Eof(); lNomina.Next()) {
    // Closed before the new values are set, so that each Open runs the query for the current
    // payroll row.
    lContrato.Close();
    lContrato.ParamByName("P_COD_EMPL").SetAsFloat(lNomina.FieldByName("cod_empl").AsFloat());
    lContrato.ParamByName("P_NRO_CONT").SetAsString(lNomina.FieldByName("nro_cont").AsString());
    lContrato.Open();
    ASSERT_EQ(lContrato.RecordCount(), 1) << lNomina.FieldByName("nro_cont").AsString();
    lSueldos += lContrato.FieldByName("sue_basi").AsString() + ";";
  }
  EXPECT_EQ(lSueldos, "1300000;2600000;");
}

// PostgreSQL answers "select *" in lower case; the Parts spell fields in upper case.
TEST_P(DataSetSobreMotor, ConsultaSinPersistentesFiltroYLocate) {
  SClientDataSet q("QryNmConce");
  Preparar(q, "DtsPNmConce");
  q.SQL().Assign({"select * from nm_conce ", "where cod_empr = :EMPR", "order by nom_conc"});
  // Set while closed, before the query has given its columns; the filter takes effect at Open and
  // hides the row with concept 0, leaving two of three.
  q.SetFilter("cod_conc > 0");
  // The parameter exists already: it comes from the :EMPR marker in the SQL assigned above.
  q.Params()[0].SetAsInteger(1);
  q.Open();

  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(Filas(q, {"COD_CONC", "Nom_Conc"}), "(7|AUXILIO DE TRANSPORTE)(5|SALARIO BÁSICO)");
  // A 16-bit key finds the 64-bit column; the filtered-out row is not found.
  EXPECT_TRUE(q.Locate("cod_conc", TValor::Int16(5)));
  EXPECT_EQ(q.FieldByName("nom_conc").AsString(), "SALARIO BÁSICO");
  EXPECT_FALSE(q.Locate("cod_conc", TValor::Int16(0)));
  // A failed Locate leaves the cursor on the row it had.
  EXPECT_EQ(q.FieldByName("nom_conc").AsString(), "SALARIO BÁSICO");

  EXPECT_THROW(q.SetFilter("no_existe = 1"), EDatabaseError);
}

TEST_P(DataSetSobreMotor, ErrorDelServidorDejaElDataSetCerrado) {
  SClientDataSet q("QryNmConce");
  Preparar(q, "DtsPNmConce");
  q.SQL().Add("delete from nm_conce");
  try {
    q.Open();
    FAIL() << "la escritura no se rechazó";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.DataSet(), "QryNmConce") << e.what();
  }
  EXPECT_FALSE(q.Active());
}

ZNM_EN_AMBOS_MOTORES(DataSetSobreMotor);

}  // namespace
}  // namespace znm
