#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dataset/DataErrors.h"
#include "dataset/FechasLeidas.h"
#include "dataset/ServidorMotor.h"
#include "runtime/Text.h"
#include "runtime/Utf8.h"

namespace znm {
namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string_view> Caracteres(std::string_view pTexto) {
  std::vector<std::string_view> lCaracteres;
  for (size_t i = 0; i < pTexto.size();) {
    const size_t lLargo = Utf8CharSize(pTexto, i);
    lCaracteres.push_back(pTexto.substr(i, lLargo));
    i += lLargo;
  }
  return lCaracteres;
}

std::string_view TextoSqlite(sqlite3_value* pValor) {
  const auto lTexto = reinterpret_cast<const char*>(sqlite3_value_text(pValor));
  return lTexto ? std::string_view(lTexto, size_t(sqlite3_value_bytes(pValor))) : std::string_view();
}

// translate(texto, de, a) as PostgreSQL has it, which SQLite lacks: each character of
// texto found in de becomes the one at its place in a, or goes when a is shorter. The
// query by example folds the case of accented letters with it on both engines.
void Translate(sqlite3_context* pContexto, int, sqlite3_value** pArgumentos) {
  for (int i = 0; i < 3; ++i)
    if (sqlite3_value_type(pArgumentos[i]) == SQLITE_NULL) return sqlite3_result_null(pContexto);
  const std::vector<std::string_view> lDe = Caracteres(TextoSqlite(pArgumentos[1]));
  const std::vector<std::string_view> lA = Caracteres(TextoSqlite(pArgumentos[2]));
  std::string lResultado;
  for (const std::string_view c : Caracteres(TextoSqlite(pArgumentos[0]))) {
    const auto lEn = std::find(lDe.begin(), lDe.end(), c);
    if (lEn == lDe.end())
      lResultado += c;
    else if (size_t(lEn - lDe.begin()) < lA.size())
      lResultado += lA[size_t(lEn - lDe.begin())];
  }
  sqlite3_result_text64(pContexto, lResultado.data(), lResultado.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

struct TCerrarBase {
  void operator()(sqlite3* pDb) const { sqlite3_close_v2(pDb); }
};
struct TFinalizarSentencia {
  void operator()(sqlite3_stmt* pStmt) const { sqlite3_finalize(pStmt); }
};
using TSentencia = std::unique_ptr<sqlite3_stmt, TFinalizarSentencia>;

bool Empieza(std::string_view pTexto, std::string_view pPrefijo) {
  return pTexto.substr(0, pPrefijo.size()) == pPrefijo;
}

// "n" of a declared type "NAME(n)"; 0 when it has none.
int Longitud(std::string_view pTipo) {
  size_t lAbre = pTipo.find('(');
  if (lAbre == std::string_view::npos) return 0;
  int lLongitud = 0;
  auto [lFin, lError] = std::from_chars(pTipo.data() + lAbre + 1, pTipo.data() + pTipo.size(), lLongitud);
  return lError == std::errc() && lFin < pTipo.data() + pTipo.size() && *lFin == ')' ? lLongitud : 0;
}

// The column's type from its declared type, in the order of SQLite's own affinity
// rules, with date-times and fixed-length texts told apart. False when the declared
// type says nothing.
bool TipoDeclarado(const char* pDeclarado, TColumnaServidor& pColumna) {
  if (pDeclarado == nullptr) return false;
  std::string lTipo = UpperCase(Trim(pDeclarado));
  if (Empieza(lTipo, "DATE") || Empieza(lTipo, "TIME")) {
    pColumna.Tipo = TTipoColumna::FechaHora;
  } else if (lTipo.find("INT") != std::string::npos || Empieza(lTipo, "BOOL")) {
    pColumna.Tipo = TTipoColumna::Entero;
  } else if (lTipo.find("CHAR") != std::string::npos || lTipo.find("CLOB") != std::string::npos ||
             lTipo.find("TEXT") != std::string::npos) {
    pColumna.Tipo = TTipoColumna::Texto;
    pColumna.Tamano = Longitud(lTipo);
    pColumna.Fijo = pColumna.Tamano > 0 && (Empieza(lTipo, "CHAR(") || Empieza(lTipo, "CHARACTER("));
  } else if (lTipo.find("BLOB") != std::string::npos) {
    pColumna.Tipo = TTipoColumna::Bytes;
  } else if (lTipo.find("REAL") != std::string::npos || lTipo.find("FLOA") != std::string::npos ||
             lTipo.find("DOUB") != std::string::npos || Empieza(lTipo, "NUMERIC") || Empieza(lTipo, "DECIMAL")) {
    pColumna.Tipo = TTipoColumna::Real;
  } else {
    return false;
  }
  return true;
}

TTipoColumna TipoAlmacenado(int pClase) {
  switch (pClase) {
    case SQLITE_INTEGER: return TTipoColumna::Entero;
    case SQLITE_FLOAT: return TTipoColumna::Real;
    case SQLITE_BLOB: return TTipoColumna::Bytes;
    default: return TTipoColumna::Texto;
  }
}

// A result column that a destination keeps, and whether it was declared a date-time.
struct TUsada {
  int Columna;
  bool Fecha;
};

// A statement kept for reuse with what was learnt of its columns. Version is the
// statement's re-prepare count when the columns were described.
struct TPreparada {
  TSentencia Sentencia;
  int Version;
  std::vector<TColumnaServidor> Columnas;
  std::vector<bool> Declaradas;
  std::vector<bool> SonFechas;
};

std::string Absoluta(const std::string& pRuta) {
  std::error_code lError;
  std::filesystem::path lAbsoluta = std::filesystem::absolute(pRuta, lError);
  return lError ? pRuta : lAbsoluta.string();
}

class TServidorSqlite final : public TServidorMotor {
 public:
  // The alias is a file name made absolute, never a URI, whose parameters could open
  // the file without locking it.
  TServidorSqlite(const std::string& pAlias, std::vector<std::string> pProveedores)
      : TServidorMotor(std::move(pProveedores)), FArchivo(Absoluta(pAlias)) {}

 protected:
  char PrefijoMarcador() const override { return '?'; }

  std::unique_ptr<TCursorRemoto> AbrirComando(const TSolicitud& pSolicitud, const TComandoMotor& pComando,
                                              TDestinoFilas& pDestino) override {
    std::string_view lDataSet = pSolicitud.DataSet;
    Conectar(lDataSet);
    if (EnInstantanea() && !FTransaccion) {
      // Deferred: the read lock, and with it the snapshot, is taken by the first read.
      if (sqlite3_exec(FBase.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Fallo(lDataSet);
      FTransaccion = true;
    }
    try {
      return std::make_unique<TCursorSqlite>(*this, lDataSet, pComando, pDestino);
    } catch (const ECancelado&) {
      TerminarTransaccion();
      throw;
    }
  }

  void TerminarTransaccion() noexcept override {
    if (!FTransaccion) return;
    sqlite3_exec(FBase.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    FTransaccion = false;
  }

  void CancelarSentencia() noexcept override {
    if (sqlite3* lBase = FBaseActiva.load()) sqlite3_interrupt(lBase);
  }

 private:
  // A cached statement stepped row by row: its first step at the opening, which also
  // tells the type of a column declared without one. The statement is reset on every
  // end, also when a step or the destination failed halfway, so the read it holds
  // ends and no value stays bound; the cache is not touched while a cursor lives, as
  // the server takes no other request meanwhile.
  class TCursorSqlite final : public TCursorRemoto {
   public:
    TCursorSqlite(TServidorSqlite& pServidor, std::string_view pDataSet, const TComandoMotor& pComando,
                  TDestinoFilas& pDestino)
        : FServidor(pServidor), FDataSet(pDataSet), FDestino(pDestino) {
      TPreparada& lPreparada = FServidor.Sentencia(FDataSet, pComando.Texto);
      FSentencia = lPreparada.Sentencia.get();
      try {
        FServidor.Enlazar(FDataSet, FSentencia, pComando);
        FPaso = sqlite3_step(FSentencia);
        if (FPaso != SQLITE_ROW && FPaso != SQLITE_DONE) FServidor.Fallo(FDataSet);
        Describir(lPreparada);
        std::vector<TColumnaServidor> lColumnas = lPreparada.Columnas;
        for (size_t i = 0; i < lColumnas.size(); ++i)
          if (!lPreparada.Declaradas[i])
            lColumnas[i].Tipo =
                FPaso == SQLITE_ROW ? TipoAlmacenado(sqlite3_column_type(FSentencia, int(i))) : TTipoColumna::Texto;
        FDestino.Columnas(std::move(lColumnas));
        for (int i = 0; i < int(lPreparada.Columnas.size()); ++i)
          if (FDestino.Usada(i)) FUsadas.push_back({i, lPreparada.SonFechas[size_t(i)]});
        FFechas.Columnas(lPreparada.Columnas.size());
      } catch (...) {
        Reiniciar();
        throw;
      }
    }
    ~TCursorSqlite() override { Reiniciar(); }
    TCursorSqlite(const TCursorSqlite&) = delete;
    TCursorSqlite& operator=(const TCursorSqlite&) = delete;

    bool Leer(size_t pMaximo) override {
      try {
        for (size_t n = 0; n < pMaximo && FPaso == SQLITE_ROW; ++n) {
          // An interrupt that came before the statement started is lost by SQLite.
          if (FServidor.Interrumpido()) Cancelado(FDataSet);
          EntregarFila(FSentencia, FUsadas, FFechas, FDestino);
          FPaso = sqlite3_step(FSentencia);
        }
        if (FPaso != SQLITE_ROW && FPaso != SQLITE_DONE) FServidor.Fallo(FDataSet);
      } catch (const ECancelado&) {
        Reiniciar();
        FServidor.TerminarTransaccion();
        throw;
      }
      if (FPaso == SQLITE_ROW) return true;
      // Every row read: the statement lets go of the database at once.
      sqlite3_reset(FSentencia);
      return false;
    }

   private:
    void Reiniciar() noexcept {
      sqlite3_reset(FSentencia);
      sqlite3_clear_bindings(FSentencia);
    }

   private:
    TServidorSqlite& FServidor;
    std::string FDataSet;
    TDestinoFilas& FDestino;
    sqlite3_stmt* FSentencia = nullptr;
    std::vector<TUsada> FUsadas;  // the columns the destination keeps
    TFechasLeidas FFechas;
    int FPaso = SQLITE_DONE;
  };

  void Conectar(std::string_view pDataSet) {
    if (FBase) return;
    ComprobarArchivo(pDataSet);
    sqlite3* lBase = nullptr;
    int lResultado = AbrirSqlite(FArchivo, &lBase);
    std::unique_ptr<sqlite3, TCerrarBase> lDueno(lBase);
    if (lResultado != SQLITE_OK)
      ErrorDeMotor(
          pDataSet,
          "no se pudo abrir la base de datos «" + FArchivo + "»" +
              (lBase && sqlite3_system_errno(lBase) != 0 ? ": " + TextoErrorSistema(sqlite3_system_errno(lBase))
                                                         : std::string()) +
              ". SQLite dice: «" + (lBase ? sqlite3_errmsg(lBase) : sqlite3_errstr(lResultado)) + "»");
    FBase = std::move(lDueno);
    FBaseActiva.store(lBase);
  }

  // SQLite takes a directory or an empty file for an empty database, and a file that
  // is none for one until the first read: each would fail later with a message that
  // does not say why.
  void ComprobarArchivo(std::string_view pDataSet) {
    std::error_code lError;
    const std::filesystem::file_type lTipo = std::filesystem::status(FArchivo, lError).type();
    if (lTipo == std::filesystem::file_type::not_found)
      ErrorDeArchivo(pDataSet, "La base de datos «" + FArchivo + "» no existe: créela con «znmrplns db create»");
    if (lTipo == std::filesystem::file_type::directory)
      ErrorDeArchivo(pDataSet, "«" + FArchivo + "» es una carpeta, no una base de datos SQLite");
    std::ifstream lArchivo(FArchivo, std::ios::binary);
    if (!lArchivo) return;  // SQLite says why it cannot be read
    char lCabecera[100] = {};
    lArchivo.read(lCabecera, sizeof lCabecera);
    if (lArchivo.gcount() == 0)
      ErrorDeArchivo(pDataSet, "El archivo «" + FArchivo + "» está vacío: no es una base de datos SQLite");
    if (lArchivo.gcount() < std::streamsize(sizeof lCabecera) || std::memcmp(lCabecera, "SQLite format 3", 16) != 0)
      ErrorDeArchivo(pDataSet, "El archivo «" + FArchivo + "» no es una base de datos SQLite");
    FModoWal = lCabecera[18] == 2;  // the read version of the format
  }

  [[noreturn]] static void ErrorDeArchivo(std::string_view pDataSet, const std::string& pMensaje) {
    throw EDatabaseError(pMensaje, std::string(pDataSet));
  }

  // The cached statement of the text, prepared and checked on first use; the least
  // recently used one gives way when the cache is full.
  TPreparada& Sentencia(std::string_view pDataSet, const std::string& pTexto) {
    if (TPreparada* lPreparada = FCache.Buscar(pTexto)) return *lPreparada;
    return FCache.Guardar(pTexto, TPreparada{Preparar(pDataSet, pTexto), -1, {}, {}, {}});
  }

  TSentencia Preparar(std::string_view pDataSet, const std::string& pTexto) {
    sqlite3_stmt* lCruda = nullptr;
    const char* lResto = nullptr;
    if (sqlite3_prepare_v2(FBase.get(), pTexto.c_str(), int(pTexto.size()) + 1, &lCruda, &lResto) != SQLITE_OK)
      Fallo(pDataSet);
    TSentencia lSentencia(lCruda);
    if (!lSentencia) ErrorDeMotor(pDataSet, "el comando no contiene ninguna sentencia");
    RechazarResto(pDataSet, lResto);
    if (!sqlite3_stmt_readonly(lSentencia.get()))
      ErrorDeMotor(pDataSet,
                   "la sentencia modifica la base de datos y el servidor solo permite "
                   "consultas");
    return lSentencia;
  }

  // Only the first statement of a text would run; a second one is refused rather
  // than silently ignored.
  void RechazarResto(std::string_view pDataSet, const char* pResto) {
    while (pResto != nullptr && *pResto != '\0') {
      sqlite3_stmt* lCruda = nullptr;
      const char* lDesde = pResto;
      if (sqlite3_prepare_v2(FBase.get(), lDesde, -1, &lCruda, &pResto) != SQLITE_OK) Fallo(pDataSet);
      TSentencia lOtra(lCruda);
      if (lOtra) ErrorDeMotor(pDataSet, "el comando contiene más de una sentencia");
      if (pResto == lDesde) break;
    }
  }

  void Enlazar(std::string_view pDataSet, sqlite3_stmt* pSentencia, const TComandoMotor& pComando) {
    for (size_t i = 0; i < pComando.Parametros.size(); ++i) {
      const TParam& lParam = *pComando.Parametros[i];
      int lIndice = int(i) + 1;
      int lResultado = SQLITE_OK;
      switch (FormaDe(lParam, pDataSet)) {
        case TFormaValor::Nulo: lResultado = sqlite3_bind_null(pSentencia, lIndice); break;
        case TFormaValor::Entero:
          lResultado = sqlite3_bind_int64(pSentencia, lIndice, lParam.Value().ComoEntero());
          break;
        case TFormaValor::Real: lResultado = sqlite3_bind_double(pSentencia, lIndice, lParam.Value().ComoReal()); break;
        case TFormaValor::Texto: lResultado = BindText(pSentencia, lIndice, lParam.Value().ComoTexto()); break;
        case TFormaValor::Fecha:
          // Stored date-times are this same text; a number would rank below every text.
          lResultado = BindText(pSentencia, lIndice, DateTimeToSqlText(lParam.Value().ComoReal()));
          break;
      }
      if (lResultado != SQLITE_OK && lResultado != SQLITE_RANGE) Fallo(pDataSet);
    }
  }

  static int BindText(sqlite3_stmt* pSentencia, int pIndice, const std::string& pTexto) {
    return sqlite3_bind_text64(pSentencia, pIndice, pTexto.data(), pTexto.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }

  // The columns as declared, described again only when SQLite has re-prepared the
  // statement for a changed schema; a column without a declared type takes the type
  // of its first value on each execution.
  static void Describir(TPreparada& pPreparada) {
    sqlite3_stmt* lSentencia = pPreparada.Sentencia.get();
    const int lVersion = sqlite3_stmt_status(lSentencia, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (lVersion == pPreparada.Version) return;
    const size_t lCuantas = size_t(sqlite3_column_count(lSentencia));
    pPreparada.Columnas.assign(lCuantas, TColumnaServidor{});
    pPreparada.Declaradas.assign(lCuantas, false);
    pPreparada.SonFechas.assign(lCuantas, false);
    for (size_t i = 0; i < lCuantas; ++i) {
      TColumnaServidor& lColumna = pPreparada.Columnas[i];
      lColumna.Nombre = sqlite3_column_name(lSentencia, int(i));
      pPreparada.Declaradas[i] = TipoDeclarado(sqlite3_column_decltype(lSentencia, int(i)), lColumna);
      pPreparada.SonFechas[i] = lColumna.Tipo == TTipoColumna::FechaHora;
    }
    pPreparada.Version = lVersion;
  }

  // Each cell is reached once, by its value: the sqlite3_column_* calls check the
  // statement, the column and the connection's mutex again for each thing they read
  // of a cell, which costs more than reading it. The value is the statement's own and
  // is read before the next step; the connection has no mutex to hold meanwhile, as it
  // is opened without one and used by one thread at a time.
  static void EntregarFila(sqlite3_stmt* pSentencia, const std::vector<TUsada>& pUsadas, TFechasLeidas& pFechas,
                           TDestinoFilas& pDestino) {
    for (const auto [i, lEsFecha] : pUsadas) {
      sqlite3_value* lCelda = sqlite3_column_value(pSentencia, i);
      switch (sqlite3_value_type(lCelda)) {
        case SQLITE_NULL: pDestino.Nulo(i); break;
        case SQLITE_INTEGER: pDestino.Entero(i, sqlite3_value_int64(lCelda)); break;
        case SQLITE_FLOAT: pDestino.Real(i, sqlite3_value_double(lCelda)); break;
        case SQLITE_TEXT: {
          auto lTexto = reinterpret_cast<const char*>(sqlite3_value_text(lCelda));
          // Only a conversion that found no memory gives no text for a text.
          if (lTexto == nullptr) throw std::bad_alloc();
          std::string_view lValor(lTexto, size_t(sqlite3_value_bytes(lCelda)));
          TDateTime lFecha;
          if (lEsFecha && pFechas.Leer(size_t(i), lValor, lFecha))
            pDestino.Fecha(i, lFecha);
          else
            pDestino.Texto(i, lValor);
          break;
        }
        default: {
          auto lBytes = static_cast<const char*>(sqlite3_value_blob(lCelda));
          pDestino.Texto(i, std::string_view(lBytes, size_t(sqlite3_value_bytes(lCelda))));
          break;
        }
      }
    }
    pDestino.FinFila();
  }

  [[noreturn]] void Fallo(std::string_view pDataSet) {
    switch (sqlite3_errcode(FBase.get())) {
      case SQLITE_INTERRUPT: Cancelado(pDataSet);
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
        // Reading a WAL database writes its shared-memory file beside it.
        if (FModoWal)
          ErrorDeArchivo(pDataSet, "La base de datos «" + FArchivo +
                                       "» está en modo WAL: para leerla hace falta permiso de escritura en su carpeta, "
                                       "y este usuario solo puede leerla");
        ErrorDeMotor(pDataSet,
                     "no se pudo leer la base de datos «" + FArchivo + "»" + Causa() + "." + DichoPorSqlite());
      case SQLITE_BUSY:
        ErrorDeMotor(pDataSet, "la base de datos está bloqueada: otro proceso escribe en ella y no terminó en " +
                                   std::to_string(KEsperaBloqueoSqlite / 1000) + " segundos");
      default: ErrorDeMotor(pDataSet, MensajeFallo());
    }
  }

  // A sentence for the causes a user can act on, SQLite's own text after it.
  std::string MensajeFallo() const {
    const std::string lBase = "«" + FArchivo + "»";
    const std::string_view lTexto = sqlite3_errmsg(FBase.get());
    switch (sqlite3_errcode(FBase.get()) & 0xFF) {
      case SQLITE_ERROR:
        if (lTexto.starts_with("no such table") || lTexto.starts_with("no such column"))
          return "La base de datos " + lBase + " no tiene las tablas del módulo: créela con «znmrplns db create»." +
                 DichoPorSqlite();
        break;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB: return "La base de datos " + lBase + " está dañada." + DichoPorSqlite();
      case SQLITE_IOERR:
      case SQLITE_PERM:
      case SQLITE_AUTH: return "No se pudo leer la base de datos " + lBase + Causa() + "." + DichoPorSqlite();
      case SQLITE_NOMEM: return "No hay memoria suficiente para leer la base de datos " + lBase + ".";
      default: break;
    }
    return "La base de datos " + lBase + " no pudo responder a la consulta." + DichoPorSqlite();
  }

  // The system's cause of the last failure, when SQLite keeps one: ": permiso denegado".
  std::string Causa() const {
    const int lError = sqlite3_system_errno(FBase.get());
    return lError != 0 ? ": " + TextoErrorSistema(lError) : "";
  }

  std::string DichoPorSqlite() const { return std::string(" SQLite dice: «") + sqlite3_errmsg(FBase.get()) + "»"; }

  std::string FArchivo;
  // Declared before the cache: statements are finalized before their connection closes.
  std::unique_ptr<sqlite3, TCerrarBase> FBase;
  std::atomic<sqlite3*> FBaseActiva{nullptr};  // FBase, for Interrumpir
  bool FModoWal = false;
  bool FTransaccion = false;  // the snapshot's read transaction began
  TCacheTextos<TPreparada> FCache{32};
};

}  // namespace

int AbrirSqlite(const std::string& pArchivo, sqlite3** pBase) {
  const int lResultado = sqlite3_open_v2(pArchivo.c_str(), pBase, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Another process may be writing the file; wait for it rather than fail at once.
  if (lResultado != SQLITE_OK) return lResultado;
  sqlite3_busy_timeout(*pBase, KEsperaBloqueoSqlite);
  sqlite3_create_function_v2(*pBase, "translate", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             Translate, nullptr, nullptr, nullptr);
  return lResultado;
}

std::unique_ptr<TServidorRemoto> CrearServidorSqlite(const TConfiguracionConexion& pConfig,
                                                     std::vector<std::string> pProveedores) {
  return std::make_unique<TServidorSqlite>(pConfig.Alias, std::move(pProveedores));
}

}  // namespace znm
