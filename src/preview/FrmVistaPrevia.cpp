/*
 * Shows a payroll report one page at a time and runs the commands on it: moving, zooming,
 * searching, opening another sheet, printing and exporting. The window's state is the page index,
 * the zoom, the search hit, the status text and the printer's page layout, which doubles as the
 * paper on screen. Commands that alter the view change that state and then call Actualizar, which
 * brings the toolbar in line and hands the page to TVistaPagina; the painting itself waits for the
 * next paint event. Toolbar slots run inside Proteger, so what they throw ends up as a message.
 */
#include "preview/FrmVistaPrevia.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "preview/DialogoArchivo.h"
#include "preview/DlgConfigurarPagina.h"
#include "preview/Preferencias.h"
#include "runtime/Errors.h"

namespace znm {

namespace {

const char* const KClaveOmitirEnBlanco = "vistaPrevia/omitirEnBlanco";

constexpr double KZoomMinimo = 0.25, KZoomMaximo = 4, KPasoZoom = 1.25;

QSizeF PapelMm(const QPageLayout& pPapel) { return pPapel.fullRect(QPageLayout::Millimeter).size(); }

}  // namespace

// The page on screen: the printer's paper with the report's page on it as it prints,
// painted into one image at the zoom, only when it is seen, and kept until the page,
// the zoom, the paper or the search hit change. A page that cannot be painted shows
// why on the paper and tells it through AlFallar: no exception leaves a paint event.
class TVistaPagina : public QWidget {
 public:
  TVistaPagina(TInformePlanilla& pInforme, QWidget* pPadre) : QWidget(pPadre), FInforme(pInforme) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget. It does
    // because the widget's fixed size and the image's size both come from TamanoImagen.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Takes the new state and drops the old image, but paints nothing. The size is set at once, so
  // the caller can read width() and height() right after; update() is still needed for a change
  // that leaves the size the same.
  void Mostrar(int pPagina, double pZoom, const std::optional<TCoincidencia>& pResaltado, const QPageLayout& pPapel) {
    FPagina = pPagina;
    FZoom = pZoom;
    FResaltado = pResaltado;
    FPapel = pPapel;
    FImagen = QImage();
    setFixedSize(TamanoImagen());
    update();
  }
  // At 96 dpi and zoom 1 this is about 3.78 pixels per mm, which makes Letter landscape (279.4 ×
  // 215.9 mm) 1056 × 816 pixels.
  double PixelesPorMm() const { return logicalDpiX() / 25.4 * FZoom; }
  std::function<void(const QString&)> AlFallar;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (FImagen.isNull()) PintarSinFallar();
    QPainter lPintor(this);
    lPintor.drawImage(0, 0, FImagen);
  }

 private:
  TInformePlanilla& FInforme;
  int FPagina = 0;
  double FZoom = 1;
  std::optional<TCoincidencia> FResaltado;
  QPageLayout FPapel = TInformePlanilla::Disposicion();
  // Null means the page has yet to be painted; Mostrar sets it so and the next paint event fills
  // it.
  QImage FImagen;

  QSize TamanoImagen() const {
    const QSizeF lMm = PapelMm(FPapel);
    return QSize(int(std::lround(lMm.width() * PixelesPorMm())), int(std::lround(lMm.height() * PixelesPorMm())));
  }

