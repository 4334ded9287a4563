// The generation walk: groups and pages, employee take-up, and the employee blocks.

#include <algorithm>
#include <cmath>

#include "datamodule/DNmRplns.h"
#include "datamodule/UGnLibre.h"
#include "dataset/ServidorRemoto.h"
#include "framework/Sesion.h"
#include "runtime/Errors.h"
#include "runtime/Text.h"

namespace znm {

namespace {

const char* const KNoExisteConcepto = "NO EXISTE EN BASE DE DATOS";
const char* const KNoExisteCargo = "NO EXISTE BASE DE DATOS";
const char* const KFiltroPeriodos = "COD_EMPR > 0";
const std::string KEspaciador(144, ' ');

// Points the walk at the generation's progress window and finishes the window on
// every exit; the window itself, declared before, is freed right after.
class TGuardaVentana {
 public:
  TGuardaVentana(TLogicaProgreso*& pActual, TLogicaProgreso& pFrm) : FActual(pActual), FFrm(pFrm) { FActual = &FFrm; }
  ~TGuardaVentana() {
    FFrm.Finalizar();
    FActual = nullptr;
  }
  TGuardaVentana(const TGuardaVentana&) = delete;
  TGuardaVentana& operator=(const TGuardaVentana&) = delete;

 private:
  TLogicaProgreso*& FActual;
  TLogicaProgreso& FFrm;
};

// The fields of QryNomina the walk reads; no other.
const std::vector<std::string> KCamposDelRecorrido = {"cod_niv2", "cod_ccos", "cod_empl", "nro_cont", "ape_empl",
                                                      "nom_empl", "cod_conc", "val_acum", "can_acum", "fec_acum"};

// The rows of a forward-only QryNomina are read once, by the walk alone, which keeps
// only the fields it reads; it closes on every end of the generation, before the
// snapshot does, so its request ends with the walk.
class TCierreSoloAvance {
 public:
  explicit TCierreSoloAvance(SClientDataSet& pQry) : FQry(pQry) {
    if (FQry.SoloAvance) FQry.SoloCampos = KCamposDelRecorrido;
  }
  ~TCierreSoloAvance() {
    if (!FQry.SoloAvance) return;
    FQry.Close();
    FQry.SoloCampos.clear();
  }
  TCierreSoloAvance(const TCierreSoloAvance&) = delete;
  TCierreSoloAvance& operator=(const TCierreSoloAvance&) = delete;

