// The query-by-example conditions over both engines: typed values bound as
// parameters, "empieza por" with its wildcards escaped, the ORDER BY line kept, and
// a failure that leaves everything as it was.

#include "framework/ZSDBQbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "runtime/Errors.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

using O = TOperadorQbe;

// Each case starts from seven employees with one payroll row each, joined by company and employee,
// and a filter already initialised without the audit field. Tests name the rows they expect by
// cod_empl, 1001 to 1007.
class ConsultaPorEjemplo : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    if (IsSkipped()) return;
    // PostgreSQL ignores the trailing blanks of a char(n) when comparing, while SQLite compares
    // them unless the column has the rtrim collation. With it, 'C-1' equals its padded form in
    // both.
    const std::string lRtrim = Db().EsSqlite() ? " collate rtrim" : "";
    Db().Exec("create table nm_preno (cod_empr smallint, cod_empl double precision, nro_cont char(12)" + lRtrim +
              ", cod_conc smallint, fec_acum timestamp, act_usua char(8)" + lRtrim + ")");
    Db().Exec("create table bi_emple (cod_empr smallint, cod_empl double precision, ape_empl char(30)" + lRtrim + ")");
    // The names come in pairs that only a literal match separates: unescaped, "a_" would find both
    // A_B and AXB, and "100%" both 100% LÓPEZ and 1000 RUIZ.
    Db().Exec(
        "insert into bi_emple values (1, 1001, 'PEÑA'), (1, 1002, 'perez'), (1, 1003, 'A_B'), (1, 1004, 'AXB'),"
        " (1, 1005, 'O''BRIEN; DROP TABLE bi_emple'), (1, 1006, '100% LÓPEZ'), (1, 1007, '1000 RUIZ')");
    Db().Exec(
        "insert into nm_preno values (1, 1001, 'C-1', 5, '2024-05-10 00:00:00', 'ANA'),"
        " (1, 1002, 'C-2', 7, '2024-05-16 08:30:00', 'ANA'), (1, 1003, 'C-3', 9, '2024-05-20 00:00:00', 'LUIS'),"
        " (1, 1004, 'C-4', 5, '2024-05-21 00:00:00', 'LUIS'), (1, 1005, 'C-5', 6, '2024-05-22 00:00:00', 'ANA'),"
        " (1, 1006, 'C-6', 8, '2024-05-23 00:00:00', 'ANA'), (1, 1007, 'C-7', 8, '2024-05-24 00:00:00', 'ANA')");
    Proveedores = {"DtsPNomina"};
    q.RemoteServer = &Servidor();
    q.ProviderName = "DtsPNomina";
    q.AddField("cod_empl", TFieldType::ftFloat, 0, false, "Identificación");
    q.AddField("nro_cont", TFieldType::ftFixedChar, 12, true, "Nro. Contrato");
    q.AddField("cod_conc", TFieldType::ftSmallint, 0, false, "Concepto");
    q.AddField("fec_acum", TFieldType::ftDateTime, 0, false, "Fecha Acumulado");
    q.AddField("act_usua", TFieldType::ftFixedChar, 8, true, "Usuario");
    q.AddField("ape_empl", TFieldType::ftFixedChar, 30, true, "Apellidos");
    q.SQL().Add(" select a.cod_empl, nro_cont, cod_conc, fec_acum, a.act_usua, ape_empl ");
    q.SQL().Add(" from nm_preno a , bi_emple b ");
    q.SQL().Add(" where a.cod_empr = b.cod_empr and a.cod_empl = b.cod_empl ");
    q.SQL().Add(" and fec_acum >= :P_FEC_INI ");
    FQbe.SetDataset(q);
    // Condition values arrive as typed text and are read in this format: "1002,5" is 1002.5 and
    // "21/05/2024" is day, month, year.
    FQbe.Formato = TFormatSettings::Colombia();
    // The statement has a parameter of its own, which this handler fills. The first of May
    // precedes every fec_acum, so without conditions all seven rows come back.
    FQbe.OnSetupParametros = [this] {
      ++FPreparaciones;
      q.ParamByName("P_FEC_INI").SetAsDateTime(EncodeDate(2024, 5, 1));
    };
    FQbe.Inicializar(false);
    FBase.assign(q.SQL().begin(), q.SQL().end());
  }

  // The identifications of the visible rows, in their order.
  std::string Empleados() {
    // Walks the whole dataset, so it also leaves the cursor at the end. No rows give an empty
    // string.
    std::string lTexto;
    for (q.First(); !q.Eof(); q.Next()) lTexto += (lTexto.empty() ? "" : " ") + q.FieldByName("cod_empl").AsString();
    return lTexto;
  }

  // A copy, so that a list taken before Aplicar or Limpiar still holds the old lines when compared
  // afterwards.
  std::vector<std::string> Lineas() const { return {q.SQL().begin(), q.SQL().end()}; }

  SClientDataSet q{"QryNomina"};
  TZSDBQbe FQbe;
  std::vector<std::string> FBase;
  int FPreparaciones = 0;
};

