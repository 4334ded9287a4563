#pragma once
// The application-server layer: a client dataset sends (provider, command text,
// parameter values) and receives the column metadata and the rows, all at once or a
// few at a time as the server returns them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/Params.h"
#include "runtime/DateTime.h"

namespace znm {

enum class TTipoColumna { Entero, Real, Texto, FechaHora, Bytes };

struct TColumnaServidor {
  std::string Nombre;  // as the engine spells it
  TTipoColumna Tipo;
  int Tamano = 0;     // characters of a text column, 0 when unbounded
  bool Fijo = false;  // a fixed-length column: its values come padded with blanks
};

// Receives a result one cell at a time, row after row, without a variant per cell.
class TDestinoFilas {
 public:
  virtual ~TDestinoFilas() = default;
  virtual void Columnas(std::vector<TColumnaServidor> pColumnas) = 0;
  // False for a column of which the destination keeps nothing: an engine may leave its
  // cells unread. Asked after Columnas.
  virtual bool Usada(int pColumna) const { return pColumna >= 0; }
  virtual void Nulo(int pColumna) = 0;
  virtual void Entero(int pColumna, int64_t pValor) = 0;
  virtual void Real(int pColumna, double pValor) = 0;
  virtual void Texto(int pColumna, std::string_view pValor) = 0;  // text, or the bytes of a blob
  virtual void Fecha(int pColumna, TDateTime pValor) = 0;
  virtual void FinFila() = 0;
};

struct TSolicitud {
  std::string_view DataSet;  // the requesting dataset, named in every error
  std::string_view Proveedor;
  std::string_view Comando;  // the command text with its ":NAME" markers
  const TParams& Params;     // values of the markers, found by name
};

// The rows of one request as the server returns them, for a reader that needs each
// row once: the client holds only what it has not read yet. While a cursor has rows
// to give, its connection serves no other request; a reader that needs other rows
// reads them first. A cursor must not outlive its server.
class TCursorRemoto {
 public:
  virtual ~TCursorRemoto() = default;  // ends the request: the rows not read are dropped
  // Up to pMaximo more rows to the destination the cursor was opened with; false once
  // none remains, and the request has then ended. Raises as Ejecutar does.
  virtual bool Leer(size_t pMaximo) = 0;
};

class TServidorRemoto {
 public:
  virtual ~TServidorRemoto() = default;
  // Every row, delivered before it returns: Abrir and Leer to the end. Raises
  // EDatabaseError naming the dataset for an unknown provider, a marker without a
  // parameter, a connection or engine failure, a statement that writes, or a request
  // while a cursor has rows to give; ECancelado once Interrumpir was called.
  virtual void Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino);
  // The request sent and its columns delivered to pDestino, which must outlive the
  // cursor; the rows as the cursor is read. The request's texts and values are taken
  // at once: the caller may change them afterwards.
  virtual std::unique_ptr<TCursorRemoto> Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) = 0;

  // Every request between the two reads one state of the database, whatever other
  // connections commit meanwhile. They nest: the outermost pair counts. A server
  // that reads no database has nothing to hold.
  virtual void IniciarInstantanea() {}
  virtual void FinalizarInstantanea() noexcept {}
  // Safe from a signal handler: the running request, or the next one to start
  // before the snapshot ends, raises ECancelado.
  virtual void Interrumpir() noexcept {}
};

// Holds one snapshot for its own lifetime.
class TInstantanea {
 public:
  explicit TInstantanea(TServidorRemoto& pServidor) : FServidor(pServidor) { FServidor.IniciarInstantanea(); }
  ~TInstantanea() { FServidor.FinalizarInstantanea(); }
  TInstantanea(const TInstantanea&) = delete;
  TInstantanea& operator=(const TInstantanea&) = delete;

 private:
  TServidorRemoto& FServidor;
};

// Session values that configure a connection. The password never appears in a
// message, a log or an exception.
struct TConfiguracionConexion {
  std::string Protocolo;  // "sqlite" or "postgresql"
  std::string Alias;      // the SQLite file, or the PostgreSQL database name
  std::string Servidor;   // host[:port]; empty lets libpq's environment decide
  std::string Usuario;
  std::string Clave;
};

// "host[:port]", also "[v6 address]:port"; a bare v6 address keeps its colons.
void SepararPuerto(const std::string& pServidor, std::string& pHost, std::string& pPuerto);

// Connects on the first request; the providers are the only names it serves.
std::unique_ptr<TServidorRemoto> CrearServidor(const TConfiguracionConexion& pConfig,
                                               std::vector<std::string> pProveedores);

}  // namespace znm
