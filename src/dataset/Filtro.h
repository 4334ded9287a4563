#pragma once
// A dataset filter compiled once to a small tree over resolved columns. Internal to
// the dataset layer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace znm {

struct TColumnaAlmacen;

class TFiltro {
 public:
  // Raises EDatabaseError naming the dataset for a malformed text or, given the
  // columns of the rows, an unknown field. Without them only the grammar is checked.
  static TFiltro Compilar(std::string_view pDataSet, std::string_view pTexto,
                          const std::vector<TColumnaAlmacen>* pColumnas);

  bool Vacio() const { return FNodos.empty(); }
  // Row pFila of the columns it was compiled against.
  bool Acepta(const std::vector<TColumnaAlmacen>& pColumnas, uint32_t pFila) const;

  enum class TClase : uint8_t { Y, O, No, Entero, Real, Texto, TextoComoNumero };
  enum class TOperador : uint8_t { Igual, Distinto, Menor, MenorIgual, Mayor, MayorIgual };
  struct TNodo {
    TClase Clase = TClase::Y;
    TOperador Operador = TOperador::Igual;
    int Columna = -1;
    uint32_t Izquierdo = 0, Derecho = 0;  // children of Y, O and No
    int64_t Entero = 0;
    double Real = 0;
    std::string Texto;
  };

 private:
  friend class TAnalizadorFiltro;
  bool Evaluar(const std::vector<TColumnaAlmacen>& pColumnas, uint32_t pNodo, uint32_t pFila) const;

  std::vector<TNodo> FNodos;  // the root is the last one
};

}  // namespace znm
