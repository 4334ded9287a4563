/*
 * Turns a payroll summary into a flat list of text rows and paints it page by page. The
 * constructor does all the formatting, walking groups, cost centres and concepts in order, so
 * painting only slices the finished rows and places them. Positions are in millimetres of the
 * printable area and become device units through one factor k, worked out for each page. Painting
 * changes nothing in the report, so pages can be drawn in any order and repeated, and printing and
 * PDF export share the same page painter.
 */
#include "preview/InformeResumen.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "runtime/Format.h"

namespace znm {

namespace {

// Millimetres of the printable area: 259.4 x 195.9.
constexpr double KAnchoArea = 279.4 - 20, KAltoArea = 215.9 - 20;
// The title row takes one KAltoFila, so 195.9 - 26 - 5 - 6 = 158.9 mm remain, and 158.9 / 5
// truncates to 31 rows a page. The truncation keeps the last row, which ends at 186 mm, clear of
// the footer text at 191.9 mm.
constexpr double KAltoEncabezado = 26, KAltoFila = 5, KAltoPie = 6;
constexpr int KFilasPagina = int((KAltoArea - KAltoEncabezado - KAltoFila - KAltoPie) / KAltoFila);
// The table's columns: the code, the name (indented by its level), then the figures.
constexpr double KAnchoCodigo = 18, KSangria = 4;
// The widths add up to 162 mm, leaving 97.4 mm for code and name. Widths, titles and TFila::Celdas
// share the same index, so a column moved in one must move in the others.
constexpr double KAnchoCifra[6] = {20, 18, 22, 34, 34, 34};
const char* const KTitulos[6] = {"Empleados", "Bloques", "Cantidad", "Devengado", "Deducciones", "Neto a Pagar"};

QString Q(const std::string& pTexto) { return QString::fromUtf8(pTexto.data(), qsizetype(pTexto.size())); }

QFont Fuente(double pPuntos, bool pNegrita) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(pPuntos);
  f.setBold(pNegrita);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

// Draws one line of text in a box given in millimetres, vertically centred. The metrics are taken
// for the painter's device, so the ellipsis falls where the text really overflows at that
// resolution, on a screen or a printer alike.
void Texto(QPainter& p, double k, const QFont& pFuente, const QRectF& pMm, int pAlineacion, const QString& pTexto) {
  p.setFont(pFuente);
  const QRectF lCaja(pMm.x() * k, pMm.y() * k, pMm.width() * k, pMm.height() * k);
  p.drawText(lCaja, pAlineacion | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(pFuente, p.device()).elidedText(pTexto, Qt::ElideRight, lCaja.width()));
}

// Builds the rows with the regional formats. It keeps a reference to the settings, so it must not
// outlive them; the constructor uses it only as a local.
class TArmador {
 public:
  explicit TArmador(const TFormatSettings& pRegional) : FRegional(pRegional) {}

  QString Importe(Extended v) const { return Q(FormatFloat("#,##0.00", v, FRegional)); }
  QString Cantidad(Extended v) const { return v == 0 ? QString() : Q(FloatToStr(v, FRegional)); }
  static QString Entero(int v) { return QString::number(v); }

  TInformeResumen::TFila Encabezado(int pSangria, const QString& pCodigo, const std::string& pNombre) const {
    TInformeResumen::TFila f;
    f.Clase = TInformeResumen::TFila::Encabezado;
    f.Sangria = pSangria;
    f.Codigo = pCodigo;
    f.Nombre = Q(pNombre);
    return f;
  }

  // The Cantidad cell, index 2, stays empty: quantities are not totalled.
  TInformeResumen::TFila Total(int pSangria, const QString& pNombre, const TTotalesResumen& t) const {
    TInformeResumen::TFila f;
    f.Clase = TInformeResumen::TFila::Total;
    f.Sangria = pSangria;
    f.Nombre = pNombre;
    f.Celdas[0] = Entero(t.Empleados);
    f.Celdas[1] = Entero(t.Bloques);
    f.Celdas[3] = Importe(t.Devengado);
    f.Celdas[4] = Importe(t.Deducciones);
    f.Celdas[5] = Importe(t.Neto());
    return f;
  }

