#pragma once
// The payroll recap ("Resumen de la planilla"): the sheet's blocks summed by level-2
// group, cost centre and concept, in the sheet's page order. The generation's walk
// builds it from the cells and blocks it writes, with no query of its own, so its
// totals are those of the sheet's totals lines and its concepts those of its cells.
//
// Thread: the front end's user-interface thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datamodule/EscritorTabla.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace znm {

struct TTotalesResumen {
  Extended Devengado = 0;    // the sum of the blocks' "Total Devengado"
  Extended Deducciones = 0;  // of their "Total Deducciones"
  int Empleados = 0;         // identifications, each counted once at its level
  int Bloques = 0;
  Extended Neto() const { return Devengado - Deducciones; }
};

struct TConceptoResumen {
  bool Devengo = false;  // in the sheet's earnings, or in its deductions
  int16_t Codigo = 0;
  std::string TextoCodigo;  // as its cells show it
  std::string Nombre;       // its name, or the notice of a concept the list lacks
  int Bloques = 0;          // the blocks with a cell of it
  Extended Cantidad = 0;
  Extended Importe = 0;
};

struct TCentroResumen {
  int16_t Codigo = 0;
  std::string Nombre;                       // as the page header names it
  std::vector<TConceptoResumen> Conceptos;  // earnings first, each part by code
  TTotalesResumen Totales;
};

struct TGrupoResumen {
  int32_t Codigo = 0;
  std::string Nombre;
  std::vector<TCentroResumen> Centros;
  TTotalesResumen Totales;
};

struct TResumenPlanilla {
  std::string Empresa;
  TDateTime Desde = 0;
  TDateTime Hasta = 0;
  std::vector<TGrupoResumen> Grupos;
  TTotalesResumen Totales;
  // The employees whose prototype group has no pay period: the sheet leaves their rows
  // out, and so does the recap.
  int EmpleadosSinPeriodo = 0;
  int FilasSinPeriodo = 0;
};

// The recap for a spreadsheet: in XLSX one worksheet per level (the company, the groups,
// the cost centres, the concepts); in CSV one table whose first column names each row's
// level, every level above the rows under it. EInOutError when it cannot be written.
void EscribirResumen(const TResumenPlanilla& pResumen, const std::string& pRuta, TFormatoTabla pFormato,
                     const TFormatSettings& pRegional);

// Builds the recap as the walk writes: the cells of the block being collected, then
// the block. A group or cost centre asks its names of pNombres once, when first met.
class TAcumuladorResumen {
 public:
  using TNombres = std::function<std::string(int32_t pNivel2, int16_t pCentro, bool pDelGrupo)>;

  void Iniciar(std::string pEmpresa, TDateTime pDesde, TDateTime pHasta, TNombres pNombres);
  // Inline, as the walk calls it for every cell it writes: a cell of a concept met
  // already costs a few indexes into its cost centre's flat table and its two sums.
  // A concept's code and name are the same in every cell of it.
  void Celda(int32_t pNivel2, int16_t pCentro, bool pDevengo, int16_t pCodigo, std::string_view pTextoCodigo,
             std::string_view pNombre, Extended pCantidad, Extended pImporte) {
    TNodoCentro& lNodo = Nodo(pNivel2, pCentro);
    int32_t lNumero = FNumeroConcepto[ClaveConcepto(pDevengo, pCodigo)];
    if (lNumero == 0) lNumero = NumerarConcepto(pDevengo, pCodigo, pTextoCodigo, pNombre);
    if (size_t(lNumero) > lNodo.Sumas.size()) lNodo.Sumas.resize(FConceptos.size());
    TSumaConcepto& lSuma = lNodo.Sumas[size_t(lNumero - 1)];
    // Two runs of one concept in a block (the class order) are two cells of one block.
    if (lSuma.UltimoBloque != FBloquesEscritos) {
      lSuma.UltimoBloque = FBloquesEscritos;
      ++lSuma.Bloques;
    }
    lSuma.Cantidad.Sumar(pCantidad);
    lSuma.Importe.Sumar(pImporte);
  }
  void Bloque(int32_t pNivel2, int16_t pCentro, Extended pEmpleado, Extended pDevengado, Extended pDeducciones);
  void FilaSinPeriodo(Extended pEmpleado);
  // The recap, its concepts in order; the accumulator starts afresh.
  TResumenPlanilla Terminar();

 private:
  // An Extended sum kept as two doubles whose sum is exactly its value: each addition
  // rounds as an Extended one does, to the same last bit, but no 80-bit value is stored
  // to memory, a slow store that every cell would make twice.
  struct TSumaExtendida {
    double Alta = 0;
    double Baja = 0;  // what Alta leaves of the value: exact, the value has 64 bits
    Extended Valor() const { return Extended(Alta) + Baja; }
    void Sumar(Extended pSumando) {
      const Extended lSuma = Valor() + pSumando;
      Alta = double(lSuma);
      Baja = double(lSuma - Alta);
    }
  };
  struct TSumaConcepto {
    TSumaExtendida Cantidad;
    TSumaExtendida Importe;
    int Bloques = 0;        // none: the cost centre has no cell of it
    int UltimoBloque = -1;  // the block that counted it last
  };
  struct TNodoCentro {
    size_t Grupo = 0;
    size_t Centro = 0;
    // By the concept's place in FConceptos: a cell reaches its sums by one index.
    std::vector<TSumaConcepto> Sumas;
    std::vector<double> Empleados;  // of each block; counted once each at the end
  };
  static int64_t ClaveCentro(int32_t pNivel2, int16_t pCentro) { return (int64_t(pNivel2) << 16) | uint16_t(pCentro); }
  static size_t ClaveConcepto(bool pDevengo, int16_t pCodigo) { return (pDevengo ? 0x10000U : 0U) | uint16_t(pCodigo); }
  // A block's cells share their node: the one asked for last is at hand.
  TNodoCentro& Nodo(int32_t pNivel2, int16_t pCentro) {
    const int64_t lClave = ClaveCentro(pNivel2, pCentro);
    return FUltimo && FClaveUltimo == lClave ? *FUltimo : OtroNodo(lClave, pNivel2, pCentro);
  }
  TNodoCentro& OtroNodo(int64_t pClave, int32_t pNivel2, int16_t pCentro);
  // The concept's number, given when it is first met anywhere.
  int32_t NumerarConcepto(bool pDevengo, int16_t pCodigo, std::string_view pTextoCodigo, std::string_view pNombre);
  void ContarEmpleados();

  TResumenPlanilla FResumen;
  TNombres FNombres;
  std::unordered_map<int64_t, TNodoCentro> FCentros;  // by group and cost centre
  std::unordered_map<int32_t, size_t> FGrupos;
  // Every earning and deduction code numbered as first met: a cell finds its concept
  // by one index, with no hashing on the walk's way.
  std::vector<int32_t> FNumeroConcepto;      // by earning and code; 0 none yet, else number + 1
  std::vector<TConceptoResumen> FConceptos;  // by number: the concept as the sheet shows it, no sums
  std::vector<double> FSinPeriodo;
  TNodoCentro* FUltimo = nullptr;  // the node asked for last: a block's cells share it
  int64_t FClaveUltimo = 0;
  int FBloquesEscritos = 0;
};

}  // namespace znm
