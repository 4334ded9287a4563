#include "dataset/ClientDataSet.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "dataset/AlmacenFilas.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// Above this the rows of a closed dataset give their memory back at once.
constexpr size_t KReservaMaxima = 64 * 1024;

TFieldType TipoDeColumna(const TColumnaServidor& pColumna) {
  switch (pColumna.Tipo) {
    case TTipoColumna::Entero: return TFieldType::ftLargeint;
    case TTipoColumna::Real: return TFieldType::ftFloat;
    case TTipoColumna::FechaHora: return TFieldType::ftDateTime;
    case TTipoColumna::Bytes: return TFieldType::ftBlob;
    case TTipoColumna::Texto: break;
  }
  return pColumna.Fijo ? TFieldType::ftFixedChar : TFieldType::ftString;
}

// Rows a forward-only dataset reads at a time.
constexpr size_t KFilasPorLote = 1024;

}  // namespace

// Fills a column store from the server's answer. The map from result columns to
// stored columns comes from the dataset once the columns are known; a result column
// without a field is not kept.
class TCargaFilas final : public TDestinoFilas {
 public:
  using TPreparar = std::function<const std::vector<int>&(const std::vector<TColumnaServidor>&)>;
  TCargaFilas(TAlmacenFilas& pAlmacen, TPreparar pPreparar) : FAlmacen(&pAlmacen), FPreparar(std::move(pPreparar)) {}

  bool ConColumnas() const { return FConColumnas; }
  // The store the next rows go to.
  void Destino(TAlmacenFilas& pAlmacen) {
    FAlmacen = &pAlmacen;
    Apuntar();
  }

  void Columnas(std::vector<TColumnaServidor> pColumnas) override {
    if (FConColumnas) Invalida();
    FDestinoLista = &FPreparar(pColumnas);
    FConColumnas = true;
    Apuntar();
  }
  void Nulo(int c) override {
    if (auto lColumna = Columna(c)) lColumna->PonerNulo();
  }
  void Entero(int c, int64_t v) override {
    if (auto lColumna = Columna(c)) lColumna->PonerEntero(v);
  }
  void Real(int c, double v) override {
    if (auto lColumna = Columna(c)) lColumna->PonerReal(v);
  }
  void Texto(int c, std::string_view v) override {
    if (auto lColumna = Columna(c)) lColumna->PonerTexto(v);
  }
  void Fecha(int c, TDateTime v) override {
    if (auto lColumna = Columna(c)) lColumna->PonerFecha(v);
  }
  // A row whose every kept column got its one cell has no null to fill in: the columns
  // are gone through only for a row that left some out.
  void FinFila() override {
    const bool lCompleta = FCeldas == FGuardadas;
    FCeldas = 0;
    if (lCompleta)
      FAlmacen->FilaCompleta();
    else if (!FAlmacen->CerrarFila())
      Invalida();
  }
  bool Usada(int c) const override {
    const std::vector<int>& lDestino = *FDestinoLista;
    return size_t(c) < lDestino.size() && lDestino[size_t(c)] >= 0;
  }

 private:
  [[noreturn]] void Invalida() const {
    throw EDatabaseError("La respuesta del servidor no es válida", std::string(FAlmacen->DataSet));
  }

  // The stored column of each result column, found once for each store rather than
  // at every cell; null for a column that is not kept.
  void Apuntar() {
    const std::vector<int>& lDestino = *FDestinoLista;
    FColumnas.assign(lDestino.size(), nullptr);
    FGuardadas = 0;
    for (size_t c = 0; c < lDestino.size(); ++c)
      if (lDestino[c] >= 0) {
        FColumnas[c] = &FAlmacen->Columnas[size_t(lDestino[c])];
        ++FGuardadas;
      }
  }
  // A second value for one cell is refused as it comes: the row's count of cells then
  // tells whether every kept column got one.
  TColumnaAlmacen* Columna(int c) {
    if (size_t(c) >= FColumnas.size()) return nullptr;
    TColumnaAlmacen* lColumna = FColumnas[size_t(c)];
    if (lColumna == nullptr) return nullptr;
    if (lColumna->Cuenta != FAlmacen->Filas) Invalida();
    ++FCeldas;
    return lColumna;
  }

  static inline const std::vector<int> KSinColumnas;