  void PintarSinFallar() {
    QString lFalla;
    try {
      Pintar();
      return;
    } catch (const std::exception& e) {
      lFalla = QString::fromUtf8(e.what());
    } catch (...) {
      lFalla = QStringLiteral("Error inesperado al dibujar la página");
    }
    // Unwinding has already closed Pintar's painter, so the half-drawn image can be replaced. As
    // the new one is not null, a failing page is not tried again on every paint event, only after
    // the next Mostrar.
    FImagen = QImage(TamanoImagen(), QImage::Format_RGB32);
    FImagen.fill(Qt::white);
    QPainter lPintor(&FImagen);
    lPintor.drawText(FImagen.rect().adjusted(20, 20, -20, -20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     lFalla);
    // This runs inside a paint event with lPintor still open on FImagen, so the handler must not
    // lead back to Mostrar.
    if (AlFallar) AlFallar(lFalla);
  }

  void Pintar() {
    FImagen = QImage(TamanoImagen(), QImage::Format_RGB32);
    // The zoom reaches the report as a resolution: PintarPagina takes its scale from the device's
    // logical dpi. At 96 dpi, zoom 2 gives 7559 dots per metre, which reads back as 192 dpi, so
    // fonts in points and boxes in mm grow together.
    const int lPuntosMetro = int(std::lround(PixelesPorMm() * 1000));
    FImagen.setDotsPerMeterX(lPuntosMetro);
    FImagen.setDotsPerMeterY(lPuntosMetro);
    FImagen.fill(Qt::white);
    QPainter lPintor(&FImagen);
    lPintor.setRenderHint(QPainter::Antialiasing);
    lPintor.setRenderHint(QPainter::TextAntialiasing);
    lPintor.setRenderHint(QPainter::SmoothPixmapTransform);
    const QMarginsF lMargenes = FPapel.margins(QPageLayout::Millimeter);
    // The image covers the whole sheet, so the origin is moved to the corner inside the margins
    // first. The fit is then combined with that move; without the true it would replace it. On A4
    // landscape with 10 mm margins the report shrinks to about 0.97 and starts some 12.7 mm
    // further right.
    lPintor.translate(lMargenes.left() * PixelesPorMm(), lMargenes.top() * PixelesPorMm());
    lPintor.setWorldTransform(AjusteAlPapel(FPapel, PixelesPorMm()), true);
    FInforme.PintarPagina(lPintor, FPagina, FResaltado ? &*FResaltado : nullptr);
  }
};

TFrmVistaPrevia::TFrmVistaPrevia(TInformePlanilla& pInforme, QString pRutaHoja, QWidget* pPadre)
    : QDialog(pPadre), FInforme(pInforme), FRutaHoja(std::move(pRutaHoja)), FImpresora(QPrinter::HighResolution) {
  setWindowTitle(QStringLiteral("Vista previa - Planilla de Nómina"));
  FImpresora.setPageLayout(TInformePlanilla::Disposicion());
  // The layout must exist before CrearBarra, which adds the toolbar to it through layout().
  auto* lCaja = new QVBoxLayout(this);
  lCaja->setContentsMargins(0, 0, 0, 0);
  lCaja->setSpacing(0);
  CrearBarra();
  // The choice of the last preview stays for the next.
  if (LeerPreferencia(KClaveOmitirEnBlanco, false).toBool()) {
    // The report is told directly rather than through OmitirEnBlanco, which ends in Actualizar and
    // so needs the view and the status label, not created yet. It would also save the preference
    // just read.
    FInforme.OmitirPaginasEnBlanco(true);
    const QSignalBlocker lBloqueo(AccOmitirEnBlanco);
    AccOmitirEnBlanco->setChecked(true);
  }
  FDesplazable = new QScrollArea(this);
  FDesplazable->setBackgroundRole(QPalette::Dark);
  FDesplazable->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FVista = new TVistaPagina(FInforme, FDesplazable);
  // Only text is set here. MostrarError could open a modal box, and with it an event loop, in the
  // middle of a paint event.
  FVista->AlFallar = [this](const QString& pFalla) {
    FEstado = pFalla;
    LblEstado->setText(pFalla);
  };
  FDesplazable->setWidget(FVista);
  LblEstado = new QLabel(this);
  LblEstado->setContentsMargins(6, 2, 6, 2);
  lCaja->addWidget(FDesplazable, 1);
  lCaja->addWidget(LblEstado);
  Actualizar();
  // The view already has its size from Actualizar. Letter landscape at 96 dpi asks for 1096 × 900,
  // as 816 + 120 exceeds the cap of 900; the result is then cut to the screen's free area.
  const QSize lDeseado(FVista->width() + 40, std::min(FVista->height() + 120, 900));
  const QRect lPantalla = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
  resize(lDeseado.boundedTo(lPantalla.size()));
}

void TFrmVistaPrevia::CrearBarra() {
  auto* lBarra = new QToolBar(this);
  layout()->addWidget(lBarra);
  QStyle* s = style();
  // Adds a button whose slot runs under Proteger. The slot is captured by value because the
  // connection outlives this call. A slot that accepts a bool gets the checked state, the others
  // are called without arguments.
  auto Accion = [&](QStyle::StandardPixmap pIcono, const QString& pTexto, const QKeySequence& pTecla, auto pSlot) {
    QAction* a = lBarra->addAction(s->standardIcon(pIcono), pTexto);
    a->setToolTip(pTexto);
    if (!pTecla.isEmpty()) a->setShortcut(pTecla);
    connect(a, &QAction::triggered, this, [this, pSlot](bool pMarcada) {
      Proteger([&] {
        if constexpr (std::is_invocable_v<decltype(pSlot), bool>)
          pSlot(pMarcada);
        else
          pSlot();
      });
    });
    return a;
  };
  // The style has no picture for these: a short word says it better than a wrong one.
  auto Palabra = [&](const QString& pPalabra, const QString& pTexto, const QKeySequence& pTecla, auto pSlot) {
    QAction* a = Accion(QStyle::SP_CustomBase, pTexto, pTecla, pSlot);
    a->setIcon(QIcon());
    a->setIconText(pPalabra);
    // The cast holds because a toolbar makes a QToolButton for a plain QAction; it would not for a
    // QWidgetAction.
    static_cast<QToolButton*>(lBarra->widgetForAction(a))->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return a;
  };
  AccImprimir = Palabra(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), QKeySequence::Print,
                        [this] { PedirImpresion(); });
  AccAbrir = Accion(QStyle::SP_DialogOpenButton, QStringLiteral("Abrir planilla"), QKeySequence::Open,
                    [this] { PedirHoja(); });
  AccExportar =
      Palabra(QStringLiteral("PDF"), QStringLiteral("Exportar a PDF"), QKeySequence(), [this] { PedirExportacion(); });
  AccConfigurarPagina = Palabra(QStringLiteral("Página…"), QStringLiteral("Configurar página"), QKeySequence(),
                                [this] { ConfigurarPagina(); });
  AccOmitirEnBlanco = Palabra(QStringLiteral("Omitir páginas en blanco"), QStringLiteral("Omitir páginas en blanco"),
                              QKeySequence(), [this](bool pOmitir) { OmitirEnBlanco(pOmitir); });
  AccOmitirEnBlanco->setCheckable(true);
  lBarra->addSeparator();
  AccAlejar = Palabra(QStringLiteral("−"), QStringLiteral("Alejar"), QKeySequence::ZoomOut,
                      [this] { CambiarZoom(FZoom / KPasoZoom); });
  AccAcercar = Palabra(QStringLiteral("+"), QStringLiteral("Acercar"), QKeySequence::ZoomIn,
                       [this] { CambiarZoom(FZoom * KPasoZoom); });
  LblZoom = new QLabel(lBarra);
  LblZoom->setObjectName(QStringLiteral("LblZoom"));
  LblZoom->setToolTip(QStringLiteral("Zoom"));
  // Wide enough for the largest zoom, so the buttons beside it stay put as the figure changes.
  LblZoom->setMinimumWidth(LblZoom->fontMetrics().horizontalAdvance(QStringLiteral(" 400 % ")));
  LblZoom->setAlignment(Qt::AlignCenter);
  lBarra->addWidget(LblZoom);
  AccAnchoPagina =
      Palabra(QStringLiteral("Ancho"), QStringLiteral("Ancho de página"), QKeySequence(), [this] { AjustarAncho(); });
  AccPaginaCompleta = Palabra(QStringLiteral("Completa"), QStringLiteral("Página completa"), QKeySequence(),
                              [this] { AjustarPagina(); });
  lBarra->addSeparator();
  EdtBuscar = new QLineEdit(lBarra);
  EdtBuscar->setPlaceholderText(QStringLiteral("Buscar"));
  EdtBuscar->setClearButtonEnabled(true);
  EdtBuscar->setMaximumWidth(180);
  lBarra->addWidget(EdtBuscar);
  AccBuscarAnterior = Accion(QStyle::SP_ArrowLeft, QStringLiteral("Buscar anterior"), QKeySequence::FindPrevious,
                             [this] { Buscar(EdtBuscar->text(), false); });
  AccBuscarSiguiente = Accion(QStyle::SP_ArrowRight, QStringLiteral("Buscar siguiente"), QKeySequence::FindNext,
                              [this] { Buscar(EdtBuscar->text(), true); });
  connect(EdtBuscar, &QLineEdit::returnPressed, this,
          [this] { Proteger([this] { Buscar(EdtBuscar->text(), true); }); });
  // This action has no button; adding it to the window is what makes its shortcut work.
  AccBuscar = new QAction(QStringLiteral("Buscar"), this);
  AccBuscar->setShortcut(QKeySequence::Find);
  addAction(AccBuscar);
  connect(AccBuscar, &QAction::triggered, this, [this] {
    EdtBuscar->setFocus(Qt::ShortcutFocusReason);
    EdtBuscar->selectAll();
  });
  lBarra->addSeparator();
  AccPrimera = Accion(QStyle::SP_MediaSkipBackward, QStringLiteral("Primera página"), QKeySequence(Qt::Key_Home),
                      [this] { IrAPagina(0); });
  // setShortcuts replaces the key given to Accion, so Home has to be listed again.
  AccPrimera->setShortcuts({QKeySequence(Qt::Key_Home), QKeySequence(QKeySequence::MoveToStartOfDocument)});
  AccAnterior = Accion(QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"), QKeySequence(Qt::Key_PageUp),
                       [this] { IrAPagina(FPagina - 1); });
  SpnPagina = new QSpinBox(lBarra);
  // Without this, typing 12 would go to page 1 on the way to 12.
  SpnPagina->setKeyboardTracking(false);
  lBarra->addWidget(SpnPagina);
  LblPaginas = new QLabel(lBarra);
  lBarra->addWidget(LblPaginas);
  connect(SpnPagina, &QSpinBox::valueChanged, this, [this](int pValor) { Proteger([&] { IrAPagina(pValor - 1); }); });
  AccSiguiente = Accion(QStyle::SP_MediaSeekForward, QStringLiteral("Página siguiente"), QKeySequence(Qt::Key_PageDown),
                        [this] { IrAPagina(FPagina + 1); });
  AccUltima = Accion(QStyle::SP_MediaSkipForward, QStringLiteral("Última página"), QKeySequence(Qt::Key_End),
                     [this] { IrAPagina(FInforme.Paginas() - 1); });
  AccUltima->setShortcuts({QKeySequence(Qt::Key_End), QKeySequence(QKeySequence::MoveToEndOfDocument)});
}

