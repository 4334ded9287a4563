/*
 * Measures how the payroll module reads its rows against plain fetches through sqlite3 and libpq.
 * ElegirPedido picks the table and date range, TSesionNomina drives the request form's model over
 * one engine, and the two reference classes run the dataset's own statement on connections of
 * their own. Traducir gives them the command text and parameters, and both add what they read into
 * a TLecturaCruda. A dataset must have its statement built, as ArmarNomina does, before a
 * reference reads it. TRegistroPostgres counts statements and round trips from the server's log,
 * beginning at the offset where its last reading stopped.
 */
#include "Medicion.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "dataset/ServidorMotor.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "support/ServidorConFallos.h"

namespace znm {

namespace {

// Both arrays are indexed by TPedidoNomina::Fuente, so they must keep the same order and length.
// ElegirPedido's loop bound of 3 has to follow them.
const char* const KTablas[] = {"nm_preno", "nm_acumu", "nm_hacum"};
const char* const KFuentes[] = {"prenomina", "acumulados", "historico"};

// The command text as the engine's server sends it: markers numbered after pPrefijo
// ('$' for PostgreSQL, whose engine also says where nulls sort), and the parameter of
// each number.
TComandoMotor Traducir(SClientDataSet& pQry, char pPrefijo) {
  TTraduccion lTraduccion = TraducirMarcadores(pQry.CommandText(), pPrefijo);
  if (pPrefijo == '$') lTraduccion.Comando.Texto = NulosComoSqlite(lTraduccion.Comando.Texto);
  // Fills Parametros in marker order, so entry 0 belongs to marker 1. The entries are pointers,
  // which the readers follow later while binding.
  BuscarParametros(lTraduccion.Marcadores, pQry.Params(), pQry.Name(), lTraduccion.Comando.Parametros);
  // Returning a member of a local would copy it; the move avoids that.
  return std::move(lTraduccion.Comando);
}

// A parameter's value as the text libpq is sent, in the form the engines decide for
// it: date-times in the stored 'YYYY-MM-DD HH:MM:SS' form, a null as no text.
std::string TextoDeValor(const TParam& pParam, std::string_view pDataSet) {
  const TValor& lValor = pParam.Value();
  switch (FormaDe(pParam, pDataSet)) {
    // Leaves the switch for the empty string below. TValoresTexto asks the value itself to tell a
    // null from an empty text.
    case TFormaValor::Nulo: break;
    case TFormaValor::Entero: return std::to_string(lValor.ComoEntero());
    case TFormaValor::Real: {
      char lTexto[32];
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // 0.1 as "0.1", in any locale. It needs at most 24 characters and adds no terminator, hence
      // the string built from the range.
      auto [lFin, lError] = std::to_chars(lTexto, lTexto + sizeof lTexto, lValor.ComoReal());
      return std::string(lTexto, lFin);
    }
    case TFormaValor::Texto: return lValor.ComoTexto();
    case TFormaValor::Fecha: return DateTimeToSqlText(lValor.ComoReal());
  }
  return {};
}

// Matches by prefix, so DATE, DATETIME and TIMESTAMP all count. SQLite gives a null declared type
// for a column that is an expression, and that is taken as no date.
bool EsFechaDeclarada(const char* pTipo) {
  if (pTipo == nullptr) return false;
  const std::string lTipo = UpperCase(pTipo);
  return lTipo.starts_with("DATE") || lTipo.starts_with("TIME");
}

// Searches anywhere in the name, so BIGINT matches through INT. Dates count as numbers too,
// because their nulls are tallied with those of the 8-byte columns.
bool EsNumeroDeclarado(const char* pTipo) {
  if (pTipo == nullptr) return false;
  const std::string lTipo = UpperCase(pTipo);
  for (const char* lParte : {"INT", "REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL"})
    if (lTipo.find(lParte) != std::string::npos) return true;
  return EsFechaDeclarada(pTipo);
}

// Being noreturn, it lets functions that return a value, such as Exigir, end in a call to it.
[[noreturn]] void Fallar(const std::string& pMensaje) { throw EMedicion(pMensaje); }

// Parameter values as libpq takes them: texts, a null pointer for a null.
class TValoresTexto {
 public:
  TValoresTexto(const std::vector<const TParam*>& pParametros, std::string_view pDataSet) {
    // All texts go in before any pointer is taken: a later push_back may move the strings and
    // leave earlier c_str() pointers dangling.
    for (const TParam* lParam : pParametros) FTextos.push_back(TextoDeValor(*lParam, pDataSet));
    for (size_t i = 0; i < pParametros.size(); ++i)
      FPunteros.push_back(pParametros[i]->Value().EsVacioONulo() ? nullptr : FTextos[i].c_str());
  }
  int Cantidad() const { return int(FPunteros.size()); }
  // The pointers reach into FTextos, so this object must outlive the call that sends them.
  const char* const* Valores() const { return FPunteros.data(); }