  TAlmacenFilas* FAlmacen;
  TPreparar FPreparar;
  const std::vector<int>* FDestinoLista = &KSinColumnas;  // owned by the dataset
  std::vector<TColumnaAlmacen*> FColumnas;                // into FAlmacen's columns
  size_t FGuardadas = 0;                                  // FColumnas that are not null
  size_t FCeldas = 0;                                     // cells the row at hand got so far
  bool FConColumnas = false;
};

// The server's cursor, and the store the next batch goes to before it takes the place
// of the batch at hand: the last row stays current when no other comes.
//
// With a thread, while the reader works through the batch at hand, a thread of the
// reading's own reads the next one from the cursor into the spare store: the engine
// and the reader work at once. Between a request and its handover (Pedir, Esperar) the
// thread alone touches the cursor, the spare store and the connection behind them;
// otherwise the reader's thread alone does, the mutex ordering one after the other.
// Without one, Pedir reads the batch at once on the reader's thread.
struct SClientDataSet::TLecturaAvance {
  TLecturaAvance(TAlmacenFilas& pAlmacen, TCargaFilas::TPreparar pPreparar, bool pEnHilo)
      : Carga(pAlmacen, std::move(pPreparar)), FEnHilo(pEnHilo) {}
  ~TLecturaAvance() {
    if (!FHilo.joinable()) return;
    {
      const std::lock_guard lCerrojo(FMutex);
      FTerminar = true;
    }
    FAviso.notify_all();
    FHilo.join();
  }
  TLecturaAvance(const TLecturaAvance&) = delete;
  TLecturaAvance& operator=(const TLecturaAvance&) = delete;

  // The next batch into the spare store.
  void Pedir() {
    if (!FEnHilo) {
      FError = LeerSiguiente();
      Pendiente = true;
      return;
    }
    if (!FHilo.joinable()) Arrancar();
    {
      const std::lock_guard lCerrojo(FMutex);
      FPedido = true;
      FListo = false;
    }
    Pendiente = true;
    FAviso.notify_all();
  }
  // Until the batch asked for is in the spare store.
  void Esperar() {
    if (!Pendiente || !FEnHilo) return;
    std::unique_lock lCerrojo(FMutex);
    FAviso.wait(lCerrojo, [this] { return FListo; });
  }
  // The batch asked for, handed over; its failure is raised here.
  void Tomar() {
    Esperar();
    Pendiente = false;
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
  }
  void Llenar(TAlmacenFilas& pAlmacen) {
    pAlmacen.Vaciar();
    Carga.Destino(pAlmacen);
    if (!Cursor->Leer(KFilasPorLote)) Cursor.reset();
    pAlmacen.AplicarFiltro();
  }

  TCargaFilas Carga;
  std::unique_ptr<TAlmacenFilas> Siguiente;
  std::unique_ptr<TCursorRemoto> Cursor;  // null once every row was read, or after a failure
  size_t Anteriores = 0;                  // visible rows of the batches before the one at hand
  bool Avanzo = false;                    // a batch after the first was read
  bool Pendiente = false;                 // a batch was asked for and not handed over

 private:
  std::exception_ptr LeerSiguiente() {
    try {
      Llenar(*Siguiente);
    } catch (...) {
      Cursor.reset();
      return std::current_exception();
    }
    return nullptr;
  }

  // The process's signals stay with the thread that handles them: the new thread
  // starts with every signal blocked, so a stop is never run on it.
  void Arrancar() {
    sigset_t lTodas, lAntes;
    sigfillset(&lTodas);
    pthread_sigmask(SIG_SETMASK, &lTodas, &lAntes);
    try {
      FHilo = std::thread([this] { Trabajar(); });
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &lAntes, nullptr);
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &lAntes, nullptr);
  }

  void Trabajar() {
    std::unique_lock lCerrojo(FMutex);
    for (;;) {
      FAviso.wait(lCerrojo, [this] { return FPedido || FTerminar; });
      if (FTerminar) return;
      FPedido = false;
      lCerrojo.unlock();
      std::exception_ptr lError = LeerSiguiente();
      lCerrojo.lock();
      FError = lError;
      FListo = true;
      FAviso.notify_all();
    }
  }

  const bool FEnHilo;
  std::thread FHilo;
  std::mutex FMutex;
  std::condition_variable FAviso;
  bool FPedido = false;
  bool FListo = false;
  bool FTerminar = false;
  std::exception_ptr FError;
};

