#pragma once
// The client dataset: SQL lines and parameters sent to a provider of the remote
// server, every row fetched into client memory at Open, then browsed with a
// cursor, filtered and searched locally; or, forward only, read a batch at a time as
// the server returns them.
//
// Rows are held by column (numbers as numbers, texts in one arena, a null map per
// column). The visible rows under the filter are an index over them; First, Next,
// Eof, RecordCount and Locate see only those.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/Fields.h"
#include "dataset/Params.h"
#include "dataset/Suscripcion.h"
#include "dataset/Valor.h"
#include "dataset/VistaColumna.h"

namespace znm {

class TServidorRemoto;
struct TAlmacenFilas;
struct TColumnaServidor;

// The SQL lines of a dataset. Every change re-derives the owner's parameters at once.
class TSqlLines {
 public:
  void Clear();
  void Add(std::string pLine);
  void Set(int pIndex, std::string pLine);  // replaces line pIndex
  void Assign(std::vector<std::string> pLines);
  int Count() const { return int(FLines.size()); }
  const std::string& operator[](int pIndex) const { return FLines.at(size_t(pIndex)); }
  auto begin() const { return FLines.begin(); }
  auto end() const { return FLines.end(); }
  // Every line followed by CR LF, the last included.
  std::string Text() const;

 private:
  friend class SClientDataSet;
  void Cambiado();
  std::vector<std::string> FLines;
  std::string FText;  // Text(), kept as the lines change
  std::function<void()> FOnChange;
};

class SClientDataSet {
 public:
  explicit SClientDataSet(std::string pName);
  ~SClientDataSet();
  SClientDataSet(const SClientDataSet&) = delete;
  SClientDataSet& operator=(const SClientDataSet&) = delete;

  const std::string& Name() const { return FName; }

  // Settings kept as values.
  std::string ProviderName;
  int Company = 0;
  std::string SMainTable;
  bool SAuditFields = false;
  bool AutoApply = false;
  TServidorRemoto* RemoteServer = nullptr;
  // Forward only, from the next Open: the rows come as the server returns them, a
  // batch at a time, and only the batch at hand is held, so memory does not grow with
  // the rows. Open sends nothing; First sends the request (requests made in between,
  // for rows read first, still find the connection free) and reads the first batch
  // and the next, which Next past a batch's last row takes (a failure reading it comes
  // there). First once a later batch was read, Locate, and a cell of a batch read
  // before raise EDatabaseError; RecordCount gives the visible rows read so far. Until
  // the last row the connection is that reading's: no other request may be made on it.
  bool SoloAvance = false;
  // With SoloAvance, from the next Open: a thread of the dataset's own reads the next
  // batch while the caller works through this one, so the engine and the caller work
  // at once. Off, every read is the caller's, on its thread (the form's way).
  bool LecturaEnHilo = false;
  // The persistent fields a reader reads, from the next Open; the others keep nothing
  // and read as null, and an engine need not even read their cells. Empty: all.
  std::vector<std::string> SoloCampos;

  TSqlLines& SQL() { return FSQL; }
  const TSqlLines& SQL() const { return FSQL; }
  std::string CommandText() const { return FSQL.Text(); }
  TParams& Params() { return FParams; }
  TParam& ParamByName(std::string_view pName);  // EDatabaseError naming the dataset

  // Persistent fields, defined in code before the first Open. Without them Open
  // creates one field per column of the result.
  TField& AddField(std::string pName, TFieldType pType, int pSize = 0, bool pFixed = false, std::string pLabel = {});
  int FieldCount() const { return int(FFields.size()); }
  TField& Fields(int pIndex) { return *FFields.at(size_t(pIndex)); }
  TField* FindField(std::string_view pName);    // case-insensitive
  TField& FieldByName(std::string_view pName);  // EDatabaseError naming the dataset

  // Sends the command text and parameters to ProviderName and fetches every row.
  // Values convert to each persistent field's type on every row.
  void Open();
  void Close();  // discards the rows
  bool Active() const { return FActive; }

  // The in-memory form: created empty and open from the persistent fields.
  void CreateDataSet();
  void Append();  // a new row, current, every field null
  void Post();    // keeps it; a field named "Control" of integer type is numbered 1, 2, ...