// A slot's work: an error of any kind is told and ends the work there; none reaches
// Qt's event loop.
void TFrmVistaPrevia::Proteger(const std::function<void()>& pTrabajo) {
  try {
    pTrabajo();
  } catch (const std::bad_alloc&) {
    MostrarError(QStringLiteral("No hay memoria suficiente para terminar la operación"));
  } catch (const std::exception& e) {
    MostrarError(QString::fromUtf8(e.what()));
  } catch (...) {
    MostrarError(QStringLiteral("Error inesperado"));
  }
}

// The printer holds the only copy of the paper, so a change made in the print dialog or the page
// set-up reaches the screen and the PDF alike.
QPageLayout TFrmVistaPrevia::Papel() const { return FImpresora.pageLayout(); }

bool TFrmVistaPrevia::UsarPapel(const QPageLayout& pPapel) {
  // A refused layout returns before Actualizar, so the page on screen is not redrawn.
  if (!FImpresora.setPageLayout(pPapel)) {
    MostrarError(QStringLiteral("La impresora «%1» no admite el papel «%2»")
                     .arg(FImpresora.printerName(), pPapel.pageSize().name()));
    return false;
  }
  Actualizar();
  return true;
}

void TFrmVistaPrevia::ConfigurarPagina() {
  TDlgConfigurarPagina lDialogo(Papel(), this);
  if (lDialogo.exec() == QDialog::Accepted) UsarPapel(lDialogo.Disposicion());
}

