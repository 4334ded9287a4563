#include "preview/InformePlanilla.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string_view>

#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/SumideroArchivo.h"
#include "runtime/TextFile.h"
#include "runtime/Utf8.h"

namespace znm {

namespace {

// Millimetres of the template.
constexpr double KAltoPagina = 215.9, KMargen = 10;
constexpr double KAltoArea = KAltoPagina - 2 * KMargen;
constexpr double KAltoEncabezado = 25, KAltoNombre = 5, KAltoBanda = 7, KAltoPie = 4;
constexpr double KAnchoRegistro = 254;
// The layout is measured once at this resolution, so that every device gets the same
// pages.
constexpr int KDpiReferencia = 1200;
// From this resolution up a device is a printer's or the PDF's, whose dot is too small to
// see.
constexpr int KDpiImpresora = 300;

QFont Fuente(const char* pFamilia, double pPuntos, bool pNegrita, bool pCursiva = false) {
  QFont lFuente(QString::fromLatin1(pFamilia));
  lFuente.setPointSizeF(pPuntos);
  lFuente.setBold(pNegrita);
  lFuente.setItalic(pCursiva);
  // Unhinted outlines scale linearly, so the screen shows the printed layout.
  lFuente.setHintingPreference(QFont::PreferNoHinting);
  return lFuente;
}

QString Q(const std::string& pTexto) { return QString::fromUtf8(pTexto.data(), qsizetype(pTexto.size())); }

QRectF Caja(double k, double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); }

QString Escapar(const QString& pTexto) { return pTexto.toHtmlEscaped(); }

// pTexto shaped once on a line that never wraps, its layout kept for every draw.
std::shared_ptr<const QTextLayout> LineaFormada(const QString& pTexto, const QFont& pFuente,
                                                const QPaintDevice* pDispositivo) {
  auto lLinea = std::make_shared<QTextLayout>(pTexto, pFuente, pDispositivo);
  QTextOption lOpcion;
  lOpcion.setWrapMode(QTextOption::NoWrap);
  lLinea->setTextOption(lOpcion);
  lLinea->setCacheEnabled(true);
  lLinea->beginLayout();
  lLinea->createLine().setLineWidth(1e6);
  lLinea->endLayout();
  return lLinea;
}

// QPdfWriter has a title and a creator but neither author nor subject: those go in
// the document's XMP packet, which then must carry the title too.
QByteArray MetadatosXmp(const QString& pTitulo, const QString& pAutor, const QString& pAsunto) {
  const QString lXmp = QStringLiteral(
                           "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                           "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                           "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                           "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
                           "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                           "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt>"
                           "</dc:description>\n"
                           "   <xmp:CreatorTool>%2</xmp:CreatorTool>\n"
                           "  </rdf:Description>\n"
                           " </rdf:RDF>\n"
                           "</x:xmpmeta>\n"
                           "<?xpacket end=\"w\"?>")
                           .arg(Escapar(pTitulo), Escapar(pAutor), Escapar(pAsunto));
  return lXmp.toUtf8();
}

// The PDF writer's device: every byte goes to the module's file sink. The writer does
// not look at what a write returns (QPainter::end() reports no short write), so the
// device keeps the first failure and the export raises it.
class TDispositivoArchivo final : public QIODevice {
 public:
  explicit TDispositivoArchivo(std::unique_ptr<TSumideroBytes> pSumidero) : FSumidero(std::move(pSumidero)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }

  bool Fallido() const { return FFallo != nullptr; }
  void ExigirSinFallo() const {
    if (FFallo) std::rethrow_exception(FFallo);
  }
  // The first failure, if any; otherwise the file takes its name.
  void Completar() {
    ExigirSinFallo();
    FSumidero->Close();
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* pDatos, qint64 pLargo) override {
    if (FFallo) return -1;
    try {
      FSumidero->Write(std::string_view(pDatos, size_t(pLargo)));
      return pLargo;
    } catch (const EInOutError& e) {
      FFallo = std::current_exception();
      setErrorString(QString::fromUtf8(e.what()));
      return -1;
    }
  }

 private:
  std::unique_ptr<TSumideroBytes> FSumidero;
  std::exception_ptr FFallo;
};

}  // namespace

