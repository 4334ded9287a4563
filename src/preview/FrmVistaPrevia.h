#pragma once
// The preview window of a sheet's report: one page at a time, painted only when
// shown, with the toolbar to print, open another sheet, export to PDF, zoom, find
// and move between pages.
//
// Thread: the GUI thread. Shown modally inside the "Reporte" handler.

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <optional>

#include "datamodule/PaginasInforme.h"
#include "preview/InformePlanilla.h"

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace znm {

class TVistaPagina;

class TFrmVistaPrevia : public QDialog {
  Q_OBJECT

 public:
  // pInforme must outlive the window; pRutaHoja is the sheet file it shows, whose
  // folder the dialogs start in.
  TFrmVistaPrevia(TInformePlanilla& pInforme, QString pRutaHoja, QWidget* pPadre = nullptr);

  QAction* AccImprimir;
  QAction* AccAbrir;
  QAction* AccExportar;
  QAction* AccAcercar;
  QAction* AccAlejar;
  QAction* AccAnchoPagina;
  QAction* AccPaginaCompleta;
  QLineEdit* EdtBuscar;
  QAction* AccBuscarSiguiente;
  QAction* AccBuscarAnterior;
  QAction* AccBuscar;  // Ctrl+F: to the search text
  QAction* AccConfigurarPagina;
  QAction* AccOmitirEnBlanco;  // checked: the pages that hold no line are left out
  QAction* AccPrimera;
  QAction* AccAnterior;
  QSpinBox* SpnPagina;
  QAction* AccSiguiente;
  QAction* AccUltima;

  int Pagina() const { return FPagina; }  // 0-based
  void IrAPagina(int pPagina);            // clamped to the report's pages
  double Zoom() const { return FZoom; }   // 1 is 100 %, shown as a percentage
  void CambiarZoom(double pZoom);
  // The printer's paper, which the page on screen shows with the report's page on it
  // as it prints, and the PDF takes.
  QPageLayout Papel() const;
  // The page set-up's choice; false (told) when the printer refuses the paper.
  bool UsarPapel(const QPageLayout& pPapel);
  const std::optional<TCoincidencia>& Resaltado() const { return FResaltado; }
  const QString& Estado() const;  // the status line: search results and errors

  // What the toolbar does once its dialog has been answered; errors are shown.
  bool Buscar(const QString& pTexto, bool pAdelante);
  bool AbrirHoja(const QString& pRuta);
  bool ExportarA(const QString& pRuta);
  // What the export's dialog proposes: <user code>ZNmRplns.pdf beside the sheet.
  QString PdfPropuesto() const;
  void ImprimirEn(QPrinter& pImpresora);
  QWidget* VistaPagina() const;

 private:
  TInformePlanilla& FInforme;
  QString FRutaHoja;
  TVistaPagina* FVista;
  QScrollArea* FDesplazable;
  QLabel* LblPaginas;
  QLabel* LblZoom;
  QLabel* LblEstado;
  QPrinter FImpresora;
  int FPagina = 0;
  double FZoom = 1;
  std::optional<TCoincidencia> FResaltado;
  QString FEstado;

  QString CarpetaHoja() const;
  void CrearBarra();
  void Proteger(const std::function<void()>& pTrabajo);
  void ConfigurarPagina();
  void Actualizar();
  void MostrarError(const QString& pMensaje);
  void PedirImpresion();
  void PedirHoja();
  void PedirExportacion();
  void AjustarAncho();
  void AjustarPagina();
  void OmitirEnBlanco(bool pOmitir);
};

// Builds the report over pDtm.CdsInforme, read from pRutaHoja, and shows it in the
// preview until the user closes it.
void MostrarVistaPrevia(TDtmNmRplns& pDtm, const TEmpresaInforme& pEmpresa, const QString& pRutaHoja,
                        QWidget* pPadre = nullptr);

}  // namespace znm
