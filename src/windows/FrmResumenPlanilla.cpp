/*
 * Shows the payroll summary as a tree of company, regional groups, cost centres and concepts, and
 * saves, prints or exports it. The constructor builds the report and the window and has
 * LlenarArbol fill the tree. Each button leads to a method that asks for a file or printer, and
 * that one hands the answer to a method that does the work under Proteger. The latter take their
 * target as an argument, so they run without any question to the user.
 */
#include "windows/FrmResumenPlanilla.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "preview/DialogoArchivo.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "windows/Dialogos.h"

namespace znm::ventanas {

namespace {

// The position is the column number that LlenarArbol writes to, from 0 for the name to 7 for the
// net; a column moved or inserted here needs those numbers changed too.
const char* const KColumnas[] = {"Nombre",   "Tipo",      "Empleados",   "Bloques",
                                 "Cantidad", "Devengado", "Deducciones", "Neto a Pagar"};
// Columns from this one on hold figures and are aligned to the right.
constexpr int KColumnaCifras = 2;

}  // namespace

TFrmResumenPlanilla::TFrmResumenPlanilla(const TResumenPlanilla& pResumen, const TEmpresaInforme& pEmpresa,
                                         const TFormatSettings& pRegional, TDateTime pAhora, QWidget* pPadre)
    : QDialog(pPadre),
      FResumen(pResumen),
      FRegional(pRegional),
      FInforme(pResumen, pEmpresa, pRegional, pAhora),
      FImpresora(QPrinter::HighResolution) {
  setObjectName("FrmResumenPlanilla");
  setWindowTitle("Resumen de la planilla");
  // The printer is a member and gets the report's page layout once; what the user sets in the
  // print dialog stays for the next printing.
  FImpresora.setPageLayout(TInformePlanilla::Disposicion());
  auto* lCaja = new QVBoxLayout(this);
  FArbol = new QTreeWidget(this);
  FArbol->setObjectName("ArbolResumen");
  FArbol->setColumnCount(int(std::size(KColumnas)));
  QStringList lTitulos;
  for (const char* t : KColumnas) lTitulos << QString::fromUtf8(t);
  FArbol->setHeaderLabels(lTitulos);
  FArbol->setAlternatingRowColors(true);
  FArbol->setUniformRowHeights(true);
  // Needs the column count set above, because its loops run up to columnCount().
  LlenarArbol();
  lCaja->addWidget(FArbol, 1);
  auto* lBotones = new QDialogButtonBox(QDialogButtonBox::Close, this);
  lBotones->button(QDialogButtonBox::Close)->setText("Cerrar");
  // Buttons with ActionRole leave the dialog open, so the summary can be saved, printed and
  // exported in turn; only Cerrar raises rejected.
  BtnGuardar = lBotones->addButton("Guardar como…", QDialogButtonBox::ActionRole);
  BtnGuardar->setObjectName("BtnGuardar");
  BtnImprimir = lBotones->addButton("Imprimir…", QDialogButtonBox::ActionRole);
  BtnImprimir->setObjectName("BtnImprimir");
  BtnPdf = lBotones->addButton("PDF…", QDialogButtonBox::ActionRole);
  BtnPdf->setObjectName("BtnPdf");
  connect(lBotones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(BtnGuardar, &QPushButton::clicked, this, &TFrmResumenPlanilla::PedirArchivo);
  connect(BtnImprimir, &QPushButton::clicked, this, &TFrmResumenPlanilla::PedirImpresion);
  connect(BtnPdf, &QPushButton::clicked, this, &TFrmResumenPlanilla::PedirPdf);
  lCaja->addWidget(lBotones);
  resize(Escalar(1180), Escalar(620));
}

void TFrmResumenPlanilla::LlenarArbol() {
  auto Importe = [&](Extended v) { return QTexto(FormatFloat("#,##0.00", v, FRegional)); };
  // pPadre is generic: the tree itself gives a top-level row, another item a child row. Either one
  // owns the new item.
  auto Item = [&](auto* pPadre, const QString& pNombre, const QString& pTipo) {
    auto* i = new QTreeWidgetItem(pPadre, QStringList{pNombre, pTipo});
    for (int c = KColumnaCifras; c < FArbol->columnCount(); ++c)
      i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return i;
  };
  // Column 4, the quantity, stays blank in rows of totals; it is filled for concepts alone.
  auto Totales = [&](QTreeWidgetItem* i, const TTotalesResumen& t) {
    i->setText(2, QString::number(t.Empleados));
    i->setText(3, QString::number(t.Bloques));
    i->setText(5, Importe(t.Devengado));
    i->setText(6, Importe(t.Deducciones));
    i->setText(7, Importe(t.Neto()));
    QFont lNegrita = i->font(0);
    lNegrita.setBold(true);
    for (int c = 0; c < FArbol->columnCount(); ++c) i->setFont(c, lNegrita);
  };
  QTreeWidgetItem* lEmpresa = Item(FArbol, QTexto(FResumen.Empresa), "Empresa");
  Totales(lEmpresa, FResumen.Totales);
  for (const TGrupoResumen& g : FResumen.Grupos) {
    QTreeWidgetItem* lGrupo = Item(lEmpresa, QString::number(g.Codigo) + "  " + QTexto(g.Nombre), "Regional");
    Totales(lGrupo, g.Totales);
    for (const TCentroResumen& c : g.Centros) {
      QTreeWidgetItem* lCentro = Item(lGrupo, QString::number(c.Codigo) + "  " + QTexto(c.Nombre), "Dependencia");
      Totales(lCentro, c.Totales);
      for (const TConceptoResumen& k : c.Conceptos) {
        QTreeWidgetItem* lConcepto =
            Item(lCentro, QTexto(k.TextoCodigo) + "  " + QTexto(k.Nombre), k.Devengo ? "Devengo" : "Deducción");
        // A concept leaves employees and net blank. Its amount goes to column 5 if it is an
        // earning and to 6 if a deduction, and a quantity of zero is not written.
        lConcepto->setText(3, QString::number(k.Bloques));
        if (k.Cantidad != 0) lConcepto->setText(4, QTexto(FloatToStr(k.Cantidad, FRegional)));
        lConcepto->setText(k.Devengo ? 5 : 6, Importe(k.Importe));
      }
    }
  }
  // A top-level row of its own, beside the company and not below it, because these employees are
  // outside the payroll. The column holds the employees and the label the rows.
  if (FResumen.EmpleadosSinPeriodo > 0) {
    QTreeWidgetItem* lFuera =
        Item(FArbol, QString("Sin periodo de pago, fuera de la planilla (%1 filas)").arg(FResumen.FilasSinPeriodo),
             QString());
    lFuera->setText(2, QString::number(FResumen.EmpleadosSinPeriodo));
  }
  // The company and its groups open; the cost centres show their concepts on demand.
  lEmpresa->setExpanded(true);
  for (int i = 0; i < lEmpresa->childCount(); ++i) lEmpresa->child(i)->setExpanded(true);
  // Measured after the expansion, so that groups and cost centres count. Concepts are still
  // folded, and the name column gets extra room: at 96 dots per inch 250 becomes 274 and is raised
  // to 320, while 310 becomes 334.
  for (int c = 0; c < FArbol->columnCount(); ++c) FArbol->resizeColumnToContents(c);
  FArbol->setColumnWidth(0, std::max(FArbol->columnWidth(0) + Escalar(24), Escalar(320)));
}

// The ending of the name decides the format. The exception is thrown inside Proteger, so a name
// with another ending shows an error box and EscribirResumen is not called.
void TFrmResumenPlanilla::GuardarEn(const QString& pRuta) {
  Proteger(this, [&] {
    const std::string lRuta = pRuta.toStdString();
    const std::optional<TFormatoTabla> lFormato = FormatoPorNombre(lRuta);
    if (!lFormato) throw Exception("El nombre «" + lRuta + "» no termina en .xlsx ni en .csv");
    EscribirResumen(FResumen, lRuta, *lFormato, FRegional);
  });
}

void TFrmResumenPlanilla::ExportarPdfA(const QString& pRuta) {
  Proteger(this, [&] { ExportarPdf(FInforme, pRuta); });
}

void TFrmResumenPlanilla::ImprimirEn(QPrinter& pImpresora) {
  Proteger(this, [&] { Imprimir(FInforme, pImpresora); });
}

// With the CSV filter chosen, "Resumen" becomes "Resumen.csv"; with the other, "datos.txt" becomes
// "datos.txt.xlsx". GuardarEn therefore gets a name with a known ending.
void TFrmResumenPlanilla::PedirArchivo() {
  QString lFiltro;
  std::optional<QString> lRuta = GuardarComo(this, "Guardar el resumen", {}, "Resumen.xlsx",
                                             "Libro XLSX (*.xlsx);;CSV para hoja de cálculo (*.csv)", &lFiltro);
  if (!lRuta) return;
  // A name without its ending takes the one of the kind chosen.
  if (!FormatoPorNombre(lRuta->toStdString())) *lRuta += lFiltro.contains("csv") ? ".csv" : ".xlsx";
  GuardarEn(*lRuta);
}

void TFrmResumenPlanilla::PedirPdf() {
  std::optional<QString> lRuta = GuardarComo(this, "Guardar el resumen en PDF", {}, "Resumen.pdf", "PDF (*.pdf)");
  if (!lRuta) return;
  // Case is ignored, so "Resumen.PDF" keeps its name instead of getting a second ending.
  if (!lRuta->endsWith(".pdf", Qt::CaseInsensitive)) *lRuta += ".pdf";
  ExportarPdfA(*lRuta);
}

void TFrmResumenPlanilla::PedirImpresion() {
  // The dialog works directly on FImpresora, so its settings reach ImprimirEn with the printer.
  // The page range offered runs from 1 to the report's page count, and Cancel prints nothing.
  QPrintDialog lDialogo(&FImpresora, this);
  lDialogo.setWindowTitle("Imprimir");
  lDialogo.setMinMax(1, FInforme.Paginas());
  lDialogo.setOption(QAbstractPrintDialog::PrintPageRange);
  if (lDialogo.exec() == QDialog::Accepted) ImprimirEn(FImpresora);
}

}  // namespace znm::ventanas