TInformePlanilla::TInformePlanilla(TDtmNmRplns& pDtm, TEmpresaInforme pEmpresa)
    : FDtm(pDtm),
      FEmpresa(std::move(pEmpresa)),
      FFuenteNombre(Fuente("Liberation Sans", 10, true)),
      FFuenteEncabezado(Fuente("Liberation Sans", 8, true)),
      FFuenteSistema(Fuente("Liberation Sans", 6, true)),
      FFuentePie(Fuente("Liberation Sans", 8, false)),
      FFuentePieCursiva(Fuente("Liberation Sans", 8, false, true)),
      FFuenteLinea(Fuente("Liberation Mono", 8, false)),
      FFuenteLineaNegrita(Fuente("Liberation Mono", 8, true)) {
  // Undecodable bytes give a null image: the box stays empty.
  FImagen = QImage::fromData(reinterpret_cast<const uchar*>(FEmpresa.Imagen.data()), int(FEmpresa.Imagen.size()));
  FNombre = Q(FEmpresa.Nombre);
  FNit = QStringLiteral("NIT: ") + Q(FEmpresa.Nit);
  std::string lPrograma, lUsuario;
  FDtm.frxRptNmRplnsGetValue("gStNomProg", lPrograma);
  FDtm.frxRptNmRplnsGetValue("gStCodUsua", lUsuario);
  FNombrePrograma = Q(lPrograma);
  FPrograma = QStringLiteral("ZuldaR: ") + FNombrePrograma;
  FCodigoUsuario = Q(lUsuario);
  FUsuario = QStringLiteral("Usuario: ") + FCodigoUsuario;
  FEncabezado = MedirEncabezado();
  Preparar();
}

TInformePlanilla::~TInformePlanilla() = default;

void TInformePlanilla::Preparar() {
  const TDateTime lAhora = FDtm.Reloj();
  FFecha = QStringLiteral("Fecha: ") + Q(DateToStr(lAhora, FDtm.Formato));
  FHora = QStringLiteral("Hora: ") + Q(TimeToStr(lAhora, FDtm.Formato));
  const int lLineas = int(std::floor((KAltoArea - FEncabezado.Alto - KAltoPie) / KAltoBanda + 1e-9));
  FMedidas.Textos.clear();
  FPaginas = std::make_unique<TPaginasInforme>(FDtm.CdsInforme, lLineas);
  FPaginas->OmitirEnBlanco(FOmitirEnBlanco);
}

void TInformePlanilla::OmitirPaginasEnBlanco(bool pOmitir) {
  FOmitirEnBlanco = pOmitir;
  FPaginas->OmitirEnBlanco(pOmitir);
}

void TInformePlanilla::Abrir(const std::string& pRuta) {
  // The whole file is read as a sheet before the lines shown give way to it.
  {
    TTextReader lPrueba(pRuta);
    for (std::string lLinea; lPrueba.ReadLine(lLinea);) {
    }
  }
  TTextReader lArchivo(pRuta);
  try {
    CargarInforme(FDtm.CdsInforme, lArchivo);
  } catch (...) {
    Preparar();
    throw;
  }
  Preparar();
}

QPageLayout TInformePlanilla::Disposicion() {
  return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                     QMarginsF(KMargen, KMargen, KMargen, KMargen), QPageLayout::Millimeter);
}

// A memo whose text fits its box is drawn at its place; only one that wraps or is cut
// needs the box's layout and clip, which cost the PDF a good deal on every page. A
// text that fits on one line is drawn at its place even where the memo wraps, as the
// layout would put it. The measure of each text and its shaped line (shaping costs as
// much as drawing) are kept for the next page unless pVariable: the page number is
// measured and shaped each time.
void TInformePlanilla::Memo(QPainter& p, double k, const QFont& pFuente, QRectF pCajaMm, int pAlineacion,
                            const QString& pTexto, bool pVariable) {
  p.setFont(pFuente);
  const QRectF lCaja = Caja(k, pCajaMm.x(), pCajaMm.y(), pCajaMm.width(), pCajaMm.height());
  const TMedidaTexto lMedida = Medir(p, pFuente, pTexto, pVariable);
  const bool lUnaLinea = !pTexto.contains(QLatin1Char('\n')) && !pTexto.contains(QChar::LineSeparator);
  if (!lUnaLinea || lMedida.Ancho > lCaja.width() || lMedida.Alto > lCaja.height()) {
    p.drawText(lCaja, pAlineacion, pTexto);
    return;
  }
  const double x = (pAlineacion & Qt::AlignRight) ? lCaja.right() - lMedida.Ancho : lCaja.left();
  const double lArriba =
      (pAlineacion & Qt::AlignVCenter) ? lCaja.top() + (lCaja.height() - lMedida.Alto) / 2 : lCaja.top();
  if (lMedida.Linea)
    lMedida.Linea->draw(&p, QPointF(x, lArriba + lMedida.Ascenso - lMedida.Linea->lineAt(0).ascent()));
  else
    p.drawText(QPointF(x, lArriba + lMedida.Ascenso), pTexto);
}

