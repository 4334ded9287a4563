#pragma once
// The report of a written sheet without its painting: the lines loaded into
// CdsInforme, cut into report pages of a fixed number of data lines, the bold rule
// of the "@" mark, the search across pages and the company of the page header.
//
// Thread: the front end's user-interface thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/Suscripcion.h"
#include "dataset/VistaColumna.h"

namespace znm {

class TTextReader;

// A line as the report prints it: without its "@" mark, in bold when it had one. Its
// text is the record's own, not a copy: a page is drawn line after line, and what a line
// costs must not depend on what it holds. It stays valid as long as the record does.
struct TLineaInforme {
  std::string_view Texto;
  bool Negrita = false;
};
TLineaInforme LineaInforme(std::string_view pRegistro);

// The company of the page header: NOM_EMPR, NIT_EMPR and the picture BMP_REPO (its
// bytes, empty when there is none).
struct TEmpresaInforme {
  std::string Nombre;
  std::string Nit;
  std::string Imagen;
};
// From the current row of a company dataset; missing fields read as empty.
TEmpresaInforme EmpresaInforme(SClientDataSet& pEmpresa);

// Reads the Windows-1252 sheet file at pRuta into pCdsInforme, created afresh, one
// record per line. The file is opened first: EInOutError leaves pCdsInforme as it was.
void CargarInforme(SClientDataSet& pCdsInforme, const std::string& pRuta);
// The same from a file already open, read to its end.
void CargarInforme(SClientDataSet& pCdsInforme, TTextReader& pArchivo);

// A hit of the search: the line, and the first character and length of the hit in
// the printed text of that line.
struct TCoincidencia {
  int Linea = 0;
  int Columna = 0;
  int Largo = 0;
};

class TPaginasInforme {
 public:
  // pCdsInforme must stay open, with the same records, while the pages are used.
  // Lines are read by row: its cursor is neither used nor moved.
  TPaginasInforme(SClientDataSet& pCdsInforme, int pLineasPorPagina);
  // It answers the dataset's notices through its own address: it stays where it is made.
  TPaginasInforme(TPaginasInforme&&) = delete;
  TPaginasInforme& operator=(TPaginasInforme&&) = delete;
  TPaginasInforme(const TPaginasInforme&) = delete;
  TPaginasInforme& operator=(const TPaginasInforme&) = delete;
  ~TPaginasInforme() = default;

  int Lineas() const { return FLineas; }
  int LineasPorPagina() const { return FLineasPorPagina; }
  // Leaves out the pages whose lines are all blank (a short sheet page's second report
  // page holds only the header and the footer); the pages kept are numbered in order.
  // Off, every page stays, as by default.
  void OmitirEnBlanco(bool pOmitir);
  bool OmiteEnBlanco() const { return FOmitir; }
  // An empty sheet still makes one page, with its header and footer; so does a sheet
  // whose every page is blank.
  int Paginas() const;
  int PrimeraLinea(int pPagina) const;
  int LineasEnPagina(int pPagina) const;
  int PaginaDeLinea(int pLinea) const;

  TLineaInforme Linea(int pLinea) const;

  // The next line after pDesde (before it when going back), round the sheet, whose
  // printed text holds pTexto; letter case is ignored, accented letters included.
  // pDesde -1 starts at the sheet's first line going forward and its last going back.
  std::optional<TCoincidencia> Buscar(std::string_view pTexto, int pDesde, bool pAdelante) const;

 private:
  SClientDataSet& FCds;
  // The loaded lines, read in place. Any change to the dataset (closing it above all)
  // retires the view; the next line read takes a new one, or the dataset's error.
  mutable TVistaColumna FRegistros;
  mutable bool FVigente = true;
  TSuscripcion FCambios;
  int FLineas;
  int FLineasPorPagina;
  bool FOmitir = false;
  std::vector<int> FInicios;  // the first line of each page kept, while omitting

  std::string_view Registro(int pLinea) const;
  std::optional<TCoincidencia> BuscarEn(const std::string& pPatron, int pDesde, int pHasta, bool pUltima) const;
};

}  // namespace znm