void TSqlLines::Clear() {
  FLines.clear();
  Cambiado();
}

void TSqlLines::Add(std::string pLine) {
  FLines.push_back(std::move(pLine));
  Cambiado();
}

void TSqlLines::Set(int pIndex, std::string pLine) {
  FLines.at(size_t(pIndex)) = std::move(pLine);
  Cambiado();
}

void TSqlLines::Assign(std::vector<std::string> pLines) {
  FLines = std::move(pLines);
  Cambiado();
}

std::string TSqlLines::Text() const { return FText; }

void TSqlLines::Cambiado() {
  FText.clear();
  for (const std::string& lLinea : FLines) FText.append(lLinea).append("\r\n");
  if (FOnChange) FOnChange();
}

SClientDataSet::SClientDataSet(std::string pName) : FName(std::move(pName)) {
  FSQL.FOnChange = [this] {
    std::vector<std::string> lNombres;
    for (TMarcador& lMarcador : BuscarMarcadores(FSQL.FText)) lNombres.push_back(std::move(lMarcador.Nombre));
    FParams.Reconstruir(lNombres);
  };
}

// The reading thread goes first: it reads into the rows and through the field map.
SClientDataSet::~SClientDataSet() { FAvance.reset(); }

TParam& SClientDataSet::ParamByName(std::string_view pName) {
  if (TParam* lParam = FParams.FindParam(pName)) return *lParam;
  throw EDatabaseError(FName + ": no se encontró el parámetro «" + std::string(pName) + "»");
}

TField& SClientDataSet::AddField(std::string pName, TFieldType pType, int pSize, bool pFixed, std::string pLabel) {
  if (FActive) throw EDatabaseError(FName + ": no se pueden definir campos con el conjunto de datos abierto");
  FCampoLocate = nullptr;
  if (!FPersistentFields) FFields.clear();  // fields created by an earlier Open give way
  FReserva.reset();
  FEnlaceNombres.clear();
  if (FindField(pName) != nullptr) throw EDatabaseError(FName + ": el campo «" + pName + "» ya existe");
  FPersistentFields = true;
  FFields.push_back(
      std::make_unique<TField>(FAlmacen, FName, std::move(pName), pType, pSize, pFixed, std::move(pLabel)));
  return *FFields.back();
}

TField* SClientDataSet::FindField(std::string_view pName) {
  // Code names a field as it was defined: the exact spelling is tried first.
  for (auto& lField : FFields)
    if (lField->FieldName() == pName) return lField.get();
  for (auto& lField : FFields)
    if (SameText(lField->FieldName(), pName)) return lField.get();
  return nullptr;
}

TField& SClientDataSet::FieldByName(std::string_view pName) {
  if (TField* lField = FindField(pName)) return *lField;
  throw EDatabaseError(FName + ": no se encontró el campo «" + std::string(pName) + "»");
}

void SClientDataSet::Open() {
  if (FActive) return;
  if (RemoteServer == nullptr) throw EDatabaseError(FName + ": no tiene un servidor remoto asignado");
  if (ProviderName.empty()) throw EDatabaseError(FName + ": no tiene un nombre de proveedor asignado");
  std::unique_ptr<TAlmacenFilas> lAlmacen = std::move(FReserva);
  const bool lFiltrado = lAlmacen && lAlmacen->TextoFiltro == FFilter;
  if (!lFiltrado) TFiltro::Compilar(FName, FFilter, nullptr);  // a malformed filter fails before the fetch
  if (!lAlmacen) lAlmacen = NuevoAlmacen();
  FSoloAvance = SoloAvance;
  FLecturaEnHilo = LecturaEnHilo;
  if (FSoloAvance) {
    lAlmacen->Vaciar();
    Activar(std::move(lAlmacen));
    return;
  }

  TCargaFilas lCarga(*lAlmacen, [&](const std::vector<TColumnaServidor>& pColumnas) -> const std::vector<int>& {
    return FPersistentFields ? EnlazarCampos(pColumnas, *lAlmacen) : CrearCampos(pColumnas, *lAlmacen);
  });
  RemoteServer->Ejecutar(TSolicitud{FName, ProviderName, FSQL.FText, FParams}, lCarga);
  if (!lCarga.ConColumnas()) lCarga.Columnas({});
  lAlmacen->Ajustar();
  if (!lFiltrado) {
    lAlmacen->Filtro = TFiltro::Compilar(FName, FFilter, &lAlmacen->Columnas);
    lAlmacen->TextoFiltro = FFilter;
  }
  Activar(std::move(lAlmacen));
}

