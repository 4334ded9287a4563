/*
 * Shows the query dialog and turns its rows into conditions for the bound TZSDBQbe. A click on the
 * button builds a new dialog with one row per field and refills it from the conditions remembered
 * after the last accepted one. Aceptar applies the rows and Limpiar empties them; both close with
 * accept(), so Abrir then reads the rows again and remembers them, an empty list after Limpiar.
 */
#include "windows/BtnZSDBQbe.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "windows/Dialogos.h"

namespace znm::ventanas {

TDlgZSDBQbe::TDlgZSDBQbe(TZSDBQbe& pQbe, QWidget* pParent) : QDialog(pParent), FQbe(pQbe) {
  setObjectName("DlgZSDBQbe");
  setWindowTitle("Consulta por ejemplo");
  auto* lTabla = new QWidget;
  auto* lRejilla = new QGridLayout(lTabla);
  lRejilla->addWidget(new QLabel("<b>Campo</b>"), 0, 0);
  lRejilla->addWidget(new QLabel("<b>Condición</b>"), 0, 1);
  lRejilla->addWidget(new QLabel("<b>Valor</b>"), 0, 2);
  lRejilla->addWidget(new QLabel("<b>Hasta</b>"), 0, 3);
  for (const TCampoQbe& lCampo : FQbe.Campos()) {
    // Grid row 0 holds the headings, so with FFilas still empty the first field goes to row 1, the
    // second to row 2.
    const int lFila = int(FFilas.size()) + 1;
    auto* lOperador = new QComboBox;
    lOperador->setObjectName(QTexto("Operador_" + lCampo.Nombre));
    // The operator travels as item data, because its position in the list depends on the field
    // type; Condiciones and PonerCondiciones go by that value, not by index or text.
    for (TOperadorQbe o : TZSDBQbe::Operadores(lCampo.Tipo)) lOperador->addItem(NombreOperador(o), int(o));
    auto* lValor = new QLineEdit;
    lValor->setObjectName(QTexto("Valor_" + lCampo.Nombre));
    auto* lValor2 = new QLineEdit;
    lValor2->setObjectName(QTexto("Valor2_" + lCampo.Nombre));
    // Adding the first item has already selected it before the connection below exists, so the
    // starting state is set by hand.
    lValor2->setEnabled(false);
    connect(lOperador, &QComboBox::currentIndexChanged, lValor2, [lOperador, lValor2] {
      lValor2->setEnabled(lOperador->currentData().toInt() == int(TOperadorQbe::Entre));
    });
    lRejilla->addWidget(new QLabel(QTexto(lCampo.Etiqueta)), lFila, 0);
    lRejilla->addWidget(lOperador, lFila, 1);
    lRejilla->addWidget(lValor, lFila, 2);
    lRejilla->addWidget(lValor2, lFila, 3);
    // The row keeps plain pointers: the widgets belong to lTabla through its grid and live as long
    // as the dialog.
    FFilas.push_back({lCampo, lOperador, lValor, lValor2});
  }
  auto* lDesplazamiento = new QScrollArea;
  lDesplazamiento->setWidget(lTabla);
  lDesplazamiento->setWidgetResizable(true);

  auto* lBotones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // A button with ResetRole raises neither accepted nor rejected, hence its own clicked connection
  // below.
  QPushButton* lLimpiar = lBotones->addButton("&Limpiar", QDialogButtonBox::ResetRole);
  lLimpiar->setObjectName("BtnLimpiar");
  connect(lBotones, &QDialogButtonBox::accepted, this, [this] { Aceptar(); });
  connect(lBotones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lLimpiar, &QPushButton::clicked, this, [this] { Limpiar(); });

  auto* lColumna = new QVBoxLayout(this);
  lColumna->addWidget(new QLabel("Las filas cumplen todas las condiciones con valor; un campo sin valor no filtra."));
  lColumna->addWidget(lDesplazamiento, 1);
  lColumna->addWidget(lBotones);
  resize(Escalar(620), Escalar(460));
}

// The pointer goes into FFilas, which only the constructor fills, so it holds while the dialog
// lives.
const TDlgZSDBQbe::TFila* TDlgZSDBQbe::Fila(const std::string& pCampo) const {
  for (const TFila& f : FFilas)
    if (f.Campo.Nombre == pCampo) return &f;
  return nullptr;
}

QLineEdit* TDlgZSDBQbe::Valor(const std::string& pCampo) const {
  const TFila* f = Fila(pCampo);
  return f ? f->Valor : nullptr;
}

// A field takes part only when its first value has text, even if that is just a blank; the
// conditions keep the order of the rows.
std::vector<TCondicionQbe> TDlgZSDBQbe::Condiciones() const {
  std::vector<TCondicionQbe> lCondiciones;
  for (const TFila& f : FFilas) {
    if (f.Valor->text().isEmpty()) continue;
    lCondiciones.push_back({f.Campo.Nombre, TOperadorQbe(f.Operador->currentData().toInt()),
                            f.Valor->text().toStdString(), f.Valor2->text().toStdString()});
  }
  return lCondiciones;
}

// A condition on a field that the dataset does not have is skipped. Changing the operator fires
// the connection of the constructor, which enables or disables the second edit.
void TDlgZSDBQbe::PonerCondiciones(const std::vector<TCondicionQbe>& pCondiciones) {
  for (const TCondicionQbe& c : pCondiciones) {
    const TFila* f = Fila(c.Campo);
    if (!f) continue;
    f->Operador->setCurrentIndex(f->Operador->findData(int(c.Operador)));
    f->Valor->setText(QTexto(c.Valor));
    f->Valor2->setText(QTexto(c.Valor2));
  }
}

// accept() comes last: when Aplicar throws, Proteger shows the error and the dialog stays open
// with what was typed.
void TDlgZSDBQbe::Aceptar() {
  Proteger(this, [this] {
    FQbe.Aplicar(Condiciones());
    accept();
  });
}

void TDlgZSDBQbe::Limpiar() {
  Proteger(this, [this] {
    for (const TFila& f : FFilas) {
      f.Valor->clear();
      f.Valor2->clear();
      f.Operador->setCurrentIndex(0);
    }
    FQbe.Limpiar();
    accept();
  });
}

TBtnZSDBQbe::TBtnZSDBQbe(QWidget* pParent) : QPushButton("C&onsultar", pParent) {
  setObjectName("ZSDBQbe1");
  PulsarConEnter(this);
  connect(this, &QPushButton::clicked, this, [this] { Proteger(this, [this] { Abrir(); }); });
}

// Cancel returns before FUltimas is assigned, so the conditions remembered earlier stay. The rows
// are read after exec(), while the dialog still exists on the stack.
void TBtnZSDBQbe::Abrir() {
  if (!FQbe) return;
  TDlgZSDBQbe lDialogo(*FQbe, window());
  lDialogo.PonerCondiciones(FUltimas);
  if (lDialogo.exec() != QDialog::Accepted) return;
  FUltimas = lDialogo.Condiciones();
}

}  // namespace znm::ventanas