TInformePlanilla::TMedidaTexto TInformePlanilla::Medir(QPainter& p, const QFont& pFuente, const QString& pTexto,
                                                       bool pVariable) {
  QPaintDevice* lDispositivo = p.device();
  const int lDpiX = lDispositivo->logicalDpiX(), lDpiY = lDispositivo->logicalDpiY();
  if (FMedidas.DpiX != lDpiX || FMedidas.DpiY != lDpiY) {
    FMedidas.Textos.clear();
    FMedidas.DpiX = lDpiX;
    FMedidas.DpiY = lDpiY;
  }
  QHash<QString, TMedidaTexto>* lTextos = nullptr;
  for (auto& [lFuente, lDeLaFuente] : FMedidas.Textos)
    if (lFuente == &pFuente) lTextos = &lDeLaFuente;
  if (!lTextos) lTextos = &FMedidas.Textos.emplace_back(&pFuente, QHash<QString, TMedidaTexto>{}).second;
  if (!pVariable) {
    auto it = lTextos->constFind(pTexto);
    if (it != lTextos->constEnd()) return *it;
  }
  const QFontMetricsF lMetricas(pFuente, lDispositivo);
  TMedidaTexto lMedida{lMetricas.horizontalAdvance(pTexto), lMetricas.height(), lMetricas.ascent(), nullptr};
  if (pVariable) return lMedida;
  lMedida.Linea = LineaFormada(pTexto, pFuente, lDispositivo);
  lTextos->insert(pTexto, lMedida);
  return lMedida;
}

TInformePlanilla::TEncabezado TInformePlanilla::MedirEncabezado() const {
  QImage lReferencia(1, 1, QImage::Format_RGB32);
  const int lPuntosMetro = int(std::lround(KDpiReferencia / 0.0254));
  lReferencia.setDotsPerMeterX(lPuntosMetro);
  lReferencia.setDotsPerMeterY(lPuntosMetro);
  const double k = KDpiReferencia / 25.4;
  const QFontMetricsF lMetricas(FFuenteNombre, &lReferencia);
  const QRectF lTexto = lMetricas.boundingRect(QRectF(0, 0, 120 * k, 1e7), Qt::AlignLeft | Qt::TextWordWrap, FNombre);
  TEncabezado e;
  e.AltoNombre = std::max(KAltoNombre, lTexto.height() / k);
  e.Desplazo = e.AltoNombre - KAltoNombre;
  e.Alto = std::max({KAltoEncabezado, 3 + e.AltoNombre, 15.97 + 4 + e.Desplazo});
  return e;
}

void TInformePlanilla::PintarPagina(QPainter& pPintor, int pPagina, const TCoincidencia* pResaltado) {
  const double k = pPintor.device()->logicalDpiX() / 25.4;
  pPintor.save();
  pPintor.setPen(Qt::black);
  PintarEncabezado(pPintor, k, pPagina);
  PintarLineas(pPintor, k, pPagina, pResaltado);
  PintarPie(pPintor, k);
  pPintor.restore();
}

