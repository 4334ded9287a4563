#pragma once
// The data module: every server query of the module, the line dataset of the
// preview, the page and block model of the payroll sheet, its writers and the
// generation walk.
//
// Thread: everything runs on the user-interface thread of its front end.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "datamodule/IndiceContratos.h"
#include "datamodule/ResumenPlanilla.h"
#include "dataset/ClientDataSet.h"
#include "progress/LogicaProgreso.h"
#include "runtime/Format.h"
#include "runtime/FormatSettings.h"
#include "runtime/TextFile.h"

namespace znm {

class TServidorRemoto;

// The period bounds: written only by the request's validation; read by the payroll
// query, the pay-period query and the sheet's page header.
extern TDateTime gDtFechaInicio;
extern TDateTime gDtFechaFinal;

// Fits a text into pAncho characters. pCorte "D" keeps the beginning of a text too
// long, "I" its end; pAlineacion "D" fills on the left, "I" on the right; any other
// choice gives an empty text.
std::string Justificar(int16_t pAncho, std::string_view pTexto, std::string_view pCorte, char pRelleno,
                       char pAlineacion);
// The same appended to pDestino: the writers build every line in place with it.
void Justificar(std::string& pDestino, int16_t pAncho, std::string_view pTexto, std::string_view pCorte, char pRelleno,
                char pAlineacion);
// pCantidad copies of the character; "S" stands for a blank.
std::string Replicar(char pCaracter, int16_t pCantidad);
// Integer part, separator and rounded fraction digits. A fraction that rounds up to a
// whole moves the integer part one step away from zero.
std::string FormatearNumero(std::string_view pSeparador, int16_t pDecimales, Extended pValor);

struct TPeriodo {
  TDateTime FechaDesde = 0;
  TDateTime FechaHasta = 0;
  Extended Devengado = 0;
  Extended Deducido = 0;
};

// What a sheet could not show, told to the progress window and kept for the caller.
struct TErrorGeneracion {
  Extended Empleado = 0;  // identification of the employee at hand
  std::string Nombre;     // the employee's display name
  std::string Mensaje;
  bool operator==(const TErrorGeneracion&) const = default;
};

// What a generation hands its caller.
struct TResumenGeneracion {
  int Filas = 0, Empleados = 0, Bloques = 0, Paginas = 0;
  bool Detenido = false;
  std::vector<TErrorGeneracion> Errores;
  std::string Archivo;
  TResumenPlanilla Planilla;  // what the blocks written sum to
};

// The one line that sums a generation up: "Planilla escrita: 120 filas, ...".
std::string TextoResumen(const TResumenGeneracion& pResumen);

// The numbers of a concept cell that could not be shown.
struct TCifrasFuera {
  bool Cantidad = false;
  bool Importe = false;
};

constexpr int KFilasColumna = 12;
constexpr int KAnchoCelda = 47;
constexpr uint8_t KLineasPagina = 46;
using TColumnaConceptos = std::array<std::string, KFilasColumna>;

inline TColumnaConceptos ColumnaEnBlanco() {
  TColumnaConceptos lColumna;
  lColumna.fill(std::string(KAnchoCelda, ' '));
  return lColumna;
}

// The sheet of a user in a folder, "<pCarpeta>/<pUsuario>ZNmRplns.txt": where the
// generation writes it and "Reporte" reads it. Raises EInOutError for a user code with
// a separator, which would reach elsewhere than the chosen folder.
std::string RutaHoja(const std::string& pCarpeta, const std::string& pUsuario);

class TDtmNmRplns {
 public:
  // pConexion serves every query; the data module does not own it.
  explicit TDtmNmRplns(TServidorRemoto& pConexion);
  ~TDtmNmRplns();
  TDtmNmRplns(const TDtmNmRplns&) = delete;
  TDtmNmRplns& operator=(const TDtmNmRplns&) = delete;

