/*
 * Sends SQL straight to the server object beneath the datasets and checks the columns, rows and
 * error texts that come back. A request carries the dataset's name, its provider, the SQL and the
 * parameters; Ejecutar announces the columns to a destination, then hands over each row cell by
 * cell. TResultadoLeido is that destination and turns the result into plain texts, so one
 * expectation can serve both engines. Motor holds the behaviour they share, MotorPostgres what
 * needs a server. Connecting waits for the first request, so connection failures show up in
 * Ejecutar and not in CrearServidor.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataset/DataErrors.h"
#include "dataset/ParametrosPostgres.h"
#include "dataset/ServidorRemoto.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

const std::vector<std::string> KProveedores = {"DtsPPrueba"};

// Renders a result as "column:type" (X a fixed text) and one "cell|cell|..." text per
// row, a blob's bytes in hex.
class TResultadoLeido : public TDestinoFilas {
 public:
  std::string Esquema;
  std::vector<std::string> Filas;

  // Must run before the first cell: Texto looks up the column's type in FTipos to tell bytes from
  // text.
  void Columnas(std::vector<TColumnaServidor> pColumnas) override {
    // Indexed by the numeric value of TTipoColumna, so the letters have to stay in the order of
    // that enum.
    const char* lLetras = "IFTDB";
    for (const TColumnaServidor& lColumna : pColumnas) {
      FTipos.push_back(lColumna.Tipo);
      Esquema +=
          (Esquema.empty() ? "" : " ") + lColumna.Nombre + ":" + (lColumna.Fijo ? 'X' : lLetras[int(lColumna.Tipo)]);
      if (lColumna.Tamano > 0) Esquema += std::to_string(lColumna.Tamano);
    }
  }
  // The leading letter or the quotes keep values of different types apart in the expected texts:
  // i1 is an integer, r1 a real, '1' a text, and null differs from 'null'.
  void Nulo(int) override { Celda("null"); }
  void Entero(int, int64_t pValor) override { Celda("i" + std::to_string(pValor)); }
  void Real(int, double pValor) override {
    char lTexto[32];
    // to_chars writes the shortest text that reads back as the same double, so 1234.56 gives
    // r1234.56 and 5.0 gives r5; 32 characters are more than it needs.
    Celda("r" + std::string(lTexto, std::to_chars(lTexto, lTexto + 32, pValor).ptr));
  }
  void Texto(int pColumna, std::string_view pValor) override {
    // Bytes arrive through this call too; the type kept by Columnas decides how they are shown.
    if (FTipos[size_t(pColumna)] != TTipoColumna::Bytes) return Celda("'" + std::string(pValor) + "'");
    std::string lHex = "x";
    // Unsigned, because a signed 0xff would be widened to a negative int and printed as ffffffff.
    for (unsigned char c : pValor) {
      char lByte[4];
      std::snprintf(lByte, sizeof lByte, "%02x", c);
      lHex += lByte;
    }
    Celda(lHex);
  }
  void Fecha(int, TDateTime pValor) override { Celda("d" + DateTimeToSqlText(pValor)); }
  void FinFila() override {
    Filas.push_back(FFila);
    FFila.clear();
  }

 private:
  // An empty row text marks the first cell. This works since each rendering has at least one
  // character: an empty string comes as two quotes.
  void Celda(const std::string& pCelda) { FFila += (FFila.empty() ? "" : "|") + pCelda; }
  std::vector<TTipoColumna> FTipos;
  std::string FFila;
};

class Motor : public PorMotor {
 protected:
  // Returns a fresh result for each call, while FParams is shared by the calls of one test and
  // must be filled before them. An error leaves as an exception.
  TResultadoLeido Leer(const std::string& pSql, std::string_view pProveedor = "DtsPPrueba") {
    TResultadoLeido lResultado;
    Servidor().Ejecutar({"QryPrueba", pProveedor, pSql, FParams}, lResultado);
    return lResultado;
  }
  std::vector<std::string> Filas(const std::string& pSql) { return Leer(pSql).Filas; }
  std::string ErrorDe(const std::string& pSql, std::string_view pProveedor = "DtsPPrueba") {
    return Mensaje([&] { Leer(pSql, pProveedor); });
  }

  TParams FParams;
};

TEST_P(Motor, TiposDeColumnaYValoresIdaYVuelta) {
  Db().Exec(std::string("create table tipos (id integer, ent integer, chico smallint, grande bigint,"
                        " dob double precision, num numeric(14,2), txt varchar(20), lib text,"
                        " fijo char(12)") +
            (EsSqlite() ? " collate rtrim" : "") + ", fecha timestamp, dia date, bytes " +
            (EsSqlite() ? "blob" : "bytea") + ")");
  // The bytes begin with zero, so a value cut at the first null character would not come back as
  // x00ff41.
  Db().Exec(std::string("insert into tipos values (1, 42, -7, 9000000000, 2.5, 1234.56, 'ñandú',"
                        " 'libre', 'C-1', '2024-05-15 13:45:30', '2024-05-31', ") +
            (EsSqlite() ? "X'00FF41'" : "'\\x00ff41'::bytea") + ")");
  Db().Exec("insert into tipos (id) values (2)");

  TResultadoLeido lLeido = Leer("select * from tipos order by id");

  EXPECT_EQ(lLeido.Esquema, "id:I ent:I chico:I grande:I dob:F num:F txt:T20 lib:T fijo:X12 fecha:D dia:D bytes:B");
  // PostgreSQL pads a char(n) value itself; SQLite returns it as stored and the
  // dataset pads it.
  std::string lFijo = EsSqlite() ? "'C-1'" : "'C-1         '";
  EXPECT_EQ(lLeido.Filas, (std::vector<std::string>{"i1|i42|i-7|i9000000000|r2.5|r1234.56|'ñandú'|'libre'|" + lFijo +
                                                        "|d2024-05-15 13:45:30|d2024-05-31 00:00:00|x00ff41",
                                                    "i2|null|null|null|null|null|null|null|null|null|null|null"}));
}

TEST_P(Motor, ExpresionSinTipoDeclaradoTomaElDeSuValor) {
  // SQLite has no declared type for an expression, so the type has to come from the value itself;
  // 2.5 * 2 stays a real and prints as r5.
  TResultadoLeido lLeido = Leer("select 1 + 1 as e, 'x' || 'y' as s, 2.5 * 2 as r");
  EXPECT_EQ(lLeido.Esquema, "e:I s:T r:F");
  EXPECT_EQ(lLeido.Filas, (std::vector<std::string>{"i2|'xy'|r5"}));
}

TEST_P(Motor, MarcadoresSinDistinguirMayusculas) {
  Db().Exec("create table t (cod integer, nom varchar(10))");
  Db().Exec("insert into t values (1, ':uno'), (2, 'dos'), (3, 'tres')");
  FParams.Add("COD").SetAsInteger(2);
  FParams.Add("Nom").SetAsString("tres");
  // The same name twice is one parameter; ':uno' inside quotes and the cast are no markers.
  std::string lCast = EsSqlite() ? "cast(:cod as text) = cast(cod as text)" : ":cod::text = cod::text";
  // Row 1 matches the quoted ':uno', row 2 the integer parameter 2 and row 3 the text parameter,
  // though the markers spell COD and Nom in another case.
  EXPECT_EQ(
      Filas("select cod, nom from t where nom = ':uno' or (cod = :Cod and " + lCast + ") or nom = :NOM order by cod"),
      (std::vector<std::string>{"i1|':uno'", "i2|'dos'", "i3|'tres'"}));
}

TEST_P(Motor, FechasComparanConLasGuardadas) {
  Db().Exec("create table mov (id integer, fec timestamp)");
  // Row 1 lies one second before the range, rows 2 and 4 sit on its bounds and row 5 a day after,
  // so ids 2, 3 and 4 remain.
  Db().Exec(
      "insert into mov values (1, '2024-04-30 23:59:59'), (2, '2024-05-01 00:00:00'),"
      " (3, '2024-05-15 10:30:00'), (4, '2024-05-31 00:00:00'), (5, '2024-06-01 00:00:00')");
  FParams.Add("P_FEC_INI").SetAsDateTime(EncodeDate(2024, 5, 1));
  FParams.Add("P_FEC_FIN").SetAsDateTime(EncodeDate(2024, 5, 31));
  // Equality is the strict case: SQLite keeps the date as text, so a parameter sent in another
  // form would match nothing.
  FParams.Add("P_EXACTA").SetAsDateTime(EncodeDateTime(2024, 5, 15, 10, 30, 0, 0));

  EXPECT_EQ(Filas("select id from mov where fec >= :P_FEC_INI and fec <= :P_FEC_FIN order by id"),
            (std::vector<std::string>{"i2", "i3", "i4"}));
  EXPECT_EQ(Filas("select id, fec from mov where fec = :P_EXACTA"),
            (std::vector<std::string>{"i3|d2024-05-15 10:30:00"}));
}

// An engine parses a run of equal date texts once: a text that differs in one digit,
// the other column's date and a text that is no date must each come out as their own.
TEST_P(Motor, FechasRepetidasYDistintasSeLeenCadaUnaComoEs) {
  Db().Exec("create table per (id integer, desde timestamp, hasta timestamp)");
  // Rows 1 and 2 repeat both dates, row 3 changes one digit, row 4 puts in the second column the
  // date of the first, and row 5 ends in a null.
  Db().Exec(
      "insert into per values (1, '2024-05-15 10:30:00', '2024-05-31 00:00:00'),"
      " (2, '2024-05-15 10:30:00', '2024-05-31 00:00:00'), (3, '2024-05-15 10:30:01', '2024-05-31 00:00:00'),"
      " (4, '2024-05-15 10:30:00', '2024-05-15 10:30:00'), (5, '2024-05-15 10:30:00', null)");
  std::vector<std::string> lEsperadas = {
      "i1|d2024-05-15 10:30:00|d2024-05-31 00:00:00", "i2|d2024-05-15 10:30:00|d2024-05-31 00:00:00",
      "i3|d2024-05-15 10:30:01|d2024-05-31 00:00:00", "i4|d2024-05-15 10:30:00|d2024-05-15 10:30:00",
      "i5|d2024-05-15 10:30:00|null"};
  if (EsSqlite()) {
    // SQLite keeps any text in a date column; it goes on as text, and the date after it is read again.
    Db().Exec(
        "insert into per values (6, '2024-05-15 10:30:0x', '2024-05-31'), (7, '2024-05-15 10:30:00', '2024-05-31')");
    lEsperadas.insert(lEsperadas.end(), {"i6|'2024-05-15 10:30:0x'|d2024-05-31 00:00:00",
                                         "i7|d2024-05-15 10:30:00|d2024-05-31 00:00:00"});
  }
  EXPECT_EQ(Filas("select id, desde, hasta from per order by id"), lEsperadas);
}

TEST_P(Motor, TextoFijoRellenadoEncuentraSuFila) {
  Db().Exec(std::string("create table contr (nro char(12)") + (EsSqlite() ? " collate rtrim" : "") +
            ", sue double precision)");
  // C-10 starts with C-1, so a comparison by prefix would find two rows.
  Db().Exec("insert into contr values ('C-1', 1000), ('C-10', 2000)");
  FParams.Add("P_NRO_CONT").SetAsString("C-1         ");
  EXPECT_EQ(Filas("select sue from contr where nro = :P_NRO_CONT"), (std::vector<std::string>{"r1000"}));
  FParams[0].SetAsString("C-1");
  EXPECT_EQ(Filas("select sue from contr where nro = :P_NRO_CONT"), (std::vector<std::string>{"r1000"}));
}

TEST_P(Motor, ParametroNuloNoEncuentraNada) {
  Db().Exec("create table t (cod integer)");
  Db().Exec("insert into t values (1)");
  // Added without a value the parameter is null, and in SQL no value equals null, so the result is
  // empty and not an error.
  FParams.Add("P");
  EXPECT_EQ(Filas("select cod from t where cod = :P"), std::vector<std::string>{});
}

// SQLite sorts nulls below every value; the PostgreSQL engine asks its server to do
// the same, so a sheet's rows come in one order on both.
TEST_P(Motor, NulosSeOrdenanComoEnSqlite) {
  Db().Exec("create table t (cod integer, sub integer)");
  Db().Exec("insert into t values (2, 1), (null, null), (1, 2)");
  // PostgreSQL by itself puts nulls last when ascending and first when descending, the reverse of
  // what is expected here.
  EXPECT_EQ(Filas("select cod from t order by cod"), (std::vector<std::string>{"null", "i1", "i2"}));
  EXPECT_EQ(Filas("select cod from t order by cod desc"), (std::vector<std::string>{"i2", "i1", "null"}));
  EXPECT_EQ(Filas("select cod from t order by cod nulls last"), (std::vector<std::string>{"i1", "i2", "null"}));
  EXPECT_EQ(Filas("select cod, sub from t order by sub desc, cod"),
            (std::vector<std::string>{"i1|i2", "i2|i1", "null|null"}));
}

// Rows enough to arrive over many network reads.
TEST_P(Motor, ResultadoGrandeLlegaCompleto) {
  std::vector<std::string> lFilas = Filas(
      "with recursive s(n) as (select 1 union all select n + 1 from s where n < 45001)"
      " select n, 'fila' from s");
  ASSERT_EQ(lFilas.size(), 45001u);
  EXPECT_EQ(lFilas.front(), "i1|'fila'");
  // Numbering starts at 1, so index 20000 holds 20001; a lost or doubled row before it would shift
  // it.
  EXPECT_EQ(lFilas[20000], "i20001|'fila'");
  EXPECT_EQ(lFilas.back(), "i45001|'fila'");
}

// A dataset that refuses a value halfway leaves the connection ready for the next request.
TEST_P(Motor, DestinoQueFallaNoInutilizaLaConexion) {
  struct TFallaEnLaFila100 : TResultadoLeido {
    void FinFila() override {
      // Ninety-nine rows are stored when the hundredth ends, so the failure comes with most of the
      // 100000 still to be read.
      if (Filas.size() == 99) throw EDatabaseError("QryPrueba: valor rechazado");
      TResultadoLeido::FinFila();
    }
  } lDestino;
  std::string lMensaje = Mensaje([&] {
    Servidor().Ejecutar({"QryPrueba", "DtsPPrueba",
                         "with recursive s(n) as (select 1 union all select n + 1 from s"
                         " where n < 100000) select n from s",
                         FParams},
                        lDestino);
  });
  EXPECT_EQ(lMensaje, "QryPrueba: valor rechazado");
  // The rows left over from the failed request must be gone from the connection before this one
  // runs.
  EXPECT_EQ(Filas("select 7"), std::vector<std::string>{"i7"});
}

TEST_P(Motor, ProveedorDesconocido) {
  EXPECT_EQ(ErrorDe("select 1", "DtsPOtro"),
            "QryPrueba: El proveedor «DtsPOtro» no existe en el servidor de aplicaciones");
}

TEST_P(Motor, MarcadorSinParametro) {
  FParams.Add("P_COD_EMPR");
  EXPECT_EQ(ErrorDe("select 1 where 1 = :P_COD_EMPR or 2 = :P_FALTA"),
            "QryPrueba: El marcador «:P_FALTA» no tiene un parámetro con ese nombre");
}

// The user reads a sentence and the engine's own text; the dataset's name stays beside it.
TEST_P(Motor, ErrorDelMotorNombraElDataSet) {
  std::string lMensaje = ErrorDe("select * from no_existe");
  EXPECT_EQ(lMensaje.rfind("QryPrueba: La base de datos ", 0), 0u) << lMensaje;
  EXPECT_NE(lMensaje.find("no tiene las tablas del módulo: créela con «znmrplns db create"), std::string::npos)
      << lMensaje;
  EXPECT_NE(lMensaje.find(EsSqlite() ? "SQLite dice: «no such table: no_existe»" : "PostgreSQL dice: «relation"),
            std::string::npos)
      << lMensaje;
  // Searched from position 1, past the leading name, so that the name must not appear twice.
  EXPECT_EQ(lMensaje.find("QryPrueba", 1), std::string::npos) << lMensaje;
  // The connection stays usable after a failed statement.
  EXPECT_EQ(Filas("select 7"), std::vector<std::string>{"i7"});
}

TEST_P(Motor, EscrituraRechazadaSinTocarLosDatos) {
  Db().Exec("create table t (cod integer)");
  Db().Exec("insert into t values (1), (2)");
  // Besides plain writes the list has a write behind a valid select and one inside a with, where
  // looking at the first word would not be enough.
  const char* lEscrituras[] = {
      "delete from t",
      "update t set cod = 9",
      "insert into t values (3)",
      "insert into t select cod from t",
      "drop table t",
      "create table z (a integer)",
      "select 1; delete from t",
      "with b as (delete from t returning cod) select cod from b",
  };
  for (const char* lEscritura : lEscrituras) {
    std::string lMensaje = ErrorDe(lEscritura);
    EXPECT_EQ(lMensaje.rfind("QryPrueba: ", 0), 0u) << lEscritura << ": " << lMensaje;
  }
  // The two engines refuse with different words, so the loop compares just the opening and the
  // cause is looked for here.
  EXPECT_NE(ErrorDe("delete from t").find(EsSqlite() ? "solo permite consultas" : "read-only"), std::string::npos);
  EXPECT_EQ(Filas("select cod from t order by cod"), (std::vector<std::string>{"i1", "i2"}));
}

TEST_P(Motor, BaseInexistenteFallaAlAbrirNombrandoElDataSet) {
  TConfiguracionConexion lConfig = Db().Config();
  lConfig.Alias =
      EsSqlite() ? (std::filesystem::temp_directory_path() / "znm_no_existe.sqlite").string() : "znm_no_existe";
  auto lServidor = CrearServidor(lConfig, Proveedores);  // connects on the first request
  TResultadoLeido lResultado;
  std::string lMensaje = Mensaje([&] {
    lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select 1", FParams}, lResultado);
  });
  EXPECT_NE(lMensaje.find("QryPrueba"), std::string::npos) << lMensaje;
  EXPECT_NE(lMensaje.find("«" + lConfig.Alias + "»"), std::string::npos) << lMensaje;
  // SQLite by default creates a missing file when it opens one; a wrong alias must not leave an
  // empty database behind.
  if (EsSqlite()) {
    EXPECT_FALSE(std::filesystem::exists(lConfig.Alias));
  }
}

ZNM_EN_AMBOS_MOTORES(Motor);

TEST(CrearServidor, ProtocoloNoSoportado) {
  EXPECT_EQ(Mensaje([] {
              CrearServidor({"oracle", "x", "", "", ""}, KProveedores);
            }),
            "Protocolo de conexión no soportado: «oracle»");
  // The protocol's name is compared without regard to case. The base x need not exist, as creating
  // the server does not connect.
  EXPECT_NE(CrearServidor({"SQLite", "x", "", "", ""}, KProveedores), nullptr);
  EXPECT_NE(CrearServidor({"PostgreSQL", "x", "", "", ""}, KProveedores), nullptr);
}

// Connection cases that only a server has.
class MotorPostgres : public PorMotor {
 protected:
  std::string ErrorAlConectar(const TConfiguracionConexion& pConfig) {
    auto lServidor = CrearServidor(pConfig, Proveedores);
    TResultadoLeido lResultado;
    TParams lParams;
    return Mensaje([&] { lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select 1", lParams}, lResultado); });
  }
};
ZNM_EN_POSTGRESQL(MotorPostgres);

TEST_P(MotorPostgres, ServidorInalcanzable) {
  TConfiguracionConexion lConfig = Db().Config();
  // Port 1 of the local machine, where a database server is not expected to listen.
  lConfig.Servidor = "127.0.0.1:1";
  std::string lMensaje = ErrorAlConectar(lConfig);
  EXPECT_EQ(
      lMensaje.rfind("QryPrueba: El servidor PostgreSQL «127.0.0.1:1» no responde: compruebe que está en marcha", 0),
      0u)
      << lMensaje;
  EXPECT_EQ(lMensaje.find('\n'), std::string::npos) << lMensaje;
  EXPECT_EQ(lMensaje.find(lConfig.Clave), std::string::npos);
}

TEST_P(MotorPostgres, ClaveErroneaNoApareceEnElMensaje) {
  TConfiguracionConexion lConfig = Db().Config();
  lConfig.Clave = "clave-equivocada-8431";
  std::string lMensaje = ErrorAlConectar(lConfig);
  EXPECT_EQ(lMensaje.rfind("QryPrueba: El servidor PostgreSQL «" + lConfig.Servidor +
                               "» no aceptó la clave del usuario «" + lConfig.Usuario + "»",
                           0),
            0u)
      << lMensaje;
  EXPECT_EQ(lMensaje.find(lConfig.Clave), std::string::npos) << lMensaje;
}

// A password of one letter once masked that letter in every server message.
TEST_P(MotorPostgres, UnaClaveCortaNoEstropeaLosMensajesDelServidor) {
  TConfiguracionConexion lConfig = Db().Config();
  // Roles belong to the whole server and not to one database, so the name is built from this
  // database's and the role is dropped below.
  lConfig.Usuario = lConfig.Alias + "_o";
  lConfig.Clave = "o";
  Db().Exec("create table nm_contr (n integer)");
  Db().Exec("create role " + lConfig.Usuario + " login password 'o'");
  std::string lMensaje;
  {
    // The block ends the role's connection before the role is dropped, and the message is kept
    // outside to be checked after the cleanup.
    auto lServidor = CrearServidor(lConfig, Proveedores);
    TResultadoLeido lResultado;
    TParams lParams;
    lMensaje = Mensaje([&] {
      lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select n from nm_contr", lParams}, lResultado);
    });
  }
  // A role that still owns objects or holds grants cannot be dropped, hence drop owned first.
  Db().Exec("drop owned by " + lConfig.Usuario + "; drop role " + lConfig.Usuario);
  // The whole text is compared: it is full of the letter o, so masking the password would show.
  EXPECT_EQ(lMensaje, "QryPrueba: El usuario «" + lConfig.Usuario +
                          "» no tiene permiso para leer las tablas del módulo en la base de datos «" + lConfig.Alias +
                          "»: pídalo al administrador de la base (GRANT SELECT). PostgreSQL dice: «permission denied "
                          "for table nm_contr»");
}

TEST_P(MotorPostgres, AliasNoPuedeInyectarOpciones) {
  TConfiguracionConexion lConfig = Db().Config();
  // libpq can read a database name that contains an equals sign as a list of connection options.
  // The alias has to be taken as a plain name, so the expected error is that no base is called
  // that.
  lConfig.Alias = "dbname=" + lConfig.Alias + " options='-c default_transaction_read_only=off'";
  std::string lMensaje = ErrorAlConectar(lConfig);
  EXPECT_EQ(lMensaje.rfind("QryPrueba: La base de datos PostgreSQL «" + lConfig.Alias + "» no existe", 0), 0u)
      << lMensaje;
}

TEST_P(MotorPostgres, TiposPropiosDelServidor) {
  auto lServidor = CrearServidor(Db().Config(), Proveedores);
  TResultadoLeido lLeido;
  TParams lParams;
  // A boolean becomes an integer 1 or 0. The timestamptz has no zone in its text, so it is read
  // and shown in the session's own zone and the hour stays 10:30.
  lServidor->Ejecutar({"QryPrueba", "DtsPPrueba",
                       "select true as b, false as f, cast(1.5 as real) as r,"
                       " cast('2024-05-15 10:30:00' as timestamptz) as z, cast('x' as name) as n,"
                       " cast('NaN' as numeric) as nan",
                       lParams},
                      lLeido);
  EXPECT_EQ(lLeido.Esquema, "b:I f:I r:F z:D n:T nan:F");
  EXPECT_EQ(lLeido.Filas, std::vector<std::string>{"i1|i0|r1.5|d2024-05-15 10:30:00|'x'|rnan"});
}

// Each statement travels whole with its values: nothing is prepared on the server, so
// no run waits for a separate prepare, and none can take a generic plan (a prepared
// statement took one on its sixth run: for the payroll rows an index scan and a serial
// sort instead of the parallel plan for the values given).
TEST_P(MotorPostgres, UnaSentenciaRepetidaNoDejaNadaPreparado) {
  Db().Exec("create table t (a integer)");
  Db().Exec("insert into t values (1), (2)");
  auto lServidor = CrearServidor(Db().Config(), Proveedores);
  TParams lParams;
  // Refers to the parameter inside lParams, so setting it changes the next request; no other Add
  // follows.
  TParam& lA = lParams.Add("A");
  // Eight runs go past the sixth, and the value alternates between 1 and 2, so each result must
  // belong to its own request.
  for (int i = 0; i < 8; ++i) {
    lA.SetAsInteger(1 + i % 2);
    TResultadoLeido lResultado;
    lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select a from t where a = :A", lParams}, lResultado);
    EXPECT_EQ(lResultado.Filas, std::vector<std::string>{"i" + std::to_string(1 + i % 2)});
  }
  TResultadoLeido lPreparadas;
  // Asked through the same server object, as this view lists the statements of its own session
  // only.
  lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select count(*) from pg_prepared_statements", lParams}, lPreparadas);
  EXPECT_EQ(lPreparadas.Filas, std::vector<std::string>{"i0"});
}

// A connection kept for the engine is its first for the same database, server and
// user, taken once; the engine's session settings are what it reads on it.
TEST_P(MotorPostgres, TomaLaConexionGuardadaParaSuBaseServidorYUsuario) {
  const TConfiguracionConexion lConfig = Db().Config();
  // Connects as the configured user but files the connection under the name given. The process
  // number is read before the move and written as TResultadoLeido shows an integer, so it can be
  // compared with a row.
  auto Guardar = [&](const std::string& pUsuario) {
    TParametrosPostgres lParametros(lConfig.Servidor, lConfig.Usuario, lConfig.Clave);
    // Comes before Conectar, so that the connection is opened with the engine's settings; Leer
    // reads two of them back.
    PonerSesionDelMotor(lParametros);
    TConexionPostgres lConexion = lParametros.Conectar(lConfig.Alias);
    const std::string lProceso = "i" + std::to_string(PQbackendPID(lConexion.get()));
    GuardarConexionPostgres(lConfig.Alias, lConfig.Servidor, pUsuario, std::move(lConexion));
    return lProceso;
  };
  auto Leer = [&] {
    auto lServidor = CrearServidor(lConfig, Proveedores);
    TResultadoLeido lResultado;
    TParams lParams;
    lServidor->Ejecutar({"QryPrueba", "DtsPPrueba",
                         "select pg_backend_pid(), current_setting('default_transaction_read_only'),"
                         " current_setting('DateStyle')",
                         lParams},
                        lResultado);
    return lResultado.Filas.at(0);
  };
  const std::string lGuardada = Guardar(lConfig.Usuario);
  EXPECT_EQ(Leer(), lGuardada + "|'on'|'ISO, MDY'");
  EXPECT_EQ(Leer().rfind(lGuardada + "|", 0), std::string::npos) << "taken once";
  const std::string lDeOtro = Guardar(lConfig.Usuario + "_otro");
  EXPECT_EQ(Leer().rfind(lDeOtro + "|", 0), std::string::npos) << "another user's is not taken";
  EXPECT_NE(TomarConexionPostgres(lConfig.Alias, lConfig.Servidor, lConfig.Usuario + "_otro"), nullptr);
}

// Empty server, user and password leave them to libpq's environment (and password file).
TEST_P(MotorPostgres, ValoresVaciosLosDecideElEntorno) {
  TConfiguracionConexion lConfig = Db().Config();
  // These have to stand until the first request, because that is when the connection is made.
  setenv("PGHOST", std::getenv("ZNM_PG_TEST_HOST"), 1);
  setenv("PGPORT", std::getenv("ZNM_PG_TEST_PORT"), 1);
  setenv("PGUSER", lConfig.Usuario.c_str(), 1);
  setenv("PGPASSWORD", lConfig.Clave.c_str(), 1);
  lConfig.Servidor.clear();
  lConfig.Usuario.clear();
  lConfig.Clave.clear();
  auto lServidor = CrearServidor(lConfig, Proveedores);
  TResultadoLeido lResultado;
  TParams lParams;
  lServidor->Ejecutar({"QryPrueba", "DtsPPrueba", "select 1", lParams}, lResultado);
  // Removed before the check, so that later tests in the process do not connect by them.
  for (const char* lVariable : {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD"}) unsetenv(lVariable);
  EXPECT_EQ(lResultado.Filas, std::vector<std::string>{"i1"});
}

}  // namespace
}  // namespace znm