std::unique_ptr<TAlmacenFilas> SClientDataSet::NuevoAlmacen() {
  auto lAlmacen = std::make_unique<TAlmacenFilas>(FName);
  if (!FPersistentFields) return lAlmacen;
  lAlmacen->Columnas.reserve(FFields.size());
  for (auto& lField : FFields)
    lAlmacen->Columnas.emplace_back(FName, lField->FieldName(), lField->DataType(), lField->FixedChar());
  return lAlmacen;
}

bool SClientDataSet::CampoUsado(const TField& pCampo) const {
  if (SoloCampos.empty()) return true;
  for (const std::string& lNombre : SoloCampos)
    if (SameText(lNombre, pCampo.FieldName())) return true;
  return false;
}

// Every persistent field must be among the result's columns; those a reader does not
// read take none of them.
const std::vector<int>& SClientDataSet::EnlazarCampos(const std::vector<TColumnaServidor>& pColumnas,
                                                      TAlmacenFilas& pAlmacen) {
  for (size_t i = 0; i < FFields.size() && i < pAlmacen.Columnas.size(); ++i)
    pAlmacen.Columnas[i].SinDatos = !CampoUsado(*FFields[i]);
  bool lMismas = FEnlaceNombres.size() == pColumnas.size() && FEnlaceSoloCampos == SoloCampos;
  for (size_t j = 0; lMismas && j < pColumnas.size(); ++j) lMismas = FEnlaceNombres[j] == pColumnas[j].Nombre;
  if (lMismas) return FEnlace;
  FEnlaceNombres.clear();
  std::vector<int> lDestino(pColumnas.size(), -1);
  std::vector<bool> lTomada(pColumnas.size(), false);
  for (size_t i = 0; i < FFields.size(); ++i) {
    size_t j = 0;
    while (j < pColumnas.size() && !(!lTomada[j] && SameText(pColumnas[j].Nombre, FFields[i]->FieldName()))) ++j;
    if (j == pColumnas.size())
      throw EDatabaseError(FName + ": no se encontró el campo «" + FFields[i]->FieldName() + "»");
    lTomada[j] = true;
    if (CampoUsado(*FFields[i])) lDestino[j] = int(i);
  }
  FEnlace = std::move(lDestino);
  for (const TColumnaServidor& lColumna : pColumnas) FEnlaceNombres.push_back(lColumna.Nombre);
  FEnlaceSoloCampos = SoloCampos;
  return FEnlace;
}

const std::vector<int>& SClientDataSet::CrearCampos(const std::vector<TColumnaServidor>& pColumnas,
                                                    TAlmacenFilas& pAlmacen) {
  std::vector<std::unique_ptr<TField>> lAnteriores = std::move(FFields);
  FFields.clear();
  FCampoLocate = nullptr;
  std::vector<int> lDestino;
  for (const TColumnaServidor& lColumna : pColumnas) {
    std::string lNombre = lColumna.Nombre;
    for (int n = 1; FindField(lNombre) != nullptr; ++n) lNombre = lColumna.Nombre + "_" + std::to_string(n);
    const TFieldType lTipo = TipoDeColumna(lColumna);
    const int lTamano = lColumna.Tipo == TTipoColumna::Texto ? lColumna.Tamano : 0;
    std::unique_ptr<TField> lField;
    // A field of the same name and kind is kept, so references taken before a reopen hold.
    for (auto& lAnterior : lAnteriores)
      if (lAnterior && lAnterior->FieldName() == lNombre && lAnterior->DataType() == lTipo &&
          lAnterior->Size() == lTamano)
        lField = std::move(lAnterior);
    if (!lField)
      lField = std::make_unique<TField>(FAlmacen, FName, lNombre, lTipo, lTamano, lColumna.Fijo, std::string());
    pAlmacen.Columnas.emplace_back(FName, lNombre, lTipo, lField->FixedChar());
    lDestino.push_back(int(FFields.size()));
    FFields.push_back(std::move(lField));
  }
  FEnlace = std::move(lDestino);
  return FEnlace;
}