  // Queries.
  SClientDataSet QryNomina{"QryNomina"};
  SClientDataSet QryNmContr{"QryNmContr"};
  // The company's contracts, read once per generation in place of one QryNmContr per block.
  SClientDataSet QryNmContrEmpresa{"QryNmContrEmpresa"};
  SClientDataSet QryGnEmpre{"QryGnEmpre"};
  SClientDataSet QryNmConce{"QryNmConce"};
  SClientDataSet QryBiCargo{"QryBiCargo"};
  SClientDataSet QryGnCCost{"QryGnCCost"};
  SClientDataSet QryNiveles{"QryNiveles"};
  SClientDataSet QryNmGprot{"QryNmGprot"};
  SClientDataSet QryNmPerio{"QryNmPerio"};
  SClientDataSet QryNmParco{"QryNmParco"};
  SClientDataSet QryNmEntid{"QryNmEntid"};
  SClientDataSet QryNmEntid2{"QryNmEntid2"};
  SClientDataSet QryNmCuent{"QryNmCuent"};
  SClientDataSet QryNmCuent2{"QryNmCuent2"};
  SClientDataSet QryBiEmple{"QryBiEmple"};  // declared, not used
  SClientDataSet CdsInforme{"CdsInforme"};
  TDataSource DtsNomina{QryNomina};

  // Persistent fields the module reads by member.
  TField* QryNominacod_empl = nullptr;
  TField* QryNominanro_cont = nullptr;
  TField* QryNominacod_conc = nullptr;
  TField* QryNominaval_acum = nullptr;
  TField* QryNominacan_acum = nullptr;
  TField* QryNominafec_acum = nullptr;
  TField* QryNominacod_ccos = nullptr;
  TField* QryNominacod_niv2 = nullptr;
  TField* QryNominaape_empl = nullptr;
  TField* QryNominanom_empl = nullptr;
  TField* QryNmContrcod_gpro = nullptr;
  TField* QryNmContrcod_carg = nullptr;
  TField* QryNmContrsue_basi = nullptr;
  TField* QryNmContrcod_empl = nullptr;
  TField* QryGnEmprenom_empr = nullptr;
  TField* CdsInformeControl = nullptr;
  TField* CdsInformeRegistro = nullptr;

  // Set by the request form; the generation reads only the rows' order.
  uint8_t gByOrden = 0;
  std::string gStTabla;
  std::string gStTiposDeNomina;

  // The environment a front end gives: regional settings, clock, and the view each
  // generation's progress window makes (none: progress is kept but not shown).
  TFormatSettings Formato = TFormatSettings::FromEnvironment();
  TClock Reloj = Now;
  TCrearVistaProgreso CrearVistaProgreso;
  // Off, the walk builds no recap: the benchmarks measure what the recap costs it.
  bool ConResumen = true;
  // The sheet is synced to the disk before it takes its name; only a benchmark turns
  // it off, to measure what the sync costs.
  bool SincronizarHoja = true;

  // Company change: the lookup queries of ConsultasEmpresa reopened, in its order, with
  // the company code. The form's are all eleven; a front end whose steps read fewer
  // opens only those (the command line: ConsultasPlanilla for a sheet), since some hold
  // a row for each of the company's employees.
  std::vector<SClientDataSet*> ConsultasEmpresa = {&QryGnEmpre, &QryNmGprot,  &QryNmConce, &QryNmParco,
                                                   &QryGnCCost, &QryBiCargo,  &QryNmEntid, &QryNmEntid2,
                                                   &QryNmCuent, &QryNmCuent2, &QryNiveles};
  void ReabrirPorEmpresa(SClientDataSet& pQuery);
  void ReabrirConsultasEmpresa();
  // The lookups a generation reads, the company's name among them, in the form's order.
  std::vector<SClientDataSet*> ConsultasPlanilla();

