/*
 * Drives SClientDataSet in two ways: over rows read from a real SQLite table and over rows
 * appended in memory. For the first, a test fills a table description, writes it to the database
 * and opens the dataset, whose command travels through a server wrapper that can spoil the reply
 * at a chosen row. The fixtures share that one table and server, so rows changed in the
 * description reach a dataset only after being written and after a new open. For the second,
 * fields are added first, the dataset is created, and each row goes between an append and a post.
 * Error cases compare the complete message text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "support/BasePrueba.h"
#include "support/PorMotor.h"
#include "support/ServidorConFallos.h"

namespace znm {
namespace {

// Keeps a date apart from a plain number inside the variant. A bare TDateTime lands in the double
// alternative and is written as a number, while a wrapped one is written as quoted date text.
struct TFecha {
  TDateTime Valor;
};
using TCelda = std::variant<std::monostate, int64_t, double, std::string, TFecha>;
const TCelda N{};  // null

// The rows a test gives, written by Escribir to a real SQLite table "t" declared from
// the columns; the dataset then reads what SQLite delivers through the module's server.
// The faults come from TServidorConFallos.
class TTablaSqlite {
 public:
  // Changing the columns or the rows touches nothing in the database until Escribir runs.
  std::vector<TColumnaServidor> Columnas;
  // A row needs one cell per column, in column order, because the insert names no columns. The
  // cell's kind may differ from the column's type: SQLite then stores it by its own affinity
  // rules.
  std::vector<std::vector<TCelda>> Filas;

 private:
  // Gives the SQL type for a column. Text depends on its size: 0 is "text", 4 and fixed is
  // "char(4)", 20 and not fixed is "varchar(20)". SQLite does not enforce these lengths, so a
  // short value in a char column is stored without padding.
  static std::string Declarado(const TColumnaServidor& c) {
    switch (c.Tipo) {
      case TTipoColumna::Entero: return "integer";
      case TTipoColumna::Real: return "double precision";
      case TTipoColumna::FechaHora: return "timestamp";
      case TTipoColumna::Bytes: return "blob";
      case TTipoColumna::Texto: break;
    }
    if (c.Tamano == 0) return "text";
    return (c.Fijo ? "char(" : "varchar(") + std::to_string(c.Tamano) + ")";
  }

  // A NUL byte would end the statement's text: it goes in as char(0).
  static std::string Citado(const std::string& pTexto) {
    // Builds a SQL text expression one byte at a time. O'Neil becomes 'O''Neil', and the bytes 1,
    // 2, NUL, x become '12' || char(0) || 'x'.
    std::string lCitado = "'";
    for (char c : pTexto) lCitado += c == '\'' ? "''" : c == '\0' ? "' || char(0) || '" : std::string(1, c);
    return lCitado + "'";
  }

  // Turns a cell into the SQL text that goes between the commas of an insert.
  static std::string Literal(const TCelda& pCelda) {
    return std::visit(
        [](const auto& v) -> std::string {
          using T = std::decay_t<decltype(v)>;
          // The branches must be chosen at compile time: each one uses v as its own type, and
          // std::to_string(v), for instance, would not compile for a string cell.
          if constexpr (std::is_same_v<T, std::monostate>)
            return "null";
          else if constexpr (std::is_same_v<T, int64_t>)
            return std::to_string(v);
          else if constexpr (std::is_same_v<T, double>)
            return TValor::Double(v).ComoTexto();
          else if constexpr (std::is_same_v<T, std::string>)
            return Citado(v);
          else
            return "'" + DateTimeToSqlText(v.Valor) + "'";
        },
        pCelda);
  }

 public:
  // Replaces the whole table with the current description, so a test can call it again between two
  // opens. Everything goes to the database as one script: drop, create and, if there are rows, a
  // single insert.
  void Escribir() {
    std::string lSql = "drop table if exists t; create table t (";
    // Column names are quoted and keep the case the test gave them, which lets tests check that
    // fields bind whatever the case.
    for (size_t i = 0; i < Columnas.size(); ++i)
      lSql += (i ? ", " : "") + ("\"" + Columnas[i].Nombre + "\" ") + Declarado(Columnas[i]);
    lSql += ");";
    // An insert with no row after "values" is a syntax error, so an empty table gets only its
    // create statement.
    if (!Filas.empty()) {
      lSql += "insert into t values ";
      for (size_t f = 0; f < Filas.size(); ++f) {
        lSql += f ? ", (" : "(";
        for (size_t c = 0; c < Filas[f].size(); ++c) lSql += (c ? ", " : "") + Literal(Filas[f][c]);
        lSql += ")";
      }
    }
    FSqlite.Db().Exec(lSql);
  }

 private:
  // Must stay declared before Servidor. Members are built in declaration order and destroyed in
  // reverse, and Servidor is built from this one.
  TBaseConServidor FSqlite{"sqlite"};

 public:
  // Public so that a test can set a fault on it directly, such as failing after a number of rows.
  // In these tests a value of -1 turns a fault off again.
  TServidorConFallos Servidor{FSqlite.Servidor()};
};

// The defaults describe a column without a declared length, so Col("nro_cont", Texto) is plain
// "text".
TColumnaServidor Col(std::string pNombre, TTipoColumna pTipo, int pTamano = 0, bool pFijo = false) {
  return {std::move(pNombre), pTipo, pTamano, pFijo};
}

// The values of one field over the visible rows, "a,b,c".
std::string Columna(SClientDataSet& q, const char* pCampo) {
  // Walking the rows moves the dataset's cursor: it ends at Eof with the last row still current.
  // Callers that need another row must move the cursor themselves, and no visible rows gives an
  // empty string.
  std::string lTexto;
  for (q.First(); !q.Eof(); q.Next())
    lTexto +=
        (lTexto.empty() ? "" : ",") + (q.FieldByName(pCampo).IsNull() ? "null" : q.FieldByName(pCampo).AsString());
  return lTexto;
}

// Holds the table and server for tests that read from SQLite. Each test fills Tabla, calls
// Preparar and Escribir, and then opens its dataset.
class DataSetBase : public ::testing::Test {
 protected:
  // Connects a dataset to the server and gives it the default query only when it has no SQL yet,
  // so a test with its own query must assign it before calling this.
  void Preparar(SClientDataSet& q) {
    q.RemoteServer = &Servidor;
    q.ProviderName = "DtsPPrueba";
    if (q.SQL().Count() == 0) q.SQL().Add("select * from t");
  }
  TTablaSqlite Tabla;
  // The same object the datasets point to through RemoteServer, so a fault set here affects their
  // next open.
  TServidorConFallos& Servidor = Tabla.Servidor;
};

// A lookup-like result: rows 1..6 with a parent group, a name, a float and a fixed code.
class Periodos : public DataSetBase {
 protected:
  // Leaves q open on the six rows, with no filter set. Preparar and Escribir must both come before
  // Open, which needs the server and the table.
  void SetUp() override {
    Tabla.Columnas = {Col("cod_empr", TTipoColumna::Entero), Col("cod_pare", TTipoColumna::Entero),
                      Col("nom", TTipoColumna::Texto, 20), Col("val", TTipoColumna::Real),
                      Col("cod", TTipoColumna::Texto, 4, true)};
    // The values cover the edge cases of the tests below: "Ana" and "ana" differ only in case,
    // code A1 appears twice, the fourth row has a null group and value, and the fifth has a null
    // name. Its code is stored as "D" and reads back as "D   ", padded to the column's four
    // characters.
    Tabla.Filas = {{int64_t(1), int64_t(12), std::string("Ana"), 1.5, std::string("A1  ")},
                   {int64_t(1), int64_t(7), std::string("O'Neil"), -2.0, std::string("B2  ")},
                   {int64_t(0), int64_t(12), std::string("Beto"), 0.0, std::string("C3  ")},
                   {int64_t(2), N, std::string("ana"), N, std::string("A1  ")},
                   {int64_t(2), int64_t(12), N, 10.0, std::string("D")},
                   {int64_t(-1), int64_t(7), std::string("Zoe"), 5.0, std::string("E5  ")}};
    Preparar(q);
    Tabla.Escribir();
    q.Open();
  }
  // Belongs to the derived fixture, so it is destroyed before the server in the base that it
  // points to.
  SClientDataSet q{"QryNmPerio"};
};

// The condition runs in SQLite, so the rows that come back show which parameter value was sent: 4
// finds its row and 5 finds none. The parameter is also found by a name written in another case.
TEST_F(DataSetBase, OpenEnviaSuComandoConSusParametrosAlProveedor) {
  SClientDataSet q("QryGnEmpre");
  q.SQL().Assign({"select cod_empr from t", "where   cod_empr = :pcodempr"});
  Preparar(q);
  q.ParamByName("PCODEMPR").SetAsInteger(4);
  Tabla.Columnas = {Col("cod_empr", TTipoColumna::Entero)};
  Tabla.Filas = {{int64_t(3)}, {int64_t(4)}};
  Tabla.Escribir();
  q.Open();
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(Columna(q, "cod_empr"), "4");
  q.Close();
  // The new value takes effect through a new open, so the dataset is closed first.
  q.ParamByName("PCODEMPR").SetAsInteger(5);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.Eof());
  q.Close();
  q.ProviderName = "DtsPGnEmpre";
  EXPECT_EQ(Mensaje([&] { q.Open(); }),
            "QryGnEmpre: El proveedor «DtsPGnEmpre» no existe en el servidor de aplicaciones");
}

// Each half leaves out just one thing, so each message can only come from the piece that is
// absent.
TEST_F(DataSetBase, OpenSinServidorOProveedorFallaNombrandoElDataSet) {
  SClientDataSet q("QryX");
  q.ProviderName = "DtsPX";
  EXPECT_EQ(Mensaje([&] { q.Open(); }), "QryX: no tiene un servidor remoto asignado");
  q.RemoteServer = &Servidor;
  q.ProviderName.clear();
  EXPECT_EQ(Mensaje([&] { q.Open(); }), "QryX: no tiene un nombre de proveedor asignado");
  EXPECT_FALSE(q.Active());
}

// The failure comes after one good row has been delivered. That row must not stay behind, and no
// state notice is sent, since the dataset never became open.
TEST_F(DataSetBase, ErrorDuranteLaLecturaDejaCerrado) {
  SClientDataSet q("QryX");
  Preparar(q);
  int lAvisos = 0;
  TSuscripcion lSuscripcion = q.SuscribirEstado([&] { ++lAvisos; });
  Tabla.Columnas = {Col("a", TTipoColumna::Entero)};
  Tabla.Filas = {{int64_t(1)}, {int64_t(2)}};
  Servidor.FallarTrasFilas = 1;
  Tabla.Escribir();
  EXPECT_EQ(Mensaje([&] { q.Open(); }), "QryX: conexión perdida");
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_EQ(lAvisos, 0);
  // With the fault off, the same dataset object opens normally and delivers both rows, so the
  // failed attempt left nothing that blocks it.
  Servidor.FallarTrasFilas = -1;
  q.Open();
  EXPECT_EQ(Columna(q, "a"), "1,2");
}

// A row with two values for one cell is refused, whether the rows are read at once or
// a batch at a time; the dataset stays closed and reads the same rows afterwards.
TEST_F(DataSetBase, CeldaConDosValoresRechazaLaRespuesta) {
  Tabla.Columnas = {Col("a", TTipoColumna::Entero), Col("b", TTipoColumna::Texto)};
  // Both cells of a row hold the same number, one as an integer and the other as text, so one sum
  // checks both columns.
  for (int64_t i = 0; i < 3000; ++i) Tabla.Filas.push_back({i, std::to_string(i)});
  Tabla.Escribir();
  for (const bool lSoloAvance : {false, true}) {
    SCOPED_TRACE(lSoloAvance ? "SoloAvance" : "todas las filas");
    SClientDataSet q("QryX");
    Preparar(q);
    q.SoloAvance = lSoloAvance;
    Servidor.RepetirCeldaEnFila = 2500;
    // Opening and walking go together because a dataset that reads in batches may meet the bad row
    // only while moving forward. The error may therefore come from Open or from Next.
    auto Recorrer = [&] {
      q.Open();
      int64_t lSuma = 0;
      for (q.First(); !q.Eof(); q.Next()) lSuma += q.FieldByName("a").AsLargeInt() + q.FieldByName("b").AsInteger();
      return lSuma;
    };
    EXPECT_EQ(Mensaje([&] { Recorrer(); }), "QryX: La respuesta del servidor no es válida");
    // Makes the second attempt start from a closed dataset, whichever call raised the error.
    q.Close();
    Servidor.RepetirCeldaEnFila = -1;
    // The sum of 0 to 2999 is 4498500, and it counts twice because both columns hold it.
    EXPECT_EQ(Recorrer(), 2 * (2999 * 3000 / 2));
  }
}

// A row that leaves a cell out holds null there, and the rows after it are whole.
TEST_F(DataSetBase, CeldaQueNoLlegaQuedaNula) {
  Tabla.Columnas = {Col("a", TTipoColumna::Entero), Col("b", TTipoColumna::Texto)};
  for (int64_t i = 0; i < 3000; ++i) Tabla.Filas.push_back({i, std::to_string(i)});
  Tabla.Escribir();
  Servidor.OmitirCeldaEnFila = 2500;
  for (const bool lSoloAvance : {false, true}) {
    SCOPED_TRACE(lSoloAvance ? "SoloAvance" : "todas las filas");
    SClientDataSet q("QryX");
    Preparar(q);
    q.SoloAvance = lSoloAvance;
    q.Open();
    int64_t lSuma = 0;
    std::vector<int> lNulas;
    for (q.First(); !q.Eof(); q.Next()) {
      // The row is identified by its text column, since the integer cell is the one that did not
      // arrive.
      if (q.FieldByName("a").IsNull()) lNulas.push_back(q.FieldByName("b").AsInteger());
      lSuma += q.FieldByName("a").AsLargeInt() + q.FieldByName("b").AsInteger();
    }
    EXPECT_EQ(lNulas, std::vector<int>{2500});
    // The null cell reads as 0, so the total is short by exactly 2500. Any shift of values into
    // neighbouring rows would change it or the list of nulls.
    EXPECT_EQ(lSuma, 2 * (2999 * 3000 / 2) - 2500);
  }
}

// Fields added by hand bind to columns by name, not by position: the result has COD_EMPR first and
// the other two in a different order. Once such fields exist, a column without one gets no field,
// so cod_empr is not found.
TEST_F(DataSetBase, CamposPersistentesSeEnlazanSinMayusculas) {
  SClientDataSet q("QryNmContr");
  Preparar(q);
  TField& lEmpl = q.AddField("cod_empl", TFieldType::ftFloat);
  TField& lCont = q.AddField("NRO_CONT", TFieldType::ftString, 12);
  Tabla.Columnas = {Col("COD_EMPR", TTipoColumna::Entero), Col("nro_cont", TTipoColumna::Texto),
                    Col("COD_EMPL", TTipoColumna::Entero)};
  Tabla.Filas = {{int64_t(1), std::string("C-1"), int64_t(900)}};
  Tabla.Escribir();
  q.Open();
  EXPECT_EQ(lEmpl.AsFloat(), 900.0);
  EXPECT_EQ(lCont.AsString(), "C-1");
  EXPECT_EQ(q.FindField("cod_empr"), nullptr);
  EXPECT_EQ(q.FieldCount(), 2);
}

// The table has no rows, so the missing column is detected from the result's columns alone.
TEST_F(DataSetBase, CampoPersistenteAusenteDelResultado) {
  SClientDataSet q("QryX");
  Preparar(q);
  q.AddField("cod_x", TFieldType::ftInteger);
  Tabla.Columnas = {Col("cod_y", TTipoColumna::Entero)};
  Tabla.Escribir();
  EXPECT_EQ(Mensaje([&] { q.Open(); }), "QryX: no se encontró el campo «cod_x»");
  EXPECT_FALSE(q.Active());
}

// With no fields added by hand, the fields come from the declared columns even though the table is
// empty. A fixed text column becomes ftFixedChar and one that is not fixed becomes ftString.
TEST_F(DataSetBase, SinCamposPersistentesUnCampoPorColumna) {
  SClientDataSet q("QryX");
  Preparar(q);
  Tabla.Columnas = {Col("a", TTipoColumna::Entero),    Col("b", TTipoColumna::Real),
                    Col("c", TTipoColumna::Texto, 30), Col("d", TTipoColumna::Texto, 3, true),
                    Col("e", TTipoColumna::FechaHora), Col("f", TTipoColumna::Bytes)};
  Tabla.Escribir();
  q.Open();
  const TFieldType lTipos[] = {TFieldType::ftLargeint,  TFieldType::ftFloat,    TFieldType::ftString,
                               TFieldType::ftFixedChar, TFieldType::ftDateTime, TFieldType::ftBlob};
  ASSERT_EQ(q.FieldCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(q.Fields(i).DataType(), lTipos[i]) << i;
  EXPECT_EQ(q.FieldByName("D").Size(), 3);
  EXPECT_TRUE(q.FieldByName("d").FixedChar());
  EXPECT_EQ(q.FieldByName("C").Size(), 30);
}

TEST_F(DataSetBase, CampoDeUnaConsultaSinPersistentesSobreviveAlReabrir) {
  SClientDataSet q("QryNmConce");
  Preparar(q);
  Tabla.Columnas = {Col("tip_conc", TTipoColumna::Texto, 1)};
  Tabla.Filas = {{std::string("I")}};
  Tabla.Escribir();
  q.Open();
  // The reference is taken before closing and used after reopening, so the dataset must keep the
  // same TField object instead of making a new one at each open. Code that stores field references
  // depends on this.
  TField& lTipo = q.FieldByName("tip_conc");
  q.Close();
  Tabla.Filas = {{std::string("D")}};
  Tabla.Escribir();
  q.Open();
  EXPECT_EQ(lTipo.AsString(), "D");
}

TEST_F(DataSetBase, ValoresSeConviertenAlTipoDelCampoEnCadaFila) {
  SClientDataSet q("QryX");
  Preparar(q);
  TField& lEntero = q.AddField("ent", TFieldType::ftSmallint);
  TField& lReal = q.AddField("rea", TFieldType::ftFloat);
  TField& lFecha = q.AddField("fec", TFieldType::ftDateTime);
  TField& lTexto = q.AddField("tex", TFieldType::ftString, 10);
  Tabla.Columnas = {Col("ent", TTipoColumna::Entero), Col("rea", TTipoColumna::Real),
                    Col("fec", TTipoColumna::FechaHora), Col("tex", TTipoColumna::Texto)};
  const TDateTime lDia = EncodeDateTime(2024, 3, 1, 10, 30, 0, 0);
  // Each column receives a different kind of cell from row to row. SQLite converts some of them
  // when storing, such as '7' into the integer 7, and the field converts the rest when reading.
  Tabla.Filas = {{int64_t(5), int64_t(5), std::string("2024-03-01 10:30:00"), int64_t(5)},
                 {5.0, 5.5, lDia, 5.5},
                 {std::string("7"), std::string("2.25"), TFecha{lDia}, TFecha{lDia}}};
  Tabla.Escribir();
  q.Open();
  // The word in the third position is only a filler that is never compared: the date is checked by
  // its numeric value in the loop below.
  const std::string lEsperado[][4] = {
      {"5", "5", "fecha", "5"}, {"5", "5.5", "fecha", "5.5"}, {"7", "2.25", "fecha", "2024-03-01 10:30:00"}};
  for (const auto& lFila : lEsperado) {
    ASSERT_FALSE(q.Eof());
    // The value keeps the field's type, a 16-bit integer, whichever kind of cell the row was
    // written with.
    EXPECT_EQ(lEntero.AsValor().Tipo(), TTipoValor::Int16);
    EXPECT_EQ(lEntero.AsString(), lFila[0]);
    EXPECT_EQ(lReal.AsString(), lFila[1]);
    EXPECT_DOUBLE_EQ(lFecha.AsDateTime(), lDia);
    EXPECT_EQ(lTexto.AsString(), lFila[3]);
    q.Next();
  }
}

// A NUL byte of the value would end the message there, the field's name with it.
TEST_F(DataSetBase, ValorQueNoConvierteFallaNombrandoCampo) {
  // The length 4 is needed because a plain literal would stop at the NUL byte and leave just "12".
  // The message shows that byte as the visible text \x00.
  const struct {
    std::string Valor;
    const char* Visto;
  } lCasos[] = {{"12x", "12x"}, {std::string("12\0x", 4), "12\\x00x"}};
  for (const auto& lCaso : lCasos) {
    SClientDataSet q("QryX");
    Preparar(q);
    q.AddField("ent", TFieldType::ftInteger);
    // The column is text, so "12x" arrives as it is and the conversion to the integer field is
    // what fails.
    Tabla.Columnas = {Col("ent", TTipoColumna::Texto)};
    Tabla.Filas = {{lCaso.Valor}};
    Tabla.Escribir();
    EXPECT_EQ(Mensaje([&] { q.Open(); }),
              std::string("QryX: El valor «") + lCaso.Visto + "» no es válido para el campo «ent»");
    EXPECT_FALSE(q.Active());
  }
}

TEST_F(DataSetBase, TextoFijoSeLeeRellenoHastaSuTamanoEnCaracteres) {
  SClientDataSet q("QryNomina");
  Preparar(q);
  TField& lApellido = q.AddField("ape_empl", TFieldType::ftFixedChar, 8, true);
  Tabla.Columnas = {Col("ape_empl", TTipoColumna::Texto, 8, true)};
  // Covers the padding cases for a size of eight: shorter text is filled, text already eight long
  // is unchanged, null stays null, and an empty string becomes eight blanks.
  Tabla.Filas = {{std::string("Muñoz")}, {std::string("Peña    ")}, {N}, {std::string("")}};
  Tabla.Escribir();
  q.Open();
  EXPECT_EQ(Columna(q, "ape_empl"), "Muñoz   ,Peña    ,null,        ");
  // Columna left the cursor on the last row, so it has to go back before reading "Muñoz".
  q.First();
  EXPECT_EQ(lApellido.AsString().size(), 9u);  // eight characters, "ñ" takes two bytes
}

TEST_F(Periodos, FiltroVacioMuestraTodo) {
  EXPECT_EQ(q.RecordCount(), 6);
  EXPECT_EQ(Columna(q, "nom"), "Ana,O'Neil,Beto,ana,null,Zoe");
}

struct TCasoFiltro {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores
  // and needs each name to be unique.
  const char* Nombre;
  const char* Filtro;
  const char* Codigos;  // "cod" of the visible rows
};
// The case's name, in ctest's list and in failures, never its bytes.
void PrintTo(const TCasoFiltro& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// Periodos is already a GoogleTest fixture, so the parameter comes from WithParamInterface, which
// does not bring in a second Test base.
class FiltroValido : public Periodos, public ::testing::WithParamInterface<TCasoFiltro> {};

// Besides the visible rows, checks that the filter text is returned exactly as it was given, with
// its own case and spacing.
TEST_P(FiltroValido, MuestraLasFilasQueCumplen) {
  q.SetFilter(GetParam().Filtro);
  EXPECT_EQ(Columna(q, "cod"), GetParam().Codigos);
  EXPECT_EQ(q.Filter(), GetParam().Filtro);
}

// A comparison with null is false, not unknown. The fourth row has a null cod_pare, so "cod_pare
// <> 12" hides it, while "not cod_pare = 12" shows it because the false result is negated. Text
// compares by bytes, which puts "ana" after 'B', and trailing blanks do not count for fixed text:
// 'A1   ' matches "A1  ".
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroValido,
    ::testing::Values(TCasoFiltro{"SinBlancos", "COD_EMPR>0", "A1  ,B2  ,A1  ,D   "},
                      TCasoFiltro{"BlancoAntes", "COD_EMPR >0", "A1  ,B2  ,A1  ,D   "},
                      TCasoFiltro{"Conjuncion", "COD_EMPR > 0 and COD_PARE = 12", "A1  ,D   "},
                      TCasoFiltro{"Disyuncion", "cod_empr = 0 OR cod_pare = 7", "B2  ,C3  ,E5  "},
                      TCasoFiltro{"Negacion", "not (cod_empr > 0)", "C3  ,E5  "},
                      TCasoFiltro{"Precedencia", "cod_empr=0 or cod_empr=2 and cod_pare=12", "C3  ,D   "},
                      TCasoFiltro{"Parentesis", "(cod_empr=0 or cod_empr=2) and cod_pare=12", "C3  ,D   "},
                      TCasoFiltro{"Negativo", "cod_empr >= -1 and cod_empr < 1", "C3  ,E5  "},
                      TCasoFiltro{"Decimal", "val > 1.25", "A1  ,D   ,E5  "},
                      TCasoFiltro{"EnteroContraDecimal", "cod_empr < 1.5", "A1  ,B2  ,C3  ,E5  "},
                      TCasoFiltro{"NuloEsFalso", "cod_pare <> 12", "B2  ,E5  "},
                      TCasoFiltro{"NegarNulo", "not cod_pare = 12", "B2  ,A1  ,E5  "},
                      TCasoFiltro{"TextoConComilla", "nom = 'O''Neil'", "B2  "},
                      TCasoFiltro{"TextoPorBytes", "nom > 'B'", "B2  ,C3  ,A1  ,E5  "},
                      TCasoFiltro{"FijoSinRelleno", "cod = 'A1'", "A1  ,A1  "},
                      TCasoFiltro{"FijoConRelleno", "cod = 'A1   '", "A1  ,A1  "},
                      TCasoFiltro{"Distinto", "cod_pare<>7", "A1  ,C3  ,D   "}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// A rejected filter must change nothing: the previous text stays and so do its four visible rows.
// An unknown field gives a longer message than a syntax error, naming the field.
TEST_F(Periodos, FiltroNoValidoFallaYDejaElAnterior) {
  q.SetFilter("cod_empr > 0");
  const char* lMalos[] = {"cod_empr >",       "cod_empr = 'a", "(cod_empr > 0",
                          "cod_empr > 0 and", "cod_empr 0",    "cod_empr > 0 cod_pare = 1",
                          "cod_empr > 1.2.3", "cod_empr == 1", "> 0",
                          "cod_empr > 0x10",  "not",           "cod_empr > 1)"};
  for (const char* lMalo : lMalos) {
    EXPECT_EQ(Mensaje([&] { q.SetFilter(lMalo); }), std::string("QryNmPerio: filtro no válido «") + lMalo + "»");
    EXPECT_EQ(q.Filter(), "cod_empr > 0");
    EXPECT_EQ(q.RecordCount(), 4);
  }
  EXPECT_EQ(Mensaje([&] { q.SetFilter("cod_x > 0"); }),
            "QryNmPerio: filtro no válido «cod_x > 0»: no se encontró el campo «cod_x»");
  EXPECT_EQ(q.Filter(), "cod_empr > 0");
}

// While the dataset is closed, syntax is still checked at once, but field names are checked only
// at Open, when the fields are bound. The rejected text leaves the earlier filter in force, and
// that one lets two rows through.
TEST_F(Periodos, FiltroPuestoConElDataSetCerradoSeAplicaAlAbrir) {
  q.Close();
  q.SetFilter("COD_EMPR > 0 and COD_PARE = 12");
  EXPECT_EQ(Mensaje([&] { q.SetFilter("COD_EMPR >"); }), "QryNmPerio: filtro no válido «COD_EMPR >»");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  q.Close();
  q.SetFilter("cod_x > 0");
  EXPECT_EQ(Mensaje([&] { q.Open(); }), "QryNmPerio: filtro no válido «cod_x > 0»: no se encontró el campo «cod_x»");
  EXPECT_FALSE(q.Active());
}

// Eof is set by the Next that finds no further row, not by arriving at the last one. The last row
// stays current, and more calls to Next change nothing.
TEST_F(Periodos, NextEnLaUltimaFilaMarcaEofYLaConserva) {
  q.SetFilter("cod_pare = 7");
  q.First();
  EXPECT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("nom").AsString(), "O'Neil");
  q.Next();
  EXPECT_EQ(q.FieldByName("nom").AsString(), "Zoe");
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.FieldByName("nom").AsString(), "Zoe");
  q.Next();
  EXPECT_EQ(q.FieldByName("nom").AsString(), "Zoe");
}

// With no current row a field is null and reads as zero or empty text instead of failing. The same
// holds through a reference kept after Close.
TEST_F(Periodos, SinFilasVisiblesLosCamposLeenCero) {
  q.SetFilter("cod_empr > 10");
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 0);
  TField& lVal = q.FieldByName("val");
  EXPECT_TRUE(lVal.IsNull());
  EXPECT_EQ(lVal.AsFloat(), 0.0);
  EXPECT_EQ(q.FieldByName("nom").AsString(), "");
  EXPECT_EQ(q.FieldByName("cod_empr").AsInteger(), 0);
  q.Close();
  EXPECT_EQ(lVal.AsDateTime(), 0.0);
  EXPECT_TRUE(q.Eof());
}

TEST_F(Periodos, LocateComparaPorValor) {
  EXPECT_TRUE(q.Locate("COD_PARE", TValor::Int16(7)));
  EXPECT_EQ(q.FieldByName("cod").AsString(), "B2  ");  // the first in visible order
  EXPECT_TRUE(q.Locate("val", TValor::Int16(10)));
  EXPECT_EQ(q.FieldByName("cod").AsString(), "D   ");
  EXPECT_TRUE(q.Locate("cod_empr", TValor::Double(-1.0)));
  EXPECT_EQ(q.FieldByName("nom").AsString(), "Zoe");
  EXPECT_TRUE(q.Locate("nom", TValor::Text("ana")));
  EXPECT_EQ(q.FieldByName("cod_empr").AsInteger(), 2);
  EXPECT_TRUE(q.Locate("cod", TValor::Text("C3")));
  EXPECT_EQ(q.FieldByName("nom").AsString(), "Beto");
  EXPECT_TRUE(q.Locate("cod", TValor::Text("E5    ")));
  EXPECT_EQ(q.FieldByName("nom").AsString(), "Zoe");
}

TEST_F(Periodos, LocateSinExitoNoMueveElCursor) {
  q.First();
  q.Next();
  // The double 1.5 must not be cut down to 1, which would match the first row. Neither a null key
  // nor a default TValor matches anything.
  const TValor lFaltan[] = {TValor::Int32(99), TValor::Double(1.5), TValor::Null(), TValor()};
  for (const TValor& lClave : lFaltan) {
    EXPECT_FALSE(q.Locate("cod_empr", lClave));
    EXPECT_EQ(q.FieldByName("nom").AsString(), "O'Neil");
  }
  EXPECT_FALSE(q.Locate("nom", TValor::Text("ANA")));
  EXPECT_FALSE(q.Locate("cod_pare", TValor::Null()));  // a null cell matches nothing
  EXPECT_EQ(q.FieldByName("nom").AsString(), "O'Neil");
  // From the second of six rows, four moves reach the last one and the fifth sets Eof. A failed
  // Locate keeps that state and a successful one clears it.
  for (int i = 0; i < 5; ++i) q.Next();
  ASSERT_TRUE(q.Eof());
  EXPECT_FALSE(q.Locate("cod_empr", TValor::Int32(99)));
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.Locate("cod_empr", TValor::Int32(1)));
  EXPECT_FALSE(q.Eof());
  EXPECT_EQ(Mensaje([&] { q.Locate("cod_x", TValor::Int32(1)); }), "QryNmPerio: no se encontró el campo «cod_x»");
}

// The same key gives a different row once the filter changes, so whatever Locate keeps between
// calls has to follow the visible rows. Without the two rows whose cod_empr is 1, the first with
// group 12 is C3.
TEST_F(Periodos, LocateVeSoloLasFilasDelFiltroActual) {
  ASSERT_TRUE(q.Locate("cod_pare", TValor::Int32(12)));
  EXPECT_EQ(q.FieldByName("cod").AsString(), "A1  ");
  q.SetFilter("cod_empr <> 1");
  ASSERT_TRUE(q.Locate("cod_pare", TValor::Int32(12)));
  EXPECT_EQ(q.FieldByName("cod").AsString(), "C3  ");
  EXPECT_FALSE(q.Locate("nom", TValor::Text("Ana")));
  q.SetFilter("");
  EXPECT_TRUE(q.Locate("nom", TValor::Text("Ana")));
}

// Locate runs once before the reopen, so anything it kept from the old rows would show here as a
// wrong hit or a find of "Ana".
TEST_F(Periodos, LocateTrasReabrirUsaLasFilasNuevas) {
  ASSERT_TRUE(q.Locate("nom", TValor::Text("Beto")));
  q.Close();
  Tabla.Filas = {{int64_t(5), int64_t(1), std::string("Beto"), 3.0, std::string("X")}};
  Tabla.Escribir();
  q.Open();
  ASSERT_TRUE(q.Locate("nom", TValor::Text("Beto")));
  EXPECT_EQ(q.FieldByName("cod_empr").AsInteger(), 5);
  EXPECT_FALSE(q.Locate("nom", TValor::Text("Ana")));
}

TEST_F(Periodos, LocateEnDataSetCerradoFalla) {
  q.Close();
  EXPECT_EQ(Mensaje([&] { q.Locate("nom", TValor::Text("Ana")); }), "QryNmPerio: el conjunto de datos está cerrado");
}

// Integer keys of both widths in a dataset made in memory: the 32-bit column's index
// holds its keys in 32 bits, the 64-bit column's in 64.
class ClavesEnteras : public ::testing::Test {
 protected:
  // The fields must exist before CreateDataSet, which refuses a dataset without them.
  void SetUp() override {
    TField& lCorta = q.AddField("cod_clave_corta", TFieldType::ftInteger);
    TField& lLarga = q.AddField("cod_clave_larga", TFieldType::ftLargeint);
    TField& lNombre = q.AddField("nom", TFieldType::ftString, 10);
    q.CreateDataSet();
    // The 64-bit keys 4294967297 and -4294967295 both have 1 in their low 32 bits, the same as the
    // key 1 of row B. An index that dropped the high half would mix the three up. Two rows share
    // the short key 7, to show that the first one wins.
    const struct {
      int32_t Corta;
      int64_t Larga;
      const char* Nombre;
    } lFilas[] = {{1, 4294967297, "A"}, {-1, 1, "B"}, {7, -4294967295, "C"}, {7, 7, "D"}};
    for (const auto& f : lFilas) {
      q.Append();
      lCorta.SetAsInteger(f.Corta);
      lLarga.SetAsInteger(f.Larga);
      lNombre.SetAsString(f.Nombre);
      q.Post();
    }
  }
  SClientDataSet q{"CdsClaves"};
};

struct TCasoClave {
  const char* Nombre;
  const char* Campo;
  TValor Clave;
  const char* Hallada;  // "nom" of the row found, empty when none
};
void PrintTo(const TCasoClave& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class LocateEntero : public ClavesEnteras, public ::testing::WithParamInterface<TCasoClave> {};

// The other column's index first, so the lookup changes column; then the same lookup
// twice, building the index and reading it built.
TEST_P(LocateEntero, HallaLaPrimeraFilaConLaClaveEntera) {
  const TCasoClave& c = GetParam();
  // Chooses the column the case does not use, so that the first lookup builds a different index
  // from the one under test.
  const bool lCorta = std::string_view(c.Campo) == "cod_clave_corta";
  EXPECT_FALSE(q.Locate(lCorta ? "cod_clave_larga" : "cod_clave_corta", TValor::Int32(99)));
  for (int lVez = 0; lVez < 2; ++lVez) {
    // Starts each round on row A, so a failed lookup can be recognised by "A" still being current.
    q.First();
    EXPECT_EQ(q.Locate(c.Campo, c.Clave), *c.Hallada != '\0') << "vez " << lVez;
    EXPECT_EQ(q.FieldByName("nom").AsString(), *c.Hallada != '\0' ? c.Hallada : "A") << "vez " << lVez;
  }
}

// The cases that find nothing would match if the key were cut to 32 bits: 4294967297 would become
// 1 and find A, and 4294967295 would become -1 and find B. In the long column 8589934593 is twice
// 2^32 plus 1, so it shares its low bits with three rows and equals none.
INSTANTIATE_TEST_SUITE_P(
    Casos, LocateEntero,
    ::testing::Values(TCasoClave{"CortaNegativa", "cod_clave_corta", TValor::Int32(-1), "B"},
                      TCasoClave{"CortaLaPrimeraDeDos", "cod_clave_corta", TValor::Int64(7), "C"},
                      TCasoClave{"CortaDesdeReal", "cod_clave_corta", TValor::Double(7.0), "C"},
                      TCasoClave{"CortaNoTomaLosBitsBajosDeUnaLarga", "cod_clave_corta", TValor::Int64(4294967297), ""},
                      TCasoClave{"CortaNoTomaMenosUnoPorSinSigno", "cod_clave_corta", TValor::Int64(4294967295), ""},
                      TCasoClave{"CortaNoTomaUnSinSignoGrande", "cod_clave_corta", TValor::UInt32(4294967295), ""},
                      TCasoClave{"LargaDeMasDe32Bits", "cod_clave_larga", TValor::Int64(4294967297), "A"},
                      TCasoClave{"LargaNegativaDeMasDe32Bits", "cod_clave_larga", TValor::Int64(-4294967295), "C"},
                      TCasoClave{"LargaPequena", "cod_clave_larga", TValor::Int16(1), "B"},
                      TCasoClave{"LargaAusenteConLosBitsBajosDeOtra", "cod_clave_larga", TValor::Int64(8589934593),
                                 ""}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// The first Locate runs before the new row exists. The second one finds the row although the test
// never calls Post, and the count goes from four to five, so Locate itself saves the pending row.
TEST_F(ClavesEnteras, LocateConUnaFilaPendienteLaGuardaYLaVe) {
  ASSERT_TRUE(q.Locate("cod_clave_corta", TValor::Int32(1)));
  q.Append();
  q.FieldByName("cod_clave_corta").SetAsInteger(9);
  q.FieldByName("nom").SetAsString("E");
  ASSERT_TRUE(q.Locate("cod_clave_corta", TValor::Int32(9)));
  EXPECT_EQ(q.FieldByName("nom").AsString(), "E");
  EXPECT_EQ(q.RecordCount(), 5);
}

// Only defines the fields. Each test calls CreateDataSet itself, because some check what happens
// before it.
class Informe : public ::testing::Test {
 protected:
  void SetUp() override {
    Control = &q.AddField("Control", TFieldType::ftInteger);
    Registro = &q.AddField("Registro", TFieldType::ftString, 250);
  }
  // Adds one complete row and leaves Control unassigned: the dataset supplies that number.
  void Agregar(const char* pLinea) {
    q.Append();
    Registro->SetAsString(pLinea);
    q.Post();
  }
  SClientDataSet q{"CdsInforme"};
  TField* Control;
  TField* Registro;
};

// Numbering starts at 1 and follows the order of the rows. Text set to "" is an empty value and
// not a null.
TEST_F(Informe, AppendPostNumeraControl) {
  q.CreateDataSet();
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 0);
  Agregar("@PAGINA 1");
  Agregar("");
  Agregar("linea ñ");
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(Columna(q, "Control"), "1,2,3");
  EXPECT_EQ(Columna(q, "Registro"), "@PAGINA 1,,linea ñ");
  EXPECT_TRUE(q.Locate("Control", TValor::Int16(2)));
  EXPECT_EQ(Registro->AsString(), "");
  EXPECT_FALSE(Registro->IsNull());
}

// A value can be set only on a row being added. Before creation, after creation without Append,
// and after Post, the same message comes back, and Post without Append gives it too.
TEST_F(Informe, ValoresSoloEntreAppendYPost) {
  const std::string lFuera = "CdsInforme: el conjunto de datos no está en modo de edición";
  EXPECT_EQ(Mensaje([&] { Registro->SetAsString("x"); }), lFuera);
  q.CreateDataSet();
  EXPECT_EQ(Mensaje([&] { Registro->SetAsString("x"); }), lFuera);
  EXPECT_EQ(Mensaje([&] { q.Post(); }), lFuera);
  q.Append();
  Registro->SetAsString("primero");
  Registro->SetAsString("segundo");
  // A value that cannot be converted raises an error but does not end the edit: the following Post
  // still saves the row, with its number 1 and the last text assigned.
  EXPECT_THROW(Control->SetAsString("no es número"), EDatabaseError);
  q.Post();
  EXPECT_EQ(Columna(q, "Registro"), "segundo");
  EXPECT_EQ(Columna(q, "Control"), "1");
  EXPECT_EQ(Mensaje([&] { Registro->SetAsString("x"); }), lFuera);
}

// Rows made in memory have no source to be read from again, so Close loses them. The next creation
// starts empty and its numbering goes back to 1.
TEST_F(Informe, CloseDescartaLasFilas) {
  q.CreateDataSet();
  Agregar("a");
  Agregar("b");
  q.Close();
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_EQ(Registro->AsString(), "");
  q.CreateDataSet();
  EXPECT_EQ(q.RecordCount(), 0);
  Agregar("c");
  EXPECT_EQ(Columna(q, "Control"), "1");
}

TEST_F(Informe, SinCamposNoSeCrea) {
  SClientDataSet lVacio("CdsVacio");
  EXPECT_EQ(Mensaje([&] { lVacio.CreateDataSet(); }), "CdsVacio: no tiene campos definidos");
  EXPECT_EQ(Mensaje([&] { lVacio.Append(); }), "CdsVacio: el conjunto de datos está cerrado");
}

TEST_F(DataSetBase, AvisosTrasAbrirCrearYCerrar) {
  SClientDataSet q("QryNomina");
  Preparar(q);
  Tabla.Columnas = {Col("a", TTipoColumna::Entero)};
  Tabla.Filas = {{int64_t(1)}, {int64_t(2)}};
  TDataSource lFuente(q);
  std::vector<std::string> lVistos;
  // The handler reads the dataset from inside the notice, so it sees the state once the change is
  // complete: two rows after opening and none after closing. Repeating Open or Close without a
  // change of state adds no entry.
  lFuente.OnStateChange = [&](TDataSource& s) {
    lVistos.push_back(std::string(s.DataSet().Active() ? "abierto " : "cerrado ") +
                      std::to_string(s.DataSet().RecordCount()));
  };
  Tabla.Escribir();
  q.Open();
  q.Open();
  q.Close();
  q.Close();
  SClientDataSet c("CdsInforme");
  TDataSource lOtra(c);
  int lAvisos = 0;
  lOtra.OnStateChange = [&](TDataSource&) { ++lAvisos; };
  c.AddField("Control", TFieldType::ftInteger);
  c.CreateDataSet();
  c.CreateDataSet();
  EXPECT_EQ(lVistos, (std::vector<std::string>{"abierto 2", "cerrado 0"}));
  EXPECT_EQ(lAvisos, 3);  // create, close before the second create, create
}

TEST_F(DataSetBase, MemoriaCercanaALosDatos) {
  SClientDataSet q("QryNomina");
  Preparar(q);
  q.AddField("cod_empl", TFieldType::ftFloat);
  q.AddField("cod_conc", TFieldType::ftSmallint);
  q.AddField("fec_acum", TFieldType::ftDateTime);
  q.AddField("nro_cont", TFieldType::ftFixedChar, 12, true);
  q.AddField("ape_empl", TFieldType::ftFixedChar, 25, true);
  Tabla.Columnas = {Col("cod_empl", TTipoColumna::Real), Col("cod_conc", TTipoColumna::Entero),
                    Col("fec_acum", TTipoColumna::FechaHora), Col("nro_cont", TTipoColumna::Texto, 12, true),
                    Col("ape_empl", TTipoColumna::Texto, 25, true)};
  const int lFilas = 50000;  // enough for the large columns to be mapped
  size_t lCrudo = 0;
  for (int i = 0; i < lFilas; ++i) {
    std::string lContrato = "C" + std::to_string(i % 900);
    std::string lApellido = i % 3 ? "Gómez Muñoz" : "Pérez";
    // Counts eight bytes for each of the three numbers plus the text without its padding. The
    // first row gives 24 + 2 + 6 = 32, since "Pérez" takes six bytes.
    lCrudo += 3 * 8 + lContrato.size() + lApellido.size();
    Tabla.Filas.push_back({double(i), int64_t(i % 90), TFecha{45000.0 + i % 30}, lContrato, lApellido});
  }
  Tabla.Escribir();
  q.Open();
  ASSERT_EQ(q.RecordCount(), lFilas);
  // Allows a quarter more than the raw data and 16 bytes per row, which for that first row is 40 +
  // 16 = 56.
  EXPECT_LE(q.MemoriaFilas(), size_t(1.25 * double(lCrudo)) + 16 * size_t(lFilas));
}

// Columns whose first non-null value comes late, or never, or whose first null comes
// after many values, read back cell for cell, through the filter and Locate too.
TEST_F(DataSetBase, NulosYValoresTardiosSeLeenCeldaACelda) {
  SClientDataSet q("QryNomina");
  Preparar(q);
  TField& lNunca = q.AddField("cod_niv4", TFieldType::ftInteger);
  TField& lTarde = q.AddField("val_acum", TFieldType::ftFloat);
  TField& lTexto = q.AddField("nom_empl", TFieldType::ftString, 20);
  TField& lHueco = q.AddField("cod_conc", TFieldType::ftSmallint);
  TField& lFijo = q.AddField("nro_cont", TFieldType::ftFixedChar, 6, true);
  Tabla.Columnas = {Col("cod_niv4", TTipoColumna::Entero), Col("val_acum", TTipoColumna::Real),
                    Col("nom_empl", TTipoColumna::Texto, 20), Col("cod_conc", TTipoColumna::Entero),
                    Col("nro_cont", TTipoColumna::Texto, 6, true)};
  const int lFilas = 3000;
  // Each of these four tells which rows have a value in one column: from row 1000 on, from row 71
  // on except multiples of five, all but two rows, and only two rows, on either side of a multiple
  // of 64. The loop that fills the table and the one that checks it both use them.
  auto lTieneTarde = [](int i) { return i >= 1000; };
  auto lTieneTexto = [](int i) { return i >= 70 && i % 5 != 0; };
  auto lTieneHueco = [](int i) { return i != 130 && i != 2999; };
  auto lTieneFijo = [](int i) { return i == 63 || i == 64; };
  for (int i = 0; i < lFilas; ++i)
    Tabla.Filas.push_back({N, lTieneTarde(i) ? TCelda(i + 0.5) : N,
                           lTieneTexto(i) ? TCelda("n" + std::to_string(i)) : N,
                           lTieneHueco(i) ? TCelda(int64_t(i % 100)) : N,
                           lTieneFijo(i) ? TCelda(std::string("C") + std::to_string(i)) : N});
  Tabla.Escribir();
  q.Open();
  ASSERT_EQ(q.RecordCount(), lFilas);
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    ASSERT_TRUE(lNunca.IsNull()) << i;
    ASSERT_EQ(lNunca.AsInteger(), 0) << i;
    ASSERT_EQ(lTarde.IsNull(), !lTieneTarde(i)) << i;
    ASSERT_EQ(lTarde.AsFloat(), lTieneTarde(i) ? i + 0.5 : 0) << i;
    ASSERT_EQ(lTexto.IsNull(), !lTieneTexto(i)) << i;
    ASSERT_EQ(lTexto.AsString(), lTieneTexto(i) ? "n" + std::to_string(i) : "") << i;
    ASSERT_EQ(lHueco.IsNull(), !lTieneHueco(i)) << i;
    ASSERT_EQ(lHueco.AsInteger(), lTieneHueco(i) ? i % 100 : 0) << i;
    // A null in a fixed column reads as empty text, not as six blanks.
    ASSERT_EQ(lFijo.AsString(), lTieneFijo(i) ? "C" + std::to_string(i) + "   " : "") << i;
  }
  EXPECT_TRUE(q.Locate("val_acum", TValor::Double(1000.5)));
  // The column reads as 0 in every row, but those cells are null, so a search for 0 must fail.
  EXPECT_FALSE(q.Locate("cod_niv4", TValor::Int32(0)));
  EXPECT_TRUE(q.Locate("nro_cont", TValor::Text("C64")));
  // Rows below 1000 have a null val_acum and drop out, which leaves rows 1000 and 1001. Row 1000
  // is a multiple of five and has no name, so only "n1001" remains.
  q.SetFilter("val_acum < 1002 and nom_empl > 'n1000'");
  EXPECT_EQ(Columna(q, "nom_empl"), "n1001");
  q.SetFilter("cod_niv4 = 0 or nro_cont = 'C63'");
  EXPECT_EQ(Columna(q, "nro_cont"), "C63   ");
}

// A column that is null in every row costs no value per row.
TEST_F(DataSetBase, ColumnaSiempreNulaNoOcupaUnValorPorFila) {
  SClientDataSet q("QryNomina");
  Preparar(q);
  q.AddField("cod_empl", TFieldType::ftFloat);
  for (const char* lNivel : {"cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7"}) q.AddField(lNivel, TFieldType::ftInteger);
  Tabla.Columnas = {Col("cod_empl", TTipoColumna::Real)};
  for (const char* lNivel : {"cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7"})
    Tabla.Columnas.push_back(Col(lNivel, TTipoColumna::Entero));
  // At four bytes per cell, the four empty columns alone would take 800000 bytes, more than the
  // whole limit of 657768.
  const size_t lFilas = 50000;
  for (size_t i = 0; i < lFilas; ++i) Tabla.Filas.push_back({double(i), N, N, N, N});
  Tabla.Escribir();
  q.Open();
  ASSERT_EQ(q.RecordCount(), int(lFilas));
  // The numbers, the visible index and a null bit per cell of the four levels.
  EXPECT_LE(q.MemoriaFilas(), 8 * lFilas + 4 * lFilas + 4 * lFilas / 8 + 32 * 1024);
}

// Reopening reuses what the last open held; none of its rows, nulls or column order
// shows through.
TEST_F(DataSetBase, ReabrirNoMuestraNadaDeLaAperturaAnterior) {
  SClientDataSet q("QryNmContr");
  Preparar(q);
  TField& lGrupo = q.AddField("cod_gpro", TFieldType::ftSmallint);
  TField& lCargo = q.AddField("cod_carg", TFieldType::ftString, 6);
  // Replaces the table, reopens the same dataset and returns both columns as "groups/positions".
  // No rows gives just "/".
  auto lAbrir = [&](std::vector<TColumnaServidor> pColumnas, std::vector<std::vector<TCelda>> pFilas) {
    Tabla.Columnas = std::move(pColumnas);
    Tabla.Filas = std::move(pFilas);
    q.Close();
    Tabla.Escribir();
    q.Open();
    return Columna(q, "cod_gpro") + "/" + Columna(q, "cod_carg");
  };
  const std::vector<TColumnaServidor> lGrupoCargo = {Col("cod_gpro", TTipoColumna::Entero),
                                                     Col("cod_carg", TTipoColumna::Texto, 6)};
  // The same columns in the opposite order and in capitals, so the link between fields and columns
  // has to be worked out again at each open.
  const std::vector<TColumnaServidor> lCargoGrupo = {Col("COD_CARG", TTipoColumna::Texto, 6),
                                                     Col("COD_GPRO", TTipoColumna::Entero)};
  EXPECT_EQ(lAbrir(lGrupoCargo, {{int64_t(3), std::string("GER")}}), "3/GER");
  EXPECT_EQ(lAbrir(lGrupoCargo, {{N, N}}), "null/null");
  EXPECT_EQ(lAbrir(lGrupoCargo, {}), "/");
  EXPECT_EQ(lGrupo.AsInteger(), 0);
  EXPECT_EQ(lAbrir(lCargoGrupo, {{std::string("AUX"), int64_t(5)}, {N, int64_t(6)}}), "5,6/AUX,null");
  EXPECT_EQ(lAbrir(lGrupoCargo, {{int64_t(7), std::string("OPE")}}), "7/OPE");
  EXPECT_TRUE(q.Locate("cod_carg", TValor::Text("OPE")));
  EXPECT_FALSE(q.Locate("cod_carg", TValor::Text("AUX")));

  // A filter set while closed applies to the rows of the next open: 6 is hidden and 8 stays.
  q.Close();
  q.SetFilter("cod_gpro > 6");
  EXPECT_EQ(lAbrir(lGrupoCargo, {{int64_t(6), std::string("A")}, {int64_t(8), std::string("B")}}), "8/B");
  q.Close();
  q.SetFilter("");
  // A field added between two opens joins the existing ones and receives its column at the next
  // open.
  TField& lSueldo = q.AddField("sue_basi", TFieldType::ftFloat);
  EXPECT_EQ(lAbrir({Col("cod_gpro", TTipoColumna::Entero), Col("cod_carg", TTipoColumna::Texto, 6),
                    Col("sue_basi", TTipoColumna::Real)},
                   {{int64_t(9), std::string("C"), 1500.0}}),
            "9/C");
  // Columna left the last row current, so its other fields can be read directly.
  EXPECT_EQ(lSueldo.AsFloat(), 1500.0);
  EXPECT_EQ(lCargo.AsString(), "C");
}

// Rows appended with a field left null until late, and set twice on the row where it
// first gets a value.
TEST_F(Informe, CampoSinValorHastaTardeEnFilasAgregadas) {
  q.CreateDataSet();
  std::string lEsperado;
  for (int i = 0; i < 100; ++i) {
    q.Append();
    // The first 70 rows are posted with no text at all and must read as null, even after the
    // column starts to hold values.
    if (i >= 70) {
      Registro->SetAsString("borrador");
      // The second assignment replaces the first within the same row, so no part of "borrador" may
      // remain.
      Registro->SetAsString("r" + std::to_string(i));
    }
    q.Post();
    lEsperado += (i ? "," : "") + (i >= 70 ? "r" + std::to_string(i) : std::string("null"));
  }
  EXPECT_EQ(Columna(q, "Registro"), lEsperado);
  EXPECT_TRUE(q.Locate("Registro", TValor::Text("r70")));
  // Row 70 counts from zero, so it is the 71st one added, and Control numbers it 71.
  EXPECT_EQ(Control->AsInteger(), 71);
}

}  // namespace
}  // namespace znm