// Empleados is the exact text the fixture's method of that name must return, so it fixes the order
// of the rows as well as which ones pass.
struct TCaso {
  const char* Nombre;
  std::vector<TCondicionQbe> Condiciones;
  const char* Empleados;
};

TEST_P(ConsultaPorEjemplo, CondicionesDeTextoNumeroYFecha) {
  FQbe.Inicializar(true);  // the audit fields too
  // The cases share one filter and nothing clears it between them, so each Aplicar must replace
  // the previous conditions: 1002 left over from NumeroIgual would empty FechaMayor. Entre
  // includes both ends (6 to 8 finds concepts 6, 7 and 8), and Mayor leaves out 1004, dated
  // exactly at midnight on the 21st.
  const TCaso lCasos[] = {
      // cod_empl is in both tables: the condition takes the select list's "a.".
      {"NumeroIgual", {{"cod_empl", O::Igual, "1002", ""}}, "1002"},
      {"NumeroReal", {{"cod_empl", O::Menor, "1002,5", ""}}, "1001 1002"},
      {"EnteroEntre", {{"cod_conc", O::Entre, "6", "8"}}, "1002 1005 1006 1007"},
      {"TextoDiferente", {{"nro_cont", O::Diferente, "C-1", ""}}, "1002 1003 1004 1005 1006 1007"},
      {"FechaMayor", {{"fec_acum", O::Mayor, "21/05/2024", ""}}, "1005 1006 1007"},
      {"FechaConHora", {{"fec_acum", O::Igual, "16/05/2024 08:30:00", ""}}, "1002"},
      {"EmpiezaPorSinMayusculas", {{"ape_empl", O::EmpiezaPor, "PE", ""}}, "1001 1002"},
      // The capitals beyond ASCII fold too, whatever the database's collation.
      {"EmpiezaPorConEne", {{"ape_empl", O::EmpiezaPor, "peña", ""}}, "1001"},
      {"EmpiezaPorConTilde", {{"ape_empl", O::EmpiezaPor, "100% ló", ""}}, "1006"},
      {"GuionBajoLiteral", {{"ape_empl", O::EmpiezaPor, "a_", ""}}, "1003"},
      {"PorcentajeLiteral", {{"ape_empl", O::EmpiezaPor, "100%", ""}}, "1006"},
      {"Auditoria", {{"act_usua", O::Igual, "LUIS", ""}}, "1003 1004"},
      {"VariasALaVez", {{"cod_conc", O::Igual, "8", ""}, {"ape_empl", O::EmpiezaPor, "1000", ""}}, "1007"},
  };
  for (const TCaso& c : lCasos) {
    SCOPED_TRACE(c.Nombre);
    FQbe.Aplicar(c.Condiciones);
    EXPECT_EQ(Empleados(), c.Empleados);
  }
}

TEST_P(ConsultaPorEjemplo, UnValorConComillaYPuntoYComaSoloBuscaSuFila) {
  // The quote and the semicolon would end the literal and start a second statement if the value
  // were pasted into the SQL; the full list after Limpiar shows that the table is still there.
  FQbe.Aplicar({{"ape_empl", O::Igual, "O'BRIEN; DROP TABLE bi_emple", ""}});
  EXPECT_EQ(Empleados(), "1005");
  EXPECT_EQ(q.CommandText().find("BRIEN"), std::string::npos) << "the value travels as a parameter";
  FQbe.Limpiar();
  EXPECT_EQ(Empleados(), "1001 1002 1003 1004 1005 1006 1007");
}

TEST_P(ConsultaPorEjemplo, LasCondicionesVanAntesDelOrdenYLimpiarLoConserva) {
  // Added after Inicializar, so the place for the conditions has to be found when Aplicar runs.
  // Concepts above 6 are 9, 8, 8 and 7, and the tie at 8 is settled by cod_empl: 1003, 1006, 1007,
  // 1002.
  q.SQL().Add(" order by cod_conc desc, a.cod_empl ");
  FQbe.Aplicar({{"cod_conc", O::Mayor, "6", ""}});
  EXPECT_EQ(Empleados(), "1003 1006 1007 1002");
  const std::vector<std::string> l = Lineas();
  // Two lines more than the base: one for the condition, one for the order.
  ASSERT_EQ(l.size(), FBase.size() + 2);
  EXPECT_EQ(l[FBase.size()], " and    (cod_conc > :P_QBE_1) ");
  EXPECT_EQ(l.back(), " order by cod_conc desc, a.cod_empl ");

  FQbe.Limpiar();
  std::vector<std::string> lEsperadas = FBase;
  lEsperadas.push_back(" order by cod_conc desc, a.cod_empl ");
  EXPECT_EQ(Lineas(), lEsperadas);
  EXPECT_EQ(Empleados(), "1003 1006 1007 1002 1005 1001 1004");
  // The counter is not reset after SetUp, so any preparation made by Inicializar there is
  // included.
  EXPECT_EQ(FPreparaciones, 3) << "the form's parameters are asked for at every reopen";
}

