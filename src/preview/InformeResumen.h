#pragma once
// The payroll recap as a printed report, on the sheet report's page (US Letter
// landscape, 10 mm margins): the title, the company header and the period, the table
// (each group, each cost centre with its concepts, and the totals of each level) and
// the page numbers. Printing and the PDF go through the sheet report's own routines.
//
// Thread: the GUI thread.

#include <QFont>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "datamodule/PaginasInforme.h"
#include "datamodule/ResumenPlanilla.h"
#include "preview/InformePlanilla.h"

namespace znm {

class TInformeResumen {
 public:
  // pAhora is the moment the report is prepared; pRegional writes its numbers and dates.
  TInformeResumen(const TResumenPlanilla& pResumen, const TEmpresaInforme& pEmpresa, const TFormatSettings& pRegional,
                  TDateTime pAhora);

  int Paginas() const;
  // Paints page pPagina (0-based) with the painter's origin at the printable area's corner.
  void PintarPagina(QPainter& pPintor, int pPagina) const;

  // A row of the table, as the report prints it.
  struct TFila {
    enum TClase { Encabezado, Concepto, Total } Clase = Concepto;
    int Sangria = 0;  // the tree's level: 0 company, 1 group, 2 cost centre
    QString Codigo, Nombre;
    QString Celdas[6];  // Empleados, Bloques, Cantidad, Devengado, Deducciones, Neto a Pagar
  };
  const std::vector<TFila>& Filas() const { return FFilas; }

 private:
  std::vector<TFila> FFilas;
  QImage FImagen;
  QString FEmpresa, FNit, FPeriodo, FPreparado;
  QFont FTitulo, FNombre, FTexto, FNegrita;

  void PintarEncabezado(QPainter& p, double k, int pPagina) const;
  void PintarFila(QPainter& p, double k, double y, const TFila& pFila) const;
};

void Imprimir(const TInformeResumen& pInforme, QPrinter& pImpresora);
// As ExportarPdf of the sheet: pRuta is replaced only by a complete document.
bool ExportarPdf(const TInformeResumen& pInforme, const QString& pRuta);

}  // namespace znm