void TFrmVistaPrevia::OmitirEnBlanco(bool pOmitir) {
  // Leaving pages out renumbers the rest, so the place is kept by line, not by page index. The
  // line has to be read before the switch, while FPagina still counts in the old numbering. The
  // clamp below needs at least one page.
  const int lLinea = FInforme.Modelo().PrimeraLinea(FPagina);
  FInforme.OmitirPaginasEnBlanco(pOmitir);
  // Not remembered, the choice still holds for this preview.
  try {
    GuardarPreferencia(KClaveOmitirEnBlanco, pOmitir);
  } catch (const EInOutError&) {
  }
  FPagina = std::clamp(FInforme.Modelo().PaginaDeLinea(lLinea), 0, FInforme.Paginas() - 1);
  Actualizar();
}

void TFrmVistaPrevia::IrAPagina(int pPagina) {
  const int lPagina = std::clamp(pPagina, 0, FInforme.Paginas() - 1);
  // Staying on the same page would only throw away an image that is still good.
  if (lPagina == FPagina && FVista->width() > 0) return;
  FPagina = lPagina;
  Actualizar();
}

void TFrmVistaPrevia::CambiarZoom(double pZoom) {
  // The limits are stored exactly, which lets Actualizar compare against them to disable the
  // buttons. From 1, six steps in give about 3.81 and the seventh, 4.77, becomes 4; a step out
  // from there gives 3.2, not 3.81.
  FZoom = std::clamp(pZoom, KZoomMinimo, KZoomMaximo);
  Actualizar();
}

