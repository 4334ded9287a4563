/*
 * Holds the parameters of a payroll request and drives the data module's query from them.
 * BtnDatosClick validates, builds the statement, adds the ordering and loads the rows;
 * BitBtnAceptaClick then checks the ordering, asks for a folder and generates the sheet. Two
 * states alternate, parameters editable or rows loaded, and EstadoCargado switches between them.
 * The checked dates, the table name and the payroll type list live outside the form, so validation
 * must run before the statement is built. While a sheet is being generated, the handlers that
 * would disturb the query throw.
 */
#include "request/ModeloSolicitud.h"

#include "datamodule/Movimientos.h"
#include "datamodule/UGnLibre.h"
#include "framework/Sesion.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {

namespace {

const char* const KRegistros = "Nro. Registros : ";
const char* const KSinFecha = "Unknown";

// Turns a conversion error into the form's own message together with the control to correct; other
// exceptions pass through unchanged.
TDateTime ConvertirFecha(const std::string& pTexto, const TFormatSettings& pFormato, const char* pMensaje,
                         const char* pControl) {
  try {
    return StrToDateTime(pTexto, pFormato);
  } catch (const EConvertError&) {
    throw EValidacion(pMensaje, pControl);
  }
}

// Clears the flag on every exit of the generation, an error included.
class TGuardaGeneracion {
 public:
  explicit TGuardaGeneracion(bool& pGenerando) : FGenerando(pGenerando) { FGenerando = true; }
  ~TGuardaGeneracion() { FGenerando = false; }
  TGuardaGeneracion(const TGuardaGeneracion&) = delete;
  TGuardaGeneracion& operator=(const TGuardaGeneracion&) = delete;

 private:
  bool& FGenerando;
};

}  // namespace

const std::vector<TColumnaRejilla>& ColumnasDBGrid1() {
  static const std::vector<TColumnaRejilla> lColumnas = {
      {"cod_empl", 92},  {"nro_cont", 90},  {"ape_empl", 150}, {"nom_empl", 150}, {"cod_tnom", 144},
      {"cod_ccos", 114}, {"cod_cenp", 116}, {"rmt_nive", 115}, {"cod_niv1", 0},   {"cod_niv2", 0},
      {"cod_niv3", 0},   {"cod_niv4", 0},   {"cod_niv5", 0},   {"cod_niv6", 0},   {"cod_niv7", 0}};
  return lColumnas;
}

// Adding N and then E to an empty list gives 'N', 'E', with no separator before the first code.
void AgregarTipo(const std::string& pCodigo, std::string& pLista) {
  if (!pLista.empty()) pLista += ", ";
  pLista += "'" + pCodigo + "'";
}

TModeloSolicitud::TModeloSolicitud(TDtmNmRplns& pDtm) : FDtm(pDtm), FTextoRegistros(KRegistros) {
  ZSDBQbe1.Tag = 1;
  ZSDBQbe1.ExcluirCampos({"val_acum", "can_acum", "fec_acum"});
  // This handler and the next capture this object, so a copy of the form would leave them pointing
  // at the first one; copying is deleted in the class.
  ZSDBQbe1.OnSetupParametros = [this] { ZSDBQbe1SetupParametros(); };
  FDtm.DtsNomina.OnStateChange = [this](TDataSource&) { DtsNominaStateChange(); };
  FormCreate();
}

// The data module outlives the form: its data source must not call back into it.
TModeloSolicitud::~TModeloSolicitud() { FDtm.DtsNomina.OnStateChange = nullptr; }

void TModeloSolicitud::FormCreate() {
  ZSDBQbe1.SetDataset(FDtm.QryNomina);
  gStNombProg = "ZNmRplns";
  ZSDBQbe1.Enabled = false;
  FBitBtnAceptaEnabled = false;
}

void TModeloSolicitud::cmbEmpresaChange() {
  ExigirSinGeneracion();
  // The loaded rows are the former company's: under the new company's lookups a sheet
  // would mix both, so they go and the parameters come back.
  if (FDtm.QryNomina.Active()) {
    FDtm.QryNomina.Close();
    EstadoCargado(false);
  }
  FDtm.ReabrirConsultasEmpresa();
  // The period goes back to the current month by the data module's clock, replacing whatever dates
  // the user had entered.
  const TDateTime lAhora = FDtm.Reloj();
  EdtFechaInicio = DateTimeToStr(PrimerDiaMes(lAhora), FDtm.Formato);
  EdtFechaFinal = DateTimeToStr(UltimoDiaMes(lAhora), FDtm.Formato);
}

// The statement is built from gStTabla and not from the radio index, so this has to run after each
// change of the index. With no selection the earlier table name stays, and VerificarDatos refuses
// the request.
void TModeloSolicitud::RdGrpTablasClick() {
  switch (RdGrpTablasItemIndex) {
    case 0: FDtm.gStTabla = "nm_preno"; break;
    case 1: FDtm.gStTabla = "nm_acumu"; break;
    case 2: FDtm.gStTabla = "nm_hacum"; break;
    default: break;
  }
}

