#pragma once
// The window of a generation's payroll recap: the recap as a tree (the company, its
// groups, their cost centres, their concepts) with the totals of each level, saved as
// XLSX or CSV, printed or saved as PDF through the report of the recap.
//
// Thread: the GUI thread; shown modally from the box that ends a generation.

#include <QDialog>
#include <QPrinter>

#include "datamodule/ResumenPlanilla.h"
#include "preview/InformeResumen.h"

class QPushButton;
class QTreeWidget;

namespace znm::ventanas {

class TFrmResumenPlanilla : public QDialog {
  Q_OBJECT

 public:
  // pResumen must outlive the window; pEmpresa heads the printed page.
  TFrmResumenPlanilla(const TResumenPlanilla& pResumen, const TEmpresaInforme& pEmpresa,
                      const TFormatSettings& pRegional, TDateTime pAhora, QWidget* pPadre = nullptr);

  QTreeWidget* Arbol() const { return FArbol; }
  QPushButton* BtnGuardar;
  QPushButton* BtnImprimir;
  QPushButton* BtnPdf;

  // What the buttons do once their dialog has been answered; errors are shown.
  void GuardarEn(const QString& pRuta);
  void ExportarPdfA(const QString& pRuta);
  void ImprimirEn(QPrinter& pImpresora);

 private:
  const TResumenPlanilla& FResumen;
  TFormatSettings FRegional;
  TInformeResumen FInforme;
  QTreeWidget* FArbol;
  QPrinter FImpresora;

  void LlenarArbol();
  void PedirArchivo();
  void PedirPdf();
  void PedirImpresion();
};

}  // namespace znm::ventanas