void TInformePlanilla::PintarEncabezado(QPainter& p, double k, int pPagina) {
  if (!FImagen.isNull()) {
    const QSizeF lTamano = QSizeF(FImagen.size()).scaled(40 * k, KAltoEncabezado * k, Qt::KeepAspectRatio);
    const QRectF lDestino((40 * k - lTamano.width()) / 2, (KAltoEncabezado * k - lTamano.height()) / 2, lTamano.width(),
                          lTamano.height());
    p.drawImage(lDestino, FImagen);
  }
  const double d = FEncabezado.Desplazo;
  Memo(p, k, FFuenteNombre, QRectF(40, 3, 120, FEncabezado.AltoNombre), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
       FNombre);
  Memo(p, k, FFuenteEncabezado, QRectF(110, 8 + d, 50, 4), Qt::AlignLeft | Qt::AlignTop, FNit);
  Memo(p, k, FFuenteEncabezado, QRectF(40, 11.97 + d, 120, 4), Qt::AlignLeft | Qt::AlignTop,
       QStringLiteral("Módulo - Reporte Definición"));
  Memo(p, k, FFuenteEncabezado, QRectF(40, 15.97 + d, 120, 4), Qt::AlignLeft | Qt::AlignTop,
       QStringLiteral("Reporte Definición"));
  const int lSistema = Qt::AlignLeft | Qt::AlignVCenter;
  Memo(p, k, FFuenteSistema, QRectF(170, 8, 26, 4), lSistema, QStringLiteral("Página: %1").arg(pPagina + 1), true);
  Memo(p, k, FFuenteSistema, QRectF(170, 12, 26, 4), lSistema, FFecha);
  Memo(p, k, FFuenteSistema, QRectF(170, 16, 26, 4), lSistema, FHora);
}

void TInformePlanilla::PrepararFuentesLinea(int pDpi) {
  if (FLinea.Dpi == pDpi) return;
  auto Cruda = [pDpi](const QFont& pFuente) {
    QRawFont lCruda = QRawFont::fromFont(pFuente);
    lCruda.setPixelSize(pFuente.pointSizeF() * pDpi / 72.0);
    return lCruda;
  };
  FLinea.Dpi = pDpi;
  FLinea.Normal = Cruda(FFuenteLinea);
  FLinea.Negrita = Cruda(FFuenteLineaNegrita);
  const quint32 lCero = FLinea.Normal.glyphIndexesForString(QStringLiteral("0")).value(0);
  FLinea.Avance = FLinea.Normal.advancesForGlyphIndexes(QList<quint32>{lCero}).value(0).x();
  FLinea.Ascenso = FLinea.Normal.ascent();
  for (bool lNegrita : {false, true}) {
    FLinea.Latin1[lNegrita].fill(TFuentesLinea::KSinGlifo);
    FLinea.Glifos[lNegrita].clear();
  }
}

quint32 TInformePlanilla::Glifo(bool pNegrita, char32_t pCaracter) {
  quint32* lEnTabla = pCaracter < 256 ? &FLinea.Latin1[pNegrita][pCaracter] : nullptr;
  if (lEnTabla && *lEnTabla != TFuentesLinea::KSinGlifo) return *lEnTabla;
  QHash<char16_t, quint32>& lGlifos = FLinea.Glifos[pNegrita];
  if (!lEnTabla) {
    auto it = lGlifos.constFind(char16_t(pCaracter));
    if (it != lGlifos.constEnd()) return *it;
  }
  const QRawFont& lCruda = pNegrita ? FLinea.Negrita : FLinea.Normal;
  const quint32 lGlifo = lCruda.glyphIndexesForString(QString(QChar(char16_t(pCaracter)))).value(0);
  if (lEnTabla)
    *lEnTabla = lGlifo;
  else
    lGlifos.insert(char16_t(pCaracter), lGlifo);
  return lGlifo;
}

