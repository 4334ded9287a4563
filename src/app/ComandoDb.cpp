/*
 * Creates the demonstration payroll database and directs the actions of the db command.
 * EjecutarCrear turns the arguments into TOpcionesBaseDemo, CrearBaseDemo picks the engine, and
 * LlenarSqlite or LlenarPostgres runs the same sequence: tables, rows, indexes, commit, analyze.
 * GenerarDatosDemo hands the rows to a TDestinoDemo, which writes them with a prepared insert in
 * SQLite or with COPY in PostgreSQL; each table needs IniciarTabla, then its rows, then
 * TerminarTabla. SQLite is built in a temporary file that takes the final name at the end, while
 * PostgreSQL is built in the new database itself, which is dropped on an error.
 */
#include "app/ComandoDb.h"

#include <getopt.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>

#include "app/AccesoPostgres.h"
#include "app/Ayuda.h"
#include "app/Comandos.h"
#include "app/Esquemas.h"
#include "app/OpcionesComunes.h"
#include "app/Terminal.h"
#include "dataset/DataErrors.h"

namespace znm {

namespace {

// Words the errors of creating, renaming or linking the database file as the end of a sentence; a
// code without a phrase here is shown by its number.
std::string TextoErrno(int pError) {
  switch (pError) {
    case ENOENT: return "la carpeta no existe";
    case EACCES:
    case EPERM: return "permiso denegado";
    case ENOSPC: return "no queda espacio en el dispositivo";
    case EROFS: return "el sistema de archivos es de solo lectura";
    case EISDIR: return "es una carpeta";
    case EXDEV: return "está en otro sistema de archivos";
    default: return "error del sistema " + std::to_string(pError);
  }
}

std::string Columnas(std::span<const std::string_view> pColumnas) {
  std::string lLista;
  for (std::string_view lColumna : pColumnas) {
    if (!lLista.empty()) lLista += ", ";
    lLista += lColumna;
  }
  return lLista;
}

// ---- SQLite -------------------------------------------------------------------------

struct TCerrarSqlite {
  // sqlite3_close_v2 accepts a null handle and one with statements still open, so it can run while
  // an exception unwinds.
  void operator()(sqlite3* pDb) const { sqlite3_close_v2(pDb); }
};
using TBaseSqlite = std::unique_ptr<sqlite3, TCerrarSqlite>;

// The message belongs to the connection, so this must run before the handle is closed or used
// again; the exception keeps its own copy.
[[noreturn]] void FalloSqlite(sqlite3* pDb, std::string_view pQue) {
  throw EDatabaseError("No se pudo " + std::string(pQue) + ". SQLite dice: «" + sqlite3_errmsg(pDb) + "»");
}

struct TFinalizarSentencia {
  void operator()(sqlite3_stmt* pSentencia) const { sqlite3_finalize(pSentencia); }
};
using TSentenciaSqlite = std::unique_ptr<sqlite3_stmt, TFinalizarSentencia>;

void EjecutarSqlite(sqlite3* pDb, const std::string& pSql, std::string_view pQue) {
  if (sqlite3_exec(pDb, pSql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) FalloSqlite(pDb, pQue);
}

// One prepared insert per table, its values bound in place (they live until the step).
class TDestinoSqlite final : public TDestinoDemo {
 public:
  explicit TDestinoSqlite(sqlite3* pDb) : FDb(pDb) {}

  void IniciarTabla(std::string_view pTabla, std::span<const std::string_view> pColumnas) override {
    FQue = "escribir la tabla " + std::string(pTabla);
    std::string lSql = "insert into " + std::string(pTabla) + " (" + Columnas(pColumnas) + ") values (";
    // Three columns give "?, ?, ?".
    for (size_t i = 0; i < pColumnas.size(); ++i) lSql += i ? ", ?" : "?";
    lSql += ")";
    sqlite3_stmt* lSentencia = nullptr;
    const int lResultado = sqlite3_prepare_v2(FDb, lSql.c_str(), -1, &lSentencia, nullptr);
    // Taking the statement also finalizes the one held before. When the preparation failed the
    // pointer is null, and the check that follows throws.
    FSentencia.reset(lSentencia);
    if (lResultado != SQLITE_OK) FalloSqlite(FDb, FQue);
  }

  void Fila(std::span<const TValorDemo> pValores) override {
    sqlite3_stmt* lSentencia = FSentencia.get();
    // SQLite numbers parameters from 1 and the span from 0, so value i goes to parameter i + 1.
    // The values must come in the order of the columns given to IniciarTabla.
    for (int i = 0; i < int(pValores.size()); ++i) {
      const TValorDemo& v = pValores[size_t(i)];
      switch (v.Tipo) {
        case TValorDemo::TTipo::Nulo: sqlite3_bind_null(lSentencia, i + 1); break;
        case TValorDemo::TTipo::Entero: sqlite3_bind_int64(lSentencia, i + 1, v.Entero); break;
        case TValorDemo::TTipo::Real: sqlite3_bind_double(lSentencia, i + 1, v.Real); break;
        case TValorDemo::TTipo::Texto:
        case TValorDemo::TTipo::Fecha:
          sqlite3_bind_text(lSentencia, i + 1, v.Texto.data(), int(v.Texto.size()), SQLITE_STATIC);
          break;
        case TValorDemo::TTipo::Binario:
          sqlite3_bind_blob(lSentencia, i + 1, v.Texto.data(), int(v.Texto.size()), SQLITE_STATIC);
          break;
      }
    }
    if (sqlite3_step(lSentencia) != SQLITE_DONE) FalloSqlite(FDb, FQue);
    // A reset keeps the bindings, so each row must bring a value for every column: a shorter one
    // would still point at the preceding row's data.
    sqlite3_reset(lSentencia);
  }

  // Finalizes the insert; sqlite3_close refuses to close a connection that still has a statement
  // open.
  void TerminarTabla() override { FSentencia.reset(); }

 private:
  sqlite3* FDb;
  TSentenciaSqlite FSentencia;
  std::string FQue;
};

// Removes the temporary file unless it was moved into place.
class TArchivoTemporal {
 public:
  explicit TArchivoTemporal(std::string pRuta) : FRuta(std::move(pRuta)) {}
  ~TArchivoTemporal() {
    // An empty path means the file was released with Soltar and is no longer this object's to
    // delete.
    if (!FRuta.empty()) unlink(FRuta.c_str());
  }
  TArchivoTemporal(const TArchivoTemporal&) = delete;
  TArchivoTemporal& operator=(const TArchivoTemporal&) = delete;
  const std::string& Ruta() const { return FRuta; }
  void Soltar() { FRuta.clear(); }

 private:
  std::string FRuta;
};

bool Existe(const std::string& pRuta) {
  struct stat lEstado;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone. Any failure reads as absent, and the later steps report the real error.
  return lstat(pRuta.c_str(), &lEstado) == 0;
}

[[noreturn]] void FalloArchivoExistente(const std::string& pRuta) {
  throw EDestinoExistente("El archivo " + Entre(pRuta) + " ya existe; use --force para reemplazarlo.");
}

TResumenDemo LlenarSqlite(sqlite3* pDb, const TOpcionesDemo& pDatos) {
  // Nothing to protect while building: the file is not in place until it is complete.
  EjecutarSqlite(pDb, "pragma journal_mode = off; pragma synchronous = off; pragma cache_size = -262144",
                 "preparar la base de datos");
  TEsquemaDividido lEsquema = DividirEsquema(EsquemaSqlite);
  EjecutarSqlite(pDb, "begin", "iniciar la transacción");
  for (const std::string& lSentencia : lEsquema.Tablas) EjecutarSqlite(pDb, lSentencia, "crear el esquema");
  TDestinoSqlite lDestino(pDb);
  TResumenDemo lResumen = GenerarDatosDemo(pDatos, lDestino);
  // Building the indexes over the finished rows spares updating them at each insert.
  for (const std::string& lSentencia : lEsquema.Indices) EjecutarSqlite(pDb, lSentencia, "crear los índices");
  EjecutarSqlite(pDb, "commit", "confirmar la transacción");
  EjecutarSqlite(pDb, "analyze", "analizar las tablas");
  return lResumen;
}

TResumenDemo CrearSqlite(const TOpcionesBaseDemo& pOpciones) {
  const std::string& lDestino = pOpciones.Destino;
  // This early check saves generating the data for nothing; the link at the end is what decides if
  // the name was taken meanwhile.
  if (!pOpciones.Forzar && Existe(lDestino)) FalloArchivoExistente(lDestino);
  // The temporary file sits beside the destination because rename and link do not cross file
  // systems. mkstemp writes the name it chose over the X's in lPlantilla.
  std::string lPlantilla = lDestino + ".XXXXXX";
  int lDescriptor = mkstemp(lPlantilla.data());
  if (lDescriptor < 0)
    throw EInOutError("No se pudo crear el archivo temporal junto a " + Entre(lDestino) + ": " + TextoErrno(errno) +
                      ".");
  // mkstemp creates the file readable by its owner only; the finished database is to be readable
  // by everyone.
  fchmod(lDescriptor, 0644);
  // Only the name is needed from here on, since SQLite opens the file by itself.
  close(lDescriptor);
  // Declared outside the block below, so that on an error the database is closed first and the
  // file is deleted afterwards.
  TArchivoTemporal lTemporal(lPlantilla);

  TResumenDemo lResumen;
  {
    sqlite3* lAbierta = nullptr;
    int lResultado = sqlite3_open_v2(lTemporal.Ruta().c_str(), &lAbierta, SQLITE_OPEN_READWRITE, nullptr);
    // A failed open can still return a handle, which must be closed and which holds the error
    // message, so it is owned before the result is checked.
    TBaseSqlite lDb(lAbierta);
    if (lResultado != SQLITE_OK) FalloSqlite(lAbierta, "abrir " + Entre(lTemporal.Ruta()));
    lResumen = LlenarSqlite(lDb.get(), pOpciones.Datos);
    // Unlike sqlite3_close_v2, this call reports a connection that cannot be closed yet, and then
    // the file is not moved into place.
    if (sqlite3_close(lDb.release()) != SQLITE_OK)
      throw EDatabaseError("No se pudo cerrar " + Entre(lTemporal.Ruta()) + ".");
  }

  if (pOpciones.Forzar) {
    // rename replaces an existing file in one step, so the old database stays under its name until
    // the new one is complete.
    if (rename(lTemporal.Ruta().c_str(), lDestino.c_str()) != 0)
      throw EInOutError("No se pudo poner la base de datos en " + Entre(lDestino) + ": " + TextoErrno(errno) + ".");
  } else {
    // A link fails when the name exists, so a file that appeared meanwhile is kept.
    if (link(lTemporal.Ruta().c_str(), lDestino.c_str()) != 0) {
      if (errno == EEXIST) FalloArchivoExistente(lDestino);
      throw EInOutError("No se pudo poner la base de datos en " + Entre(lDestino) + ": " + TextoErrno(errno) + ".");
    }
  }
  lTemporal.Soltar();
  // After link the file has two names and this removes the temporary one. After rename that name
  // is already gone, and the ignored failure does no harm.
  unlink(lPlantilla.c_str());
  return lResumen;
}

// ---- PostgreSQL ---------------------------------------------------------------------

struct TLiberarResultado {
  void operator()(PGresult* pResultado) const { PQclear(pResultado); }
};
using TResultado = std::unique_ptr<PGresult, TLiberarResultado>;

// PQerrorMessage tells of the latest operation on the connection, so this must be called before
// another command is sent.
[[noreturn]] void FalloPostgres(PGconn* pConexion, std::string_view pQue) {
  throw EDatabaseError("No se pudo " + std::string(pQue) + " en " + Entre(ServidorPostgres(pConexion)) + "." +
                       DichoPorPostgres(PQerrorMessage(pConexion)));
}

void EjecutarPostgres(PGconn* pConexion, const std::string& pSql, std::string_view pQue) {
  // PQexec returns only the last result when the text holds several statements, and it stops at
  // the first that fails, so checking one status covers them all.
  TResultado lResultado(PQexec(pConexion, pSql.c_str()));
  ExecStatusType lEstado = PQresultStatus(lResultado.get());
  if (lEstado != PGRES_COMMAND_OK && lEstado != PGRES_TUPLES_OK) FalloPostgres(pConexion, pQue);
}

// The database is created by a user with the right to: without it the user is told
// how to get it.
void CrearBasePostgres(PGconn* pConexion, const std::string& pNombre, const std::string& pBase) {
  // pNombre is the quoted identifier that goes into the SQL, pBase the plain name for the
  // messages. template0 is needed because PostgreSQL accepts a different encoding or collation
  // only from that template. CREATE DATABASE cannot run inside a transaction, so this connection
  // must have none open.
  TResultado lResultado(PQexec(
      pConexion,
      ("create database " + pNombre + " template template0 lc_collate 'C' lc_ctype 'C' encoding 'UTF8'").c_str()));
  if (PQresultStatus(lResultado.get()) == PGRES_COMMAND_OK) return;
  // The field is null when the error did not come from the server, as when the connection is lost;
  // that case goes on to the general message.
  const char* lEstado = PQresultErrorField(lResultado.get(), PG_DIAG_SQLSTATE);
  if (lEstado && std::string_view(lEstado) == "42501") {
    const std::string lUsuario = UsuarioPostgres(pConexion);
    throw EDatabaseError("El usuario " + Entre(lUsuario) + " no tiene permiso para crear bases de datos en " +
                         Entre(ServidorPostgres(pConexion)) + ": pídalo al administrador (ALTER ROLE " + lUsuario +
                         " CREATEDB) o dé otro usuario con --db-user." + DichoPorPostgres(PQerrorMessage(pConexion)));
  }
  FalloPostgres(pConexion, "crear la base de datos " + Entre(pBase));
}

bool ExisteBase(PGconn* pConexion, const std::string& pBase) {
  // The name travels as a parameter and is compared as a plain value, so it must be the unquoted
  // one, not what Identificador returns.
  const char* lValores[] = {pBase.c_str()};
  TResultado lResultado(PQexecParams(pConexion, "select 1 from pg_database where datname = $1", 1, nullptr, lValores,
                                     nullptr, nullptr, 0));
  if (PQresultStatus(lResultado.get()) != PGRES_TUPLES_OK)
    FalloPostgres(pConexion, "buscar la base de datos " + Entre(pBase));
  return PQntuples(lResultado.get()) > 0;
}

// Quotes the name for use as an SQL identifier, which keeps its capitals and doubles any quote in
// it: Mi"base becomes "Mi""base". It needs the connection because the escaping depends on the
// client encoding, and text invalid in that encoding gives null.
std::string Identificador(PGconn* pConexion, const std::string& pNombre) {
  std::unique_ptr<char, decltype(&PQfreemem)> lCitado(PQescapeIdentifier(pConexion, pNombre.c_str(), pNombre.size()),
                                                      PQfreemem);
  if (!lCitado) throw EDatabaseError("Nombre de base de datos no válido: " + Entre(pNombre));
  return lCitado.get();
}

// COPY FROM STDIN in text form, sent in blocks of about a megabyte.
class TDestinoPostgres final : public TDestinoDemo {
 public:
  explicit TDestinoPostgres(PGconn* pConexion) : FConexion(pConexion) {}

  void IniciarTabla(std::string_view pTabla, std::span<const std::string_view> pColumnas) override {
    FQue = "escribir la tabla " + std::string(pTabla);
    std::string lSql = "copy " + std::string(pTabla) + " (" + Columnas(pColumnas) + ") from stdin";
    TResultado lResultado(PQexec(FConexion, lSql.c_str()));
    // From here the connection is in COPY mode and takes no other command until TerminarTabla ends
    // it.
    if (PQresultStatus(lResultado.get()) != PGRES_COPY_IN) Fallo();
  }

  void Fila(std::span<const TValorDemo> pValores) override {
    bool lPrimero = true;
    for (const TValorDemo& v : pValores) {
      // Tabs separate the values and a newline ends the row: 7, a null and "a" give 7, tab, \N,
      // tab, a, newline.
      if (!lPrimero) FBloque.push_back('\t');
      lPrimero = false;
      switch (v.Tipo) {
        case TValorDemo::TTipo::Nulo: FBloque += "\\N"; break;
        case TValorDemo::TTipo::Entero: Numero(v.Entero); break;
        case TValorDemo::TTipo::Real: Numero(v.Real); break;
        case TValorDemo::TTipo::Texto:
        case TValorDemo::TTipo::Fecha: Texto(v.Texto); break;
        case TValorDemo::TTipo::Binario: Binario(v.Texto); break;
      }
    }
    FBloque.push_back('\n');
    // The size is checked after a whole row, so a block ends where a row ends and may pass
    // 1,048,576 bytes by part of that row.
    if (FBloque.size() >= (1u << 20)) Enviar();
  }

  void TerminarTabla() override {
    Enviar();
    // A null message ends the copy normally; a text there would make the server reject the whole
    // copy.
    if (PQputCopyEnd(FConexion, nullptr) != 1) Fallo();
    TResultado lResultado(PQgetResult(FConexion));
    // The outcome is kept before the loop, because libpq takes no new command until its results
    // have been read up to the null one.
    bool lCorrecto = PQresultStatus(lResultado.get()) == PGRES_COMMAND_OK;
    while (TResultado(PQgetResult(FConexion))) {
    }
    if (!lCorrecto) Fallo();
  }

 private:
  template <class T>
  void Numero(T pValor) {
    char lTexto[32];
    // to_chars ignores the locale, so a real number has a point as its decimal mark, as COPY
    // expects, and enough digits to read back as the same value.
    auto [lFin, lError] = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor);
    FBloque.append(lTexto, size_t(lFin - lTexto));
  }

  void Texto(std::string_view pTexto) {
    for (char c : pTexto) {
      switch (c) {
        // Unescaped, a tab would start another column and a newline another row. Doubling the
        // backslash also keeps a text that reads \N from becoming a null.
        case '\\': FBloque += "\\\\"; break;
        case '\t': FBloque += "\\t"; break;
        case '\n': FBloque += "\\n"; break;
        case '\r': FBloque += "\\r"; break;
        default: FBloque.push_back(c);
      }
    }
  }

  // bytea's hex form; its own backslash is escaped for COPY.
  void Binario(std::string_view pBytes) {
    static constexpr char lHex[] = "0123456789abcdef";
    // COPY reduces the doubled backslash to one, leaving the \x that opens the hex form: the bytes
    // 1F A0 are sent as \\x1fa0.
    FBloque += "\\\\x";
    for (unsigned char c : pBytes) {
      FBloque.push_back(lHex[c >> 4]);
      FBloque.push_back(lHex[c & 15]);
    }
  }

  void Enviar() {
    // A table without rows, or one whose last block was just sent, has nothing pending, and the
    // call is skipped.
    if (!FBloque.empty() && PQputCopyData(FConexion, FBloque.data(), int(FBloque.size())) != 1) Fallo();
    FBloque.clear();
  }

  [[noreturn]] void Fallo() { FalloPostgres(FConexion, FQue); }

  PGconn* FConexion;
  std::string FBloque;
  std::string FQue;
};

// Everything up to the commit is one transaction, including the COPY of every table. pConexion
// must be connected to the new database, not to the one used for administration.
TResumenDemo LlenarPostgres(PGconn* pConexion, const TOpcionesDemo& pDatos) {
  TEsquemaDividido lEsquema = DividirEsquema(EsquemaPostgresql);
  EjecutarPostgres(pConexion, "begin", "iniciar la transacción");
  for (const std::string& lSentencia : lEsquema.Tablas) EjecutarPostgres(pConexion, lSentencia, "crear el esquema");
  TDestinoPostgres lDestino(pConexion);
  TResumenDemo lResumen = GenerarDatosDemo(pDatos, lDestino);
  // As in SQLite, the indexes come after the rows, so that loading does not have to maintain them.
  for (const std::string& lSentencia : lEsquema.Indices) EjecutarPostgres(pConexion, lSentencia, "crear los índices");
  EjecutarPostgres(pConexion, "commit", "confirmar la transacción");
  EjecutarPostgres(pConexion, "analyze", "analizar las tablas");
  return lResumen;
}

TResumenDemo CrearPostgres(const TOpcionesBaseDemo& pOpciones) {
  const std::string& lBase = pOpciones.Destino;
  TAccesoPostgres lAcceso(pOpciones.Servidor, pOpciones.UsuarioBase);
  // PostgreSQL cannot drop the database a session is connected to, so this second connection, to
  // postgres, does the creating and dropping. It stays open to the end for the cleanup below.
  TConexionPostgres lAdministracion = lAcceso.Conectar("postgres");
  std::string lNombre = Identificador(lAdministracion.get(), lBase);
  if (ExisteBase(lAdministracion.get(), lBase)) {
    if (!pOpciones.Forzar)
      throw EDestinoExistente("La base de datos " + Entre(lBase) + " ya existe; use --force para reemplazarla.");
    // FORCE ends the sessions other users have in the old database, which would otherwise block
    // the drop. The old data is gone from here on, even if filling the new database fails.
    EjecutarPostgres(lAdministracion.get(), "drop database " + lNombre + " with (force)",
                     "borrar la base de datos " + Entre(lBase));
  }
  CrearBasePostgres(lAdministracion.get(), lNombre, lBase);
  try {
    // lAcceso remembers a password typed for the first connection, so this one does not ask again.
    // The connection is a temporary that lasts until LlenarPostgres returns or throws, so it is
    // released before the handler drops the database.
    return LlenarPostgres(lAcceso.Conectar(lBase).get(), pOpciones.Datos);
  } catch (...) {
    // No half-built database is left behind; the first error is the one reported.
    PQclear(PQexec(lAdministracion.get(), ("drop database if exists " + lNombre + " with (force)").c_str()));
    throw;
  }
}

// ---- The command line -----------------------------------------------------------

constexpr const char* ComandoCrear = "db create";

std::string AyudaDb() {
  return TextoAyuda({"znmrplns db ACCIÓN [OPCIONES]",
                     "La base de datos: la de demostración y lo que tiene.",
                     {{"Acciones:",
                       {{"create", "crea la base de datos de demostración: el esquema y datos de nómina"},
                        {"info", "muestra las empresas y los meses con movimientos de cada tabla"}},
                       14},
                      {"Opciones generales:", {AyudaAyuda()}},
                      Parrafo("Use «znmrplns db ACCIÓN --help» para ver sus opciones."),
                      Salidas("correcto")}});
}

std::string AyudaCrear() {
  std::vector<TLineaAyuda> lConexion = AyudaOpciones(KConConexion);
  // Replaces the second of the shared connection options with this command's --target, so it
  // relies on the order in which AyudaOpciones returns them.
  lConexion[1] = {"--target=DESTINO",
                  "el archivo SQLite (predeterminado: demo.db) o el nombre de la base PostgreSQL (predeterminado: "
                  "znm_demo)"};
  return TextoAyuda(
      {"znmrplns db create [OPCIONES]",
       "Crea la base de datos de demostración: el esquema de todas las tablas que lee el módulo y una nómina "
       "colombiana ficticia de tres empresas. La empresa 1 es la de demostración: tiene la prenómina completa del "
       "mes en curso, con todos los tipos de nómina y los casos de códigos que no existen en las tablas de consulta.",
       {{"Conexión:", lConexion},
        {"Datos:",
         {{"--size=TAMAÑO",
           "small: unos cientos de movimientos (predeterminado); medium: unos 50.000; o un número "
           "aproximado de movimientos, hasta " +
               std::to_string(MovimientosMaximo)},
          {"--seed=N",
           "semilla de los datos (predeterminada: 1): la misma semilla y el mismo mes dan los mismos datos"},
          {"--force", "reemplaza el archivo o la base de datos si ya existe"}}},
        {"Opciones generales:", {AyudaAyuda()}},
        Parrafo("SQLite: la base se escribe en un archivo temporal junto al destino y solo al final toma su "
                "nombre; un error no deja una base a medias."),
        Parrafo("PostgreSQL: sin --server ni --db-user la conexión usa el entorno de libpq (PGHOST, PGPORT, "
                "PGUSER). El usuario necesita el permiso de crear bases de datos: se conecta a la base postgres "
                "para crear la nueva con intercalación C (TEMPLATE template0, LC_COLLATE 'C', LC_CTYPE 'C', "
                "ENCODING 'UTF8')."),
        Salidas("base de datos creada")}});
}

template <class T>
bool LeerNumero(std::string_view pTexto, T& pValor) {
  auto [lFin, lError] = std::from_chars(pTexto.data(), pTexto.data() + pTexto.size(), pValor);
  // The whole text must be the number: "12x" stops before the end, an empty text has no digits,
  // and a value too large for T sets the error. All three give false.
  return !pTexto.empty() && lError == std::errc() && lFin == pTexto.data() + pTexto.size();
}

int64_t LeerTamano(std::string_view pTexto) {
  if (pTexto == "small") return MovimientosPequena;
  if (pTexto == "medium") return MovimientosMediana;
  int64_t lMovimientos = 0;
  // Both ends of the range are accepted. Zero and negative numbers parse correctly and are refused
  // by the comparison.
  if (pTexto.starts_with('+') || !LeerNumero(pTexto, lMovimientos) || lMovimientos < 1 ||
      lMovimientos > MovimientosMaximo)
    throw EUsoIncorrecto(ComandoCrear, "--size debe ser small, medium o un número de 1 a " +
                                           std::to_string(MovimientosMaximo) + ", no " + Entre(pTexto));
  return lMovimientos;
}

uint64_t LeerSemilla(std::string_view pTexto) {
  uint64_t lSemilla = 0;
  // With an unsigned type from_chars takes no minus sign, so "-1" is refused instead of wrapping
  // round to a huge seed; 0 is accepted.
  if (pTexto.starts_with('+') || !LeerNumero(pTexto, lSemilla))
    throw EUsoIncorrecto(ComandoCrear, "--seed debe ser un número entero sin signo, no " + Entre(pTexto));
  return lSemilla;
}

std::string Resumen(const TOpcionesBaseDemo& o, const TResumenDemo& r) {
  // January goes back to December of the year before: month 1 of 2025 gives 12/2024.
  const int lMesAnterior = o.Datos.Mes == 1 ? 12 : o.Datos.Mes - 1;
  const int lAnioAnterior = o.Datos.Mes == 1 ? o.Datos.Anio - 1 : o.Datos.Anio;
  auto MesAnio = [](int pMes, int pAnio) {
    char lTexto[32];
    std::snprintf(lTexto, sizeof lTexto, "%02d/%04d", pMes, pAnio);
    return std::string(lTexto);
  };
  std::string lTexto = "Base de datos de demostración creada: " + Entre(Visible(o.Destino)) + " (" +
                       (o.Motor == TMotorDemo::Sqlite ? "SQLite" : "PostgreSQL") + "), semilla " +
                       std::to_string(o.Datos.Semilla) + "\n";
  // The counts right-aligned in 9 columns, each with its noun in its number.
  auto Linea = [&lTexto](int64_t pCantidad, const char* pSingular, const char* pPlural, const std::string& pResto) {
    char lCantidad[32];
    std::snprintf(lCantidad, sizeof lCantidad, "%9lld ", static_cast<long long>(pCantidad));
    // Only a count of exactly 1 takes the singular, so a table without rows reads "0 movimientos".
    lTexto += lCantidad + std::string(pCantidad == 1 ? pSingular : pPlural) + pResto + "\n";
  };
  Linea(r.Empresas, "empresa", "empresas", " (la 1 es la de demostración)");
  Linea(r.Empleados, "empleado", "empleados", "");
  Linea(r.Contratos, "contrato", "contratos", "");
  Linea(r.Conceptos, "concepto", "conceptos", "");
  Linea(r.Periodos, "período de pago", "períodos de pago", "");
  Linea(r.Prenomina, "movimiento", "movimientos",
        " en nm_preno (Prenómina de " + MesAnio(o.Datos.Mes, o.Datos.Anio) + ")");
  Linea(r.Acumulados, "movimiento", "movimientos",
        " en nm_acumu (Acumulados de " + MesAnio(lMesAnterior, lAnioAnterior) + ")");
  Linea(r.Historico, "movimiento", "movimientos", " en nm_hacum (Histórico Acum. de los meses anteriores)");
  return lTexto;
}

int EjecutarCrear(int argc, char** argv) {
  // Starting at 256 keeps these codes apart from the character codes such as 'h'. They must also
  // differ from the KOpcion values in the same table.
  enum { OpcionDestino = 256, OpcionTamano, OpcionSemilla, OpcionForzar };
  static const option lOpciones[] = {{"engine", required_argument, nullptr, KOpcionMotor},
                                     {"server", required_argument, nullptr, KOpcionServidor},
                                     {"db-user", required_argument, nullptr, KOpcionUsuarioBase},
                                     {"target", required_argument, nullptr, OpcionDestino},
                                     {"size", required_argument, nullptr, OpcionTamano},
                                     {"seed", required_argument, nullptr, OpcionSemilla},
                                     {"force", no_argument, nullptr, OpcionForzar},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
  TOpcionesBaseDemo lOpcionesBase;
  lOpcionesBase.Datos.Movimientos = MovimientosPequena;
  TOpcionesConexion lConexion;
  optind = 0;  // glibc: start a fresh scan
  // getopt prints nothing of its own; RechazarOpcion words the errors.
  opterr = 0;
  // The leading colon makes a missing argument come back as ':' instead of '?', so the default
  // case can tell it from an unknown option.
  for (int lOpcion; (lOpcion = getopt_long(argc, argv, ":h", lOpciones, nullptr)) != -1;) {
    // The shared connection options are tried first; the switch sees only what that reader did not
    // take.
    if (LeerOpcionConexion(lOpcion, optarg, lConexion, ComandoCrear)) continue;
    switch (lOpcion) {
      // Help ends the command at once: options after it are not read and nothing is created.
      case 'h': ImprimirTexto(AyudaCrear()); return SalidaCorrecta;
      case OpcionDestino:
        lConexion.Base = optarg;
        if (lConexion.Base.empty()) throw EUsoIncorrecto(ComandoCrear, "--target no puede estar vacío");
        break;
      case OpcionTamano: lOpcionesBase.Datos.Movimientos = LeerTamano(optarg); break;
      case OpcionSemilla: lOpcionesBase.Datos.Semilla = LeerSemilla(optarg); break;
      case OpcionForzar: lOpcionesBase.Forzar = true; break;
      default: RechazarOpcion(lOpcion, argv, ComandoCrear);
    }
  }
  // getopt_long moves the arguments that are not options to the end, so optind points at the first
  // of them wherever it was typed.
  if (optind < argc) throw EUsoIncorrecto(ComandoCrear, "argumento de más: «" + std::string(argv[optind]) + "»");
  // Runs after the whole scan because the options may come in any order and the choice of engine
  // can follow --target.
  CompletarConexion(lConexion, ComandoCrear);
  // Any engine name other than sqlite selects PostgreSQL here, so the name must be settled before
  // this line.
  lOpcionesBase.Motor = lConexion.Motor == "sqlite" ? TMotorDemo::Sqlite : TMotorDemo::Postgresql;
  lOpcionesBase.Destino = lConexion.BaseElegida();
  lOpcionesBase.Servidor = lConexion.Servidor;
  lOpcionesBase.UsuarioBase = lConexion.UsuarioBase;

  std::time_t lAhora = std::time(nullptr);
  std::tm lLocal{};
  localtime_r(&lAhora, &lLocal);
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become 2025 and month 1. The local
  // month is part of what determines the data, along with the seed and the size.
  lOpcionesBase.Datos.Anio = lLocal.tm_year + 1900;
  lOpcionesBase.Datos.Mes = lLocal.tm_mon + 1;

  TResumenDemo lResumen = CrearBaseDemo(lOpcionesBase);
  ImprimirTexto(Resumen(lOpcionesBase, lResumen));
  return SalidaCorrecta;
}

}  // namespace

// Datos must already hold the month and the year, which EjecutarCrear takes from the clock;
// nothing here fills them in.
TResumenDemo CrearBaseDemo(const TOpcionesBaseDemo& pOpciones) {
  return pOpciones.Motor == TMotorDemo::Sqlite ? CrearSqlite(pOpciones) : CrearPostgres(pOpciones);
}

int EjecutarDb(int argc, char** argv) {
  if (argc < 2) throw EUsoIncorrecto("db", "falta la acción (create o info)");
  std::string_view lAccion = argv[1];
  if (lAccion == "--help" || lAccion == "-h") {
    ImprimirTexto(AyudaDb());
    return SalidaCorrecta;
  }
  // Moving argv by one makes the action's name the new argv[0], the place of the program name,
  // which getopt skips.
  if (lAccion == "create") return EjecutarCrear(argc - 1, argv + 1);
  if (lAccion == "info") return EjecutarInfo(argc - 1, argv + 1);
  if (lAccion.starts_with('-')) throw EUsoIncorrecto("db", "opción no válida: " + std::string(lAccion));
  throw EUsoIncorrecto("db", "acción desconocida: «" + std::string(lAccion) + "»");
}

}  // namespace znm
