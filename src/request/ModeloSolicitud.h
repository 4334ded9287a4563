#pragma once
// The request form without its widgets: the parameters of one payroll sheet request,
// their validation, the payroll statement and the form's handlers. A front end binds
// its controls to the public state, calls the handlers and shows what they return.
//
// Thread: the front end's user-interface thread, one handler at a time.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "datamodule/EscritorTabla.h"
#include "datamodule/SentenciaNomina.h"
#include "framework/ZSDBQbe.h"
#include "runtime/Errors.h"

namespace znm {

// A parameter of the request failed its check; the message is the one to show, and
// Control() names the control that holds the parameter (empty when none does).
class EValidacion : public Exception {
 public:
  explicit EValidacion(const std::string& pMensaje, std::string pControl = {})
      : Exception(pMensaje), FControl(std::move(pControl)) {}
  const std::string& Control() const { return FControl; }

 private:
  std::string FControl;
};

// A handler that would disturb the payroll query or the sheet while a generation runs.
class EGeneracionEnCurso : public Exception {
 public:
  using Exception::Exception;
};

// The columns of the form's grid DBGrid1 over QryNomina, left to right, with their
// design widths: the grid shows them, and its rows export under them.
const std::vector<TColumnaRejilla>& ColumnasDBGrid1();

// Appends the quoted code to a list of quoted codes separated by ", ".
void AgregarTipo(const std::string& pCodigo, std::string& pLista);

// The folder dialog: the chosen folder, or nothing when the user cancels.
using TElegirCarpeta = std::function<std::optional<std::string>()>;
// Shows the report over the loaded CdsInforme; returns when the user closes it.
using TMostrarInforme = std::function<void()>;

class TModeloSolicitud {
 public:
  // pDtm must outlive the form; the form handles its DtsNomina state changes.
  explicit TModeloSolicitud(TDtmNmRplns& pDtm);
  ~TModeloSolicitud();
  TModeloSolicitud(const TModeloSolicitud&) = delete;
  TModeloSolicitud& operator=(const TModeloSolicitud&) = delete;

  // Parameters, as the controls hold them.
  std::string EdtFechaInicio;
  std::string EdtFechaFinal;
  int RdGrpTablasItemIndex = -1;
  int RdGrpOrdenItemIndex = -1;
  bool ChkBoxnom_norm = false;
  bool ChkBoxnom_extr = false;
  bool ChkBoxnom_adic = false;
  bool ChkBoxnom_cesa = false;
  bool ChkBoxnom_prim = false;
  bool ChkBoxnom_prix = false;
  bool ChkBoxnom_vaca = false;
  bool ChkBoxnom_defi = false;

  TZSDBQbe ZSDBQbe1;

  // The form's state is its enabled controls. ParametrosEnabled covers both edits,
  // both date pickers, both radio groups and the payroll type group; ZSDBQbe1.Enabled
  // always equals BitBtnAceptaEnabled.
  bool ParametrosEnabled() const { return FParametrosEnabled; }
  bool BitBtnAceptaEnabled() const { return FBitBtnAceptaEnabled; }
  // A front end keeps "Generar", "Datos", "Reporte" and the company selector from
  // starting anything while this is true.
  bool Generando() const { return FGenerando; }

  // Run by the constructor, as the toolkit runs it at creation.
  void FormCreate();
  // After the base form's handler has put the chosen company into Application().Tag.
  // Rows loaded for the former company are closed and the form returns to its
  // parameter state.
  void cmbEmpresaChange();
  void RdGrpTablasClick();
  void BtnParametrosClick();
  // The validation message to show, or nothing when the data was loaded, in the
  // chosen ordering; then ControlFallido() names the control the user is to correct.
  // Any other failure propagates.
  std::optional<std::string> BtnDatosClick();
  const std::string& ControlFallido() const { return FControlFallido; }
  // VerOrd first (it re-executes only a statement that lost its ordering since
  // "Datos"), then the folder; GenerarPlanilla only when one was chosen, and then its
  // summary.
  std::optional<TResumenGeneracion> BitBtnAceptaClick(const TElegirCarpeta& pElegirCarpeta);
  std::optional<TResumenGeneracion> BitBtnAceptaClick(const std::string& pCarpeta);
  // "Reporte": <folder>/<CodiUsua>ZNmRplns.txt read into CdsInforme, shown, and
  // CdsInforme closed again on every exit. A file that cannot be opened raises
  // EInOutError before CdsInforme is touched.
  void BtBtnReporteClick(const TElegirCarpeta& pElegirCarpeta, const TMostrarInforme& pMostrar);
  // pFechaElegida: the picker's selected-date text, "Unknown" when none was chosen.
  void ZsFchaInicioClick(const std::string& pFechaElegida);
  void ZsFechaFinalClick(const std::string& pFechaElegida);
  void ZSDBQbe1SetupParametros();

  // Raises EValidacion with the first failing check's message.
  void VerificarDatos();
  void ArmarTiposNomina(std::string& pLista) const;
  // What a request of the loaded parameters that selected no rows is told: the
  // request, then the months the table holds for the company.
  std::vector<std::string> AvisoSinMovimientos() const;
  void EstructurarSQl();
  void VerOrd(const std::string& lStrOrd, SClientDataSet& pQry);

  std::string CodiUsua() const;
  std::string NombProg() const;

  // Caption of LblRegistros; OnRegistrosChange tells the front end it changed.
  const std::string& TextoRegistros() const { return FTextoRegistros; }
  std::function<void()> OnRegistrosChange;

 private:
  TDtmNmRplns& FDtm;
  bool FParametrosEnabled = true;
  bool FBitBtnAceptaEnabled = false;
  bool FGenerando = false;
  std::string FTextoRegistros;
  std::string FControlFallido;

  void EstadoCargado(bool pCargado);
  // The codes of the checked payroll types, in the order of the statement's list.
  std::vector<std::string> TiposElegidos() const;
  void AsignarParametrosNomina();
  void ExigirSinGeneracion() const;
  void DtsNominaStateChange();
};

}  // namespace znm