// The sheet's columns are padded with blanks, and the PDF writer spends as much on a
// blank as on a letter: in a fixed-pitch font every letter has its column, so a line
// is drawn as glyphs of its non-blank characters, each at its column, without shaping.
// The PDF writer opens a text object for every run and writes every glyph's offset
// from the one before, so the page's lines go in one run per face, and at a printer's
// resolution each column is rounded to a whole dot (at most a 600th of an inch off):
// the offsets are then whole numbers, a third shorter, and there is that much less to
// compress. A line wider than its band is cut at the band's edge, never wrapped, by a
// run of its own under the band's clip.
void TInformePlanilla::PintarLineas(QPainter& p, double k, int pPagina, const TCoincidencia* pResaltado) {
  PrepararFuentesLinea(p.device()->logicalDpiY());
  const double lAvance = FLinea.Avance;
  const double lAnchoCaja = KAnchoRegistro * k;
  const bool lPuntoEntero = p.device()->logicalDpiX() >= KDpiImpresora;
  const QPointF lOrigen(3 * k, (FEncabezado.Alto + 1) * k + FLinea.Ascenso);
  const int lPrimera = FPaginas->PrimeraLinea(pPagina);
  const int lCuantas = FPaginas->LineasEnPagina(pPagina);
  for (TTramo& t : FLinea.Tramos) {
    t.Glifos.clear();
    t.Posiciones.clear();
  }
  TTramo& lCortada = FLinea.Cortada;
  for (int i = 0; i < lCuantas; ++i) {
    const TLineaInforme lLinea = FPaginas->Linea(lPrimera + i);
    const double lArriba = i * KAltoBanda * k;
    const QRectF lCaja(lOrigen.x(), (FEncabezado.Alto + i * KAltoBanda + 1) * k, lAnchoCaja, 5 * k);
    if (pResaltado && pResaltado->Linea == lPrimera + i)
      p.fillRect(
          QRectF(lCaja.x() + pResaltado->Columna * lAvance, lCaja.y(), pResaltado->Largo * lAvance, lCaja.height()),
          QColor(255, 220, 0, 160));
    TTramo& lTramo = FLinea.Tramos[lLinea.Negrita];
    const qsizetype lDesde = lTramo.Glifos.size();
    const std::string_view lTexto = lLinea.Texto;
    bool lCortar = false;
    int c = 0;
    for (size_t b = 0; b < lTexto.size(); ++c) {
      char32_t lCaracter = static_cast<unsigned char>(lTexto[b]);
      const size_t lBytes = lCaracter < 0x80 ? 1 : DecodeUtf8(lTexto, b, lCaracter);
      b += std::max<size_t>(lBytes, 1);
      // A sheet is Windows-1252, all of it in the BMP: anything else shows as the mark.
      if (lBytes == 0 || lCaracter > 0xFFFF) lCaracter = ReplacementChar;
      if (lCaracter == U' ') continue;
      const double x = double(c) * lAvance;
      if (x >= lAnchoCaja) break;
      lCortar = lCortar || x + lAvance > lAnchoCaja;
      lTramo.Glifos.append(Glifo(lLinea.Negrita, lCaracter));
      lTramo.Posiciones.append(QPointF(lPuntoEntero ? std::round(x) : x, lArriba));
    }
    if (!lCortar) continue;
    lCortada.Glifos = lTramo.Glifos.mid(lDesde);
    lCortada.Posiciones = lTramo.Posiciones.mid(lDesde);
    lTramo.Glifos.resize(lDesde);
    lTramo.Posiciones.resize(lDesde);
    p.setClipRect(lCaja);
    PintarTramo(p, lOrigen, lLinea.Negrita, lCortada);
    p.setClipping(false);
  }
  for (bool lNegrita : {false, true}) PintarTramo(p, lOrigen, lNegrita, FLinea.Tramos[lNegrita]);
}

void TInformePlanilla::PintarTramo(QPainter& p, QPointF pOrigen, bool pNegrita, const TTramo& pTramo) {
  if (pTramo.Glifos.isEmpty()) return;
  QGlyphRun lTramo;
  lTramo.setRawFont(pNegrita ? FLinea.Negrita : FLinea.Normal);
  lTramo.setGlyphIndexes(pTramo.Glifos);
  lTramo.setPositions(pTramo.Posiciones);
  p.drawGlyphRun(pOrigen, lTramo);
}

