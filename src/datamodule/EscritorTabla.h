#pragma once
// Tables for a spreadsheet, written row after row and cell after cell: XLSX through
// libxlsxwriter in its constant-memory mode (numbers as numeric cells in formats the
// spreadsheet shows with the user's own separators, dates as date cells, a bold frozen
// title row, an autofilter, column widths, the document's title, author and company),
// or CSV for a Spanish spreadsheet (UTF-8 with a byte-order mark, ";", the regional
// decimal separator and no thousands separator, regional short dates, CR LF, fields
// quoted as RFC 4180 says, and no text a spreadsheet would take for a formula).
//
// Either file is written under a new name beside its target and takes the target's
// name only at Cerrar(), when complete: a failure, or a writer dropped without
// Cerrar(), leaves an earlier file whole. Failures raise EInOutError saying why.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "runtime/DateTime.h"
#include "runtime/FormatSettings.h"

namespace znm {

enum class TTipoCelda {
  Texto,
  Entero,   // codes and counts: no decimals, no grouping
  Importe,  // two decimals, grouped in the spreadsheet
  Numero,   // as many decimals as the value has
  Fecha,
  FechaHora,
};

struct TColumnaTabla {
  std::string Titulo;
  TTipoCelda Tipo = TTipoCelda::Texto;
  double Ancho = 0;  // in characters; 0 fits the column's widest text
};

struct TPropiedadesLibro {
  std::string Titulo;
  std::string Empresa;
};

class TEscritorTabla {
 public:
  virtual ~TEscritorTabla() = default;
  // Starts a worksheet with its title row; a CSV file holds only one.
  virtual void Hoja(std::string_view pNombre, const std::vector<TColumnaTabla>& pColumnas) = 0;
  // The cells of a row, left to right; a row ends with FinFila.
  virtual void Texto(std::string_view pTexto) = 0;
  virtual void Numero(double pValor) = 0;  // in the format of its column's type
  // As Numero writes it; a writer may take a shorter way.
  virtual void Entero(int64_t pValor) { Numero(double(pValor)); }
  virtual void Fecha(TDateTime pFecha) = 0;
  virtual void Vacia() = 0;
  virtual void FinFila() = 0;
  // A grid's rows 0 to pFilas - 1, a row of cells for each, read as their fields read
  // them; a null view is a column left empty. A writer may take a shorter way.
  virtual void Filas(const std::vector<const TVistaColumna*>& pVistas, int pFilas);
  virtual void Cerrar() = 0;
};

enum class TFormatoTabla { Xlsx, Csv };

// By the file name's ending, ".xlsx" or ".csv" in any letter case; none for another.
std::optional<TFormatoTabla> FormatoPorNombre(std::string_view pRuta);

// pSincronizar false leaves the file's syncs out (CreateFileSink): only a benchmark does.
std::unique_ptr<TEscritorTabla> CrearEscritorTabla(const std::string& pRuta, TFormatoTabla pFormato,
                                                   const TPropiedadesLibro& pPropiedades,
                                                   const TFormatSettings& pRegional, bool pSincronizar = true);

// A column of a grid over a dataset: its field, and its width in design pixels (0: the
// grid's own).
struct TColumnaRejilla {
  std::string Campo;
  int Ancho = 0;
};

// The visible rows of pDataSet (those a filter or a query by example left) under the
// grid's columns, titled with their fields' labels, as one worksheet pHoja. Its cursor
// is neither used nor moved.
void EscribirFilas(SClientDataSet& pDataSet, const std::vector<TColumnaRejilla>& pColumnas, std::string_view pHoja,
                   TEscritorTabla& pEscritor);

}  // namespace znm
