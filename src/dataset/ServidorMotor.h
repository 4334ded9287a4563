#pragma once
// What the two engines of the remote server share: the provider check, the command
// text rewritten with numbered placeholders, and the errors that name the dataset.
// Internal to the dataset layer.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/ServidorRemoto.h"

struct sqlite3;

namespace znm {

// The command text with every ":NAME" marker replaced by the engine's placeholder
// (prefix and number); Parametros[n-1] is the parameter of placeholder n, one per
// distinct name in order of first appearance.
struct TComandoMotor {
  std::string Texto;
  std::vector<const TParam*> Parametros;
};

// A command text with its markers numbered after pPrefijo, and the distinct marker
// names in the order of their numbers, as first spelled; the parameters are left to
// BuscarParametros.
struct TTraduccion {
  TComandoMotor Comando;
  std::vector<std::string> Marcadores;
};
TTraduccion TraducirMarcadores(std::string_view pComando, char pPrefijo);
// pParametros becomes the parameter of each marker, found by name; EDatabaseError
// naming pDataSet for a marker without one.
void BuscarParametros(const std::vector<std::string>& pMarcadores, const TParams& pParams, std::string_view pDataSet,
                      std::vector<const TParam*>& pParametros);

// The statement as the PostgreSQL engine sends it: every item of its outermost ORDER BY
// without a NULLS clause gets the one that sorts nulls as SQLite does (first ascending,
// last descending), so that both engines return the rows in one order.
std::string NulosComoSqlite(std::string_view pSentencia);

// The most recently used texts, up to a fixed count, each with what was made of it.
// References stay valid until the next Guardar.
template <typename TDato>
class TCacheTextos {
 public:
  explicit TCacheTextos(size_t pCapacidad) : FCapacidad(pCapacidad) {}

  // The entry of the text, made the most recent; nullptr when absent.
  TDato* Buscar(std::string_view pTexto) {
    const size_t lHash = std::hash<std::string_view>()(pTexto);
    for (auto e = FEntradas.begin(); e != FEntradas.end(); ++e) {
      if (e->Hash != lHash || e->Texto != pTexto) continue;
      std::rotate(e, e + 1, FEntradas.end());
      return &FEntradas.back().Dato;
    }
    return nullptr;
  }
  bool Lleno() const { return FEntradas.size() == FCapacidad; }
  TDato QuitarMasAntiguo() {
    TDato lDato = std::move(FEntradas.front().Dato);
    FEntradas.erase(FEntradas.begin());
    return lDato;
  }
  std::optional<TDato> Quitar(std::string_view pTexto) {
    if (Buscar(pTexto) == nullptr) return std::nullopt;
    TDato lDato = std::move(FEntradas.back().Dato);
    FEntradas.pop_back();
    return lDato;
  }
  void Vaciar() { FEntradas.clear(); }
  // Evicts the least recently used entry when full.
  TDato& Guardar(std::string_view pTexto, TDato pDato) {
    if (FEntradas.size() == FCapacidad) FEntradas.erase(FEntradas.begin());
    FEntradas.push_back({std::string(pTexto), std::hash<std::string_view>()(pTexto), std::move(pDato)});
    return FEntradas.back().Dato;
  }

 private:
  struct TEntrada {
    std::string Texto;
    size_t Hash;
    TDato Dato;
  };
  size_t FCapacidad;
  std::vector<TEntrada> FEntradas;  // least recently used first
};

// How a parameter's value travels to an engine, from its value kind.
enum class TFormaValor { Nulo, Entero, Real, Texto, Fecha };
TFormaValor FormaDe(const TParam& pParam, std::string_view pDataSet);

// An EDatabaseError whose message is pMensaje as a sentence, with the dataset beside it.
[[noreturn]] void ErrorDeMotor(std::string_view pDataSet, std::string_view pMensaje);

[[noreturn]] void Cancelado(std::string_view pDataSet);

// The snapshot's transaction begins with its first request, so that the connection
// and its errors belong to a dataset.
class TServidorMotor : public TServidorRemoto {
 public:
  explicit TServidorMotor(std::vector<std::string> pProveedores);
  std::unique_ptr<TCursorRemoto> Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) final;
  void IniciarInstantanea() final { ++FNivelesInstantanea; }
  // A cursor with rows to give ends first: the snapshot's transaction ends after it.
  void FinalizarInstantanea() noexcept final;
  void Interrumpir() noexcept final;

 protected:
  // The engine's cursor over the command: sent, its columns delivered.
  virtual std::unique_ptr<TCursorRemoto> AbrirComando(const TSolicitud& pSolicitud, const TComandoMotor& pComando,
                                                      TDestinoFilas& pDestino) = 0;
  virtual char PrefijoMarcador() const = 0;
  // The translated text as this engine must receive it; cached with the translation.
  virtual std::string TextoDelMotor(std::string pTexto) const { return pTexto; }
  // Ends the snapshot's transaction, if one began.
  virtual void TerminarTransaccion() noexcept = 0;
  // Stops the statement running now; only signal-safe calls.
  virtual void CancelarSentencia() noexcept = 0;

  bool EnInstantanea() const { return FNivelesInstantanea > 0; }
  bool Interrumpido() const { return FInterrumpido.load(std::memory_order_relaxed); }

 private:
  class TCursorMotor;
  const TComandoMotor& Traducir(const TSolicitud& pSolicitud);
  void AlCancelar() noexcept;

  // The cursor that has rows to give, if any; a forward-only dataset's reading thread
  // lets it go when it reads the last row.
  std::atomic<TCursorMotor*> FCursor{nullptr};
  std::vector<std::string> FProveedores;
  TCacheTextos<TTraduccion> FTraducciones{32};
  int FNivelesInstantanea = 0;
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  std::atomic<bool> FInterrumpido{false};
};

// A SQLite file opened as the engine opens it: read-only, without SQLite's locking
// around every call (one thread uses a connection), waiting up to KEsperaBloqueoSqlite
// for another process's write. The result and *pBase are sqlite3_open_v2's.
constexpr int KEsperaBloqueoSqlite = 5000;  // ms
int AbrirSqlite(const std::string& pArchivo, sqlite3** pBase);

// The session settings of the PostgreSQL engine's connections.
extern const char* const KOpcionesPostgres;

std::unique_ptr<TServidorRemoto> CrearServidorSqlite(const TConfiguracionConexion& pConfig,
                                                     std::vector<std::string> pProveedores);
std::unique_ptr<TServidorRemoto> CrearServidorPostgres(const TConfiguracionConexion& pConfig,
                                                       std::vector<std::string> pProveedores);

}  // namespace znm