void TInformePlanilla::PintarPie(QPainter& p, double k) {
  const double y = KAltoArea - KAltoPie;
  Memo(p, k, FFuentePie, QRectF(0, y, 40, 4), Qt::AlignRight | Qt::AlignTop, FPrograma);
  Memo(p, k, FFuentePie, QRectF(60, y, 50, 4), Qt::AlignLeft | Qt::AlignTop, FUsuario);
  Memo(p, k, FFuentePie, QRectF(110, y, 50, 4), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Zuldar by Nerevan"));
  Memo(p, k, FFuentePieCursiva, QRectF(160, y, 36, 4), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Tolvane"));
}

QTransform AjusteAlPapel(const QPageLayout& pPapel, double pPixelesMm) {
  const QSizeF lReporte = TInformePlanilla::Disposicion().paintRect(QPageLayout::Millimeter).size();
  const QSizeF lPapel = pPapel.paintRect(QPageLayout::Millimeter).size();
  const double lEscala = std::min(lPapel.width() / lReporte.width(), lPapel.height() / lReporte.height());
  const double lMargen = (lPapel.width() - lReporte.width() * lEscala) / 2;
  if (std::abs(lEscala - 1) < 1e-9 && std::abs(lMargen) < 1e-9) return {};
  return QTransform::fromTranslate(lMargen * pPixelesMm, 0).scale(lEscala, lEscala);
}

void Imprimir(TInformePlanilla& pInforme, QPrinter& pImpresora) {
  ImprimirPaginas(
      pInforme.Paginas(), [&](QPainter& p, int i) { pInforme.PintarPagina(p, i); }, pImpresora);
}

void ImprimirPaginas(int pPaginas, const TPintarPagina& pPintar, QPrinter& pImpresora) {
  int lDesde = 1, lHasta = pPaginas;
  if (pImpresora.printRange() == QPrinter::PageRange && pImpresora.fromPage() > 0) {
    lDesde = std::max(lDesde, pImpresora.fromPage());
    lHasta = std::min(lHasta, pImpresora.toPage());
  }
  if (lDesde > lHasta) return;
  const int lCopias = pImpresora.supportsMultipleCopies() ? 1 : std::max(1, pImpresora.copyCount());
  QPainter lPintor;
  if (!lPintor.begin(&pImpresora)) throw EInOutError("No se pudo iniciar la impresión");
  const QTransform lAjuste = AjusteAlPapel(pImpresora.pageLayout(), pImpresora.logicalDpiX() / 25.4);
  bool lPrimera = true;
  auto Pagina = [&](int pPagina) {
    if (!lPrimera) pImpresora.newPage();
    lPrimera = false;
    if (!lAjuste.isIdentity()) lPintor.setWorldTransform(lAjuste);
    pPintar(lPintor, pPagina - 1);
  };
  if (pImpresora.collateCopies()) {
    for (int c = 0; c < lCopias; ++c)
      for (int i = lDesde; i <= lHasta; ++i) Pagina(i);
  } else {
    for (int i = lDesde; i <= lHasta; ++i)
      for (int c = 0; c < lCopias; ++c) Pagina(i);
  }
  lPintor.end();
}

bool ExportarPdf(TInformePlanilla& pInforme, const QString& pRuta, const TAvancePdf& pAvance,
                 const QPageLayout& pPapel) {
  return ExportarPaginasPdf(
      pInforme.Paginas(), [&](QPainter& p, int i) { pInforme.PintarPagina(p, i); }, pRuta,
      {QStringLiteral("Planilla de Nómina"), pInforme.NombrePrograma(), QStringLiteral("Reporte Planilla de Nómina")},
      pAvance, pPapel);
}

bool ExportarPaginasPdf(int pPaginas, const TPintarPagina& pPintar, const QString& pRuta,
                        const TDocumentoPdf& pDocumento, const TAvancePdf& pAvance, const QPageLayout& pPapel) {
  TDispositivoArchivo lArchivo(CreateFileSink(QFile::encodeName(pRuta).toStdString()));
  {
    QPdfWriter lPdf(&lArchivo);
    lPdf.setPageLayout(pPapel);
    lPdf.setTitle(pDocumento.Titulo);
    lPdf.setCreator(pDocumento.Autor);
    lPdf.setDocumentXmpMetadata(MetadatosXmp(pDocumento.Titulo, pDocumento.Autor, pDocumento.Asunto));
    QPainter lPintor;
    if (!lPintor.begin(&lPdf)) {
      lArchivo.ExigirSinFallo();
      throw EInOutError("No se pudo escribir el PDF «" + pRuta.toStdString() + "»: no se pudo empezar el documento");
    }
    const QTransform lAjuste = AjusteAlPapel(pPapel, lPdf.logicalDpiX() / 25.4);
    for (int i = 0; i < pPaginas && !lArchivo.Fallido(); ++i) {
      if (i > 0) lPdf.newPage();
      if (!lAjuste.isIdentity()) lPintor.setWorldTransform(lAjuste);
      pPintar(lPintor, i);
      // Dropped unfinished, the new file goes and an earlier one stays.
      if (pAvance && !pAvance(i + 1, pPaginas)) return false;
    }
    lPintor.end();
  }
  lArchivo.Completar();
  return true;
}

}  // namespace znm