  // The class stays at its default, Concepto. The amount goes under Devengado or Deducciones
  // according to Devengo, and the other cell stays blank, as does a quantity of zero.
  TInformeResumen::TFila Concepto(const TConceptoResumen& c) const {
    TInformeResumen::TFila f;
    f.Sangria = 3;
    f.Codigo = Q(c.TextoCodigo);
    f.Nombre = Q(c.Nombre);
    f.Celdas[1] = Entero(c.Bloques);
    f.Celdas[2] = Cantidad(c.Cantidad);
    f.Celdas[c.Devengo ? 3 : 4] = Importe(c.Importe);
    return f;
  }

 private:
  const TFormatSettings& FRegional;
};

}  // namespace

TInformeResumen::TInformeResumen(const TResumenPlanilla& pResumen, const TEmpresaInforme& pEmpresa,
                                 const TFormatSettings& pRegional, TDateTime pAhora)
    : FImagen(QImage::fromData(reinterpret_cast<const uchar*>(pEmpresa.Imagen.data()), int(pEmpresa.Imagen.size()))),
      FEmpresa(Q(pEmpresa.Nombre.empty() ? pResumen.Empresa : pEmpresa.Nombre)),
      FNit(pEmpresa.Nit.empty() ? QString() : QStringLiteral("NIT: ") + Q(pEmpresa.Nit)),
      FPeriodo(QStringLiteral("Periodo: %1 - %2")
                   .arg(Q(DateToStr(pResumen.Desde, pRegional)), Q(DateToStr(pResumen.Hasta, pRegional)))),
      FPreparado(QStringLiteral("Fecha: %1 %2").arg(Q(DateToStr(pAhora, pRegional)), Q(TimeToStr(pAhora, pRegional)))),
      FTitulo(Fuente(12, true)),
      FNombre(Fuente(10, true)),
      FTexto(Fuente(7.5, false)),
      FNegrita(Fuente(7.5, true)) {
  const TArmador a(pRegional);
  for (const TGrupoResumen& g : pResumen.Grupos) {
    FFilas.push_back(a.Encabezado(1, QString::number(g.Codigo), g.Nombre));
    for (const TCentroResumen& c : g.Centros) {
      FFilas.push_back(a.Encabezado(2, QString::number(c.Codigo), c.Nombre));
      for (const TConceptoResumen& k : c.Conceptos) FFilas.push_back(a.Concepto(k));
      FFilas.push_back(a.Total(2, QStringLiteral("Total ") + Q(c.Nombre), c.Totales));
    }
    FFilas.push_back(a.Total(1, QStringLiteral("Total ") + Q(g.Nombre), g.Totales));
  }
  // Added even when there are no groups, so the table has at least one row.
  FFilas.push_back(a.Total(0, QStringLiteral("Total de la empresa"), pResumen.Totales));
  // This row follows the grand total and keeps the default class, so it prints in the plain font
  // without a rule above it.
  if (pResumen.EmpleadosSinPeriodo > 0) {
    TFila f;
    f.Nombre = QStringLiteral("Sin periodo de pago, fuera de la planilla (%1 filas)").arg(pResumen.FilasSinPeriodo);
    f.Celdas[0] = TArmador::Entero(pResumen.EmpleadosSinPeriodo);
    FFilas.push_back(f);
  }
}

// Rounds up: 62 rows give 92 / 31 = 2 pages, 63 give 93 / 31 = 3.
int TInformeResumen::Paginas() const { return std::max(1, int(FFilas.size() + KFilasPagina - 1) / KFilasPagina); }

void TInformeResumen::PintarPagina(QPainter& p, int pPagina) const {
  // Device units per millimetre, used for both axes: at 96 dpi, about 3.78.
  const double k = p.device()->logicalDpiX() / 25.4;
  p.save();
  p.setPen(Qt::black);
  PintarEncabezado(p, k, pPagina);
  double y = KAltoEncabezado;
  // The column titles are painted as an ordinary heading row on every page, which gives them the
  // bold font and the same columns as the figures below.
  TFila lTitulos;
  lTitulos.Clase = TFila::Encabezado;
  lTitulos.Codigo = QStringLiteral("Código");
  lTitulos.Nombre = QStringLiteral("Nombre");
  for (int i = 0; i < 6; ++i) lTitulos.Celdas[i] = QString::fromUtf8(KTitulos[i]);
  PintarFila(p, k, y, lTitulos);
  p.drawLine(QPointF(0, (y + KAltoFila) * k), QPointF(KAnchoArea * k, (y + KAltoFila) * k));
  // Page 1 starts at row 31 and stops before row 62, or at the end of the list on a shorter last
  // page.
  const size_t lDesde = size_t(pPagina) * KFilasPagina;
  for (size_t i = lDesde; i < std::min(FFilas.size(), lDesde + KFilasPagina); ++i) {
    y += KAltoFila;
    PintarFila(p, k, y, FFilas[i]);
  }
  Texto(p, k, FTexto, QRectF(0, KAltoArea - KAltoPie + 2, KAnchoArea, 4), Qt::AlignLeft,
        QStringLiteral("ZNmRplns - Resumen de la planilla"));
  p.restore();
}

void TInformeResumen::PintarEncabezado(QPainter& p, double k, int pPagina) const {
  double x = 0;
  if (!FImagen.isNull()) {
    // Fits the image within 36 x 22 mm without distortion: a 200 x 100 image becomes 36 x 18 mm.
    // The texts then start at 40 mm, clear of the widest case; without a readable image they start
    // at the left edge.
    const QSizeF lTamano = QSizeF(FImagen.size()).scaled(36 * k, 22 * k, Qt::KeepAspectRatio);
    p.drawImage(QRectF(0, 0, lTamano.width(), lTamano.height()), FImagen);
    x = 40;
  }
  Texto(p, k, FTitulo, QRectF(x, 0, 150, 7), Qt::AlignLeft, QStringLiteral("Resumen de la planilla"));
  Texto(p, k, FNombre, QRectF(x, 7, 150, 6), Qt::AlignLeft, FEmpresa);
  Texto(p, k, FTexto, QRectF(x, 13, 150, 4), Qt::AlignLeft, FNit);
  Texto(p, k, FTexto, QRectF(x, 17, 150, 4), Qt::AlignLeft, FPeriodo);
  const double lDerecha = KAnchoArea - 60;
  Texto(p, k, FNegrita, QRectF(lDerecha, 0, 60, 5), Qt::AlignRight,
        QStringLiteral("Página %1 de %2").arg(pPagina + 1).arg(Paginas()));
  Texto(p, k, FTexto, QRectF(lDerecha, 5, 60, 4), Qt::AlignRight, FPreparado);
}

void TInformeResumen::PintarFila(QPainter& p, double k, double y, const TFila& f) const {
  const QFont& lFuente = f.Clase == TFila::Concepto ? FTexto : FNegrita;
  double lCifras = KAnchoArea;
  for (double a : KAnchoCifra) lCifras -= a;
  // Levels 0 and 1 both sit at the left edge, level 2 at 4 mm and level 3 at 8 mm. Only code and
  // name shift; the name's width shrinks by the same amount, so the figures stay aligned across
  // levels.
  const double lSangria = KSangria * std::max(0, f.Sangria - 1);
  Texto(p, k, lFuente, QRectF(lSangria, y, KAnchoCodigo, KAltoFila), Qt::AlignLeft, f.Codigo);
  const double lNombre = lSangria + KAnchoCodigo;
  Texto(p, k, lFuente, QRectF(lNombre, y, lCifras - lNombre - 2, KAltoFila), Qt::AlignLeft, f.Nombre);
  double x = lCifras;
  for (int i = 0; i < 6; ++i) {
    Texto(p, k, lFuente, QRectF(x, y, KAnchoCifra[i] - 1, KAltoFila), Qt::AlignRight, f.Celdas[i]);
    x += KAnchoCifra[i];
  }
  // The rule above a total spans only the figure columns.
  if (f.Clase == TFila::Total) p.drawLine(QPointF(lCifras * k, y * k), QPointF(KAnchoArea * k, y * k));
}

void Imprimir(const TInformeResumen& pInforme, QPrinter& pImpresora) {
  ImprimirPaginas(
      pInforme.Paginas(), [&](QPainter& p, int i) { pInforme.PintarPagina(p, i); }, pImpresora);
}

bool ExportarPdf(const TInformeResumen& pInforme, const QString& pRuta) {
  // No progress callback is passed, so nothing here cancels the export, and the paper is the
  // default page of the sheet report.
  return ExportarPaginasPdf(
      pInforme.Paginas(), [&](QPainter& p, int i) { pInforme.PintarPagina(p, i); }, pRuta,
      {QStringLiteral("Resumen de la planilla"), QStringLiteral("ZNmRplns"), QStringLiteral("Resumen de la planilla")});
}

}  // namespace znm