 private:
  std::vector<std::string> FTextos;
  std::vector<const char*> FPunteros;
};

// A cell read by the sqlite3_column_* of its type, the plainest way.
struct TCeldaPorColumna {
  sqlite3_stmt* Sentencia;
  int Columna;
  int Tipo() const { return sqlite3_column_type(Sentencia, Columna); }
  int64_t Entero() const { return sqlite3_column_int64(Sentencia, Columna); }
  double Real() const { return sqlite3_column_double(Sentencia, Columna); }
  const unsigned char* Texto() const { return sqlite3_column_text(Sentencia, Columna); }
  const void* Blob() const { return sqlite3_column_blob(Sentencia, Columna); }
  int Bytes() const { return sqlite3_column_bytes(Sentencia, Columna); }
};

// A cell read through its value, as the engine reads it.
struct TCeldaPorValor {
  sqlite3_value* Valor;
  int Tipo() const { return sqlite3_value_type(Valor); }
  int64_t Entero() const { return sqlite3_value_int64(Valor); }
  double Real() const { return sqlite3_value_double(Valor); }
  const unsigned char* Texto() const { return sqlite3_value_text(Valor); }
  const void* Blob() const { return sqlite3_value_blob(Valor); }
  int Bytes() const { return sqlite3_value_bytes(Valor); }
};

// Adds one cell to the totals by the type it really has in this row, not the declared one, since
// SQLite lets them differ. Both cell readers offer the same methods, so the choice between them is
// made at compile time and costs nothing per cell.
template <typename TCelda>
void SumarCelda(const TCelda& pCelda, bool pEsFecha, bool pEsNumero, TLecturaCruda& pLectura) {
  switch (pCelda.Tipo()) {
    case SQLITE_INTEGER:
      pLectura.Suma += double(pCelda.Entero());
      pLectura.BytesCrudos += 8;
      break;
    case SQLITE_FLOAT:
      pLectura.Suma += pCelda.Real();
      pLectura.BytesCrudos += 8;
      break;
    case SQLITE_TEXT: {
      // The text is asked for before its length: the call may convert the value to UTF-8, and the
      // byte count must be that of the converted text.
      const unsigned char* lTexto = pCelda.Texto();
      const int lBytes = pCelda.Bytes();
      pLectura.Suma += lBytes > 0 ? lTexto[0] : 0;
      // A date-time stored as 19 characters counts as 8 bytes, the size of a number, while a plain
      // text of 19 bytes counts 19.
      pLectura.BytesCrudos += pEsFecha ? 8 : uint64_t(lBytes);
      break;
    }
    case SQLITE_BLOB: {
      const void* lBlob = pCelda.Blob();
      const int lBytes = pCelda.Bytes();
      // SQLite returns a null pointer for a zero-length blob, so the length is checked before the
      // first byte is read.
      pLectura.Suma += lBytes > 0 ? *static_cast<const unsigned char*>(lBlob) : 0;
      pLectura.BytesCrudos += uint64_t(lBytes);
      break;
    }
    // Nulls land here. The bool adds 1 for a number column and 0 for the rest; no bytes are
    // counted.
    default: pLectura.NulosNumericos += pEsNumero; break;
  }
}

}  // namespace

// Uses the steady clock, which a change of the system time cannot move. An exception from pTarea
// passes through and no time is returned.
double Cronometrar(const std::function<void()>& pTarea) {
  const auto lInicio = std::chrono::steady_clock::now();
  pTarea();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - lInicio).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. For 3, 1, 2 the middle index is
// 1 and the result 2; for 4, 1, 3, 2 it averages the sorted entries 1 and 2, giving 2.5. An empty
// list gives 0.
double Mediana(std::vector<double> pValores) {
  if (pValores.empty()) return 0;
  std::sort(pValores.begin(), pValores.end());
  const size_t lMitad = pValores.size() / 2;
  return pValores.size() % 2 ? pValores[lMitad] : (pValores[lMitad - 1] + pValores[lMitad]) / 2;
}

size_t RssActual() {
  std::ifstream lEstado("/proc/self/status");
  std::string lLinea;
  // The line gives the figure in kB after the label: substr(6) drops "VmRSS:", and stoull skips
  // the blanks and stops at the unit. A value of 2048 kB becomes 2097152 bytes. If the file or the
  // line is absent, the result is 0.
  while (std::getline(lEstado, lLinea))
    if (lLinea.starts_with("VmRSS:")) return size_t(std::stoull(lLinea.substr(6))) * 1024;
  return 0;
}

double MB(double pBytes) { return pBytes / 1e6; }

std::string TextoSegundos(double pSegundos) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%.3f s", pSegundos);
  return lTexto;
}

