#pragma once
// The report of a written sheet: every page drawn by one routine, for the preview,
// the printer and the PDF alike. A page is US Letter landscape with 10 mm margins:
// the company header, one 7 mm band per sheet line in a fixed-pitch font, the footer.
//
// Thread: the GUI thread (fonts and images need the QGuiApplication).

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "datamodule/PaginasInforme.h"

class QPainter;
class QPrinter;

namespace znm {

class TInformePlanilla {
 public:
  // The lines are pDtm.CdsInforme's, which must stay open while the report is used;
  // pDtm's regional settings and clock give the moment the report is prepared.
  TInformePlanilla(TDtmNmRplns& pDtm, TEmpresaInforme pEmpresa);
  ~TInformePlanilla();
  TInformePlanilla(const TInformePlanilla&) = delete;
  TInformePlanilla& operator=(const TInformePlanilla&) = delete;

  // Lays the pages out again after CdsInforme was loaded anew.
  void Preparar();
  // Loads another sheet file and prepares its pages; EInOutError when it cannot be
  // read, EFormatoHoja when it is no sheet, the report then unchanged.
  void Abrir(const std::string& pRuta);

  int Paginas() const { return FPaginas->Paginas(); }
  // The pages that hold only the header and the footer left out, or kept (the default);
  // the choice stays for every sheet opened afterwards.
  void OmitirPaginasEnBlanco(bool pOmitir);
  bool OmitePaginasEnBlanco() const { return FOmitirEnBlanco; }
  TPaginasInforme& Modelo() { return *FPaginas; }
  static QPageLayout Disposicion();
  // The program name of the report's variable gStNomProg: the PDF's author.
  const QString& NombrePrograma() const { return FNombrePrograma; }
  // The user code of the report's variable gStCodUsua.
  const QString& CodigoUsuario() const { return FCodigoUsuario; }

  // Paints page pPagina (0-based) with the painter's origin at the top left corner
  // of the printable area, millimetres scaled by the device's resolution.
  // pResaltado marks a search hit on that page.
  void PintarPagina(QPainter& pPintor, int pPagina, const TCoincidencia* pResaltado = nullptr);

 private:
  struct TEncabezado {
    double AltoNombre;  // mm, the company name's height once it has grown
    double Desplazo;    // mm the objects below the name move down
    double Alto;        // mm, the whole band
  };

  TDtmNmRplns& FDtm;
  TEmpresaInforme FEmpresa;
  QImage FImagen;
  QString FNombre, FNit, FFecha, FHora, FNombrePrograma, FCodigoUsuario, FPrograma, FUsuario;
  QFont FFuenteNombre, FFuenteEncabezado, FFuenteSistema, FFuentePie, FFuentePieCursiva, FFuenteLinea,
      FFuenteLineaNegrita;
  TEncabezado FEncabezado{};
  // The glyphs of a page's lines in one face, and where each goes.
  struct TTramo {
    QList<quint32> Glifos;
    QList<QPointF> Posiciones;
  };
  // The fixed-pitch fonts of the lines at the resolution of the device at hand, the
  // glyph of each character met so far (a table for Latin-1, where nearly all of a
  // sheet's characters are), and the runs of the page being painted, kept from page to
  // page with their room.
  struct TFuentesLinea {
    int Dpi = 0;
    QRawFont Normal, Negrita;
    double Avance = 0, Ascenso = 0;
    static constexpr quint32 KSinGlifo = ~quint32{0};
    std::array<quint32, 256> Latin1[2];
    QHash<char16_t, quint32> Glifos[2];
    TTramo Tramos[2], Cortada;
  } FLinea;
  std::unique_ptr<TPaginasInforme> FPaginas;
  bool FOmitirEnBlanco = false;

  // A text's width on one line and its font's height and ascent, in device units, and
  // the text shaped once on its line (none for a text that changes from page to page).
  struct TMedidaTexto {
    double Ancho, Alto, Ascenso;
    std::shared_ptr<const QTextLayout> Linea;
  };
  // The measures of the header's and footer's texts at the resolution of the device
  // at hand, by font (one of the members above) and text.
  struct TMedidas {
    int DpiX = 0, DpiY = 0;
    std::vector<std::pair<const QFont*, QHash<QString, TMedidaTexto>>> Textos;
  } FMedidas;

  TEncabezado MedirEncabezado() const;
  void Memo(QPainter& p, double k, const QFont& pFuente, QRectF pCajaMm, int pAlineacion, const QString& pTexto,
            bool pVariable = false);
  TMedidaTexto Medir(QPainter& p, const QFont& pFuente, const QString& pTexto, bool pVariable);
  void PintarEncabezado(QPainter& pPintor, double k, int pPagina);
  void PintarLineas(QPainter& pPintor, double k, int pPagina, const TCoincidencia* pResaltado);
  void PintarTramo(QPainter& pPintor, QPointF pOrigen, bool pNegrita, const TTramo& pTramo);
  void PintarPie(QPainter& pPintor, double k);
  void PrepararFuentesLinea(int pDpi);
  quint32 Glifo(bool pNegrita, char32_t pCaracter);
};

// How a page laid out on TInformePlanilla::Disposicion() goes on the paper of pPapel,
// for a painter whose origin is pPapel's printable area and which has pPixelesMm device
// units a millimetre: the report's printable area scaled alike in both directions to
// fit the paper's, centred across and at the top, so nothing is ever cut. On the
// report's own page it is the identity.
QTransform AjusteAlPapel(const QPageLayout& pPapel, double pPixelesMm);

// Prints the pages of the printer's range (every page when none), as many copies as
// it asks for when the printer does not make them itself, each whole on the printer's
// paper (AjusteAlPapel).
void Imprimir(TInformePlanilla& pInforme, QPrinter& pImpresora);

// Called after each page written to the PDF; false cancels the export.
using TAvancePdf = std::function<bool(int pPagina, int pPaginas)>;

// Writes every page to pRuta through the module's file sink (runtime/SumideroArchivo.h):
// every byte the PDF writer produces is checked as written, and the file takes its
// name only when the whole document is; a cancel (false is returned) or a failure
// (EInOutError) leaves an earlier file as it was.
// The pages go on the paper of pPapel as they print on it.
bool ExportarPdf(TInformePlanilla& pInforme, const QString& pRuta, const TAvancePdf& pAvance = {},
                 const QPageLayout& pPapel = TInformePlanilla::Disposicion());

// The same for any report that paints its pages (0-based) on the page of Disposicion().
using TPintarPagina = std::function<void(QPainter& pPintor, int pPagina)>;
struct TDocumentoPdf {
  QString Titulo, Autor, Asunto;
};
void ImprimirPaginas(int pPaginas, const TPintarPagina& pPintar, QPrinter& pImpresora);
bool ExportarPaginasPdf(int pPaginas, const TPintarPagina& pPintar, const QString& pRuta,
                        const TDocumentoPdf& pDocumento, const TAvancePdf& pAvance = {},
                        const QPageLayout& pPapel = TInformePlanilla::Disposicion());

}  // namespace znm
