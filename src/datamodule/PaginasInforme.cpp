/*
 * Loads a report's lines into a dataset, one record each, and divides them into pages of a fixed
 * height for display and search. Lines count from 0 through the whole report, whatever pages are
 * left out. They are read through a column view that the dataset's callback marks stale and the
 * next read takes again. The line count is fixed at construction, and the starts of kept pages at
 * each call to OmitirEnBlanco.
 */
#include "datamodule/PaginasInforme.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/Text.h"
#include "runtime/TextFile.h"

namespace znm {

namespace {

// Folds ASCII and the Latin-1 letters (U+00C0 to U+00DE, but for the sign ×) to lower
// case, byte for byte, so that a hit's offset in the folded text is its offset in the
// original.
std::string Plegar(std::string_view pTexto) {
  std::string lPlegado(pTexto);
  for (size_t i = 0; i < lPlegado.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(lPlegado[i]);
    if (c >= 'A' && c <= 'Z') {
      lPlegado[i] = char(c + 32);
    } else if (c == 0xC3 && i + 1 < lPlegado.size()) {
      // In UTF-8 these capitals are C3 80 to C3 9E and their small letters lie 32 higher in the
      // second byte: É, C3 89, becomes é, C3 A9.
      unsigned char d = static_cast<unsigned char>(lPlegado[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) lPlegado[i + 1] = char(d + 32);
      ++i;
    }
  }
  return lPlegado;
}

std::string TextoDe(SClientDataSet& pDataSet, const char* pCampo) {
  TField* lCampo = pDataSet.FindField(pCampo);
  return lCampo ? lCampo->AsString() : std::string();
}

}  // namespace

// The text is a view into pRegistro, which must outlive it. Only one leading "@" is taken off:
// "@Total" gives "Total" and true.
TLineaInforme LineaInforme(std::string_view pRegistro) {
  if (pRegistro.starts_with('@')) return {pRegistro.substr(1), true};
  return {pRegistro, false};
}

TEmpresaInforme EmpresaInforme(SClientDataSet& pEmpresa) {
  return {TrimRight(TextoDe(pEmpresa, "NOM_EMPR")), TrimRight(TextoDe(pEmpresa, "NIT_EMPR")),
          TextoDe(pEmpresa, "BMP_REPO")};
}

void CargarInforme(SClientDataSet& pCdsInforme, const std::string& pRuta) {
  TTextReader lArchivo(pRuta);
  CargarInforme(pCdsInforme, lArchivo);
  lArchivo.Close();
}

void CargarInforme(SClientDataSet& pCdsInforme, TTextReader& pArchivo) {
  // The dataset is created first, so that the field taken below belongs to it and serves every
  // line without another search by name.
  pCdsInforme.CreateDataSet();
  TField& lRegistro = pCdsInforme.FieldByName("Registro");
  std::string lLinea;
  while (pArchivo.ReadLine(lLinea)) {
    pCdsInforme.Append();
    lRegistro.SetAsString(lLinea);
    pCdsInforme.Post();
  }
}

namespace {

// A view is asked for by field number, so the field is found again by its address; the loop ends
// only on meeting it.
TVistaColumna VistaRegistros(SClientDataSet& pCdsInforme) {
  const TField& lRegistro = pCdsInforme.FieldByName("Registro");
  int lCampo = 0;
  while (&pCdsInforme.Fields(lCampo) != &lRegistro) ++lCampo;
  return pCdsInforme.VistaColumna(lCampo);
}

}  // namespace

// The subscription keeps this object's address, so the object must not move while it lasts. A page
// has at least one line, since its height is a divisor.
TPaginasInforme::TPaginasInforme(SClientDataSet& pCdsInforme, int pLineasPorPagina)
    : FCds(pCdsInforme),
      FRegistros(VistaRegistros(pCdsInforme)),
      FCambios(pCdsInforme.SuscribirFilas([this] { FVigente = false; })),
      FLineas(FRegistros.Filas()),
      FLineasPorPagina(std::max(1, pLineasPorPagina)) {}

// Even a const read may replace the view. The limit is checked against the renewed view, as the
// dataset may now have fewer rows than FLineas; a null record reads as an empty line.
std::string_view TPaginasInforme::Registro(int pLinea) const {
  if (!FVigente) {
    FRegistros = VistaRegistros(FCds);
    FVigente = true;
  }
  if (pLinea >= FRegistros.Filas()) throw std::out_of_range("línea fuera del informe");
  return FRegistros.EsNula(pLinea) ? std::string_view() : FRegistros.Texto(pLinea);
}

// Keeps the first line of each page that has something other than blanks; a lone "@" counts as
// something. With 200 lines, 66 to a page and the second page blank, the starts are 0, 132 and
// 198.
void TPaginasInforme::OmitirEnBlanco(bool pOmitir) {
  FOmitir = pOmitir;
  FInicios.clear();
  if (!FOmitir) return;
  for (int lInicio = 0; lInicio < FLineas; lInicio += FLineasPorPagina) {
    const int lFin = std::min(FLineas, lInicio + FLineasPorPagina);
    for (int i = lInicio; i < lFin; ++i)
      if (Registro(i).find_first_not_of(' ') != std::string_view::npos) {
        FInicios.push_back(lInicio);
        break;
      }
  }
  // A wholly blank or empty report keeps one page, so there is always a start for PrimeraLinea to
  // clamp to.
  if (FInicios.empty()) FInicios.push_back(0);
}

int TPaginasInforme::Paginas() const {
  if (FOmitir) return int(FInicios.size());
  // Rounds up: 67 lines at 66 a page make (67 + 65) / 66 = 2 pages. No lines still make one.
  return std::max(1, (FLineas + FLineasPorPagina - 1) / FLineasPorPagina);
}

int TPaginasInforme::PrimeraLinea(int pPagina) const {
  if (FOmitir) return FInicios.at(size_t(std::clamp(pPagina, 0, int(FInicios.size()) - 1)));
  return std::min(FLineas, pPagina * FLineasPorPagina);
}

int TPaginasInforme::LineasEnPagina(int pPagina) const {
  // PrimeraLinea clamps the page, so without this test a page out of range would report the lines
  // of the first or last one.
  if (FOmitir && (pPagina < 0 || pPagina >= int(FInicios.size()))) return 0;
  return std::clamp(FLineas - PrimeraLinea(pPagina), 0, FLineasPorPagina);
}

// A line of a page left out belongs to the kept page before it.
int TPaginasInforme::PaginaDeLinea(int pLinea) const {
  if (!FOmitir) return pLinea / FLineasPorPagina;
  const auto lSiguiente = std::upper_bound(FInicios.begin(), FInicios.end(), pLinea);
  return std::max(0, int(lSiguiente - FInicios.begin()) - 1);
}

TLineaInforme TPaginasInforme::Linea(int pLinea) const {
  if (pLinea < 0 || pLinea >= FLineas) throw std::out_of_range("línea fuera del informe");
  return LineaInforme(Registro(pLinea));
}

std::optional<TCoincidencia> TPaginasInforme::Buscar(std::string_view pTexto, int pDesde, bool pAdelante) const {
  if (pTexto.empty() || FLineas == 0) return std::nullopt;
  const std::string lPatron = Plegar(pTexto);
  // A negative start means before the first line going forward, and after the last going back.
  if (pDesde < 0) pDesde = pAdelante ? -1 : FLineas;
  // Going back keeps the last hit before pDesde.
  if (pAdelante) {
    if (auto c = BuscarEn(lPatron, pDesde + 1, FLineas, false)) return c;
    return BuscarEn(lPatron, 0, std::min(pDesde + 1, FLineas), false);
  }
  if (auto c = BuscarEn(lPatron, 0, std::min(pDesde, FLineas), true)) return c;
  return BuscarEn(lPatron, std::max(pDesde, 0), FLineas, true);
}

// The pattern must come folded already. A line yields its first occurrence only, in either
// direction.
std::optional<TCoincidencia> TPaginasInforme::BuscarEn(const std::string& pPatron, int pDesde, int pHasta,
                                                       bool pUltima) const {
  std::optional<TCoincidencia> lHallada;
  for (int i = std::max(pDesde, 0); i < pHasta; ++i) {
    const TLineaInforme lLinea = Linea(i);
    const std::string lPlegada = Plegar(lLinea.Texto);
    const size_t lPos = lPlegada.find(pPatron);
    if (lPos == std::string::npos) continue;
    // Byte offsets become character counts, measured on the original text without its "@": in
    // "AÑO" the "o" is at byte 3 but column 2.
    lHallada = TCoincidencia{i, int(Utf8Length(std::string_view(lLinea.Texto).substr(0, lPos))),
                             int(Utf8Length(std::string_view(lLinea.Texto).substr(lPos, pPatron.size())))};
    if (!pUltima) break;
  }
  return lHallada;
}

}  // namespace znm