void SClientDataSet::Activar(std::unique_ptr<TAlmacenFilas> pAlmacen) {
  FAlmacen = std::move(pAlmacen);
  for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->FColumn = int(i);
  FAlmacen->AplicarFiltro();
  FActive = true;
  NotificarEstado();
}

void SClientDataSet::Comenzar() {
  auto lAvance = std::make_unique<TLecturaAvance>(
      *FAlmacen,
      [this](const std::vector<TColumnaServidor>& pColumnas) -> const std::vector<int>& {
        return FPersistentFields ? EnlazarCampos(pColumnas, *FAlmacen) : CrearCampos(pColumnas, *FAlmacen);
      },
      FLecturaEnHilo);
  lAvance->Cursor = RemoteServer->Abrir(TSolicitud{FName, ProviderName, FSQL.FText, FParams}, lAvance->Carga);
  for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->FColumn = int(i);
  FAlmacen->Filtro = TFiltro::Compilar(FName, FFilter, &FAlmacen->Columnas);
  FAlmacen->TextoFiltro = FFilter;
  lAvance->Siguiente = FAlmacen->MismasColumnas();
  FAvance = std::move(lAvance);
  do {
    FAvance->Llenar(*FAlmacen);
  } while (FAlmacen->Visibles.empty() && FAvance->Cursor);
  if (FAvance->Cursor) FAvance->Pedir();
  FOyentesFilas.Notificar();
}

// The next batch with a visible row takes the place of the one at hand, and the one
// after it is asked for; false when none comes.
bool SClientDataSet::SiguienteLote() {
  TLecturaAvance& v = *FAvance;
  while (v.Pendiente) {
    v.Tomar();
    if (v.Siguiente->Visibles.empty()) {
      if (v.Cursor) v.Pedir();
      continue;
    }
    v.Anteriores += FAlmacen->Visibles.size();
    std::swap(FAlmacen, v.Siguiente);
    v.Avanzo = true;
    if (v.Cursor) v.Pedir();
    FOyentesFilas.Notificar();
    return true;
  }
  return false;
}

size_t SClientDataSet::FilasAnteriores() const { return FAvance ? FAvance->Anteriores : 0; }

void SClientDataSet::Close() {
  if (!FActive) return;
  FAvance.reset();
  if (FPersistentFields && FAlmacen->Memoria() <= KReservaMaxima) {
    FAlmacen->Vaciar();
    FReserva = std::move(FAlmacen);
  }
  FAlmacen.reset();
  for (auto& lField : FFields) lField->FColumn = -1;
  FActive = false;
  NotificarEstado();
}

void SClientDataSet::CreateDataSet() {
  Close();
  if (!FPersistentFields || FFields.empty()) throw EDatabaseError(FName + ": no tiene campos definidos");
  std::unique_ptr<TAlmacenFilas> lAlmacen = NuevoAlmacen();
  FReserva.reset();
  FSoloAvance = false;
  lAlmacen->Filtro = TFiltro::Compilar(FName, FFilter, &lAlmacen->Columnas);
  lAlmacen->TextoFiltro = FFilter;
  Activar(std::move(lAlmacen));
}

void SClientDataSet::ComprobarAbierto() const {
  if (!FActive) throw EDatabaseError(FName + ": el conjunto de datos está cerrado");
}

void SClientDataSet::Append() {
  ComprobarAbierto();
  if (FAlmacen->Editando) Post();
  TAlmacenFilas& a = *FAlmacen;
  a.OlvidarIndices();
  a.CerrarFila();
  a.Visibles.push_back(a.Filas - 1);
  a.Posicion = a.Visibles.size() - 1;
  a.Fin = false;
  a.Editando = true;
  FOyentesFilas.Notificar();
}

void SClientDataSet::Post() {
  if (!FActive || !FAlmacen->Editando)
    throw EDatabaseError(FName + ": el conjunto de datos no está en modo de edición");
  TAlmacenFilas& a = *FAlmacen;
  TField* lControl = FindField("Control");
  if (lControl != nullptr && ClaseDe(lControl->DataType()) == TClaseColumna::Entero) {
    TColumnaAlmacen& lColumna = a.Columnas[size_t(lControl->FColumn)];
    lColumna.QuitarUltima();
    lColumna.PonerEntero(a.Filas);
  }
  a.Editando = false;
  a.OlvidarIndices();
  if (!a.Filtro.Acepta(a.Columnas, a.Filas - 1)) {
    a.Visibles.pop_back();
    a.Posicion = a.Visibles.empty() ? 0 : a.Visibles.size() - 1;
    a.Fin = a.Visibles.empty();
  }
  FOyentesFilas.Notificar();
}

