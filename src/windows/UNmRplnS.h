#pragma once
// The request form on the desktop: the parameter controls, the grid of the payroll
// movements and the buttons, bound to the request's Qt-free model TModeloSolicitud,
// which decides everything. The form lives inside the base process form's frame.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "request/ModeloSolicitud.h"
#include "windows/Ugnproce.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QTableView;

namespace znm {
class TDtmNmRplns;
}

namespace znm::ventanas {

class TModeloDataSet;
class TZsFecha;

class TFrmNmRPlns : public TFrmFormaProcesos {
  Q_OBJECT

 public:
  // pDtm's queries must be served by pDCOMCnction; both must outlive the form.
  // The form opens the company list and chooses the session's company at once; when
  // that fails, the construction raises the failure and shows nothing.
  TFrmNmRPlns(TDtmNmRplns& pDtm, TSDCOMConnection& pDCOMCnction, QWidget* pParent = nullptr);

  // The request as the form holds it; the handlers run through the widgets' slots.
  TModeloSolicitud& Modelo() { return FModelo; }

  // The grid's current rows, its columns, titles and widths into a workbook or a CSV
  // file by the name's ending; the context menu and Ctrl+E ask for the name first.
  QAction* AccExportarRejilla;
  void ExportarRejillaA(const QString& pRuta);

 signals:
  // A generation ended, its file closed, whatever the end; its summary follows.
  void GeneracionTerminada();

 protected:
  void cmbEmpresaChange() override;
  QString TextoAyuda() const override;
  void closeEvent(QCloseEvent* pEvento) override;
  bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;

 private:
  class TBloqueoGeneracion;

  void CrearParametros(QWidget* pArea);
  void CrearTiposNomina(QWidget* pArea);
  void CrearRejilla(QWidget* pArea);
  void OrdenTabulacion();
  void Enlazar();

  void BtnParametrosClick();
  void BtnDatosClick();
  void BitBtnAceptaClick();
  void BtBtnReporteClick();
  void ZsFchaInicioClick();
  void ZsFechaFinalClick();
  void MostrarEstado();
  void MostrarFechas();
  void MostrarResumen(const TResumenGeneracion& pResumen);
  void AvisarQueNoCierra();
  void Enfocar(const std::string& pControl);
  void PedirExportacionRejilla();
  // The folder dialog, started in the folder last remembered.
  std::optional<std::string> ElegirCarpeta();
  static void RecordarCarpeta(const std::string& pCarpeta) noexcept;

  TDtmNmRplns& FDtm;
  TModeloSolicitud FModelo;

  QFrame* FBevel4;
  QLabel* FLabel3;
  QLineEdit* FEdtFechaInicio;
  QLineEdit* FEdtFechaFinal;
  TZsFecha* FZsFchaInicio;
  TZsFecha* FZsFechaFinal;
  QGroupBox* FRdGrpTablas;
  QButtonGroup* FGrupoTablas;
  QGroupBox* FRdGrpOrden;
  QButtonGroup* FGrupoOrden;
  QGroupBox* FGrpBoxtip_nomi;
  QCheckBox* FChkBoxnom_norm;
  QCheckBox* FChkBoxnom_extr;
  QCheckBox* FChkBoxnom_adic;
  QCheckBox* FChkBoxnom_cesa;
  QCheckBox* FChkBoxnom_prim;
  QCheckBox* FChkBoxnom_prix;
  QCheckBox* FChkBoxnom_vaca;
  QCheckBox* FChkBoxnom_defi;
  QLabel* FLblRegistros;
  QPushButton* FBtnParametros;
  QPushButton* FBtnDatos;
  QTableView* FDBGrid1;
  TModeloDataSet* FModeloRejilla = nullptr;
  QPushButton* FBtBtnReporte;
  QPointer<QMessageBox> FAvisoCierre;
};

}  // namespace znm::ventanas
