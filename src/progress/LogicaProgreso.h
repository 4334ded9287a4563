#pragma once
// The progress window's logic: item counter, process message, last error and error
// count, last-item and elapsed times, gauge position and colour, and the stop flag.
// It knows nothing of payroll and nothing of Qt: a front end shows it through a
// TVistaProgreso that the window makes at its creation and frees before itself, and
// pending messages are processed by Application().ProcessMessages(), the one pump,
// which each front end sets.
//
// Per item the operations only store numbers and references; label texts are built
// when a view asks for them, so a view that redraws a few times a second costs
// nothing per row.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace znm {

enum class TEtiquetaProgreso {
  LNombreItemActual,
  LItemActual,
  LMensajeDelProceso,
  LUltimoError,
  LNumeroDeErroresProducidos,
  LUltimoTiempo,
  LTiempoTranscurrido,
  GBarraDeAvance,  // position, maximum or colour
  Botones,         // "Detener Proceso" / "&Salir" enabled, details shown
};

class TLogicaProgreso;

// A view lives inside its window: made by the window's constructor, told Ocultar and
// freed by its destructor, so it never outlives the window it shows. None of its
// operations may throw.
class TVistaProgreso {
 public:
  virtual ~TVistaProgreso() = default;
  virtual void Mostrar(TLogicaProgreso& pFrm) = 0;  // show, modeless
  virtual void Ocultar(TLogicaProgreso& pFrm) = 0;
  // A label changed: repaint it now (or remember to, for a throttled view).
  virtual void Repintar(TLogicaProgreso& pFrm, TEtiquetaProgreso pEtiqueta) = 0;
  // A throttled view that will paint the label anyway needs no word of a further
  // change: a run changes five labels a row, and asking here costs no call.
  bool Anotada(TEtiquetaProgreso pEtiqueta) const { return FAnotadas.test(size_t(pEtiqueta)); }

 protected:
  std::bitset<9> FAnotadas;
};

// Makes the view of a window; an empty factory gives a window that is kept but not shown.
using TCrearVistaProgreso = std::function<std::unique_ptr<TVistaProgreso>(TLogicaProgreso&)>;

struct TColorRGB {
  int Rojo = 0, Verde = 0, Azul = 0;
  // red + 256 * green + 65536 * blue
  int32_t Valor() const { return Rojo + 256 * Verde + 65536 * Azul; }
  bool operator==(const TColorRGB&) const = default;
};

class TLogicaProgreso {
 public:
  TLogicaProgreso(TClock pReloj, TFormatSettings pFormato, const TCrearVistaProgreso& pCrearVista = {});
  ~TLogicaProgreso();  // hides the window when it is shown, then frees its view
  TLogicaProgreso(const TLogicaProgreso&) = delete;
  TLogicaProgreso& operator=(const TLogicaProgreso&) = delete;

  void Inicializar(int32_t pCantidadDeRegistros, bool pResetAll);
  void MensajeDelProceso(const std::string& Value);
  void UltimoError(const std::string& Value);
  void NombreItemActual(const std::string& Value);
  void NombreItemActual(const std::string& Value, int32_t pInRegActu);
  void EmpleadoActual(Extended pIdentificacion, const std::string& pNombre);
  void EmpleadoActual(Extended pIdentificacion, const std::string& pNombre, int32_t pInRegActu);
  void ItemActualTerminado();
  void EmpleadoActualTerminado();
  void EmpleadoActualTerminado(int32_t pInRegActu);
  void Finalizar();

  bool ContinuarProceso() const { return FContinuarProceso; }
  void SetContinuarProceso(bool pValue) { FContinuarProceso = pValue; }

  // The window's buttons.
  void BDetenerProcesoClick();
  void BSalirClick();
  void SBVerDetallesClick();

  // What the window shows.
  std::string Caption() const { return "Información del Proceso"; }
  std::string TextoNombreItemActual() const;
  std::string TextoItemActual() const;  // "7 de 120"
  const std::string& TextoMensajeDelProceso() const { return FMensaje; }
  const std::string& TextoUltimoError() const { return FUltimoError; }
  std::string TextoNumeroDeErroresProducidos() const;
  std::string TextoUltimoTiempo() const;        // "0m:2s:153ms"
  std::string TextoTiempoTranscurrido() const;  // "1h:05m:09s"
  int32_t ItemActual() const { return FItemActual; }
  int32_t ItemsAProcesar() const { return FItemsAProcesar; }
  int32_t NumeroDeErroresProducidos() const { return FNumeroDeErroresProducidos; }
  int32_t PosicionBarra() const { return FPosicion; }
  int32_t MaximoBarra() const { return FMaximo; }
  int PorcentajeBarra() const;  // written in the gauge's middle
  TColorRGB ColorBarra() const { return FColor; }
  bool DetenerHabilitado() const { return FDetenerHabilitado; }
  bool SalirHabilitado() const { return FSalirHabilitado; }
  bool VerDetalles() const { return FVerDetalles; }
  bool Visible() const { return FVisible; }
  int AltoVentana() const { return FAltoVentana; }
  int AltoTiempos() const { return FAltoTiempos; }

 private:
  std::unique_ptr<TVistaProgreso> FVista;
  TClock FReloj;
  TFormatSettings FFormato;
  bool FContinuarProceso = false;
  int32_t FItemActual = 0;
  int32_t FItemsAProcesar = 0;
  bool FHoraDeInicioTransAsignada = false;
  TDateTime FHoraDeInicioTrans = 0;
  TDateTime FHoraDeInicioItem = 0;
  int32_t FNumeroDeErroresProducidos = 0;
  bool FVerDetalles = true;
  double FColorRojo = 0;
  double FColorVerde = 0;
  double FPasosDeColor = 0;

  // A time line: the placeholder, the reset zeros, or a measured duration in days.
  enum class TEstadoTiempo { Vacio, Cero, Medido };

  void IniciarItem(int32_t pInRegActu);
  void TerminarItem(int64_t pPosicion);
  void SetItemActual(int32_t pValue);
  void SetNumeroDeErroresProducidos(int32_t pValue);
  void MostrarUltimoTiempo(TDateTime pAhora);
  void MostrarTiempoTranscurrido(TDateTime pAhora);
  void Repintar(TEtiquetaProgreso pEtiqueta) {
    if (FVista && !FVista->Anotada(pEtiqueta)) FVista->Repintar(*this, pEtiqueta);
  }

  // The item name as given; an employee item's text is built only when asked for.
  std::string FNombreItem;
  bool FItemEsEmpleado = false;
  Extended FIdentificacion = 0;
  TEstadoTiempo FEstadoUltimoTiempo = TEstadoTiempo::Vacio;
  TDateTime FUltimoTiempo = 0;
  TEstadoTiempo FEstadoTiempoTranscurrido = TEstadoTiempo::Vacio;
  TDateTime FTiempoTranscurrido = 0;
  std::string FMensaje;
  std::string FUltimoError;
  int32_t FPosicion = 0;
  int32_t FMaximo = 0;
  TColorRGB FColor{0, 255, 0};
  bool FDetenerHabilitado = false;
  bool FSalirHabilitado = false;
  bool FVisible = false;
  int FAltoVentana = 181;
  int FAltoTiempos = 60;
};

}  // namespace znm