void SClientDataSet::TerminarEdicion() {
  if (FActive && FAlmacen->Editando) Post();
}

void SClientDataSet::First() {
  if (!FActive) return;
  TerminarEdicion();
  if (FSoloAvance && !FAvance) Comenzar();
  if (FSoloAvance && FAvance->Avanzo)
    throw EDatabaseError(FName + ": solo avanza: no puede volver a la primera fila una vez leídas las siguientes");
  FAlmacen->Posicion = 0;
  FAlmacen->Fin = FAlmacen->Visibles.empty();
}

void SClientDataSet::Next() {
  if (!FActive) return;
  TerminarEdicion();
  TAlmacenFilas& a = *FAlmacen;
  if (a.Posicion + 1 < a.Visibles.size())
    ++a.Posicion;
  else if (!FAvance || !SiguienteLote())
    a.Fin = true;
}

bool SClientDataSet::Eof() const { return !FActive || FAlmacen->Fin; }

int SClientDataSet::RecordCount() const { return FActive ? int(FilasAnteriores() + FAlmacen->Visibles.size()) : 0; }

namespace {

// Field names are a few characters: compared in place eight bytes at a time, since a
// call, memcmp's or this one's, costs more than the probe of a large index.
[[gnu::always_inline]] inline bool MismoNombre(std::string_view pNombre, std::string_view pOtro) {
  if (pNombre.size() != pOtro.size()) return false;
  size_t i = 0;
  for (; i + 8 <= pNombre.size(); i += 8) {
    uint64_t lUno = 0, lOtro = 0;
    std::memcpy(&lUno, pNombre.data() + i, 8);
    std::memcpy(&lOtro, pOtro.data() + i, 8);
    if (lUno != lOtro) return false;
  }
  for (; i < pNombre.size(); ++i)
    if (pNombre[i] != pOtro[i]) return false;
  return true;
}

}  // namespace

// A lookup's field is mostly the one named last, spelled alike.
const TField& SClientDataSet::CampoDeLocate(std::string_view pField) {
  if (FCampoLocate == nullptr || !MismoNombre(FCampoLocate->FieldName(), pField)) FCampoLocate = &FieldByName(pField);
  return *FCampoLocate;
}

bool SClientDataSet::Locate(std::string_view pField, const TValor& pKey) {
  // The lookups of a walk: an integer key in the integer column named last, whose
  // index exists; the probe alone, and nothing here calls out.
  const int64_t* lEntero = pKey.EnteroConSigno();
  if (lEntero && FActive && !FSoloAvance && FCampoLocate && !FAlmacen->Editando &&
      MismoNombre(FCampoLocate->FieldName(), pField)) {
    if (const TRanurasNumero* lRanuras = FAlmacen->RanurasEnteras(FCampoLocate->FColumn)) {
      size_t lPosicion = 0;
      if (!lRanuras->Buscar(uint64_t(*lEntero), lPosicion)) return false;
      FAlmacen->Posicion = lPosicion;
      FAlmacen->Fin = false;
      return true;
    }
  }
  return LocateIndexando(pField, pKey);
}

bool SClientDataSet::LocateIndexando(std::string_view pField, const TValor& pKey) {
  ComprobarAbierto();
  if (FSoloAvance) throw EDatabaseError(FName + ": solo avanza: no busca filas con Locate");
  const int lColumna = CampoDeLocate(pField).FColumn;
  TerminarEdicion();
  size_t lPosicion = 0;
  if (!FAlmacen->Buscar(lColumna, pKey, lPosicion)) return false;
  FAlmacen->Posicion = lPosicion;
  FAlmacen->Fin = false;
  return true;
}

