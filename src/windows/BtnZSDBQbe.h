#pragma once
// The query-by-example button of the base form and its dialog: a condition per field
// of the bound dataset, applied and cleared through the Qt-free TZSDBQbe.

#include <QDialog>
#include <QPushButton>
#include <vector>

#include "framework/ZSDBQbe.h"

class QComboBox;
class QLineEdit;

namespace znm::ventanas {

class TDlgZSDBQbe : public QDialog {
  Q_OBJECT

 public:
  TDlgZSDBQbe(TZSDBQbe& pQbe, QWidget* pParent);

  // The conditions as the rows of the dialog hold them.
  std::vector<TCondicionQbe> Condiciones() const;
  void PonerCondiciones(const std::vector<TCondicionQbe>& pCondiciones);
  // The value edit of a field's row.
  QLineEdit* Valor(const std::string& pCampo) const;

 private:
  struct TFila {
    TCampoQbe Campo;
    QComboBox* Operador;
    QLineEdit* Valor;
    QLineEdit* Valor2;
  };
  const TFila* Fila(const std::string& pCampo) const;
  void Aceptar();
  void Limpiar();

  TZSDBQbe& FQbe;
  std::vector<TFila> FFilas;
};

class TBtnZSDBQbe : public QPushButton {
  Q_OBJECT

 public:
  explicit TBtnZSDBQbe(QWidget* pParent);
  // The model the button drives; until then a click does nothing.
  void Enlazar(TZSDBQbe& pQbe) { FQbe = &pQbe; }
  TZSDBQbe* Qbe() const { return FQbe; }

 private:
  void Abrir();
  TZSDBQbe* FQbe = nullptr;
  // The conditions of the last OK, offered again the next time.
  std::vector<TCondicionQbe> FUltimas;
};

}  // namespace znm::ventanas