std::string TextoMB(double pBytes) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%.1f MB", MB(pBytes));
  return lTexto;
}

void ImprimirResultado(const TLineaResultado& pLinea) {
  std::printf("%s: %s | referencia %s | razón %.3f | meta %s | %s\n", pLinea.Medida.c_str(), pLinea.Cifra.c_str(),
              pLinea.Referencia.c_str(), pLinea.Razon, pLinea.Meta.c_str(), pLinea.Cumple ? "ok" : "NO CUMPLE");
  // Flushed at once, because stdout is block-buffered when it goes to a pipe or a file and the
  // line would otherwise appear late.
  std::fflush(stdout);
}

void ImprimirDetalle(const std::string& pTexto) {
  std::printf("    %s\n", pTexto.c_str());
  std::fflush(stdout);
}

// pFuente must be 0, 1 or 2; it is used as the index directly.
const char* TablaDeFuente(int pFuente) { return KTablas[pFuente]; }
const char* NombreDeFuente(int pFuente) { return KFuentes[pFuente]; }

// Keeps the table with most rows seen so far, beginning from FilasEsperadas = 0. The comparison is
// strict, so with counts 120, 500 and 500 the second table stays. Given pFuente, the other tables
// are skipped; a number outside 0 to 2 skips all three and ends in the error for no movements.
TPedidoNomina ElegirPedido(const std::string& pArchivoSqlite, int pEmpresa, std::optional<int> pFuente) {
  sqlite3* lBase = nullptr;
  if (sqlite3_open_v2(pArchivoSqlite.c_str(), &lBase, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 normally hands back a handle even when it fails, and it still has to be
    // closed.
    sqlite3_close_v2(lBase);
    Fallar("no se pudo abrir la base de datos «" + pArchivoSqlite + "»");
  }
  TPedidoNomina lPedido;
  lPedido.Empresa = pEmpresa;
  for (int lFuente = 0; lFuente < 3; ++lFuente) {
    if (pFuente && lFuente != *pFuente) continue;
    // A table name cannot be a bound parameter, so it is joined into the text from KTablas; the
    // company is bound.
    const std::string lTexto =
        std::string("select count(*), min(fec_acum), max(fec_acum) from ") + KTablas[lFuente] + " where cod_empr = ?";
    sqlite3_stmt* lSentencia = nullptr;
    if (sqlite3_prepare_v2(lBase, lTexto.c_str(), -1, &lSentencia, nullptr) != SQLITE_OK) {
      // The message belongs to the connection, so it is copied before the close.
      std::string lMensaje = sqlite3_errmsg(lBase);
      sqlite3_close_v2(lBase);
      Fallar("la base de datos no sirve para la medición: " + lMensaje);
    }
    sqlite3_bind_int(lSentencia, 1, pEmpresa);
    TDateTime lMinimo = 0, lMaximo = 0;
    // An aggregate without GROUP BY yields one row even when nothing matches, with a count of 0
    // and null dates. The count is therefore tested first, and the dates are converted only for a
    // table that would win.
    if (sqlite3_step(lSentencia) == SQLITE_ROW && sqlite3_column_int64(lSentencia, 0) > lPedido.FilasEsperadas &&
        TrySqlTextToDateTime(reinterpret_cast<const char*>(sqlite3_column_text(lSentencia, 1)), lMinimo) &&
        TrySqlTextToDateTime(reinterpret_cast<const char*>(sqlite3_column_text(lSentencia, 2)), lMaximo)) {
      // Count, table and dates change together once both dates have converted, so the request
      // never mixes two tables.
      lPedido.FilasEsperadas = sqlite3_column_int64(lSentencia, 0);
      lPedido.Fuente = lFuente;
      lPedido.Desde = DateOf(lMinimo);
      // The last day whole: a movement may carry a time of day.
      lPedido.Hasta = DateOf(lMaximo) + 1;
    }
    sqlite3_finalize(lSentencia);
  }
  sqlite3_close_v2(lBase);
  // Also reached when there are rows but their dates did not convert, as such a table is not
  // taken.
  if (lPedido.FilasEsperadas == 0)
    Fallar("la empresa " + std::to_string(pEmpresa) + " no tiene movimientos en «" + pArchivoSqlite + "»");
  return lPedido;
}

// Keeps the first 10 characters of the 'YYYY-MM-DD HH:MM:SS' form, which is the date alone.
std::string FechaIso(TDateTime pFecha) { return DateTimeToSqlText(pFecha).substr(0, 10); }

std::vector<std::string> ArgumentosGenerar(const std::string& pPrograma, const TPedidoNomina& pPedido,
                                           const std::string& pBase, bool pPostgres, const std::string& pCarpeta) {
  // Options and values are separate elements, the form EjecutarProceso takes, so a path with
  // blanks needs no quoting. The engine is named only for PostgreSQL.
  std::vector<std::string> a = {pPrograma, "generate", "--quiet", "--database", pBase};
  if (pPostgres) a.insert(a.end(), {"--engine", "postgresql"});
  a.insert(a.end(), {"--company", std::to_string(pPedido.Empresa), "--from", FechaIso(pPedido.Desde), "--to",
                     FechaIso(pPedido.Hasta), "--source", NombreDeFuente(pPedido.Fuente), "--order", "identificacion",
                     "--types", "NEACPXVD", "--output", pCarpeta, "--user-code", "BENCH"});
  return a;
}

// The members are built in their declared order, each over the one before: engine, wrapper, data
// module, form. Reordering their declarations in the class would hand out references to objects
// not yet built.
TSesionNomina::TSesionNomina(const TConfiguracionConexion& pConfig, const TPedidoNomina& pPedido)
    : FMotor(CrearServidor(pConfig, ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr"))),
      FServidor(std::make_unique<TServidorConFallos>(*FMotor)),
      FDtm(std::make_unique<TDtmNmRplns>(*FServidor)) {
  FServidor->Guardar = false;
  FDtm->Formato = TFormatSettings::Colombia();
  FForma = std::make_unique<TModeloSolicitud>(*FDtm);
  // Company and user are kept outside this object, so a second session in the process replaces
  // them. Both are set before cmbEmpresaChange runs.
  Application().Tag = pPedido.Empresa;
  gStCodiUsua = "BENCH";
  FForma->cmbEmpresaChange();
  // The dates are written with the data module's own Formato, which is why that is set earlier.
  FForma->EdtFechaInicio = DateTimeToStr(pPedido.Desde, FDtm->Formato);
  FForma->EdtFechaFinal = DateTimeToStr(pPedido.Hasta, FDtm->Formato);
  FForma->RdGrpTablasItemIndex = pPedido.Fuente;
  // The handler is called by hand after its index is set, the order a click would follow.
  FForma->RdGrpTablasClick();
  FForma->RdGrpOrdenItemIndex = 0;
  for (bool* lTipo :
       {&FForma->ChkBoxnom_norm, &FForma->ChkBoxnom_extr, &FForma->ChkBoxnom_adic, &FForma->ChkBoxnom_cesa,
        &FForma->ChkBoxnom_prim, &FForma->ChkBoxnom_prix, &FForma->ChkBoxnom_vaca, &FForma->ChkBoxnom_defi})
    *lTipo = true;
  // Comes last, once the dates, table, ordering and payroll types are filled in.
  FForma->VerificarDatos();
}

// The form goes first: it unhooks itself from the data module's data source.
TSesionNomina::~TSesionNomina() { FForma.reset(); }

// The count is the wrapper's: FDtm was built on FServidor and not on FMotor directly.
int64_t TSesionNomina::Peticiones() const { return FServidor->Recibidas; }

void TSesionNomina::AbrirNomina() {
  FForma->EstructurarSQl();
  FForma->VerOrd(ClausulaOrden(0), FDtm->QryNomina);
}

// Appends the ordering itself instead of calling VerOrd, which would open the query. The clause
// goes in after EstructurarSQl because it must end the statement.
void TSesionNomina::ArmarNomina() {
  FForma->EstructurarSQl();
  FDtm->QryNomina.SQL().Add(ClausulaOrden(0));
}

struct TReferenciaSqlite::TImpl {
  sqlite3* Base = nullptr;
  TImpl() = default;
  // Closing a null handle does nothing, so a TImpl that never opened a file is destroyed without
  // trouble.
  ~TImpl() { sqlite3_close_v2(Base); }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;
  [[noreturn]] void Fallo() const { Fallar(std::string("sqlite3: ") + sqlite3_errmsg(Base)); }
};

TReferenciaSqlite::TReferenciaSqlite(const std::string& pArchivo) : FImpl(std::make_unique<TImpl>()) {
  // When the open fails, Fallo throws with the handle's message, and the already built FImpl then
  // closes that handle.
  if (AbrirSqlite(pArchivo, &FImpl->Base) != SQLITE_OK) FImpl->Fallo();
}

// Defaulted here because unique_ptr needs the complete TImpl to delete it, and the header only
// declares it.
TReferenciaSqlite::~TReferenciaSqlite() = default;

// Uses just the text, parameters and name of pQry, so the dataset can stay closed. The time of a
// call covers translating, preparing and binding as well as stepping through the rows.
TLecturaCruda TReferenciaSqlite::Leer(SClientDataSet& pQry, TLecturaCelda pCelda) {
  const TComandoMotor lCruda = Traducir(pQry, '?');
  sqlite3_stmt* lSentencia = nullptr;
  if (sqlite3_prepare_v2(FImpl->Base, lCruda.Texto.c_str(), -1, &lSentencia, nullptr) != SQLITE_OK) FImpl->Fallo();
  // Finalizes the statement on every way out, including the throws below.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> lDueno(lSentencia, sqlite3_finalize);
  for (size_t i = 0; i < lCruda.Parametros.size(); ++i) {
    const TParam& lParam = *lCruda.Parametros[i];
    const TValor& lValor = lParam.Value();
    // SQLite numbers parameters from 1, so entry 0 is bound at index 1.
    const int lIndice = int(i) + 1;
    // FormaDe also decides the texts sent to PostgreSQL, so both references give a parameter the
    // same form.
    switch (FormaDe(lParam, pQry.Name())) {
      case TFormaValor::Nulo: sqlite3_bind_null(lSentencia, lIndice); break;
      case TFormaValor::Entero: sqlite3_bind_int64(lSentencia, lIndice, lValor.ComoEntero()); break;
      case TFormaValor::Real: sqlite3_bind_double(lSentencia, lIndice, lValor.ComoReal()); break;
      case TFormaValor::Texto:
        // SQLITE_TRANSIENT makes SQLite copy the text at once. The date text below is a temporary
        // that is gone before the first step.
        sqlite3_bind_text(lSentencia, lIndice, lValor.ComoTexto().c_str(), -1, SQLITE_TRANSIENT);
        break;
      case TFormaValor::Fecha:
        sqlite3_bind_text(lSentencia, lIndice, DateTimeToSqlText(lValor.ComoReal()).c_str(), -1, SQLITE_TRANSIENT);
        break;
    }
  }
  const int lColumnas = sqlite3_column_count(lSentencia);
  // Declared types are the same for all rows, so they are examined once and the cell loop only
  // looks up flags.
  std::vector<bool> lSonFechas, lSonNumeros;
  for (int i = 0; i < lColumnas; ++i) {
    lSonFechas.push_back(EsFechaDeclarada(sqlite3_column_decltype(lSentencia, i)));
    lSonNumeros.push_back(EsNumeroDeclarado(sqlite3_column_decltype(lSentencia, i)));
  }

  // One loop for each way of reading a cell, so neither pays for the other.
  TLecturaCruda lLectura;
  // Compiled once for each kind of reader passed in. It returns the code that ended the loop,
  // leaving the caller to tell the end of the rows from an error.
  auto Recorrer = [&](auto pCeldaEn) {
    int lPaso;
    while ((lPaso = sqlite3_step(lSentencia)) == SQLITE_ROW) {
      ++lLectura.Filas;
      for (int i = 0; i < lColumnas; ++i)
        SumarCelda(pCeldaEn(i), lSonFechas[size_t(i)], lSonNumeros[size_t(i)], lLectura);
    }
    return lPaso;
  };
  const int lPaso = pCelda == TLecturaCelda::PorValor
                        ? Recorrer([&](int i) { return TCeldaPorValor{sqlite3_column_value(lSentencia, i)}; })
                        : Recorrer([&](int i) {
                            return TCeldaPorColumna{lSentencia, i};
                          });
  // A failure halfway raises an error instead of returning the totals of part of the rows.
  if (lPaso != SQLITE_DONE) FImpl->Fallo();
  return lLectura;
}

struct TReferenciaPostgres::TImpl {
  PGconn* Conexion = nullptr;
  TImpl() = default;
  ~TImpl() { PQfinish(Conexion); }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  // Hands the result back, still the caller's to clear, when its status is the expected one.
  // Otherwise it copies the message, clears the result and throws. A null result reads as a fatal
  // error in PQresultStatus, and its message comes from the connection.
  PGresult* Exigir(PGresult* pResultado, ExecStatusType pEstado) const {
    if (PQresultStatus(pResultado) == pEstado) return pResultado;
    std::string lMensaje = pResultado ? PQresultErrorMessage(pResultado) : PQerrorMessage(Conexion);
    PQclear(pResultado);
    Fallar("libpq: " + Trim(lMensaje));
  }
  void Ejecutar(const char* pComando) const { PQclear(Exigir(PQexec(Conexion, pComando), PGRES_COMMAND_OK)); }

  // Takes the type OID that PQftype reports. A column of a listed type counts 8 bytes a cell
  // whatever the length of its text.
  static bool EsNumero(Oid pTipo) {
    switch (pTipo) {
      case 20:
      case 21:
      case 23:
      case 700:
      case 701:
      case 1700:
      case 1082:
      case 1114:
      case 1184: return true;
      default: return false;
    }
  }

  // Every cell's text and length, as the engine reads them before converting.
  // pNumeros: which columns are numbers, learnt from the first result.
  static void Tocar(const PGresult* pResultado, std::vector<bool>& pNumeros, TLecturaCruda& pLectura) {
    const int lFilas = PQntuples(pResultado);
    const int lColumnas = PQnfields(pResultado);
    if (pNumeros.empty())
      for (int i = 0; i < lColumnas; ++i) pNumeros.push_back(EsNumero(PQftype(pResultado, i)));
    for (int lFila = 0; lFila < lFilas; ++lFila) {
      for (int i = 0; i < lColumnas; ++i) {
        // Asked first because PQgetvalue returns an empty string for a null, which would look like
        // an empty text.
        if (PQgetisnull(pResultado, lFila, i)) {
          pLectura.NulosNumericos += pNumeros[size_t(i)];
          continue;
        }
        const char* lValor = PQgetvalue(pResultado, lFila, i);
        const int lBytes = PQgetlength(pResultado, lFila, i);
        pLectura.Suma += lBytes > 0 ? lValor[0] : 0;
        // A number sent as "1234.50" counts 8 bytes and not its 7 characters; a text "ABC" counts
        // 3.
        pLectura.BytesCrudos += pNumeros[size_t(i)] ? 8 : uint64_t(lBytes);
      }
    }
    // In single-row mode a result carries one row, and the one that closes a successful query
    // carries none and adds 0.
    pLectura.Filas += lFilas;
  }
};

TReferenciaPostgres::TReferenciaPostgres(const std::string& pBase) : FImpl(std::make_unique<TImpl>()) {
  // Names and values are parallel lists, each ended by a null pointer. The final 0 in the connect
  // call keeps libpq from expanding pBase as a connection string.
  const char* lClaves[] = {"dbname", "options", "client_encoding", "application_name", nullptr};
  const char* lValores[] = {pBase.c_str(), KOpcionesPostgres, "UTF8", "znm_bench", nullptr};
  FImpl->Conexion = PQconnectdbParams(lClaves, lValores, 0);
  if (PQstatus(FImpl->Conexion) != CONNECTION_OK)
    Fallar("libpq: no se pudo conectar con «" + pBase + "»: " + Trim(PQerrorMessage(FImpl->Conexion)));
}

TReferenciaPostgres::~TReferenciaPostgres() = default;

TLecturaCruda TReferenciaPostgres::Leer(SClientDataSet& pQry) {
  const TComandoMotor lCruda = Traducir(pQry, '$');
  const TValoresTexto lValores(lCruda.Parametros, pQry.Name());
  TLecturaCruda lLectura;
  std::vector<bool> lNumeros;
  PGconn* lConexion = FImpl->Conexion;
  FImpl->Ejecutar("BEGIN READ ONLY");
  // With no types given the server infers them, and the last 0 asks for results as text.
  // Single-row mode has to be set right after sending, before the first PQgetResult.
  if (!PQsendQueryParams(lConexion, lCruda.Texto.c_str(), lValores.Cantidad(), nullptr, lValores.Valores(), nullptr,
                         nullptr, 0) ||
      !PQsetSingleRowMode(lConexion))
    Fallar("libpq: " + Trim(PQerrorMessage(lConexion)));
  // Read until null: libpq accepts no new command before that, so the COMMIT must wait for the end
  // of the loop.
  while (PGresult* lResultado = PQgetResult(lConexion)) {
    const ExecStatusType lEstado = PQresultStatus(lResultado);
    // Exigir throws for these statuses and clears the result on the way.
    if (lEstado != PGRES_SINGLE_TUPLE && lEstado != PGRES_TUPLES_OK) FImpl->Exigir(lResultado, PGRES_TUPLES_OK);
    TImpl::Tocar(lResultado, lNumeros, lLectura);
    PQclear(lResultado);
  }
  FImpl->Ejecutar("COMMIT");
  return lLectura;
}

// Its own connection, able to write: it changes a setting of the database.
struct TRegistroPostgres::TImpl {
  PGconn* Conexion = nullptr;
  std::string Registro;
  std::string Base;
  // Byte offset in the log up to which lines have been counted.
  std::streamoff Leido = 0;
  TImpl(std::string pRegistro, std::string pBase) : Registro(std::move(pRegistro)), Base(std::move(pBase)) {
    const char* lClaves[] = {"dbname", "application_name", nullptr};
    const char* lValores[] = {"postgres", "znm_bench", nullptr};
    Conexion = PQconnectdbParams(lClaves, lValores, 0);
    if (PQstatus(Conexion) != CONNECTION_OK)
      Fallar("libpq: no se pudo conectar con el servidor: " + Trim(PQerrorMessage(Conexion)));
  }
  ~TImpl() { PQfinish(Conexion); }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;
  void Registrar(const char* pValor) const {
    // ALTER DATABASE takes no parameters, so the name is joined in, within quotes that keep its
    // case.
    const std::string lComando = "alter database \"" + Base + "\" " + pValor;
    PGresult* lResultado = PQexec(Conexion, lComando.c_str());
    const bool lHecho = PQresultStatus(lResultado) == PGRES_COMMAND_OK;
    // Status and message are both taken before PQclear frees the result they come from.
    const std::string lMensaje = Trim(PQresultErrorMessage(lResultado));
    PQclear(lResultado);
    if (!lHecho) Fallar("libpq: " + lMensaje);
  }
};

namespace {

std::streamoff TamanoArchivo(const std::string& pArchivo) {
  // Opened at its end, so the position is the size.
  std::ifstream lArchivo(pArchivo, std::ios::binary | std::ios::ate);
  if (!lArchivo) throw EMedicion("no se pudo leer el registro del servidor «" + pArchivo + "»");
  return lArchivo.tellg();
}

// "... [pid] LOG:  duration: 0.103 ms  statement: BEGIN" and the like.
void ContarLinea(const std::string& pLinea, TCuentaServidor& pCuenta) {
  const size_t lDuracion = pLinea.find("LOG:  duration: ");
  if (lDuracion == std::string::npos) return;
  const size_t lPaso = pLinea.find(" ms  ", lDuracion);
  if (lPaso == std::string::npos) return;
  const std::string lResto = pLinea.substr(lPaso + 5);
  if (lResto.starts_with("statement:") || lResto.starts_with("execute ")) {
    ++pCuenta.Sentencias;
    ++pCuenta.Viajes;
  } else if (lResto.starts_with("parse ") && !lResto.starts_with("parse <unnamed>")) {
    ++pCuenta.Viajes;
  }
}

}  // namespace

TRegistroPostgres::TRegistroPostgres(const std::string& pRegistro, const std::string& pBase)
    : FImpl(std::make_unique<TImpl>(pRegistro, pBase)) {
  // The log is read before the database is altered: if it cannot be opened, the constructor throws
  // with the setting untouched, and no destructor would run to reset it.
  FImpl->Leido = TamanoArchivo(pRegistro);
  FImpl->Registrar("set log_min_duration_statement = 0");
}

// Catches the error of the reset and prints it, because an exception leaving a destructor ends the
// program.
TRegistroPostgres::~TRegistroPostgres() {
  try {
    FImpl->Registrar("reset log_min_duration_statement");
  } catch (const EMedicion& e) {
    std::fprintf(stderr, "bench: %s\n", e.what());
  }
}

TCuentaServidor TRegistroPostgres::Contar() {
  std::ifstream lArchivo(FImpl->Registro, std::ios::binary);
  lArchivo.seekg(FImpl->Leido);
  const std::string lNuevo((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
  // Only whole lines: the rest is read the next time.
  const size_t lCompleto = lNuevo.rfind('\n') + 1;
  // Given "ab\ncd", lCompleto is 3 and "cd" waits for the next call. With no newline rfind gives
  // npos, and adding 1 wraps it to 0, so nothing is consumed.
  FImpl->Leido += std::streamoff(lCompleto);
  TCuentaServidor lCuenta;
  std::istringstream lLineas(lNuevo.substr(0, lCompleto));
  for (std::string lLinea; std::getline(lLineas, lLinea);) ContarLinea(lLinea, lCuenta);
  return lCuenta;
}

int EjecutarBanco(int argc, char** argv, int (*pEjecutar)(int, char**)) {
  try {
    return pEjecutar(argc, argv);
  } catch (const std::exception& e) {
    // Prints just the last part of the program's path. The temporary path lives until fprintf
    // returns, so its c_str() holds.
    std::fprintf(stderr, "%s: %s\n", std::filesystem::path(argv[0]).filename().c_str(), e.what());
    return 1;
  }
}

}  // namespace znm