  void First();
  void Next();  // on the last visible row: Eof becomes true and that row stays current
  bool Eof() const;
  int RecordCount() const;  // visible rows
  // Exact match on one column, comparing by value (a 16-bit key finds a 64-bit or a
  // float column holding the same number). Moves only when found. A hash index per
  // column is built on first use and kept until the rows or the filter change.
  bool Locate(std::string_view pField, const TValor& pKey);

  // Comparisons =, <>, <, <=, >, >= of a field with a number or a quoted text,
  // combined with and, or, not and parentheses. Applied at once to the rows held;
  // a malformed filter or an unknown field raises EDatabaseError naming the dataset.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(std::string pFilter);

  // A cell of visible row pFila (0 .. RecordCount() - 1) and field pCampo, read as
  // the field reads it at that row, without the cursor; EDatabaseError naming the
  // dataset outside the rows or the fields.
  TValor ValorCelda(int pFila, int pCampo) const;
  std::string TextoCelda(int pFila, int pCampo) const;
  // Field pCampo's cells over every visible row, read in place;
  // EDatabaseError naming the dataset for a closed or forward-only one, or outside the
  // fields.
  TVistaColumna VistaColumna(int pCampo) const;

  // Called after every Open, CreateDataSet and Close.
  [[nodiscard]] TSuscripcion SuscribirEstado(std::function<void()> pOyente);
  // Called whenever the visible rows may have changed: Open, CreateDataSet, Close,
  // SetFilter on an open dataset, Append and Post.
  [[nodiscard]] TSuscripcion SuscribirFilas(std::function<void()> pOyente);

  // Bytes held by the open dataset's rows, visible index and Locate indexes.
  size_t MemoriaFilas() const;

 private:
  struct TLecturaAvance;
  void Comenzar();
  bool SiguienteLote();
  size_t FilasAnteriores() const;
  void NotificarEstado();
  const TField& CampoDeCelda(int pFila, int pCampo, int64_t& pAlmacenada) const;
  const std::vector<int>& EnlazarCampos(const std::vector<TColumnaServidor>& pColumnas, TAlmacenFilas& pAlmacen);
  bool CampoUsado(const TField& pCampo) const;
  const std::vector<int>& CrearCampos(const std::vector<TColumnaServidor>& pColumnas, TAlmacenFilas& pAlmacen);
  std::unique_ptr<TAlmacenFilas> NuevoAlmacen();
  void Activar(std::unique_ptr<TAlmacenFilas> pAlmacen);
  void ComprobarAbierto() const;
  const TField& CampoDeLocate(std::string_view pField);
  bool LocateIndexando(std::string_view pField, const TValor& pKey);  // any key; builds the index
  void TerminarEdicion();                                             // posts a row being appended

  std::string FName;
  TSqlLines FSQL;
  TParams FParams;
  std::vector<std::unique_ptr<TField>> FFields;
  bool FPersistentFields = false;
  bool FActive = false;
  std::string FFilter;
  std::unique_ptr<TAlmacenFilas> FAlmacen;
  // The small store of the last Close, emptied, reused by the next Open of the same fields.
  std::unique_ptr<TAlmacenFilas> FReserva;
  // The reading of a forward-only dataset, from First to Close.
  std::unique_ptr<TLecturaAvance> FAvance;
  bool FSoloAvance = false;     // SoloAvance as the last Open found it
  bool FLecturaEnHilo = false;  // and LecturaEnHilo
  // The map of the last result's columns to the persistent fields, by column names.
  std::vector<std::string> FEnlaceNombres;
  std::vector<std::string> FEnlaceSoloCampos;  // SoloCampos as the map was made
  std::vector<int> FEnlace;
  const TField* FCampoLocate = nullptr;  // the field Locate found last
  TOyentes FOyentesEstado;
  TOyentes FOyentesFilas;
};

// A data source over a dataset: its state-change handler runs on every Open and Close.
class TDataSource {
 public:
  // The dataset must outlive the data source.
  explicit TDataSource(SClientDataSet& pDataSet);
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;
  ~TDataSource() = default;
  SClientDataSet& DataSet() { return FDataSet; }
  std::function<void(TDataSource&)> OnStateChange;

 private:
  SClientDataSet& FDataSet;
  TSuscripcion FSuscripcion;
};

}  // namespace znm