 private:
  SClientDataSet& FQry;
};

int32_t CodigoOCero(const TField& pCampo) { return pCampo.IsNull() ? 0 : pCampo.AsInteger(); }

// The notice of a number that could not be written: pQue, the value, pDeQuien, why.
std::string NumeroNoEscrito(const char* pQue, Extended pValor, const std::string& pDeQuien,
                            const TFormatSettings& pFormato) {
  return std::string(pQue) + " " + FloatToStr(pValor, pFormato) + " " + pDeQuien +
         (std::isfinite(pValor) ? " no cabe en su columna" : " no es un número que se pueda escribir");
}

}  // namespace

std::string RutaHoja(const std::string& pCarpeta, const std::string& pUsuario) {
  if (pUsuario.find_first_of("/\\") != std::string::npos)
    throw EInOutError("El código de usuario «" + pUsuario + "» no sirve para nombrar la planilla: contiene «/» o «\\»");
  return pCarpeta + "/" + pUsuario + "ZNmRplns.txt";
}

void TDtmNmRplns::AbrirPeriodos() {
  AbrirConsulta(QryNmPerio,
                {TValor::Int32(Application().Tag), TValor::Date(gDtFechaInicio), TValor::Date(gDtFechaFinal)});
  // Looked up by name once per open, not for each block.
  FPeriodoDesde = &QryNmPerio.FieldByName("FEC_DESD");
  FPeriodoHasta = &QryNmPerio.FieldByName("FEC_HAST");
}

TResumenGeneracion TDtmNmRplns::GenerarPlanilla(const std::string& pStRutaDestino) {
  const std::string lRuta = RutaHoja(pStRutaDestino, gStCodiUsua);
  // A writer's commit during the walk must not change part of the sheet.
  const TInstantanea lInstantanea(FConexion);
  const TCierreSoloAvance lCierre(QryNomina);
  AbrirHoja(CreateFileSink(lRuta, SincronizarHoja));
  FResumen = TResumenGeneracion{};
  FResumen.Archivo = lRuta;
  // Each generation reads the contracts of its own snapshot, and the concept list as it is now.
  FContratosLeidos = false;
  FConceptosLeidos = false;
  FTextoCargo.Olvidar();
  FHoraPagina.Olvidar();
  FNombreNivel2.Olvidar();
  FNombreDependencia.Olvidar();
  FFechasProceso.Olvidar();
  IniciarResumen();
  try {
    gByNumeroLineas = KLineasPagina;
    gSmNumeroPagina = 0;
    AbrirPeriodos();
    TLogicaProgreso lFrm(Reloj, Formato, CrearVistaProgreso);
    TGuardaVentana lGuarda(FProgreso, lFrm);
    // A forward-only query knows its count only at its end.
    lFrm.Inicializar(QryNomina.SoloAvance ? -1 : QryNomina.RecordCount(), true);
    // Before the payroll rows: a forward-only QryNomina holds the connection while it gives them.
    LeerContratos();
    RecorrerNomina();
  } catch (...) {
    FHoja.reset();  // the new sheet is removed; the earlier one stays
    RestablecerPeriodos();
    OlvidarContratos();
    throw;
  }
  // The index holds a company's contracts, and the next generation reads its own.
  OlvidarContratos();
  CerrarHoja();
  FResumen.Planilla = FAcumulador.Terminar();
  return std::move(FResumen);
}

void TDtmNmRplns::IniciarResumen() {
  const std::string lEmpresa =
      QryGnEmpre.Active() && !QryGnEmpre.Eof() ? TrimRight(QryGnEmprenom_empr->AsString()) : "";
  FAcumulador.Iniciar(lEmpresa, gDtFechaInicio, gDtFechaFinal,
                      [this](int32_t pNivel2, int16_t pCentro, bool pDelGrupo) {
                        return pDelGrupo ? NombreNivel2(pNivel2) : NombreDependencia(pCentro);
                      });
}

void TDtmNmRplns::RecorrerNomina() {
  int32_t lUltimoNivel2 = 0;
  int32_t lUltimoCentro = 0;
  Extended lEmpleadoActual = 0;
  std::string lContratoActual;
  bool lTienePeriodos = false;
  QryNomina.First();
  while (!QryNomina.Eof() && FProgreso->ContinuarProceso()) {
    if (CodigoOCero(*QryNominacod_niv2) != lUltimoNivel2) RupturaDeGrupo(lUltimoNivel2, lUltimoCentro, true);
    if (CodigoOCero(*QryNominacod_ccos) != lUltimoCentro) RupturaDeGrupo(lUltimoNivel2, lUltimoCentro, false);
    if (QryNominacod_empl->AsFloat() != lEmpleadoActual) {
      TomarEmpleado();
      lEmpleadoActual = QryNominacod_empl->AsFloat();
      lContratoActual = QryNominanro_cont->VerTexto();
      lTienePeriodos = FSinGrupo || QryNmPerio.RecordCount() > 0;
      if (lTienePeriodos)
        CargarPeriodos();
      else
        ReportarErrorDeFila("El grupo de prototipos " + IntToStr(gItems.CodGpro) + " no tiene periodo de pago entre " +
                            DateToStr(gDtFechaInicio, Formato) + " y " + DateToStr(gDtFechaFinal, Formato) +
                            ": los movimientos del empleado no se escriben");
    }
    if (lTienePeriodos) {
      ProcesarEmpleado(lContratoActual, lEmpleadoActual);
    } else {
      // Nothing is written for these rows; each is still a row of the walk.
      if (ConResumen) FAcumulador.FilaSinPeriodo(lEmpleadoActual);
      ReportarFila(lEmpleadoActual);
      FProgreso->EmpleadoActualTerminado();
    }
  }
  RestablecerPeriodos();
  // Only a stop leaves some: they belong to a row the walk did not reach.
  FErroresDeFila.clear();
  FResumen.Detenido = !FProgreso->ContinuarProceso();
  FResumen.Paginas = gSmNumeroPagina;
}

// A level-2 break (pNivel2) also takes the cost centre up; a cost-centre break only that.
void TDtmNmRplns::RupturaDeGrupo(int32_t& pUltimoNivel2, int32_t& pUltimoCentro, bool pNivel2) {
  CompletarPagina();
  if (pNivel2) {
    if (QryNominacod_niv2->IsNull()) {
      FProgreso->MensajeDelProceso("Registro No Tiene Definido Nivel 2.");
      pUltimoNivel2 = 0;
    } else {
      pUltimoNivel2 = QryNominacod_niv2->AsInteger();
      AvisarFueraDeRango("El nivel 2", QryNominacod_niv2->AsLargeInt(), pUltimoNivel2);
    }
  }
  if (QryNominacod_ccos->IsNull()) {
    FProgreso->MensajeDelProceso("Registro No Tiene Definido Centro de Costo.");
    pUltimoCentro = 0;
    gSmDependencia = 0;
  } else {
    pUltimoCentro = QryNominacod_ccos->AsInteger();
    gSmDependencia = int16_t(pUltimoCentro);
    AvisarFueraDeRango("El centro de costo", QryNominacod_ccos->AsLargeInt(), gSmDependencia);
  }
  gInNivel2 = pUltimoNivel2;
  EncabezadoPagina(true);
}

void TDtmNmRplns::TomarEmpleado() {
  // Built in kept buffers: one take-up per employee, tens of thousands in a walk.
  QryNominaape_empl->LeerTexto(FApellidos);
  QryNominanom_empl->LeerTexto(FNombres);
  FApellidos += ' ';
  FApellidos += RecortarBlancos(FNombres);
  gStNombre.assign(RecortarBlancos(FApellidos));
  // The sheet keeps its columns; the progress window and the error list read a name.
  FNombreMensajes = NombreSinRelleno(gStNombre);
  FContratosAusentes.clear();
  const std::string lContrato(QryNominanro_cont->VerTexto());
  const Extended lEmpleado = QryNominacod_empl->AsFloat();
  std::string lAusente;
  if (!CargarContrato(lContrato, lEmpleado)) lAusente = ContratoAusente(lContrato, lEmpleado);
  ++FResumen.Empleados;
  ElegirPeriodos();
  // A missing contract is the cause of a missing group: one notice tells both.
  if (!lAusente.empty())
    ReportarErrorDeFila(lAusente + (FSinGrupo ? "; se escribe sin periodo de pago" : ""));
  else if (FSinGrupo)
    ReportarErrorDeFila("El grupo de prototipos " + IntToStr(gItems.CodGpro) + " del empleado " +
                        FloatToStr(lEmpleado, Formato) + " " + FNombreMensajes +
                        " no existe; se escribe sin periodo de pago");
}

// The notice of a missing contract, or empty when this take-up told it already.
std::string TDtmNmRplns::ContratoAusente(const std::string& pContrato, Extended pEmpleado) {
  if (std::find(FContratosAusentes.begin(), FContratosAusentes.end(), pContrato) != FContratosAusentes.end())
    return std::string();
  FContratosAusentes.push_back(pContrato);
  return "El contrato " + Trim(pContrato) + " del empleado " + FloatToStr(pEmpleado, Formato) + " " + FNombreMensajes +
         " no existe: su línea no muestra cargo ni sueldo";
}

// One statement inside the generation's snapshot serves every take-up and every block.
// Where a key repeats, the first row wins, as QryNmContr would read it first. The rows
// go into the index as they come, a batch at a time: a company's contracts are never
// held twice.
void TDtmNmRplns::LeerContratos() {
  FContratos.Vaciar();
  SClientDataSet& q = QryNmContrEmpresa;
  q.Close();
  q.SoloAvance = true;
  q.ParamByName("P_COD_EMPR").SetAsInteger(Application().Tag);
  q.Open();
  TField& lEmpleado = q.FieldByName("cod_empl");
  TField& lContrato = q.FieldByName("nro_cont");
  TField& lGrupo = q.FieldByName("cod_gpro");
  TField& lCargo = q.FieldByName("cod_carg");
  TField& lSueldo = q.FieldByName("sue_basi");
  TItemsContrato lItems;
  std::string lNumero;
  for (q.First(); !q.Eof(); q.Next()) {
    lItems.CodGpro = lGrupo.AsInteger();
    lCargo.LeerTexto(lItems.CodCarg);
    lItems.SueBasi = lSueldo.AsFloat();
    lItems.CodEmpl = lEmpleado.AsFloat();
    lContrato.LeerTexto(lNumero);
    FContratos.Agregar(lNumero, lItems);
  }
  q.Close();
  FContratosLeidos = true;
}

void TDtmNmRplns::OlvidarContratos() {
  FContratos.Vaciar();
  FContratosLeidos = false;
}

// A contract that is not there reads as 0 or empty text, as an empty QryNmContr would.
bool TDtmNmRplns::CargarContrato(const std::string& pContrato, Extended pEmpleado) {
  if (!FContratosLeidos) LeerContratos();
  const bool lHallado = FContratos.Buscar(double(pEmpleado), pContrato, gItems);
  if (!lHallado) gItems = TItemsContrato{};
  gItems.Cargado = true;
  return lHallado;
}

// The pay periods of the employee's prototype group. A group missing from the list
// must not pick the periods of whatever group the list stands on: the employee is
// written without periods, and the user is told.
void TDtmNmRplns::ElegirPeriodos() {
  // The list does not change during a walk: an employee of the group looked up last needs no lookup.
  if (FGrupoElegido == gItems.CodGpro) return;
  FGrupoElegido = gItems.CodGpro;
  FSinGrupo = !QryNmGprot.Locate("cod_gpro", TValor::Int32(gItems.CodGpro));
  if (FSinGrupo) return;
  // The filter of a group stays while the employees that follow share it.
  const int32_t lPare = QryNmGprot.FieldByName("cod_pare").AsInteger();
  if (FParePeriodos == lPare) return;
  QryNmPerio.SetFilter(std::string(KFiltroPeriodos) + " and COD_PARE = " + IntToStr(lPare));
  FParePeriodos = lPare;
  QryNmPerio.First();
  for (TPeriodo& lPeriodo : FPeriodosGrupo) {
    lPeriodo = TPeriodo{FPeriodoDesde->AsDateTime(), FPeriodoHasta->AsDateTime(), 0, 0};
    QryNmPerio.Next();
  }
}

void TDtmNmRplns::RestablecerPeriodos() {
  FGrupoElegido.reset();
  FParePeriodos.reset();
  QryNmPerio.SetFilter(KFiltroPeriodos);
}

void TDtmNmRplns::ReportarFila(Extended pEmpleado) {
  FProgreso->EmpleadoActual(pEmpleado, FNombreMensajes);
  if (!FErroresDeFila.empty()) ReportarPendientes();
  ++FResumen.Filas;
  Application().ProcessMessages();
  QryNomina.Next();
}

void TDtmNmRplns::ReportarError(Extended pEmpleado, const std::string& pMensaje) {
  if (FProgreso) FProgreso->UltimoError(pMensaje);
  FResumen.Errores.push_back({pEmpleado, FNombreMensajes, pMensaje});
}

void TDtmNmRplns::ReportarErrorDeFila(const std::string& pMensaje) {
  FErroresDeFila.push_back({QryNominacod_empl->AsFloat(), std::string(), pMensaje});
}

void TDtmNmRplns::ReportarPendientes() {
  for (const TErrorGeneracion& lError : FErroresDeFila) ReportarError(lError.Empleado, lError.Mensaje);
  FErroresDeFila.clear();
}

// A code outside its field's range is read as the field's conversion gives it, and told.
void TDtmNmRplns::AvisarFueraDeRango(const char* pQue, int64_t pCrudo, int64_t pLeido) {
  if (pCrudo != pLeido)
    ReportarErrorDeFila(std::string(pQue) + " " + IntToStr(pCrudo) + " está fuera del rango de su campo; se lee como " +
                        IntToStr(pLeido));
}

void TDtmNmRplns::IniciarBloque() {
  FBloque.Contrato.assign(QryNominanro_cont->VerTexto());
  FBloque.CentroCosto = int16_t(QryNominacod_ccos->AsInteger());
  FBloque.Nivel2 = CodigoOCero(*QryNominacod_niv2);
  FBloque.Devengado = 0;
  FBloque.Deducido = 0;
  LimpiarColumnas();
  gByOrdenDevengoA = gByOrdenDeducirA = gByOrdenDeducirB = 0;
}

void TDtmNmRplns::ProcesarEmpleado(const std::string& pContrato, Extended pEmpleado) {
  FBloque.Empleado = pEmpleado;
  IniciarBloque();
  FBloque.Contrato = pContrato;
  const int64_t lPrimerConcepto = QryNominacod_conc->AsLargeInt();
  FConceptoActual = int16_t(lPrimerConcepto);
  AvisarFueraDeRango("El concepto", lPrimerConcepto, FConceptoActual);
  Extended lDevengo = 0, lDeduccion = 0, lUnidades = 0;
  if (!FConceptosLeidos) LeerConceptos();
  // The row the walk stands on, read once after each move; the contract in place, as
  // the move after it leaves it.
  Extended lEmpleado = QryNominacod_empl->AsFloat();
  std::string_view lContrato = QryNominanro_cont->VerTexto();
  int16_t lCentro = int16_t(QryNominacod_ccos->AsInteger());
  int16_t lConcepto = FConceptoActual;
  while (lEmpleado == pEmpleado && !QryNomina.Eof()) {
    const auto lHallado = FConceptos.find(lConcepto);
    FConcepto = lHallado != FConceptos.end() ? &lHallado->second : nullptr;
    const Extended lValor = QryNominaval_acum->AsFloat();
    if (FConcepto && FConcepto->Devengo) {
      lDevengo += lValor;
      AcumularPeriodo('D', QryNominafec_acum->AsDateTime(), lValor);
      FBloque.Devengado += lValor;
    } else {
      lDeduccion += lValor;
      AcumularPeriodo('U', QryNominafec_acum->AsDateTime(), lValor);
      FBloque.Deducido += lValor;
    }
    const Extended lCantidad = QryNominacan_acum->AsFloat();
    if (lCantidad > 0) lUnidades += lCantidad;
    ReportarFila(lEmpleado);
    lEmpleado = QryNominacod_empl->AsFloat();
    lContrato = QryNominanro_cont->VerTexto();
    lCentro = int16_t(QryNominacod_ccos->AsInteger());
    const int64_t lConceptoLeido = QryNominacod_conc->AsLargeInt();
    lConcepto = int16_t(lConceptoLeido);

    if (lConcepto != FConceptoActual || lContrato != FBloque.Contrato || lCentro != FBloque.CentroCosto ||
        lEmpleado != pEmpleado) {
      if (lDevengo != 0 || lDeduccion != 0) AgregarConcepto(lDevengo, lDeduccion, lUnidades);
      FConceptoActual = lConcepto;
      lDevengo = lDeduccion = lUnidades = 0;
      // The next employee's first row is told when that employee is taken up.
      if (lEmpleado == pEmpleado) AvisarFueraDeRango("El concepto", lConceptoLeido, lConcepto);
    }

    const bool lCambioContrato = lContrato != FBloque.Contrato;
    if (lCambioContrato) {
      if (lCentro != FBloque.CentroCosto) {
        gSmDependencia = lCentro;
        EscribirBloque();
        CompletarPagina();
        if (lEmpleado == pEmpleado) {
          gInNivel2 = CodigoOCero(*QryNominacod_niv2);
          EncabezadoPagina(true);
        }
      } else {
        EscribirBloque();
      }
      IniciarBloque();
      CargarPeriodos();
    }
    if (lEmpleado != pEmpleado && !lCambioContrato) EscribirBloque();
    FProgreso->EmpleadoActualTerminado();
  }
  if (lDevengo != 0 || lDeduccion != 0) AgregarConcepto(lDevengo, lDeduccion, lUnidades);
  if (QryNomina.Eof()) {
    EscribirBloque();
    if (lCentro != FBloque.CentroCosto) CompletarPagina();
  }
}

void TDtmNmRplns::EscribirBloque() {
  const int lFilas = std::max(gByOrdenDevengoA, gByOrdenDeducirA);
  if (gByNumeroLineas + lFilas + 4 > KLineasPagina) CompletarPagina();
  {
    // A page this block begins names the block's own group and cost centre, not
    // those of the row the walk has already moved to.
    const int32_t lNivel2 = gInNivel2;
    const int16_t lDependencia = gSmDependencia;
    gInNivel2 = FBloque.Nivel2;
    gSmDependencia = FBloque.CentroCosto;
    try {
      EncabezadoEmpleado(FBloque.Contrato, FBloque.Empleado);
    } catch (...) {
      gInNivel2 = lNivel2;
      gSmDependencia = lDependencia;
      throw;
    }
    gInNivel2 = lNivel2;
    gSmDependencia = lDependencia;
  }
  for (int lFila = 0; lFila < lFilas; ++lFila) LineaConceptos(lFila);
  EscribirLinea(KEspaciador);
  TotalesEmpleado(FBloque.Devengado, FBloque.Deducido);
  ++FResumen.Bloques;
  if (ConResumen)
    FAcumulador.Bloque(FBloque.Nivel2, FBloque.CentroCosto, FBloque.Empleado, FBloque.Devengado, FBloque.Deducido);
}

void TDtmNmRplns::EncabezadoEmpleado(const std::string& pContrato, Extended pEmpleado) {
  EncabezadoPagina(false);
  const bool lExiste = CargarContrato(pContrato, pEmpleado);
  if (!lExiste)
    if (const std::string lAviso = ContratoAusente(pContrato, pEmpleado); !lAviso.empty())
      ReportarError(pEmpleado, lAviso);
  const std::string& lCargo = TextoCargo(gItems.CodCarg);
  // Without a contract row the identification is still the employee's, from the payroll row.
  const std::string lIdentificacion = "CC " + FloatToStr(lExiste ? gItems.CodEmpl : pEmpleado, Formato);
  if (!ArmarLineaEmpleado(FLinea, gStNombre, lCargo, lIdentificacion, gItems.SueBasi))
    ReportarError(pEmpleado,
                  NumeroNoEscrito("El sueldo básico", gItems.SueBasi, "del contrato " + Trim(pContrato), Formato));
  EscribirLinea(FLinea);
}

// Blocks in a row mostly share a position: the text of the one looked up last is kept for the walk.
const std::string& TDtmNmRplns::TextoCargo(const std::string& pCargo) {
  return FTextoCargo.Dar(pCargo, [&] {
    if (!QryBiCargo.Locate("cod_carg", TValor::Text(pCargo))) return std::string(KNoExisteCargo);
    return pCargo + "-" + std::string(Utf8Copy(QryBiCargo.FieldByName("nom_carg").AsString(), 0, 30));
  });
}

void TDtmNmRplns::AgregarConcepto(Extended pDevengo, Extended pDeduccion, Extended pUnidades) {
  // An unknown code shows itself, never the concept looked up before it.
  const std::string lCodigo = FConcepto ? FConcepto->Codigo : FormatearNumero("", 0, FConceptoActual);
  const std::string_view lNombre = FConcepto ? std::string_view(FConcepto->Nombre) : KNoExisteConcepto;
  const bool lDevengo = pDevengo != 0;
  const Extended lImporte = lDevengo ? pDevengo : pDeduccion;
  auto Ranura = [](TColumnaConceptos& pColumna, uint8_t& pOrden) -> std::string* {
    return pOrden < KFilasColumna ? &pColumna[pOrden++] : nullptr;
  };
  std::string* lCelda =
      lDevengo ? Ranura(gArrDatosDevengoA, gByOrdenDevengoA) : Ranura(gArrDatosDeducirA, gByOrdenDeducirA);
  if (!lCelda)
    lCelda = lDevengo ? Ranura(gArrDatosDeducirA, gByOrdenDeducirA) : Ranura(gArrDatosDeducirB, gByOrdenDeducirB);
  auto Concepto = [&] { return "del concepto " + lCodigo + " " + Trim(lNombre); };
  if (!lCelda) {
    // The layout has no room for it; its amounts are in the totals all the same.
    ReportarError(FBloque.Empleado, "El importe " + FloatToStr(lImporte, Formato) + " " + Concepto() +
                                        " no cabe en las tres columnas del bloque: solo está en los totales");
    return;
  }
  if (ConResumen)
    FAcumulador.Celda(FBloque.Nivel2, FBloque.CentroCosto, lDevengo, FConceptoActual, lCodigo, lNombre, pUnidades,
                      lImporte);
  const TCifrasFuera lFuera = FConcepto ? ArmarCelda(*lCelda, FConcepto->Inicio, pUnidades, lImporte)
                                        : ArmarCelda(*lCelda, lCodigo, lNombre, pUnidades, lImporte);
  if (lFuera.Cantidad) ReportarError(FBloque.Empleado, NumeroNoEscrito("La cantidad", pUnidades, Concepto(), Formato));
  if (lFuera.Importe) ReportarError(FBloque.Empleado, NumeroNoEscrito("El importe", lImporte, Concepto(), Formato));
}

// Every visible concept by its code, the first one where a code repeats: what Locate
// would find, looked up in memory once per row.
void TDtmNmRplns::LeerConceptos() {
  FConceptos.clear();
  TField& lCodigo = QryNmConce.FieldByName("cod_conc");
  TField& lNombre = QryNmConce.FieldByName("nom_conc");
  TField& lTipo = QryNmConce.FieldByName("tip_conc");
  for (QryNmConce.First(); !QryNmConce.Eof(); QryNmConce.Next()) {
    std::string lTexto = FormatearNumero("", 0, lCodigo.AsInteger());
    std::string lInicio = InicioCelda(lTexto, lNombre.AsString());
    FConceptos.try_emplace(int16_t(lCodigo.AsInteger()), TConceptoHoja{lTipo.AsString() == "I", std::move(lTexto),
                                                                       lNombre.AsString(), std::move(lInicio)});
  }
  FConceptosLeidos = true;
}

void TDtmNmRplns::AcumularPeriodo(char pClase, TDateTime pFecha, Extended pImporte) {
  for (TPeriodo& lPeriodo : gArrPeriodo) {
    if (lPeriodo.FechaDesde <= pFecha && pFecha <= lPeriodo.FechaHasta) {
      if (pClase == 'D')
        lPeriodo.Devengado += pImporte;
      else if (pClase == 'U')
        lPeriodo.Deducido += pImporte;
    }
  }
}

// The group's periods were read when its filter was set; each block sums them from 0.
void TDtmNmRplns::CargarPeriodos() {
  if (FSinGrupo)
    gArrPeriodo.fill(TPeriodo{});
  else
    gArrPeriodo = FPeriodosGrupo;
}

// Only the cells the last block filled: the rest are blank already.
void TDtmNmRplns::LimpiarColumnas() {
  const std::pair<TColumnaConceptos*, uint8_t> lColumnas[] = {{&gArrDatosDevengoA, gByOrdenDevengoA},
                                                              {&gArrDatosDeducirA, gByOrdenDeducirA},
                                                              {&gArrDatosDeducirB, gByOrdenDeducirB}};
  for (const auto& [lColumna, lOrden] : lColumnas)
    for (size_t i = 0; i < lOrden; ++i) (*lColumna)[i].assign(KAnchoCelda, ' ');
}

}  // namespace znm