// Only unlocks the parameters: the loaded rows stay open until the next load or a change of
// company closes them.
void TModeloSolicitud::BtnParametrosClick() { EstadoCargado(false); }

std::optional<std::string> TModeloSolicitud::BtnDatosClick() {
  ExigirSinGeneracion();
  // Cleared first, so that a request that passes does not keep the control of an earlier failure.
  FControlFallido.clear();
  try {
    VerificarDatos();
  } catch (const EValidacion& e) {
    FControlFallido = e.Control();
    return std::string(e.what());
  }
  // Has to come before the ordering is added, because it empties the statement and writes it anew.
  EstructurarSQl();
  // The ordering cannot change while the rows are loaded (its group is locked), so
  // they are opened in the sheet's order: the grid shows them so, and "Generar" has
  // nothing to fetch again before its folder dialog.
  FDtm.QryNomina.SQL().Add(ClausulaOrden(RdGrpOrdenItemIndex));
  ZSDBQbe1.Inicializar(gBoUsuaAudi);
  // Reached only when nothing above threw, so a failed load leaves the controls as they were.
  EstadoCargado(true);
  return std::nullopt;
}

std::optional<TResumenGeneracion> TModeloSolicitud::BitBtnAceptaClick(const TElegirCarpeta& pElegirCarpeta) {
  ExigirSinGeneracion();
  // The range check keeps the cast meaningful: an index of -1 would turn into 255. Outside 0 to 2
  // the former ordering number stays.
  if (RdGrpOrdenItemIndex >= 0 && RdGrpOrdenItemIndex <= 2) FDtm.gByOrden = uint8_t(RdGrpOrdenItemIndex);
  VerOrd(ClausulaOrden(RdGrpOrdenItemIndex), FDtm.QryNomina);
  const std::optional<std::string> lCarpeta = pElegirCarpeta();
  if (!lCarpeta) return std::nullopt;
  // Set only once a folder is chosen, so that cancelling the dialog never marks a generation as
  // running.
  TGuardaGeneracion lGuarda(FGenerando);
  return FDtm.GenerarPlanilla(*lCarpeta);
}

std::optional<TResumenGeneracion> TModeloSolicitud::BitBtnAceptaClick(const std::string& pCarpeta) {
  return BitBtnAceptaClick([&pCarpeta] { return std::optional<std::string>(pCarpeta); });
}

void TModeloSolicitud::ZsFchaInicioClick(const std::string& pFechaElegida) {
  if (pFechaElegida != KSinFecha) EdtFechaInicio = pFechaElegida;
}

void TModeloSolicitud::ZsFechaFinalClick(const std::string& pFechaElegida) {
  if (pFechaElegida != KSinFecha) EdtFechaFinal = pFechaElegida;
}

void TModeloSolicitud::ZSDBQbe1SetupParametros() { AsignarParametrosNomina(); }

// The checks run in a fixed order and the first failure wins. Results are stored along the way, so
// a late failure, such as no payroll type checked, leaves the new dates already in place. Equal
// start and end dates are accepted.
void TModeloSolicitud::VerificarDatos() {
  if (EdtFechaInicio.empty()) throw EValidacion("No Existe Fecha Inicial del Periodo Para Reporte!!", "EdtFechaInicio");
  if (EdtFechaFinal.empty()) throw EValidacion("No Existe Fecha Final del Periodo Para Reporte!!", "EdtFechaFinal");
  gDtFechaInicio = ConvertirFecha(EdtFechaInicio, FDtm.Formato,
                                  "Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!", "EdtFechaInicio");
  gDtFechaFinal = ConvertirFecha(EdtFechaFinal, FDtm.Formato,
                                 "Formato de Fecha Final del Periodo Para Reporte No Es Valido!!", "EdtFechaFinal");
  if (gDtFechaInicio > gDtFechaFinal)
    throw EValidacion("Fechas del Periodo Para Reporte No Son Consistentes!!", "EdtFechaInicio");
  if (RdGrpOrdenItemIndex == -1) throw EValidacion("No Existe Ordenamiento de Datos Seleccionado!!!", "RdGrpOrden");
  if (RdGrpTablasItemIndex == -1) throw EValidacion("No Existe Fuente de Datos Seleccionada!!!", "RdGrpTablas");
  ArmarTiposNomina(FDtm.gStTiposDeNomina);
  if (FDtm.gStTiposDeNomina.empty())
    throw EValidacion("No Existe Tipo de Nómina Seleccionada Para Reporte!!!", "GrpBoxtip_nomi");
}

