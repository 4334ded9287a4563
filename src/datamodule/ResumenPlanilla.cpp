/*
 * Sums payroll blocks into a tree of groups, cost centres and concepts, then writes that tree as
 * rows. Iniciar must come first, since it sizes the table Celda indexes; each block's cells
 * follow, then its Bloque, and Terminar counts employees, attaches the concepts and hands the tree
 * over. Meanwhile a node per cost centre holds the running concept sums and raw employee lists,
 * and finds its place in the tree by index. EscribirResumen walks the finished tree, its helpers
 * writing their cells in the order of the column lists.
 */
#include "datamodule/ResumenPlanilla.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace znm {

namespace {

void Sumar(TTotalesResumen& pTotales, Extended pDevengado, Extended pDeducciones) {
  pTotales.Devengado += pDevengado;
  pTotales.Deducciones += pDeducciones;
  ++pTotales.Bloques;
}

using T = TTipoCelda;

const char* const KTitulo = "Resumen de la planilla";

// Totales writes its cells in this same order; a column added, dropped or moved here needs the
// same change there, and in the blanks TablaUnica counts by hand.
std::vector<TColumnaTabla> ColumnasTotales() {
  return {{"Total Devengado", T::Importe},
          {"Total Deducciones", T::Importe},
          {"Neto a Pagar", T::Importe},
          {"Empleados", T::Entero},
          {"Bloques", T::Entero}};
}

std::vector<TColumnaTabla> Y(std::vector<TColumnaTabla> a, const std::vector<TColumnaTabla>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<TColumnaTabla> KColumnasGrupo = {{"Código grupo", T::Entero}, {"Grupo", T::Texto}};
const std::vector<TColumnaTabla> KColumnasCentro = {{"Código centro", T::Entero}, {"Centro de costo", T::Texto}};
const std::vector<TColumnaTabla> KColumnasConcepto = {
    {"Código concepto", T::Entero}, {"Concepto", T::Texto},  {"Tipo", T::Texto},
    {"Bloques", T::Entero},         {"Cantidad", T::Numero}, {"Importe", T::Importe}};
const std::vector<TColumnaTabla> KColumnasEmpresa = {{"Empresa", T::Texto},
                                                     {"Desde", T::Fecha},
                                                     {"Hasta", T::Fecha},
                                                     {"Empleados sin periodo", T::Entero},
                                                     {"Filas sin periodo", T::Entero}};

void Totales(TEscritorTabla& e, const TTotalesResumen& t) {
  e.Numero(double(t.Devengado));
  e.Numero(double(t.Deducciones));
  e.Numero(double(t.Neto()));
  e.Numero(t.Empleados);
  e.Numero(t.Bloques);
}

void Empresa(TEscritorTabla& e, const TResumenPlanilla& r) {
  e.Texto(r.Empresa);
  e.Fecha(r.Desde);
  e.Fecha(r.Hasta);
  e.Numero(r.EmpleadosSinPeriodo);
  e.Numero(r.FilasSinPeriodo);
}

void Grupo(TEscritorTabla& e, const TGrupoResumen& g) {
  e.Numero(g.Codigo);
  e.Texto(g.Nombre);
}

void Centro(TEscritorTabla& e, const TCentroResumen& c) {
  e.Numero(c.Codigo);
  e.Texto(c.Nombre);
}

void Concepto(TEscritorTabla& e, const TConceptoResumen& k) {
  e.Numero(k.Codigo);
  e.Texto(k.Nombre);
  e.Texto(k.Devengo ? "Devengo" : "Deducción");
  e.Numero(k.Bloques);
  e.Numero(double(k.Cantidad));
  e.Numero(double(k.Importe));
}

void Vacias(TEscritorTabla& e, size_t n) {
  for (size_t i = 0; i < n; ++i) e.Vacia();
}

void LibroPorNiveles(TEscritorTabla& e, const TResumenPlanilla& r) {
  e.Hoja("Empresa", Y(KColumnasEmpresa, ColumnasTotales()));
  Empresa(e, r);
  Totales(e, r.Totales);
  e.FinFila();
  e.Hoja("Grupos", Y(KColumnasGrupo, ColumnasTotales()));
  for (const TGrupoResumen& g : r.Grupos) {
    Grupo(e, g);
    Totales(e, g.Totales);
    e.FinFila();
  }
  e.Hoja("Centros de costo", Y(Y(KColumnasGrupo, KColumnasCentro), ColumnasTotales()));
  for (const TGrupoResumen& g : r.Grupos)
    for (const TCentroResumen& c : g.Centros) {
      Grupo(e, g);
      Centro(e, c);
      Totales(e, c.Totales);
      e.FinFila();
    }
  // A cost centre with blocks but no cells gets no row here, though it has one on the worksheet
  // before.
  e.Hoja("Conceptos", Y(Y(KColumnasGrupo, KColumnasCentro), KColumnasConcepto));
  for (const TGrupoResumen& g : r.Grupos)
    for (const TCentroResumen& c : g.Centros)
      for (const TConceptoResumen& k : c.Conceptos) {
        Grupo(e, g);
        Centro(e, c);
        Concepto(e, k);
        e.FinFila();
      }
}

// One table, the tree from the top: the company, each group, each of its cost centres
// and its concepts; the codes above a row stay on it, so a filter keeps a branch whole.
void TablaUnica(TEscritorTabla& e, const TResumenPlanilla& r) {
  // Fifteen columns, ten listed here and the five of ColumnasTotales, and each kind of row below
  // fills all fifteen. A group row has its level, its code, one blank, code and name again, five
  // blanks and the totals: 1 + 1 + 1 + 2 + 5 + 5 = 15.
  e.Hoja(KTitulo, Y({{"Nivel", T::Texto},
                     {"Código grupo", T::Entero},
                     {"Código centro", T::Entero},
                     {"Código", T::Entero},
                     {"Nombre", T::Texto},
                     {"Desde", T::Fecha},
                     {"Hasta", T::Fecha},
                     {"Tipo", T::Texto},
                     {"Cantidad", T::Numero},
                     {"Importe", T::Importe}},
                    ColumnasTotales()));
  e.Texto("Empresa");
  Vacias(e, 3);
  e.Texto(r.Empresa);
  e.Fecha(r.Desde);
  e.Fecha(r.Hasta);
  Vacias(e, 3);
  Totales(e, r.Totales);
  e.FinFila();
  for (const TGrupoResumen& g : r.Grupos) {
    e.Texto("Grupo");
    e.Numero(g.Codigo);
    e.Vacia();
    Grupo(e, g);
    Vacias(e, 5);
    Totales(e, g.Totales);
    e.FinFila();
    for (const TCentroResumen& c : g.Centros) {
      e.Texto("Centro de costo");
      e.Numero(g.Codigo);
      e.Numero(c.Codigo);
      Centro(e, c);
      Vacias(e, 5);
      Totales(e, c.Totales);
      e.FinFila();
      for (const TConceptoResumen& k : c.Conceptos) {
        e.Texto("Concepto");
        e.Numero(g.Codigo);
        e.Numero(c.Codigo);
        e.Numero(k.Codigo);
        e.Texto(k.Nombre);
        Vacias(e, 2);
        e.Texto(k.Devengo ? "Devengo" : "Deducción");
        e.Numero(double(k.Cantidad));
        e.Numero(double(k.Importe));
        // A concept has an amount but no totals, so four of the five totals columns stay blank and
        // its block count falls under Bloques.
        Vacias(e, 4);
        e.Numero(k.Bloques);
        e.FinFila();
      }
    }
  }
  // Left out of the sheet, and so of every total above.
  e.Texto("Sin periodo de pago");
  Vacias(e, 3);
  // No column counts rows, so that figure travels inside the text under Nombre; the employee count
  // has its own column, the fourteenth.
  e.Texto("Filas fuera de la planilla: " + std::to_string(r.FilasSinPeriodo));
  Vacias(e, 8);
  e.Numero(r.EmpleadosSinPeriodo);
  e.Vacia();
  e.FinFila();
}

}  // namespace

void EscribirResumen(const TResumenPlanilla& pResumen, const std::string& pRuta, TFormatoTabla pFormato,
                     const TFormatSettings& pRegional) {
  const std::unique_ptr<TEscritorTabla> e = CrearEscritorTabla(pRuta, pFormato, {KTitulo, pResumen.Empresa}, pRegional);
  if (pFormato == TFormatoTabla::Xlsx)
    LibroPorNiveles(*e, pResumen);
  else
    TablaUnica(*e, pResumen);
  e->Cerrar();
}

// The whole object is replaced first, which also clears FUltimo and the block counter; a
// remembered node would otherwise point into the map just emptied.
void TAcumuladorResumen::Iniciar(std::string pEmpresa, TDateTime pDesde, TDateTime pHasta, TNombres pNombres) {
  *this = TAcumuladorResumen{};
  FResumen.Empresa = std::move(pEmpresa);
  FResumen.Desde = pDesde;
  FResumen.Hasta = pHasta;
  FNombres = std::move(pNombres);
  // One slot per 16-bit code for deductions, then as many for earnings. Code 5 is slot 5 as a
  // deduction and 65541 as an earning; a deduction code of -1 lands on 65535, still inside its
  // half.
  FNumeroConcepto.assign(2 * 0x10000, 0);
}

// Reached when the key differs from the last one asked for. Only a new key touches the tree, so
// groups and centres stand in the order they were first met, and a return to an earlier centre
// finds its existing entry.
TAcumuladorResumen::TNodoCentro& TAcumuladorResumen::OtroNodo(int64_t pClave, int32_t pNivel2, int16_t pCentro) {
  auto [lNodo, lNuevo] = FCentros.try_emplace(pClave);
  if (lNuevo) {
    auto [lGrupo, lGrupoNuevo] = FGrupos.try_emplace(pNivel2, FResumen.Grupos.size());
    if (lGrupoNuevo)
      FResumen.Grupos.push_back({pNivel2, FNombres ? FNombres(pNivel2, pCentro, true) : std::string(), {}, {}});
    std::vector<TCentroResumen>& lCentros = FResumen.Grupos[lGrupo->second].Centros;
    lCentros.push_back({pCentro, FNombres ? FNombres(pNivel2, pCentro, false) : std::string(), {}, {}});
    // Indexes rather than pointers, because both vectors may reallocate as they grow.
    lNodo->second.Grupo = lGrupo->second;
    lNodo->second.Centro = lCentros.size() - 1;
  }
  FUltimo = &lNodo->second;  // nodes of an unordered_map stay where they are
  FClaveUltimo = pClave;
  return *FUltimo;
}

int32_t TAcumuladorResumen::NumerarConcepto(bool pDevengo, int16_t pCodigo, std::string_view pTextoCodigo,
                                            std::string_view pNombre) {
  FConceptos.push_back({pDevengo, pCodigo, std::string(pTextoCodigo), std::string(pNombre), 0, 0, 0});
  // The size after the push is the index plus one, which leaves 0 free for a code not yet
  // numbered: the first concept gets number 1 and sits at FConceptos[0].
  return FNumeroConcepto[ClaveConcepto(pDevengo, pCodigo)] = int32_t(FConceptos.size());
}

void TAcumuladorResumen::Bloque(int32_t pNivel2, int16_t pCentro, Extended pEmpleado, Extended pDevengado,
                                Extended pDeducciones) {
  TNodoCentro& lNodo = Nodo(pNivel2, pCentro);
  TGrupoResumen& lGrupo = FResumen.Grupos[lNodo.Grupo];
  TCentroResumen& lCentro = lGrupo.Centros[lNodo.Centro];
  Sumar(lCentro.Totales, pDevengado, pDeducciones);
  Sumar(lGrupo.Totales, pDevengado, pDeducciones);
  Sumar(FResumen.Totales, pDevengado, pDeducciones);
  lNodo.Empleados.push_back(double(pEmpleado));
  // Raised last, so that the cells arriving next belong to a new block. Two cells of one concept
  // before the first Bloque both see 0: the first moves UltimoBloque from -1 to 0 and counts the
  // block, the second finds it equal and does not.
  ++FBloquesEscritos;
}

void TAcumuladorResumen::FilaSinPeriodo(Extended pEmpleado) {
  ++FResumen.FilasSinPeriodo;
  // Drops only repeats in a row, to keep the list short; Distintos settles the rest. Employees 5,
  // 5, 7, 5 give four rows and the list 5, 7, 5, which ends as two employees.
  if (FSinPeriodo.empty() || FSinPeriodo.back() != double(pEmpleado)) FSinPeriodo.push_back(double(pEmpleado));
}

namespace {

// The orders by identification meet a cost centre's employees already sorted.
int Distintos(std::vector<double>& pEmpleados) {
  if (!std::is_sorted(pEmpleados.begin(), pEmpleados.end())) std::sort(pEmpleados.begin(), pEmpleados.end());
  // std::unique drops only neighbouring repeats, hence the sort before it. The caller's list is
  // left sorted and distinct, which Union depends on.
  pEmpleados.erase(std::unique(pEmpleados.begin(), pEmpleados.end()), pEmpleados.end());
  return int(pEmpleados.size());
}

// Sorted lists of distinct identifications joined in pairs, each pass halving them: each
// identification is read a few times, not once for every list joined before it.
std::vector<double> Union(std::vector<std::vector<double>> pListas) {
  if (pListas.empty()) return {};
  while (pListas.size() > 1) {
    std::vector<std::vector<double>> lUnidas;
    for (size_t i = 0; i + 1 < pListas.size(); i += 2) {
      const std::vector<double>& a = pListas[i];
      const std::vector<double>& b = pListas[i + 1];
      std::vector<double>& u = lUnidas.emplace_back();
      u.reserve(a.size() + b.size());
      std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
    }
    // An odd list out passes to the next round as it is: five lists become three, then two, then
    // one.
    if (pListas.size() % 2 != 0) lUnidas.push_back(std::move(pListas.back()));
    pListas = std::move(lUnidas);
  }
  return std::move(pListas.front());
}

}  // namespace

// An employee is met again in another block of a level (another contract, another
// payroll class): sorting the identifications once at the end counts each once,
// far cheaper than a set kept up to date at every block.
void TAcumuladorResumen::ContarEmpleados() {
  std::vector<std::vector<std::vector<double>>> lPorGrupo(FResumen.Grupos.size());
  for (auto& [lClave, lNodo] : FCentros) {
    FResumen.Grupos[lNodo.Grupo].Centros[lNodo.Centro].Totales.Empleados = Distintos(lNodo.Empleados);
    lPorGrupo[lNodo.Grupo].push_back(std::move(lNodo.Empleados));
  }
  std::vector<std::vector<double>> lGrupos;
  for (size_t g = 0; g < lPorGrupo.size(); ++g) {
    lGrupos.push_back(Union(std::move(lPorGrupo[g])));
    // Not the sum of the centres' counts: centres with employees {1, 2} and {2, 3} make a group of
    // 3, not 4.
    FResumen.Grupos[g].Totales.Empleados = int(lGrupos.back().size());
  }
  FResumen.Totales.Empleados = int(Union(std::move(lGrupos)).size());
  FResumen.EmpleadosSinPeriodo = Distintos(FSinPeriodo);
}

TResumenPlanilla TAcumuladorResumen::Terminar() {
  ContarEmpleados();
  for (auto& [lClave, lNodo] : FCentros) {
    std::vector<TConceptoResumen>& lConceptos = FResumen.Grupos[lNodo.Grupo].Centros[lNodo.Centro].Conceptos;
    // Sumas is indexed like FConceptos but may be shorter, as it grows only when a cell needs it.
    // It may also hold entries for concepts met only in other centres; those have no blocks and
    // are skipped.
    for (size_t n = 0; n < lNodo.Sumas.size(); ++n) {
      const TSumaConcepto& lSuma = lNodo.Sumas[n];
      if (lSuma.Bloques == 0) continue;
      lConceptos.push_back(FConceptos[n]);
      lConceptos.back().Bloques = lSuma.Bloques;
      lConceptos.back().Cantidad = lSuma.Cantidad.Valor();
      lConceptos.back().Importe = lSuma.Importe.Valor();
    }
  }
  for (TGrupoResumen& lGrupo : FResumen.Grupos)
    for (TCentroResumen& lCentro : lGrupo.Centros)
      std::sort(lCentro.Conceptos.begin(), lCentro.Conceptos.end(),
                [](const TConceptoResumen& a, const TConceptoResumen& b) {
                  // false sorts before true, so negating Devengo puts the earnings first.
                  return std::pair(!a.Devengo, a.Codigo) < std::pair(!b.Devengo, b.Codigo);
                });
  // Moved out before the reset, which also empties the concept table: Iniciar has to run again
  // before the next cell.
  TResumenPlanilla lResumen = std::move(FResumen);
  *this = TAcumuladorResumen{};
  return lResumen;
}

}  // namespace znm