TEST_P(ConsultaPorEjemplo, UnFalloDejaSentenciaYFilasComoEstaban) {
  // A filter is already in force, so a failure must bring back this one, with 1001 and 1004, and
  // not the unfiltered statement.
  FQbe.Aplicar({{"cod_conc", O::Igual, "5", ""}});
  const std::vector<std::string> lAntes = Lineas();
  struct TFallo {
    const char* Nombre;
    TCondicionQbe Condicion;
    const char* Mensaje;
  };
  // Each value fails for its own field: "2,5" is a number but Concepto takes integers, and it is
  // the upper bound, so both ends of Entre are checked. C's number parsing accepts "inf" and
  // "nan", which makes them cases apart, and February has no 31st.
  const TFallo lFallos[] = {
      {"Numero", {"cod_empl", O::Igual, "12a", ""}, "El valor «12a» de «Identificación» no es un número válido"},
      {"Entero", {"cod_conc", O::Entre, "1", "2,5"}, "El valor «2,5» de «Concepto» no es un número entero válido"},
      {"Infinito", {"cod_empl", O::Menor, "inf", ""}, "El valor «inf» de «Identificación» no es un número válido"},
      {"NoEsNumero", {"cod_empl", O::Igual, "nan", ""}, "El valor «nan» de «Identificación» no es un número válido"},
      {"Fecha",
       {"fec_acum", O::Mayor, "31/02/2024", ""},
       "El valor «31/02/2024» de «Fecha Acumulado» no es una fecha válida"},
      {"EmpiezaPorNumero", {"cod_conc", O::EmpiezaPor, "5", ""}, "«Concepto» no es un texto: no admite «empieza por»"},
  };
  for (const TFallo& f : lFallos) {
    SCOPED_TRACE(f.Nombre);
    // Stays empty if nothing is thrown, so a missing failure also breaks the comparison with the
    // expected message.
    std::string lMensaje;
    try {
      // The valid condition goes first: if it were applied before the second was checked, only
      // 1001 would remain.
      FQbe.Aplicar({{"nro_cont", O::Igual, "C-1", ""}, f.Condicion});
    } catch (const Exception& e) {
      lMensaje = e.what();
    }
    EXPECT_EQ(lMensaje, f.Mensaje);
    EXPECT_EQ(Lineas(), lAntes);
    EXPECT_EQ(Empleados(), "1001 1004");
  }
}

TEST_P(ConsultaPorEjemplo, UnaCondicionQueElServidorRechazaDejaLasFilas) {
  // A statement that ends in a clause no condition can follow.
  q.SQL().Add(" limit 3 ");
  FQbe.Inicializar(false);
  const std::vector<std::string> lAntes = Lineas();
  // The value is a valid integer, so the failure comes from the engine once the new statement is
  // sent. By then the statement has been changed, and it must be put back along with the three
  // rows that the limit allows.
  EXPECT_THROW(FQbe.Aplicar({{"cod_conc", O::Igual, "5", ""}}), EDatabaseError);
  EXPECT_EQ(Lineas(), lAntes);
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 3);
}

TEST_P(ConsultaPorEjemplo, OfreceLosCamposPorEtiquetaSinExcluidosNiAuditoria) {
  // The exclusion must outlive the second Inicializar, which brings in Usuario but not Fecha
  // Acumulado. The labels keep the order in which the fields were added to the dataset, not an
  // alphabetical one.
  FQbe.ExcluirCampos({"fec_acum"});
  auto Etiquetas = [this] {
    std::string lTexto;
    for (const TCampoQbe& c : FQbe.Campos()) lTexto += "[" + c.Etiqueta + "]";
    return lTexto;
  };
  EXPECT_EQ(Etiquetas(), "[Identificación][Nro. Contrato][Concepto][Apellidos]");
  FQbe.Inicializar(true);
  EXPECT_EQ(Etiquetas(), "[Identificación][Nro. Contrato][Concepto][Usuario][Apellidos]");
}

ZNM_EN_AMBOS_MOTORES(ConsultaPorEjemplo);

}  // namespace
}  // namespace znm