  // Writes <pStRutaDestino>/<user code>ZNmRplns.txt from the open, ordered QryNomina.
  // Every statement it sends reads one snapshot of the database, held for the call;
  // the progress window exists only during the call.
  TResumenGeneracion GenerarPlanilla(const std::string& pStRutaDestino);
  void AbrirPeriodos();

  // The sheet being written: a file during a generation, any sink in tests.
  void AbrirHoja(std::unique_ptr<TSumideroBytes> pSink);
  void CerrarHoja();
  void EscribirLinea(std::string_view pLinea);  // checked; counts one line of the page
  void CompletarPagina();                       // blank lines to the page's end

  // Line builders, pure: the layouts of the sheet's lines, built into the string given
  // so that its room is reused. A number whose integer digits do not fit its column,
  // or that has no text (not finite, beyond what FormatearNumero takes), fills the
  // column with "*"; the result says which did.
  TCifrasFuera ArmarCelda(std::string& pCelda, std::string_view pCodigo, std::string_view pNombre, Extended pUnidades,
                          Extended pImporte) const;
  // The same, from the cell's code and name as InicioCelda lays them out.
  TCifrasFuera ArmarCelda(std::string& pCelda, std::string_view pInicio, Extended pUnidades, Extended pImporte) const;
  // How a concept's cells begin: its code and its name in their columns, the same in every block.
  static std::string InicioCelda(std::string_view pCodigo, std::string_view pNombre);
  // False when the salary did not fit.
  bool ArmarLineaEmpleado(std::string& pLinea, std::string_view pNombre, std::string_view pCargo,
                          std::string_view pIdentificacion, Extended pSueldo) const;

  // The preview report asks here for the value of its variables gStCodUsua and gStNomProg.
  void frxRptNmRplnsGetValue(const std::string& VarName, std::string& Value) const;

 private:
  // Page model.
  uint8_t gByNumeroLineas = 0;
  int16_t gSmNumeroPagina = 0;
  int16_t gSmDependencia = 0;
  // Level-2 code that the next page header names; the walk sets it at each group
  // break and for the page an employee block begins.
  int32_t gInNivel2 = 0;

  // Block model. A column's cells from its order on are blank.
  TColumnaConceptos gArrDatosDevengoA = ColumnaEnBlanco();
  TColumnaConceptos gArrDatosDeducirA = ColumnaEnBlanco();
  TColumnaConceptos gArrDatosDeducirB = ColumnaEnBlanco();
  uint8_t gByOrdenDevengoA = 0;
  uint8_t gByOrdenDeducirA = 0;
  uint8_t gByOrdenDeducirB = 0;
  std::array<TPeriodo, 6> gArrPeriodo{};
  TItemsContrato gItems;
  std::string gStNombre;

  // Sheet writers over the page and block models.
  void EncabezadoPagina(bool pForzar);
  void LineaConceptos(int pFila);
  void TotalesEmpleado(Extended pDevengado, Extended pDeducciones);

  // Employee block.
  void ProcesarEmpleado(const std::string& pContrato, Extended pEmpleado);
  void EscribirBloque();
  void EncabezadoEmpleado(const std::string& pContrato, Extended pEmpleado);
  void AgregarConcepto(Extended pDevengo, Extended pDeduccion, Extended pUnidades);
  void AcumularPeriodo(char pClase, TDateTime pFecha, Extended pImporte);
  void CargarPeriodos();
  void LimpiarColumnas();

  TServidorRemoto& FConexion;
  TIndiceContratos FContratos;
  bool FContratosLeidos = false;
  std::optional<int32_t> FParePeriodos;  // the group QryNmPerio is filtered by
  std::optional<int32_t> FGrupoElegido;  // the group FSinGrupo tells of
  // The text of the key asked for last, kept while the asks that follow share the key:
  // blocks and pages in a row mostly do, and nothing a text is made from changes
  // during a generation.
  template <typename TClave>
  class TUltimoTexto {
   public:
    template <typename TArmar>
    const std::string& Dar(const TClave& pClave, TArmar&& pArmar) {
      if (!FClave || !(*FClave == pClave)) {
        FTexto = pArmar();
        FClave = pClave;
      }
      return FTexto;
    }
    void Olvidar() { FClave.reset(); }

