#pragma once
// The demo data: a deterministic Colombian payroll for a few companies, written table
// by table into any destination. The same options give the same rows, value for value.

#include <cstdint>
#include <span>
#include <string_view>

namespace znm {

// One value of a demo row. Texto holds the text, the date-time as 'YYYY-MM-DD
// HH:MM:SS', or the bytes of a blob; it stays valid until Fila returns.
struct TValorDemo {
  enum class TTipo : uint8_t { Nulo, Entero, Real, Texto, Fecha, Binario };
  TTipo Tipo = TTipo::Nulo;
  int64_t Entero = 0;
  double Real = 0;
  std::string_view Texto;
};

// Receives the tables one after another, each whole: its columns, then its rows.
class TDestinoDemo {
 public:
  virtual ~TDestinoDemo() = default;
  virtual void IniciarTabla(std::string_view pTabla, std::span<const std::string_view> pColumnas) = 0;
  virtual void Fila(std::span<const TValorDemo> pValores) = 0;
  virtual void TerminarTabla() = 0;
};

struct TOpcionesDemo {
  uint64_t Semilla = 1;
  int64_t Movimientos = 500;  // approximate; the fixture of special cases is always there
  // The month in which the demo company (1) has its full payroll: the pre-payroll of
  // the month, the accumulated payroll of the month before, the history before that.
  int Anio = 2025;
  int Mes = 1;
};

struct TResumenDemo {
  int Empresas = 0;
  int64_t Empleados = 0;
  int64_t Contratos = 0;
  int Conceptos = 0;       // rows of nm_conce, every company's
  int Periodos = 0;        // rows of nm_perio
  int64_t Prenomina = 0;   // nm_preno
  int64_t Acumulados = 0;  // nm_acumu
  int64_t Historico = 0;   // nm_hacum
  uint64_t Huella = 0;     // a hash of every table, column and value written
};

// Sizes of the command line's --size.
constexpr int64_t MovimientosPequena = 500;
constexpr int64_t MovimientosMediana = 50000;
constexpr int64_t MovimientosMaximo = 20000000;

TResumenDemo GenerarDatosDemo(const TOpcionesDemo& pOpciones, TDestinoDemo& pDestino);

}  // namespace znm
