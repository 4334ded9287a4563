// The sheet's text format: the column routines, the line builders and the writers.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "datamodule/DNmRplns.h"
#include "runtime/Errors.h"
#include "runtime/Text.h"
#include "runtime/Utf8.h"

namespace znm {

namespace {

const char* const KNoExiste = "NO EXISTE EN BASE DE DATOS";
const std::string KBlancos(144, ' ');
const std::string KSeparador(141, '_');
// A looked-up name keeps its first 40 characters at most, even where its column is wider, as the
// 59 of the Regional line.
constexpr int KAnchoNombreBuscado = 40;
// Read once: every block writes numbers with them.
const TPatronNumero KPatronImporte("##,###,###.00");
const TPatronNumero KPatronSueldo("###,###,###.00");
const TPatronNumero KPatronTotal("###,###,##0");

// The name of a page header's code, or the notice that the lookup list lacks it.
std::string NombreBuscado(SClientDataSet& pLista, std::string_view pClave, const TValor& pCodigo,
                          std::string_view pCampoNombre) {
  // Active() is tested first, so Locate is not reached on a closed list; a closed list and a
  // missing code give the same notice.
  if (!pLista.Active() || !pLista.Locate(pClave, pCodigo)) return KNoExiste;
  return std::string(Utf8Copy(pLista.FieldByName(pCampoNombre).AsString(), 0, KAnchoNombreBuscado));
}

// A number's text right-aligned in pAncho characters and cut at its end like any
// column, but never into its integer digits: a number that cannot be shown whole, or
// that has no text (pValido false), fills its column with "*". False then.
bool ColumnaNumero(std::string& pLinea, std::string_view pTexto, bool pValido, std::string_view pSeparador,
                   int16_t pAncho) {
  if (pValido) {
    // The last separator ends the integer part. With none, or with an empty separator, rfind's
    // npos makes the whole text count as integer.
    const size_t lMarca = pSeparador.size() == 1 ? pTexto.rfind(pSeparador.front())
                          : pSeparador.empty()   ? std::string::npos
                                                 : pTexto.rfind(pSeparador);
    // The integer part includes the sign and any thousands separators. In 5 characters "1234.56"
    // has an integer part of 4 and comes out as "1234."; "123456.5" has one of 6 and gives
    // "*****".
    const std::string_view lEntera = pTexto.substr(0, lMarca);
    const size_t lLargo = AsciiRun(lEntera, 0) == lEntera.size() ? lEntera.size() : Utf8Length(lEntera);
    if (lLargo <= size_t(pAncho)) {
      Justificar(pLinea, pAncho, pTexto, "D", ' ', 'D');
      return true;
    }
  }
  pLinea.append(size_t(pAncho), '*');
  return false;
}

// An amount's column; a value that is not finite has no text.
bool ColumnaImporte(std::string& pLinea, const TPatronNumero& pPatron, Extended pValor, const TFormatSettings& pFormato,
                    int16_t pAncho) {
  TTextoNumero lCifras;
  if (std::string_view lTexto; FormatFloatEn(lCifras, lTexto, pPatron, pValor, pFormato))
    return ColumnaNumero(pLinea, lTexto, true, pFormato.DecimalSeparator, pAncho);
  // FormatFloatEn gave no text. A finite value is formatted again by FormatFloat, and any other
  // goes on as not valid, to be shown as "*".
  const bool lFinito = std::isfinite(pValor);
  return ColumnaNumero(pLinea, lFinito ? FormatFloat(pPatron, pValor, pFormato) : "", lFinito,
                       pFormato.DecimalSeparator, pAncho);
}

// The quantity column: blank for zero.
bool ColumnaCantidad(std::string& pLinea, Extended pUnidades) {
  // An empty text passed as valid is padded to five blanks and returns true, so a zero is not
  // taken for a number that failed.
  if (pUnidades == 0) return ColumnaNumero(pLinea, "", true, ".", 5);
  std::string lTexto;
  try {
    // One decimal is asked for, but a whole number comes back with two zeros: 8 gives " 8.00", 7.5
    // gives "  7.5", and 123 gives "123.00", cut to "123.0".
    lTexto = FormatearNumero(".", 1, pUnidades);
  } catch (const EConvertError&) {
    // FormatearNumero throws for a value that is not finite or reaches 10^18. Catching it here
    // marks this one column and lets the rest of the line be built.
    return ColumnaNumero(pLinea, "", false, ".", 5);
  }
  return ColumnaNumero(pLinea, lTexto, true, ".", 5);
}

// A total has no fixed width: only a value without a text takes the "*".
bool AgregarEntero(std::string& pLinea, Extended pValor, const TFormatSettings& pFormato) {
  if (!std::isfinite(pValor)) {
    pLinea += '*';
    return false;
  }
  AppendFormatFloat(pLinea, KPatronTotal, pValor, pFormato);
  return true;
}

// 10 to the power pDecimales; exact up to 10^18, the most FormatearNumero takes.
Extended Potencia10(int16_t pDecimales) {
  if (pDecimales < 0) return std::pow(10.0L, Extended(pDecimales));
  Extended lPotencia = 1;
  for (int16_t i = 0; i < pDecimales; ++i) lPotencia *= 10;
  return lPotencia;
}

// The period text of the totals line: only the first period is shown.
bool AgregarPeriodos(std::string& pLinea, const TPeriodo& pPrimero, const TFormatSettings& pFormato) {
  pLinea += "1 Periodo: ";
  // The amount is the first period's net, earned less deducted; the result is false when that net
  // is not finite.
  const bool lEscrito = AgregarEntero(pLinea, pPrimero.Devengado - pPrimero.Deducido, pFormato);
  pLinea += "  ";
  return lEscrito;
}

}  // namespace

std::string Replicar(char pCaracter, int16_t pCantidad) {
  // 'S' stands for a blank here, as it does for the fill in Justificar, so a run of the letter S
  // cannot be asked for.
  if (pCantidad <= 0) return {};
  return std::string(size_t(pCantidad), pCaracter == 'S' ? ' ' : pCaracter);
}

// Appends pTexto to pDestino as a column of pAncho characters. When it is too long, pCorte "D"
// keeps its beginning and "I" its end: "ABCDE" in 3 gives "ABC" or "CDE". When it is too short,
// pAlineacion 'D' puts the fill before it and 'I' after it. A text that needs a cut or a fill
// whose code is neither letter appends nothing.
void Justificar(std::string& pDestino, int16_t pAncho, std::string_view pTexto, std::string_view pCorte, char pRelleno,
                char pAlineacion) {
  // A negative width counts as zero, which keeps the conversion to size_t from producing a huge
  // column.
  const size_t lAncho = pAncho > 0 ? size_t(pAncho) : 0;
  // Most columns are ASCII: their characters are their bytes, counted in one pass.
  const bool lAscii = AsciiRun(pTexto, 0) == pTexto.size();
  const size_t lLargo = lAscii ? pTexto.size() : Utf8Length(pTexto);
  if (lLargo == lAncho) {
    pDestino.append(pTexto);
  } else if (lLargo > lAncho) {
    const char lCorte = pCorte.empty() ? '\0' : pCorte.front();
    const size_t lDesde = lCorte == 'I' ? lLargo - lAncho : 0;
    if (lCorte == 'D' || lCorte == 'I')
      pDestino.append(lAscii ? pTexto.substr(lDesde, lAncho) : Utf8Copy(pTexto, lDesde, lAncho));
  } else if (pAlineacion == 'D' || pAlineacion == 'I') {
    // The column in one growth of the line: its fill and its text.
    const size_t lRelleno = lAncho - lLargo;
    const char lCaracter = pRelleno == 'S' ? ' ' : pRelleno;
    const size_t lInicio = pDestino.size();
    // The size is in bytes while lRelleno counts characters: each fill character is one byte, and
    // the text adds all its bytes. Growing may move the string, so the column's pointer is taken
    // afterwards, and pTexto must not be a view of pDestino.
    pDestino.resize(lInicio + lRelleno + pTexto.size(), lCaracter);
    char* const lColumna = pDestino.data() + lInicio;
    // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!pTexto.empty()) std::memcpy(pAlineacion == 'D' ? lColumna + lRelleno : lColumna, pTexto.data(), pTexto.size());
  }
}

std::string Justificar(int16_t pAncho, std::string_view pTexto, std::string_view pCorte, char pRelleno,
                       char pAlineacion) {
  std::string lTexto;
  Justificar(lTexto, pAncho, pTexto, pCorte, pRelleno, pAlineacion);
  return lTexto;
}

// Rounded digits that reach a whole (7.96 with one decimal) carry into the integer
// part, and the sign stands once in front (-0.5 gives -0.5, never 0.-5). Nonzero
// digits keep their leading zeros (7.05 with two decimals gives 7.05).
std::string FormatearNumero(std::string_view pSeparador, int16_t pDecimales, Extended pValor) {
  // Beyond 18 digits the integer part or the digits would not fit in 64 bits.
  if (!std::isfinite(pValor) || std::fabs(pValor) >= 1e18L || pDecimales > 18) {
    char lTexto[64];
    std::snprintf(lTexto, sizeof lTexto, "%.15Lg", pValor);
    throw EConvertError(std::string("El número ") + lTexto + " no se puede escribir con " + IntToStr(pDecimales) +
                        " decimales");
  }
  // The conversion truncates toward zero, so the fraction left over has the value's sign: -7.96
  // splits into -7 and -0.96.
  int64_t lEntero = int64_t(pValor);
  const Extended lEscala = Potencia10(pDecimales);
  Extended lDigitos = std::fabs(RoundHalfAway(lEscala * (pValor - Extended(lEntero))));
  if (lDigitos >= lEscala) {
    // The carry moves away from zero: -7.96 with one decimal rounds to 10 tenths, which reaches
    // the scale of 10, so -7 becomes -8 and the digits 0.
    lEntero += pValor < 0 ? -1 : 1;
    lDigitos = 0;
  }
  std::string lTexto;
  // The sign is written only if something nonzero remains after rounding: -0.04 with one decimal
  // gives "0.00", not "-0.00".
  if (pValor < 0 && (lEntero != 0 || lDigitos != 0)) lTexto += '-';
  lTexto += IntToStr(lEntero < 0 ? -lEntero : lEntero);
  lTexto += pSeparador;
  if (lDigitos == 0) {
    // A zero fraction is written as two zeros whatever pDecimales is, so 8 with one decimal gives
    // "8.00". With no decimals the text ends in the separator.
    if (pDecimales > 0) lTexto += "00";
  } else {
    const std::string lCifras = IntToStr(int64_t(lDigitos));
    if (pDecimales > 0 && lCifras.size() < size_t(pDecimales)) lTexto.append(size_t(pDecimales) - lCifras.size(), '0');
    lTexto += lCifras;
  }
  return lTexto;
}

void TDtmNmRplns::AbrirHoja(std::unique_ptr<TSumideroBytes> pSink) {
  // The sheet in use, if there is one, is closed before its writer is replaced.
  CerrarHoja();
  FHoja = std::make_unique<TTextWriter>(std::move(pSink));
}

void TDtmNmRplns::CerrarHoja() {
  // The writer leaves FHoja before it is closed, so the member is already null if Close throws,
  // and a second call does nothing.
  std::unique_ptr<TTextWriter> lHoja = std::move(FHoja);
  if (lHoja) lHoja->Close();
}

void TDtmNmRplns::EscribirLinea(std::string_view pLinea) {
  if (!FHoja) throw EInOutError("La planilla no está abierta: no se puede escribir en ella");
  FHoja->WriteLine(pLinea);
  // The line is counted after it is written, so a write that throws does not advance the page's
  // count.
  ++gByNumeroLineas;
}

std::string TDtmNmRplns::NombreNivel2(int32_t pNivel2) {
  return NombreBuscado(QryNiveles, "cod_nive", TValor::Int32(pNivel2), "nom_nive");
}

std::string TDtmNmRplns::NombreDependencia(int16_t pDependencia) {
  return NombreBuscado(QryGnCCost, "cod_ccos", TValor::Int16(pDependencia), "nom_ccos");
}

void TDtmNmRplns::EncabezadoPagina(bool pForzar) {
  // Callers can ask before each line: nothing happens until the page has KLineasPagina lines,
  // unless pForzar is true. A forced heading does not fill up the page before it; CompletarPagina
  // does that.
  if (!pForzar && gByNumeroLineas < KLineasPagina) return;
  ++gSmNumeroPagina;
  // The clock is read once, so the date and the time printed belong to the same instant.
  const TDateTime lAhora = Reloj();

  FLinea.assign("@P L A N I L L A  D E  N O M I N A ");
  Justificar(FLinea, 40, QryGnEmprenom_empr->AsString(), "D", ' ', 'I');
  FLinea.append(32, ' ');
  Justificar(FLinea, 20,
             FHoraPagina.Dar(lAhora, [&] { return DateToStr(lAhora, Formato) + " " + TimeToStr(lAhora, Formato); }),
             "D", ' ', 'I');
  FLinea += ' ';
  Justificar(FLinea, 15, "PAGINA " + IntToStr(gSmNumeroPagina), "D", ' ', 'I');
  EscribirLinea(FLinea);

  FLinea.assign("@Regional   : ");
  Justificar(FLinea, 11, IntToStr(gInNivel2), "D", ' ', 'D');
  FLinea += ' ';
  // Dar receives the value the text depends on together with the function that builds it; the two
  // must go on using the same value.
  Justificar(FLinea, 59, FNombreNivel2.Dar(gInNivel2, [&] { return NombreNivel2(gInNivel2); }), "D", ' ', 'I');
  FLinea.append(49, ' ');
  EscribirLinea(FLinea);

  FLinea.assign("@Dependencia: ");
  Justificar(FLinea, 11, IntToStr(gSmDependencia), "D", ' ', 'D');
  FLinea += ' ';
  Justificar(FLinea, 40, FNombreDependencia.Dar(gSmDependencia, [&] { return NombreDependencia(gSmDependencia); }), "D",
             ' ', 'I');
  FLinea.append(31, ' ');
  FLinea += FFechasProceso.Dar({gDtFechaInicio, gDtFechaFinal}, [&] {
    return "Fecha de Proceso: " + DateToStr(gDtFechaInicio, Formato) + " - " + DateToStr(gDtFechaFinal, Formato);
  });
  EscribirLinea(FLinea);

  EscribirLinea(KBlancos);
  // The count restarts with the heading's own four lines. It is set after them because
  // EscribirLinea has just added them to the previous page's count.
  gByNumeroLineas = 4;
}

void TDtmNmRplns::CompletarPagina() {
  // EscribirLinea advances the count that ends this loop; a full page gets no line. Afterwards an
  // unforced EncabezadoPagina starts a new page.
  const std::string_view lRelleno = std::string_view(KBlancos).substr(0, 141);
  while (gByNumeroLineas < KLineasPagina) EscribirLinea(lRelleno);
}

void TDtmNmRplns::LineaConceptos(int pFila) {
  // A negative row turns into a huge index, which at() rejects like any other row out of range.
  const size_t lFila = size_t(pFila);
  FLinea.assign(gArrDatosDevengoA.at(lFila));
  FLinea += ' ';
  FLinea += gArrDatosDeducirA.at(lFila);
  FLinea += ' ';
  FLinea += gArrDatosDeducirB.at(lFila);
  EscribirLinea(FLinea);
}

void TDtmNmRplns::TotalesEmpleado(Extended pDevengado, Extended pDeducciones) {
  FLinea.assign("Total Devengado: ");
  bool lEscritos = AgregarEntero(FLinea, pDevengado, Formato);
  FLinea += "  Total Deducciones: ";
  // &= evaluates its right side even after a failure, where && would skip it and leave the later
  // totals out of the line. The line is still written after the error is reported.
  lEscritos &= AgregarEntero(FLinea, pDeducciones, Formato);
  FLinea += "  Neto a Pagar: ";
  lEscritos &= AgregarEntero(FLinea, pDevengado - pDeducciones, Formato);
  FLinea += "  ";
  lEscritos &= AgregarPeriodos(FLinea, gArrPeriodo[0], Formato);
  if (!lEscritos)
    ReportarError(FBloque.Empleado, "Los totales del contrato " + Trim(FBloque.Contrato) +
                                        " no se pueden escribir: uno de sus importes no es un número");
  EscribirLinea(FLinea);
  EscribirLinea(KSeparador);
}

// The first 28 characters of a cell (6 + 1 + 20 + 1). They depend only on the code and the name,
// so a caller can build them once and pass them to the second ArmarCelda with different figures.
std::string TDtmNmRplns::InicioCelda(std::string_view pCodigo, std::string_view pNombre) {
  std::string lInicio;
  Justificar(lInicio, 6, pCodigo, "D", ' ', 'I');
  lInicio += ' ';
  Justificar(lInicio, 20, pNombre, "D", ' ', 'I');
  lInicio += ' ';
  return lInicio;
}

TCifrasFuera TDtmNmRplns::ArmarCelda(std::string& pCelda, std::string_view pCodigo, std::string_view pNombre,
                                     Extended pUnidades, Extended pImporte) const {
  return ArmarCelda(pCelda, InicioCelda(pCodigo, pNombre), pUnidades, pImporte);
}

TCifrasFuera TDtmNmRplns::ArmarCelda(std::string& pCelda, std::string_view pInicio, Extended pUnidades,
                                     Extended pImporte) const {
  TCifrasFuera lFuera;
  // Replaces what pCelda held. With a start from InicioCelda the cell has 47 characters: 28, then
  // 5 + 1 for the quantity and 12 + 1 for the amount. A figure that does not fit keeps its width
  // in "*" and sets its flag.
  pCelda.assign(pInicio);
  lFuera.Cantidad = !ColumnaCantidad(pCelda, pUnidades);
  pCelda += ' ';
  // With one-character separators 10,000,000.00 has 13 characters, so it loses its last decimal in
  // these 12 without being flagged.
  lFuera.Importe = !ColumnaImporte(pCelda, KPatronImporte, pImporte, Formato, 12);
  pCelda += ' ';
  return lFuera;
}

bool TDtmNmRplns::ArmarLineaEmpleado(std::string& pLinea, std::string_view pNombre, std::string_view pCargo,
                                     std::string_view pIdentificacion, Extended pSueldo) const {
  pLinea.assign(1, '@');
  Justificar(pLinea, 52, pNombre, "D", ' ', 'I');
  pLinea.append(4, ' ');
  Justificar(pLinea, 30, pCargo, "D", ' ', 'I');
  pLinea.append(4, ' ');
  Justificar(pLinea, 16, pIdentificacion, "D", ' ', 'D');
  pLinea += "   SUELDO BASICO";
  // False means the salary was replaced by "*"; the line is complete either way.
  return ColumnaImporte(pLinea, KPatronSueldo, pSueldo, Formato, 15);
}

}  // namespace znm
