/*
 * Keeps the state of a progress window and tells an optional view which label went stale. A run
 * starts with Inicializar; then each item is opened by NombreItemActual or EmpleadoActual and
 * closed by one of the "Terminado" methods, and Finalizar ends it. Opening an item records its
 * start time and pumps pending messages, which is when a click on the stop button can get in. That
 * click just clears FContinuarProceso, so the loop that drives the run has to ask ContinuarProceso
 * itself. Closing an item measures the times and moves the gauge.
 */
#include "progress/LogicaProgreso.h"

#include <algorithm>
#include <utility>

#include "framework/Sesion.h"

namespace znm {

namespace {

constexpr int KAltoPSuperior = 89;
constexpr int KAltoPSuperior1 = 26;

const TColorRGB KColorInicial{0, 255, 0};
const TColorRGB KColorFinal{0, 0, 255};

// A clock set back during a run must not show a negative time.
TDateTime Duracion(TDateTime pDesde, TDateTime pHasta) { return std::max(pHasta - pDesde, 0.0); }

}  // namespace

TLogicaProgreso::TLogicaProgreso(TClock pReloj, TFormatSettings pFormato, const TCrearVistaProgreso& pCrearVista)
    : FReloj(std::move(pReloj)), FFormato(std::move(pFormato)) {
  // Made in the body, when the other members already have their values, because the factory
  // receives this object and may read it.
  if (pCrearVista) FVista = pCrearVista(*this);
}

TLogicaProgreso::~TLogicaProgreso() {
  if (FVista && FVisible) FVista->Ocultar(*this);
  // FVista is the first member declared and would be destroyed last; freeing it here lets the view
  // go while the fields it may read still exist.
  FVista.reset();
}

void TLogicaProgreso::SetItemActual(int32_t pValue) {
  FItemActual = pValue;
  Repintar(TEtiquetaProgreso::LItemActual);
}

void TLogicaProgreso::SetNumeroDeErroresProducidos(int32_t pValue) {
  FNumeroDeErroresProducidos = pValue;
  Repintar(TEtiquetaProgreso::LNumeroDeErroresProducidos);
}

void TLogicaProgreso::Inicializar(int32_t pCantidadDeRegistros, bool pResetAll) {
  // This goes through IniciarItem, which raises the item counter and may set the run's start time.
  // The steps below put the counter back to 0 and, on a full reset, forget that start so that the
  // first real item sets it. Without pResetAll the errors, times and start carry on from the
  // previous stage.
  NombreItemActual(std::string());
  FItemsAProcesar = pCantidadDeRegistros;
  SetItemActual(0);
  if (pResetAll) {
    SetNumeroDeErroresProducidos(0);
    UltimoError(std::string());
    FEstadoUltimoTiempo = TEstadoTiempo::Cero;
    Repintar(TEtiquetaProgreso::LUltimoTiempo);
    FEstadoTiempoTranscurrido = TEstadoTiempo::Cero;
    Repintar(TEtiquetaProgreso::LTiempoTranscurrido);
    FSalirHabilitado = false;
    FDetenerHabilitado = true;
    Repintar(TEtiquetaProgreso::Botones);
    FHoraDeInicioTransAsignada = false;
    // Must come before the message is cleared below, since MensajeDelProceso ignores its text
    // while this flag is false.
    FContinuarProceso = true;
  }
  MensajeDelProceso(std::string());
  // The gauge takes no negative maximum; with no items there is no gradient to walk.
  FMaximo = std::max(pCantidadDeRegistros, 0);
  FPosicion = 0;
  FColorRojo = 0;
  FColorVerde = 255;
  FColor = KColorInicial;
  // Colour change per finished item, sized so that each half of the run walks one channel through
  // its full range. For 100 items it is 255 / 50 = 5.1: red climbs to 255 over the first 50 and
  // green drops to 0 over the last 50.
  FPasosDeColor = pCantidadDeRegistros > 0 ? 255.0 / (pCantidadDeRegistros / 2.0) : 0.0;
  Repintar(TEtiquetaProgreso::GBarraDeAvance);
  FVisible = true;
  if (FVista) FVista->Mostrar(*this);
  Application().ProcessMessages();
}

void TLogicaProgreso::MensajeDelProceso(const std::string& Value) {
  // After a stop request the message is frozen, so the stopping text also survives the final
  // message of Finalizar.
  if (!FContinuarProceso) return;
  FMensaje.assign(Value);
  Repintar(TEtiquetaProgreso::LMensajeDelProceso);
}

void TLogicaProgreso::UltimoError(const std::string& Value) {
  // An empty text only clears the label; it is not counted as an error.
  if (Value.empty()) {
    FUltimoError.clear();
    Repintar(TEtiquetaProgreso::LUltimoError);
    return;
  }
  // The item's name is copied in now, so the error still names its own item after the run has
  // moved on.
  FUltimoError = TextoNombreItemActual() + ": " + Value;
  Repintar(TEtiquetaProgreso::LUltimoError);
  SetNumeroDeErroresProducidos(FNumeroDeErroresProducidos + 1);
}

void TLogicaProgreso::NombreItemActual(const std::string& Value) { NombreItemActual(Value, FItemActual + 1); }

void TLogicaProgreso::NombreItemActual(const std::string& Value, int32_t pInRegActu) {
  FNombreItem.assign(Value);
  FItemEsEmpleado = false;
  IniciarItem(pInRegActu);
}

void TLogicaProgreso::EmpleadoActual(Extended pIdentificacion, const std::string& pNombre) {
  EmpleadoActual(pIdentificacion, pNombre, FItemActual + 1);
}

void TLogicaProgreso::EmpleadoActual(Extended pIdentificacion, const std::string& pNombre, int32_t pInRegActu) {
  // Assigning into the kept string reuses its buffer: no allocation per row.
  FNombreItem.assign(pNombre);
  FIdentificacion = pIdentificacion;
  FItemEsEmpleado = true;
  IniciarItem(pInRegActu);
}

void TLogicaProgreso::IniciarItem(int32_t pInRegActu) {
  Repintar(TEtiquetaProgreso::LNombreItemActual);
  SetItemActual(pInRegActu);
  const TDateTime lAhora = FReloj();
  // The first item after a full reset marks the start of the run; later items leave it alone, so
  // the elapsed time covers them all.
  if (!FHoraDeInicioTransAsignada) {
    FHoraDeInicioTrans = lAhora;
    FHoraDeInicioTransAsignada = true;
  }
  FHoraDeInicioItem = lAhora;
  Application().ProcessMessages();
}

// Widened before adding, so that the sum cannot overflow; TerminarItem then clamps it to the
// gauge's maximum.
void TLogicaProgreso::ItemActualTerminado() { TerminarItem(int64_t{FPosicion} + 1); }

void TLogicaProgreso::EmpleadoActualTerminado() { TerminarItem(int64_t{FPosicion} + 1); }

void TLogicaProgreso::EmpleadoActualTerminado(int32_t pInRegActu) { TerminarItem(pInRegActu); }

void TLogicaProgreso::TerminarItem(int64_t pPosicion) {
  const TDateTime lAhora = FReloj();
  MostrarUltimoTiempo(lAhora);
  MostrarTiempoTranscurrido(lAhora);
  FPosicion = static_cast<int32_t>(std::clamp<int64_t>(pPosicion, 0, FMaximo));
  const double lAvance = FMaximo > 0 ? static_cast<double>(FPosicion) / FMaximo : 0.0;
  // The position picks the channel, but the step is applied once per call. With 3 items the step
  // is 170: item 1 takes red to 170, item 2 takes green to 85, and item 3 would take it to -85,
  // which the limit turns into 0.
  if (lAvance > 0.5)
    FColorVerde = std::max(FColorVerde - FPasosDeColor, 0.0);
  else
    FColorRojo = std::min(FColorRojo + FPasosDeColor, 255.0);
  FColor = TColorRGB{static_cast<int>(FColorRojo), static_cast<int>(FColorVerde), 0};
  Repintar(TEtiquetaProgreso::GBarraDeAvance);
}

void TLogicaProgreso::MostrarUltimoTiempo(TDateTime pAhora) {
  FUltimoTiempo = Duracion(FHoraDeInicioItem, pAhora);
  FEstadoUltimoTiempo = TEstadoTiempo::Medido;
  Repintar(TEtiquetaProgreso::LUltimoTiempo);
}

void TLogicaProgreso::MostrarTiempoTranscurrido(TDateTime pAhora) {
  FTiempoTranscurrido = Duracion(FHoraDeInicioTrans, pAhora);
  FEstadoTiempoTranscurrido = TEstadoTiempo::Medido;
  Repintar(TEtiquetaProgreso::LTiempoTranscurrido);
}

void TLogicaProgreso::Finalizar() {
  MostrarTiempoTranscurrido(FReloj());
  MensajeDelProceso("PROCESO TERMINADO");
  FSalirHabilitado = true;
  FDetenerHabilitado = false;
  Repintar(TEtiquetaProgreso::Botones);
  FColor = KColorFinal;
  Repintar(TEtiquetaProgreso::GBarraDeAvance);
}

void TLogicaProgreso::BDetenerProcesoClick() {
  // The message goes first: once the flag is false, MensajeDelProceso would drop it.
  MensajeDelProceso("DETENIENDO EL PROCESO...");
  FContinuarProceso = false;
}

void TLogicaProgreso::BSalirClick() {
  // The view is only hidden, not freed, so a later Inicializar can show the same window again.
  FVisible = false;
  if (FVista) FVista->Ocultar(*this);
}

void TLogicaProgreso::SBVerDetallesClick() {
  FVerDetalles = !FVerDetalles;
  const int lSigno = FVerDetalles ? 1 : -1;
  // Hiding the details takes 89 + 26 = 115 from the window, 181 to 66, and 26 from the times
  // panel, 60 to 34; showing them adds the same amounts back.
  FAltoVentana += lSigno * (KAltoPSuperior + KAltoPSuperior1);
  FAltoTiempos += lSigno * KAltoPSuperior1;
  Repintar(TEtiquetaProgreso::Botones);
}

std::string TLogicaProgreso::TextoNombreItemActual() const {
  if (!FItemEsEmpleado) return FNombreItem;
  return FormatFloat("0", FIdentificacion, FFormato) + "   " + FNombreItem;
}

std::string TLogicaProgreso::TextoItemActual() const {
  return IntToStr(FItemActual) + " de " + IntToStr(FItemsAProcesar);
}

std::string TLogicaProgreso::TextoNumeroDeErroresProducidos() const { return IntToStr(FNumeroDeErroresProducidos); }

std::string TLogicaProgreso::TextoUltimoTiempo() const {
  switch (FEstadoUltimoTiempo) {
    case TEstadoTiempo::Vacio: return std::string();
    case TEstadoTiempo::Cero: return "00m:00s:00ms";
    case TEstadoTiempo::Medido: break;
  }
  uint16_t lHoras, lMinutos, lSegundos, lMilisegundos;
  DecodeTime(FUltimoTiempo, lHoras, lMinutos, lSegundos, lMilisegundos);
  return IntToStr(lMinutos) + "m:" + IntToStr(lSegundos) + "s:" + IntToStr(lMilisegundos) + "ms";
}

std::string TLogicaProgreso::TextoTiempoTranscurrido() const {
  switch (FEstadoTiempoTranscurrido) {
    case TEstadoTiempo::Vacio: return std::string();
    case TEstadoTiempo::Cero: return "0h:00m:00s";
    case TEstadoTiempo::Medido: break;
  }
  // The letters inside quotes are printed as they are; the bare ones stand for hours, minutes and
  // seconds.
  return FormatDateTime("h\"h\":nn\"m\":ss\"s\"", FTiempoTranscurrido, FFormato);
}

int TLogicaProgreso::PorcentajeBarra() const {
  if (FMaximo <= 0) return 0;
  // Multiplied in 64 bits, because a position above 21474836 times 100 would overflow 32. The
  // division truncates: 7 of 120 gives 5.
  return static_cast<int>(int64_t{FPosicion} * 100 / FMaximo);
}

}  // namespace znm
