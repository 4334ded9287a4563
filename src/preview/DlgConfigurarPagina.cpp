/*
 * Lets the user pick a paper and an orientation and hands the choice back as a page layout. The
 * constructor sets the controls from the layout in use and stores Qt's own enum values in them:
 * the page size id as each combo item's data, the orientation as each radio button's group id.
 * Disposicion casts those values back, so no list position has to be mapped to a paper. It only
 * reads the controls; applying the result is left to the caller once the dialog is accepted.
 */
#include "preview/DlgConfigurarPagina.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "preview/InformePlanilla.h"

namespace znm {

namespace {

struct TPapel {
  const char* Nombre;
  QPageSize::PageSizeId Tamano;
};

// The order here is the order in the list. The first entry is also what shows when the current
// paper is none of these, because a combo box selects its first item by itself.
constexpr TPapel KPapeles[] = {
    {"Carta (216 × 279 mm)", QPageSize::Letter}, {"Oficio (216 × 356 mm)", QPageSize::Legal},
    {"A4 (210 × 297 mm)", QPageSize::A4},        {"A3 (297 × 420 mm)", QPageSize::A3},
    {"A5 (148 × 210 mm)", QPageSize::A5},
};

}  // namespace

TDlgConfigurarPagina::TDlgConfigurarPagina(const QPageLayout& pActual, QWidget* pPadre) : QDialog(pPadre) {
  setObjectName(QStringLiteral("DlgConfigurarPagina"));
  setWindowTitle(QStringLiteral("Configurar página"));
  FCmbPapel = new QComboBox(this);
  FCmbPapel->setObjectName(QStringLiteral("CmbPapel"));
  for (const TPapel& p : KPapeles) {
    FCmbPapel->addItem(QString::fromUtf8(p.Nombre), int(p.Tamano));
    if (pActual.pageSize().id() == p.Tamano) FCmbPapel->setCurrentIndex(FCmbPapel->count() - 1);
  }
  auto* lHorizontal = new QRadioButton(QStringLiteral("&Horizontal"), this);
  lHorizontal->setObjectName(QStringLiteral("RdHorizontal"));
  auto* lVertical = new QRadioButton(QStringLiteral("&Vertical"), this);
  lVertical->setObjectName(QStringLiteral("RdVertical"));
  // The ids must be the QPageLayout values, since Disposicion casts checkedId() back. One button
  // is checked below and the group is exclusive, so checkedId() does not return -1.
  FGrpOrientacion = new QButtonGroup(this);
  FGrpOrientacion->addButton(lHorizontal, QPageLayout::Landscape);
  FGrpOrientacion->addButton(lVertical, QPageLayout::Portrait);
  (pActual.orientation() == QPageLayout::Portrait ? lVertical : lHorizontal)->setChecked(true);
  auto* lOrientacion = new QHBoxLayout;
  lOrientacion->addWidget(lHorizontal);
  lOrientacion->addWidget(lVertical);
  lOrientacion->addStretch();

  auto* lNota = new QLabel(QStringLiteral("La página del reporte es carta horizontal con márgenes de 10 mm. En otro "
                                          "papel se imprime entera, reducida o ampliada hasta que quepa."),
                           this);
  lNota->setWordWrap(true);
  auto* lBotones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(lBotones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(lBotones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* lFormulario = new QFormLayout;
  lFormulario->addRow(QStringLiteral("&Papel:"), FCmbPapel);
  lFormulario->addRow(QStringLiteral("Orientación:"), lOrientacion);
  auto* lColumna = new QVBoxLayout(this);
  lColumna->addLayout(lFormulario);
  lColumna->addWidget(lNota);
  lColumna->addWidget(lBotones);
}

QPageLayout TDlgConfigurarPagina::Disposicion() const {
  const QPageLayout lReporte = TInformePlanilla::Disposicion();
  return QPageLayout(QPageSize(QPageSize::PageSizeId(FCmbPapel->currentData().toInt())),
                     QPageLayout::Orientation(FGrpOrientacion->checkedId()), lReporte.margins(QPageLayout::Millimeter),
                     QPageLayout::Millimeter);
}

}  // namespace znm