const QString& TFrmVistaPrevia::Estado() const { return FEstado; }

QWidget* TFrmVistaPrevia::VistaPagina() const { return FVista; }

// Every change to the page, zoom, hit or paper must end here to be seen. Each call makes the view
// drop its image, so it costs a repaint even when nothing differs.
void TFrmVistaPrevia::Actualizar() {
  const int lPaginas = FInforme.Paginas();
  // Both calls below can change the box's value, and its slot would move the page. Going from page
  // 8 to a new sheet of 3 pages, setRange alone would pull the box to 3 and so open the sheet on
  // its last page. The range goes first, since setValue is cut to it.
  const QSignalBlocker lBloqueo(SpnPagina);
  SpnPagina->setRange(1, lPaginas);
  SpnPagina->setValue(FPagina + 1);
  LblPaginas->setText(QStringLiteral(" de %1 ").arg(lPaginas));
  AccPrimera->setEnabled(FPagina > 0);
  AccAnterior->setEnabled(FPagina > 0);
  AccSiguiente->setEnabled(FPagina + 1 < lPaginas);
  AccUltima->setEnabled(FPagina + 1 < lPaginas);
  AccAlejar->setEnabled(FZoom > KZoomMinimo);
  AccAcercar->setEnabled(FZoom < KZoomMaximo);
  LblZoom->setText(QStringLiteral("%1 %").arg(std::lround(FZoom * 100)));
  FVista->Mostrar(FPagina, FZoom, FResaltado, Papel());
  LblEstado->setText(FEstado);
}