   private:
    std::optional<TClave> FClave;
    std::string FTexto;
  };
  TUltimoTexto<std::string> FTextoCargo;  // a position's code and name
  TUltimoTexto<TDateTime> FHoraPagina;    // the page header's date and time
  TUltimoTexto<int32_t> FNombreNivel2;    // the page header's names
  TUltimoTexto<int16_t> FNombreDependencia;
  TUltimoTexto<std::pair<TDateTime, TDateTime>> FFechasProceso;
  std::string FApellidos, FNombres;  // the employee's name fields at take-up
  std::string FNombreMensajes;       // gStNombre without the padding, as messages show it
  TField* FPeriodoDesde = nullptr;   // QryNmPerio's fields while it is open
  TField* FPeriodoHasta = nullptr;
  decltype(gArrPeriodo) FPeriodosGrupo{};  // QryNmPerio's periods under the group's filter, sums at 0
  // The block being collected by the employee walk.
  struct TBloque {
    Extended Empleado = 0;
    std::string Contrato;
    int16_t CentroCosto = 0;
    int32_t Nivel2 = 0;
    Extended Devengado = 0;
    Extended Deducido = 0;
  };
  std::unique_ptr<TTextWriter> FHoja;
  std::string FLinea;  // the line being built, reused from line to line
  TLogicaProgreso* FProgreso = nullptr;
  TBloque FBloque;
  // A concept of QryNmConce as the sheet uses it, found by code as Locate finds it.
  struct TConceptoHoja {
    bool Devengo = false;  // tip_conc "I"
    std::string Codigo;    // its code as the cell shows it
    std::string Nombre;
    std::string Inicio;  // its cells' code and name, as InicioCelda lays them out
  };
  std::unordered_map<int16_t, TConceptoHoja> FConceptos;  // read once per generation
  bool FConceptosLeidos = false;
  // The concept of the run at hand, or null when its code is not in the list.
  const TConceptoHoja* FConcepto = nullptr;
  int16_t FConceptoActual = 0;
  // The employee's prototype group is missing: the blocks carry no pay period.
  bool FSinGrupo = false;
  TResumenGeneracion FResumen;
  TAcumuladorResumen FAcumulador;
  std::vector<TErrorGeneracion> FErroresDeFila;
  // Missing contracts already told during the take-up at hand.
  std::vector<std::string> FContratosAusentes;

  void RecorrerNomina();
  void TomarEmpleado();
  void ElegirPeriodos();
  const std::string& TextoCargo(const std::string& pCargo);
  void RestablecerPeriodos();
  void ReportarFila(Extended pEmpleado);
  void LeerConceptos();
  // What the sheet cannot show is told under the item at hand and kept for the
  // summary; ReportarErrorDeFila waits until the row at hand is the item.
  void ReportarError(Extended pEmpleado, const std::string& pMensaje);
  void ReportarErrorDeFila(const std::string& pMensaje);
  void ReportarPendientes();
  void AvisarFueraDeRango(const char* pQue, int64_t pCrudo, int64_t pLeido);
  void RupturaDeGrupo(int32_t& pUltimoNivel2, int32_t& pUltimoCentro, bool pNivel2);
  void IniciarBloque();
  bool CargarContrato(const std::string& pContrato, Extended pEmpleado);
  void LeerContratos();
  void OlvidarContratos();
  std::string ContratoAusente(const std::string& pContrato, Extended pEmpleado);
  // The names a page header gives a level-2 group and a cost centre.
  std::string NombreNivel2(int32_t pNivel2);
  std::string NombreDependencia(int16_t pDependencia);
  void IniciarResumen();
};

}  // namespace znm