// The order comes from this table and not from the order of the clicks: checking ChkBoxnom_extr
// and then ChkBoxnom_norm still gives N, E.
std::vector<std::string> TModeloSolicitud::TiposElegidos() const {
  const std::pair<bool, const char*> lTipos[] = {
      {ChkBoxnom_norm, "N"}, {ChkBoxnom_extr, "E"}, {ChkBoxnom_adic, "A"}, {ChkBoxnom_cesa, "C"},
      {ChkBoxnom_prim, "P"}, {ChkBoxnom_prix, "X"}, {ChkBoxnom_vaca, "V"}, {ChkBoxnom_defi, "D"},
  };
  std::vector<std::string> lElegidos;
  for (const auto& [lMarcado, lCodigo] : lTipos)
    if (lMarcado) lElegidos.emplace_back(lCodigo);
  return lElegidos;
}

void TModeloSolicitud::ArmarTiposNomina(std::string& pLista) const {
  // The list passed in belongs to the data module and lasts between requests; without this the
  // codes of the previous one would pile up.
  pLista.clear();
  for (const std::string& lCodigo : TiposElegidos()) AgregarTipo(lCodigo, pLista);
}

std::vector<std::string> TModeloSolicitud::AvisoSinMovimientos() const {
  std::string lLetras;
  // Here the codes are simply run together, N and E giving NE, unlike the quoted list used in the
  // statement.
  for (const std::string& lCodigo : TiposElegidos()) lLetras += lCodigo;
  return znm::AvisoSinMovimientos(*FDtm.QryNomina.RemoteServer, FDtm.gStTabla, Application().Tag, lLetras,
                                  FDtm.Formato);
}

// Closes the query and drops its old text and parameters before writing the new ones. The values
// are assigned last, when the new statement is in place; opening the query is left to the caller.
void TModeloSolicitud::EstructurarSQl() {
  SClientDataSet& lQry = FDtm.QryNomina;
  lQry.Close();
  lQry.SQL().Clear();
  lQry.Params().Clear();
  for (std::string& lLinea : SentenciaNomina(FDtm.gStTabla, FDtm.gStTiposDeNomina)) lQry.SQL().Add(std::move(lLinea));
  AsignarParametrosNomina();
}

// Makes lStrOrd the statement's ordering. If a line already contains it, the rows are kept; a line
// with another ordering is replaced, and with neither the clause is appended, and in these two
// cases the query is reopened. Lines are compared in lower case, so lStrOrd must be in lower case
// to be found, and another ordering is recognised only with a space on both sides of "order by".
void TModeloSolicitud::VerOrd(const std::string& lStrOrd, SClientDataSet& pQry) {
  bool lReabrir = true;
  bool lEncontrado = false;
  TSqlLines& lSql = pQry.SQL();
  for (int i = 0; i < lSql.Count(); ++i) {
    const std::string lLinea = LowerCase(lSql[i]);
    if (lLinea.find(lStrOrd) != std::string::npos) {
      lReabrir = false;
      lEncontrado = true;
    } else if (lLinea.find(" order by ") != std::string::npos) {
      lSql.Set(i, lStrOrd);
      lEncontrado = true;
    }
  }
  if (!lEncontrado) lSql.Add(lStrOrd);
  if (lReabrir) {
    // New text does not reorder rows already fetched, so the query has to run again.
    pQry.Close();
    pQry.Open();
  }
}

std::string TModeloSolicitud::CodiUsua() const { return gStCodiUsua; }

std::string TModeloSolicitud::NombProg() const { return gStNombProg; }

// The three flags change together here, which keeps the grid filter and the generate button
// enabled or disabled as one.
void TModeloSolicitud::EstadoCargado(bool pCargado) {
  FParametrosEnabled = !pCargado;
  FBitBtnAceptaEnabled = pCargado;
  ZSDBQbe1.Enabled = pCargado;
}

// Shared by EstructurarSQl and the hook of ZSDBQbe1, so both fill in the same period and company.
// The dates are the ones VerificarDatos converted, not the text now in the edits.
void TModeloSolicitud::AsignarParametrosNomina() {
  SClientDataSet& lQry = FDtm.QryNomina;
  lQry.ParamByName("P_FEC_INI").SetAsDateTime(gDtFechaInicio);
  lQry.ParamByName("P_FEC_FIN").SetAsDateTime(gDtFechaFinal);
  lQry.ParamByName("P_COD_EMPR").SetAsInteger(Application().Tag);
}

// Called first in the handlers that use it, so a refused call has changed nothing yet.
void TModeloSolicitud::ExigirSinGeneracion() const {
  if (FGenerando)
    throw EGeneracionEnCurso("Hay una generación de la planilla en curso; espere a que termine o deténgala");
}

void TModeloSolicitud::DtsNominaStateChange() {
  SClientDataSet& lQry = FDtm.QryNomina;
  // The count is asked for only while the query is open; a closed one shows "Nro. Registros : 0".
  // The text is stored before the callback, so the front end reads the new caption.
  FTextoRegistros = lQry.Active() ? KRegistros + IntToStr(lQry.RecordCount()) : std::string(KRegistros) + "0";
  if (OnRegistrosChange) OnRegistrosChange();
}

}  // namespace znm
