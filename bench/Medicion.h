#pragma once
// What the benchmark programs share: timing and medians, the result lines, the
// memory of the process, the request that reads the payroll rows, the module's
// session over it, and the reference fetches through the engines' own C APIs.
//
// Every figure is printed against a reference measured in the same run, never as an
// absolute time, so a slower or faster machine moves both alike.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "dataset/ServidorRemoto.h"
#include "request/ModeloSolicitud.h"
#include "runtime/Errors.h"

namespace znm {

class TServidorConFallos;

// The benchmark cannot run: a database that is missing or does not fit, an engine
// failure of a reference fetch, a child process that failed.
class EMedicion : public Exception {
 public:
  using Exception::Exception;
};

// Wall-clock seconds of one call.
double Cronometrar(const std::function<void()>& pTarea);
double Mediana(std::vector<double> pValores);

// Resident set of this process, from /proc/self/status.
size_t RssActual();

double MB(double pBytes);  // 10^6 bytes, as the goals count them

// One result line: the figure, its reference, the ratio, the goal and the verdict.
struct TLineaResultado {
  std::string Medida;
  std::string Cifra;
  std::string Referencia;
  double Razon = 0;
  std::string Meta;
  bool Cumple = false;
};
void ImprimirResultado(const TLineaResultado& pLinea);
// A figure that comes with no goal of its own, printed beneath the line it explains.
void ImprimirDetalle(const std::string& pTexto);
std::string TextoSegundos(double pSegundos);
std::string TextoMB(double pBytes);

// Which payroll rows the benchmark reads: a table of the request form's data source,
// every payroll type, and the date range that holds all of the company's rows.
struct TPedidoNomina {
  int Empresa = 1;
  int Fuente = 0;  // RdGrpTablasItemIndex: nm_preno, nm_acumu, nm_hacum
  TDateTime Desde = 0;
  TDateTime Hasta = 0;
  int64_t FilasEsperadas = 0;
};
const char* TablaDeFuente(int pFuente);
const char* NombreDeFuente(int pFuente);  // as `znmrplns generate --source` names it
// The table of the three that holds most of the company's rows (or the table pFuente
// names), over its whole range.
TPedidoNomina ElegirPedido(const std::string& pArchivoSqlite, int pEmpresa, std::optional<int> pFuente = {});
std::string FechaIso(TDateTime pFecha);  // YYYY-MM-DD
// `pPrograma generate --quiet` of the request's sheet into pCarpeta, ordered by
// identification with every payroll type.
std::vector<std::string> ArgumentosGenerar(const std::string& pPrograma, const TPedidoNomina& pPedido,
                                           const std::string& pBase, bool pPostgres, const std::string& pCarpeta);

// The module as the request form drives it, over one engine.
class TSesionNomina {
 public:
  TSesionNomina(const TConfiguracionConexion& pConfig, const TPedidoNomina& pPedido);
  ~TSesionNomina();
  TSesionNomina(const TSesionNomina&) = delete;
  TSesionNomina& operator=(const TSesionNomina&) = delete;

  TDtmNmRplns& Dtm() { return *FDtm; }
  TModeloSolicitud& Forma() { return *FForma; }
  SClientDataSet& QryNomina() { return FDtm->QryNomina; }
  // EstructurarSQl, then VerOrd with the first ordering: the one open of the payroll
  // query that "Generar" makes, the statement of ten lines.
  void AbrirNomina();
  // The same statement and parameters, the query left closed: what a reference reads.
  void ArmarNomina();
  // Requests the module has sent to the server so far, the company change's included.
  int64_t Peticiones() const;

 private:
  std::unique_ptr<TServidorRemoto> FMotor;
  std::unique_ptr<TServidorConFallos> FServidor;
  std::unique_ptr<TDtmNmRplns> FDtm;
  std::unique_ptr<TModeloSolicitud> FForma;
};

// What a reference fetch read: rows, the raw data (8 bytes a non-null number or
// date-time, the bytes of each text; a null is no data), the null cells of number
// columns, and a sum that keeps every read alive.
struct TLecturaCruda {
  int64_t Filas = 0;
  uint64_t BytesCrudos = 0;
  int64_t NulosNumericos = 0;
  double Suma = 0;
};

// The dataset's statement and parameter values, as each engine's API takes them.
class TReferenciaSqlite {
 public:
  // Opens the file as the engine opens it.
  explicit TReferenciaSqlite(const std::string& pArchivo);
  ~TReferenciaSqlite();
  TReferenciaSqlite(const TReferenciaSqlite&) = delete;
  TReferenciaSqlite& operator=(const TReferenciaSqlite&) = delete;
  // How each cell is read: by the sqlite3_column_* of its type, the plainest way, or
  // once through its sqlite3_value, as the engine reads it.
  enum class TLecturaCelda { PorColumna, PorValor };
  // Prepares the text with its markers as numbered "?" bound to the same values, and
  // steps through it reading every column.
  TLecturaCruda Leer(SClientDataSet& pQry, TLecturaCelda pCelda = TLecturaCelda::PorColumna);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

class TReferenciaPostgres {
 public:
  // Connects as the engine does: libpq's environment and the engine's session settings.
  explicit TReferenciaPostgres(const std::string& pBase);
  ~TReferenciaPostgres();
  TReferenciaPostgres(const TReferenciaPostgres&) = delete;
  TReferenciaPostgres& operator=(const TReferenciaPostgres&) = delete;
  // The engine's own protocol: a read-only transaction, PQsendQueryParams with the
  // markers as "$n" sent as untyped texts, in single-row mode, PQgetvalue and
  // PQgetlength of every cell.
  TLecturaCruda Leer(SClientDataSet& pQry);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// What a PostgreSQL server's statement log tells of the sessions that reached one
// database: the statements they ran and the round trips they waited for. Each simple
// statement and each execute is one of each; a parse of a named statement is a round
// trip of its own (libpq's PQprepare waits for its answer), while an unnamed one
// travels with its bind and execute.
struct TCuentaServidor {
  int Sentencias = 0;
  int Viajes = 0;
};

class TRegistroPostgres {
 public:
  // pRegistro: the server's log file (its standard error, with the default prefix).
  // While this lives, every new session on pBase logs each step it runs.
  TRegistroPostgres(const std::string& pRegistro, const std::string& pBase);
  ~TRegistroPostgres();
  TRegistroPostgres(const TRegistroPostgres&) = delete;
  TRegistroPostgres& operator=(const TRegistroPostgres&) = delete;
  // What the log gained since the construction or the last call.
  TCuentaServidor Contar();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A benchmark program's main: runs pEjecutar, and an error it raises ends the program
// with its message after the program's name and exit 1.
int EjecutarBanco(int argc, char** argv, int (*pEjecutar)(int, char**));

}  // namespace znm