void SClientDataSet::SetFilter(std::string pFilter) {
  if (!FActive) {
    TFiltro::Compilar(FName, pFilter, nullptr);
    FFilter = std::move(pFilter);
    return;
  }
  TerminarEdicion();
  TFiltro lFiltro = TFiltro::Compilar(FName, pFilter, &FAlmacen->Columnas);
  FFilter = std::move(pFilter);
  if (FAvance) {
    // The batch being read is filtered again once it is in.
    FAvance->Esperar();
    FAvance->Siguiente->Filtro = lFiltro;
    FAvance->Siguiente->TextoFiltro = FFilter;
    FAvance->Siguiente->AplicarFiltro();
  }
  FAlmacen->Filtro = std::move(lFiltro);
  FAlmacen->TextoFiltro = FFilter;
  FAlmacen->AplicarFiltro();
  FOyentesFilas.Notificar();
}

size_t SClientDataSet::MemoriaFilas() const {
  if (!FActive) return 0;
  if (!FAvance) return FAlmacen->Memoria();
  // The spare store is the thread's while it reads into it.
  FAvance->Esperar();
  return FAlmacen->Memoria() + FAvance->Siguiente->Memoria();
}

const TField& SClientDataSet::CampoDeCelda(int pFila, int pCampo, int64_t& pAlmacenada) const {
  if (pFila < 0 || pFila >= RecordCount())
    throw EDatabaseError(FName + ": la fila " + std::to_string(pFila) + " no existe");
  if (size_t(pFila) < FilasAnteriores())
    throw EDatabaseError(FName + ": solo avanza: la fila " + std::to_string(pFila) + " ya se leyó");
  if (pCampo < 0 || pCampo >= FieldCount())
    throw EDatabaseError(FName + ": el campo " + std::to_string(pCampo) + " no existe");
  pAlmacenada = FAlmacen->Visibles[size_t(pFila) - FilasAnteriores()];
  return *FFields[size_t(pCampo)];
}

TValor SClientDataSet::ValorCelda(int pFila, int pCampo) const {
  int64_t lFila = 0;
  const TField& lCampo = CampoDeCelda(pFila, pCampo, lFila);
  return lCampo.ValorEn(lFila);
}

std::string SClientDataSet::TextoCelda(int pFila, int pCampo) const {
  int64_t lFila = 0;
  const TField& lCampo = CampoDeCelda(pFila, pCampo, lFila);
  return lCampo.TextoEn(lFila);
}

TVistaColumna SClientDataSet::VistaColumna(int pCampo) const {
  ComprobarAbierto();
  if (FSoloAvance) throw EDatabaseError(FName + ": solo avanza: no lee una columna entera");
  if (pCampo < 0 || pCampo >= FieldCount())
    throw EDatabaseError(FName + ": el campo " + std::to_string(pCampo) + " no existe");
  const TField& lCampo = *FFields[size_t(pCampo)];
  TVistaColumna v;
  v.FTipo = lCampo.DataType();
  v.FFilas = FAlmacen->Visibles.size();
  v.FVisibles = FAlmacen->Visibles.data();
  if (lCampo.FColumn < 0) return v;
  const TColumnaAlmacen& c = FAlmacen->Columnas[size_t(lCampo.FColumn)];
  if (c.SinDatos) return v;
  v.FNulos = c.Nulos.Vacia() ? nullptr : c.Nulos.Datos();
  v.FEnteros = c.Enteros.Datos();
  v.FReales = c.Reales.Datos();
  v.FArena = c.Arena.Datos();
  v.FFines = c.Fines.Datos();
  switch (c.Clase) {
    case TClaseColumna::Entero: v.FClase = TVistaColumna::TClase::Entero; break;
    case TClaseColumna::Real: v.FClase = TVistaColumna::TClase::Real; break;
    case TClaseColumna::Texto: v.FClase = TVistaColumna::TClase::Texto; break;
  }
  return v;
}

TSuscripcion SClientDataSet::SuscribirEstado(std::function<void()> pOyente) {
  return FOyentesEstado.Suscribir(std::move(pOyente));
}

TSuscripcion SClientDataSet::SuscribirFilas(std::function<void()> pOyente) {
  return FOyentesFilas.Suscribir(std::move(pOyente));
}

// Opening or closing changes the visible rows too.
void SClientDataSet::NotificarEstado() {
  FOyentesEstado.Notificar();
  FOyentesFilas.Notificar();
}

TDataSource::TDataSource(SClientDataSet& pDataSet)
    : FDataSet(pDataSet), FSuscripcion(FDataSet.SuscribirEstado([this] {
        if (OnStateChange) OnStateChange(*this);
      })) {}

}  // namespace znm
