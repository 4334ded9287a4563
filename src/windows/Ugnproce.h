#pragma once
// The host framework's process form: the frame around every process window of the
// suite. It holds the company selector, the button panel with the accept, cancel and
// help buttons and the query-by-example button, the notes title, the status panel and
// the connection to the application server. A descendant puts its own controls into
// AreaCliente() and overrides cmbEmpresaChange, calling this one first.

#include <QWidget>
#include <string>

#include "dataset/ClientDataSet.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace znm {
class TSDCOMConnection;
}

namespace znm::ventanas {

class TBtnZSDBQbe;

// The notes component: here only the form's title.
struct TZNotas {
  std::string TituloForma;
};

class TFrmFormaProcesos : public QWidget {
  Q_OBJECT

 public:
  // pDCOMCnction serves CdsGnEmpre and every query of the descendant; it must
  // outlive the form.
  explicit TFrmFormaProcesos(TSDCOMConnection& pDCOMCnction, QWidget* pParent = nullptr);

  // The host's resize exports, in device-independent pixels.
  void CambiarTamano(int pAncho, int pAlto);
  void CambiarAltura(int pAlto);

  TSDCOMConnection& DCOMCnction;
  // The companies of gn_empre; its current row is the chosen company.
  SClientDataSet CdsGnEmpre{"CdsGnEmpre"};
  TZNotas NotasZuldar;

  QComboBox* cmbEmpresa() const { return FCmbEmpresa; }
  QFrame* PnlOkCancel() const { return FPnlOkCancel; }
  QPushButton* BitBtnAcepta() const { return FBitBtnAcepta; }
  QPushButton* BitBtnCancela() const { return FBitBtnCancela; }
  QPushButton* BitBtnAyuda() const { return FBitBtnAyuda; }
  TBtnZSDBQbe* ZSDBQbe1() const { return FZSDBQbe1; }
  QLabel* PnlEstado() const { return FPnlEstado; }

  // The scrolling client area, laid out by the descendant in design pixels.
  QWidget* AreaCliente() const { return FAreaCliente; }
  void TamanoDiseno(int pAncho, int pAlto);

  // A line of the status panel after the session's own (a summary, a notice).
  void MensajeEstado(const QString& pTexto);

 signals:
  // "Cancelar": the owner closes the module's window.
  void CerrarSolicitado();

 protected:
  // Opens CdsGnEmpre, fills the selector and chooses the company of gStParEmp, or the
  // first when it does not exist. A descendant runs it from its own creation; a
  // failure (no connection, no company list) propagates, so that the creation fails.
  virtual void FormCreate();
  // After it Application().Tag holds the chosen company and CdsGnEmpre is on its row.
  virtual void cmbEmpresaChange();
  // The short help of "Ayuda", under the notes' title.
  virtual QString TextoAyuda() const;

 private:
  // The selector's slot: CambiarEmpresa with its errors shown.
  void EmpresaElegida(int pIndice);
  void CambiarEmpresa(int pIndice);
  void MostrarSesion();

  QComboBox* FCmbEmpresa;
  QLabel* FLblTitulo;
  QScrollArea* FDesplazamiento;
  QWidget* FAreaCliente;
  QFrame* FPnlOkCancel;
  QPushButton* FBitBtnAcepta;
  QPushButton* FBitBtnCancela;
  QPushButton* FBitBtnAyuda;
  TBtnZSDBQbe* FZSDBQbe1;
  QLabel* FPnlEstado;
  QLabel* FLblMensajeEstado;
};

}  // namespace znm::ventanas