// Divides the visible width by the paper's width at zoom 1, with four pixels held back. At 96 dpi
// a viewport of 532 pixels gives 528 / 1056 = 0.5 for Letter landscape. CambiarZoom clamps the
// result, so in a very narrow window the page can still be wider than the view.
void TFrmVistaPrevia::AjustarAncho() {
  const double lAncho = FDesplazable->viewport()->width() - 4;
  CambiarZoom(lAncho / (PapelMm(Papel()).width() * logicalDpiX() / 25.4));
}

void TFrmVistaPrevia::AjustarPagina() {
  const double k = logicalDpiX() / 25.4;
  const QSize lVisible = FDesplazable->viewport()->size() - QSize(4, 4);
  const QSizeF lPapel = PapelMm(Papel());
  // The smaller ratio makes both sides fit: with 1056 × 408 usable pixels and Letter landscape at
  // 96 dpi, the ratios are 1 and 0.5, so the zoom is 0.5.
  CambiarZoom(std::min(lVisible.width() / (lPapel.width() * k), lVisible.height() / (lPapel.height() * k)));
}

bool TFrmVistaPrevia::Buscar(const QString& pTexto, bool pAdelante) {
  if (pTexto.isEmpty()) return false;
  // An existing hit is the starting point even if the user has since moved to another page or
  // typed another text. After a miss FResaltado is empty, so the next forward search starts from
  // the page shown. This must be read before the search overwrites FResaltado.
  const int lDesde = FResaltado ? FResaltado->Linea : (pAdelante ? FInforme.Modelo().PrimeraLinea(FPagina) - 1 : -1);
  FResaltado = FInforme.Modelo().Buscar(pTexto.toStdString(), lDesde, pAdelante);
  if (FResaltado) {
    FPagina = FInforme.Modelo().PaginaDeLinea(FResaltado->Linea);
    FEstado = QStringLiteral("«%1»: página %2, línea %3")
                  .arg(pTexto)
                  .arg(FPagina + 1)
                  .arg(FResaltado->Linea - FInforme.Modelo().PrimeraLinea(FPagina) + 1);
  } else {
    FEstado = QStringLiteral("No se encontró «%1»").arg(pTexto);
  }
  Actualizar();
  return FResaltado.has_value();
}

bool TFrmVistaPrevia::AbrirHoja(const QString& pRuta) {
  try {
    // The hit points at a line of the sheet being replaced, so it goes even if opening then fails.
    // The path, page and status change only once Abrir has succeeded.
    FResaltado.reset();
    FInforme.Abrir(pRuta.toStdString());
    FRutaHoja = pRuta;
    FPagina = 0;
    FEstado = pRuta;
    Actualizar();
    return true;
  } catch (const Exception& e) {
    // A load that fails midway can leave the report with fewer pages than before. The page is
    // brought into range and redrawn before the error is told, because the message box runs an
    // event loop that may paint the window behind it.
    FPagina = std::min(FPagina, FInforme.Paginas() - 1);
    Actualizar();
    MostrarError(QString::fromUtf8(e.what()));
    return false;
  }
}

bool TFrmVistaPrevia::ExportarA(const QString& pRuta) {
  QProgressDialog lProgreso(QStringLiteral("Exportando a PDF…"), QStringLiteral("Cancelar"), 0, FInforme.Paginas(),
                            this);
  lProgreso.setWindowTitle(QStringLiteral("Exportar a PDF"));
  // The callback below runs the event loop during the export; being modal, the dialog keeps the
  // user from opening another sheet or moving the page meanwhile.
  lProgreso.setWindowModality(Qt::WindowModal);
  lProgreso.setMinimumDuration(500);
  try {
    const bool lHecho = ExportarPdf(
        FInforme, pRuta,
        [&](int pPagina, int pPaginas) {
          lProgreso.setValue(pPagina);
          lProgreso.setLabelText(QStringLiteral("Exportando a PDF: página %1 de %2").arg(pPagina).arg(pPaginas));
          // Lets a click on Cancelar arrive, so that wasCanceled() can see it. Returning false
          // makes ExportarPdf stop and return false.
          QCoreApplication::processEvents();
          return !lProgreso.wasCanceled();
        },
        Papel());
    FEstado = lHecho ? QStringLiteral("PDF escrito en %1").arg(pRuta)
                     : QStringLiteral("Exportación cancelada: %1 no se modificó").arg(pRuta);
    // The page has not changed, so only the label is set and the painted image is kept.
    LblEstado->setText(FEstado);
    return lHecho;
  } catch (const Exception& e) {
    // Hides the progress dialog before the error box opens.
    lProgreso.cancel();
    MostrarError(QString::fromUtf8(e.what()));
    return false;
  }
}

void TFrmVistaPrevia::ImprimirEn(QPrinter& pImpresora) {
  try {
    // The page range, copies and paper are read from pImpresora itself, so they must be set on it
    // before this call.
    Imprimir(FInforme, pImpresora);
  } catch (const Exception& e) {
    MostrarError(QString::fromUtf8(e.what()));
  }
}

void TFrmVistaPrevia::MostrarError(const QString& pMensaje) {
  // Kept in FEstado as well, or the next Actualizar would put the earlier text back.
  FEstado = pMensaje;
  LblEstado->setText(FEstado);
  // No message box without someone to answer it: a hidden window only keeps the text.
  // A box that cannot be shown leaves the text on the status line.
  if (!isVisible()) return;
  try {
    QMessageBox::critical(this, windowTitle(), pMensaje);
  } catch (...) {
  }
}

void TFrmVistaPrevia::PedirImpresion() {
  // The dialog writes the choices straight into FImpresora, where Imprimir later finds the range
  // and the copies.
  QPrintDialog lDialogo(&FImpresora, this);
  lDialogo.setWindowTitle(QStringLiteral("Imprimir"));
  lDialogo.setMinMax(1, FInforme.Paginas());
  lDialogo.setOption(QAbstractPrintDialog::PrintPageRange);
  lDialogo.setOption(QAbstractPrintDialog::PrintCollateCopies);
  if (lDialogo.exec() != QDialog::Accepted) return;
  Actualizar();  // the dialog's properties may have changed the paper
  ImprimirEn(FImpresora);
}

QString TFrmVistaPrevia::CarpetaHoja() const { return QFileInfo(FRutaHoja).absolutePath(); }

QString TFrmVistaPrevia::PdfPropuesto() const {
  return QDir(CarpetaHoja()).filePath(FInforme.CodigoUsuario() + QStringLiteral("ZNmRplns.pdf"));
}

void TFrmVistaPrevia::PedirHoja() {
  const std::optional<QString> lRuta = DialogoArchivo(this, CarpetaHoja(), [](QFileDialog& d) {
    d.setObjectName(QStringLiteral("DlgAbrirPlanilla"));
    d.setWindowTitle(QStringLiteral("Abrir planilla"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters({QStringLiteral("Planillas (*.txt)"), QStringLiteral("Todos los archivos (*)")});
  });
  if (lRuta) AbrirHoja(*lRuta);
}

void TFrmVistaPrevia::PedirExportacion() {
  std::optional<QString> lRuta =
      GuardarComo(this, QStringLiteral("Exportar a PDF"), CarpetaHoja(), QFileInfo(PdfPropuesto()).fileName(),
                  QStringLiteral("Documentos PDF (*.pdf)"));
  if (!lRuta) return;
  // "nomina" becomes "nomina.pdf", while "nomina.PDF" stays as typed.
  if (!lRuta->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) *lRuta += QStringLiteral(".pdf");
  ExportarA(*lRuta);
}

void MostrarVistaPrevia(TDtmNmRplns& pDtm, const TEmpresaInforme& pEmpresa, const QString& pRutaHoja, QWidget* pPadre) {
  // The window keeps a reference to the report, so the report is declared first and thus destroyed
  // last.
  TInformePlanilla lInforme(pDtm, pEmpresa);
  TFrmVistaPrevia lVista(lInforme, pRutaHoja, pPadre);
  lVista.exec();
}

}  // namespace znm
