/*
 * Compiles a filter's text into a flat vector of nodes and tests rows against it. The parser
 * appends a node after its children, which are named by index, so the root ends up last and the
 * links survive the vector's growth. Columns and literals are resolved while compiling, so the
 * evaluation of a row mostly just compares. An error at any depth is thrown as TInvalido and
 * becomes an EDatabaseError in Compilar, which knows the dataset and the whole text. A blank
 * filter has no nodes and accepts every row.
 */
#include "dataset/Filtro.h"

#include "dataset/ColumnaAlmacen.h"
#include "dataset/Conversion.h"
#include "dataset/DataErrors.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// Never leaves Compilar, which adds the dataset's name and the filter's text to the detail.
struct TInvalido {
  std::string Detalle;  // empty for a plain syntax error
};

bool InicioNombre(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool ParteNombre(char c) { return InicioNombre(c) || (c >= '0' && c <= '9'); }
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// Both sides share one type, so the caller must bring the stored value and the literal to the same
// one first.
template <typename T>
bool Comparar(TFiltro::TOperador pOperador, const T& a, const T& b) {
  switch (pOperador) {
    case TFiltro::TOperador::Igual: return a == b;
    case TFiltro::TOperador::Distinto: return a != b;
    case TFiltro::TOperador::Menor: return a < b;
    case TFiltro::TOperador::MenorIgual: return a <= b;
    case TFiltro::TOperador::Mayor: return a > b;
    case TFiltro::TOperador::MayorIgual: return a >= b;
  }
  return false;
}

}  // namespace

// Recursive descent over: or-expression of and-expressions of [not] (expression) or
// field operator literal.
class TAnalizadorFiltro {
 public:
  TAnalizadorFiltro(std::string_view pTexto, const std::vector<TColumnaAlmacen>* pColumnas)
      : FTexto(pTexto), FColumnas(pColumnas) {}

  TFiltro Analizar() {
    TFiltro lFiltro;
    FNodos = &lFiltro.FNodos;
    SaltarBlancos();
    // A text of blanks alone is valid and leaves the tree empty.
    if (FPos == FTexto.size()) return lFiltro;
    Disyuncion();
    // Text left over after a whole expression, as in "a = 1 b", makes the filter malformed.
    if (FPos != FTexto.size()) throw TInvalido{};
    return lFiltro;
  }

 private:
  using TNodo = TFiltro::TNodo;
  using TClase = TFiltro::TClase;

  void SaltarBlancos() {
    while (FPos < FTexto.size() &&
           (FTexto[FPos] == ' ' || FTexto[FPos] == '\t' || FTexto[FPos] == '\r' || FTexto[FPos] == '\n'))
      ++FPos;
  }

  // Only looks ahead: FPos stays put, so that Palabra and Comparacion can reject the name or
  // consume it.
  std::string_view Nombre() {
    if (FPos >= FTexto.size() || !InicioNombre(FTexto[FPos])) return {};
    size_t lFin = FPos;
    while (lFin < FTexto.size() && ParteNombre(FTexto[lFin])) ++lFin;
    return FTexto.substr(FPos, lFin - FPos);
  }

  bool Palabra(std::string_view pPalabra) {
    // Compares the whole name, so a field called "order" is not taken for "or" followed by "der".
    if (!SameText(Nombre(), pPalabra)) return false;
    FPos += pPalabra.size();
    SaltarBlancos();
    return true;
  }

  bool Simbolo(char c) {
    if (FPos >= FTexto.size() || FTexto[FPos] != c) return false;
    ++FPos;
    SaltarBlancos();
    return true;
  }

  uint32_t Agregar(TNodo pNodo) {
    FNodos->push_back(std::move(pNodo));
    return uint32_t(FNodos->size() - 1);
  }

  // Also builds the No nodes, whose right child is a 0 that Evaluar does not read.
  uint32_t Binario(TClase pClase, uint32_t a, uint32_t b) {
    TNodo lNodo;
    lNodo.Clase = pClase;
    lNodo.Izquierdo = a;
    lNodo.Derecho = b;
    return Agregar(std::move(lNodo));
  }

  // Precedence comes from the call depth. "a = 1 or b = 2 and c = 3" yields nodes 0, 1 and 2 for
  // the comparisons, 3 for the Y of 1 and 2, and 4, the root, for the O of 0 and 3.
  uint32_t Disyuncion() {
    uint32_t lNodo = Conjuncion();
    while (Palabra("or")) lNodo = Binario(TClase::O, lNodo, Conjuncion());
    return lNodo;
  }

  uint32_t Conjuncion() {
    uint32_t lNodo = Unario();
    while (Palabra("and")) lNodo = Binario(TClase::Y, lNodo, Unario());
    return lNodo;
  }

  uint32_t Unario() {
    // Takes a single operand, so "not a = 1 and b = 2" negates the first comparison alone.
    if (Palabra("not")) return Binario(TClase::No, Unario(), 0);
    // Parentheses add no node: they only shape the order in which the inner ones are linked.
    if (Simbolo('(')) {
      uint32_t lNodo = Disyuncion();
      if (!Simbolo(')')) throw TInvalido{};
      return lNodo;
    }
    return Comparacion();
  }

  TFiltro::TOperador Operador() {
    using O = TFiltro::TOperador;
    auto Sigue = [&](std::string_view s) {
      if (FTexto.substr(FPos, s.size()) != s) return false;
      FPos += s.size();
      SaltarBlancos();
      return true;
    };
    // The two-character operators go first; otherwise "<=" would match "<" and leave "=" to be
    // read as the start of the literal.
    if (Sigue("<>")) return O::Distinto;
    if (Sigue("<=")) return O::MenorIgual;
    if (Sigue(">=")) return O::MayorIgual;
    if (Sigue("=")) return O::Igual;
    if (Sigue("<")) return O::Menor;
    if (Sigue(">")) return O::Mayor;
    throw TInvalido{};
  }

  uint32_t Comparacion() {
    const std::string_view lCampo = Nombre();
    // The reserved words cannot name a field, so a missing operand, as in "a = 1 and or b = 2",
    // fails here.
    if (lCampo.empty() || SameText(lCampo, "and") || SameText(lCampo, "or") || SameText(lCampo, "not"))
      throw TInvalido{};
    FPos += lCampo.size();
    SaltarBlancos();
    TNodo lNodo;
    lNodo.Operador = Operador();
    bool lEsTexto = false, lEsEntero = false;
    Literal(lNodo, lEsTexto, lEsEntero);
    // Without columns the node keeps Columna at -1, so such a filter serves to check the grammar
    // and must not be evaluated unless it is empty.
    if (FColumnas) Resolver(lNodo, lCampo, lEsTexto, lEsEntero);
    return Agregar(std::move(lNodo));
  }

  // A quoted text with '' for a quote, or a number: optional sign, digits, optional
  // "." and digits. Leaves the text in Texto and a number's value in Entero or Real.
  void Literal(TNodo& pNodo, bool& pEsTexto, bool& pEsEntero) {
    if (FPos < FTexto.size() && FTexto[FPos] == '\'') {
      pEsTexto = true;
      for (++FPos;; ++FPos) {
        if (FPos >= FTexto.size()) throw TInvalido{};
        if (FTexto[FPos] == '\'') {
          // Skips the first quote of a pair and lets the second be stored: 'd''or' gives d'or. A
          // lone quote ends the text.
          if (FPos + 1 < FTexto.size() && FTexto[FPos + 1] == '\'')
            ++FPos;
          else
            break;
        }
        pNodo.Texto.push_back(FTexto[FPos]);
      }
      ++FPos;
      SaltarBlancos();
      return;
    }
    const size_t lInicio = FPos;
    if (FPos < FTexto.size() && (FTexto[FPos] == '-' || FTexto[FPos] == '+')) ++FPos;
    while (FPos < FTexto.size() && (EsDigito(FTexto[FPos]) || FTexto[FPos] == '.')) ++FPos;
    // A number must not run into a letter: "12abc" is refused here instead of being read as 12 and
    // a name.
    if (FPos < FTexto.size() && ParteNombre(FTexto[FPos])) throw TInvalido{};
    // The scan takes any run of digits and dots, even an empty one; LeerReal decides whether it is
    // a number, and its refusal is the syntax error.
    pNodo.Texto = FTexto.substr(lInicio, FPos - lInicio);
    pEsEntero = LeerEntero(pNodo.Texto, pNodo.Entero);
    if (!LeerReal(pNodo.Texto, pNodo.Real)) throw TInvalido{};
    SaltarBlancos();
  }

  void Resolver(TNodo& pNodo, std::string_view pCampo, bool pEsTexto, bool pEsEntero) {
    pNodo.Columna = BuscarColumna(*FColumnas, pCampo);
    if (pNodo.Columna < 0) throw TInvalido{"no se encontró el campo «" + std::string(pCampo) + "»"};
    const TColumnaAlmacen& lColumna = (*FColumnas)[size_t(pNodo.Columna)];
    if (lColumna.Clase == TClaseColumna::Texto) {
      // A bare number against a text column compares as numbers, so each row's text has to be
      // converted in Evaluar; a quoted literal compares as text.
      pNodo.Clase = pEsTexto ? TClase::Texto : TClase::TextoComoNumero;
      // Trailing blanks of a fixed text are padding, on either side.
      if (lColumna.Fijo)
        while (!pNodo.Texto.empty() && pNodo.Texto.back() == ' ') pNodo.Texto.pop_back();
      return;
    }
    if (pEsTexto) {
      // A quoted literal is allowed on a numeric column if it can be read: a date column tries an
      // SQL date first, then a plain number.
      const bool lLeido =
          (lColumna.Fecha && TrySqlTextToDateTime(pNodo.Texto, pNodo.Real)) || LeerReal(pNodo.Texto, pNodo.Real);
      if (!lLeido) throw TInvalido{"el campo «" + lColumna.Nombre + "» no es de texto"};
      // A date compares as a real, so its literal never counts as an integer; '10' on an integer
      // column does.
      pEsEntero = !lColumna.Fecha && LeerEntero(pNodo.Texto, pNodo.Entero);
    }
    // Integers are compared as such when both sides are, because doubles would take
    // 9007199254740993 and 9007199254740992 for equal. An integer column against 2.5 is compared
    // as reals.
    pNodo.Clase = lColumna.Clase == TClaseColumna::Entero && pEsEntero ? TClase::Entero : TClase::Real;
  }

  std::string_view FTexto;
  const std::vector<TColumnaAlmacen>* FColumnas;
  std::vector<TNodo>* FNodos = nullptr;
  size_t FPos = 0;
};

TFiltro TFiltro::Compilar(std::string_view pDataSet, std::string_view pTexto,
                          const std::vector<TColumnaAlmacen>* pColumnas) {
  try {
    return TAnalizadorFiltro(pTexto, pColumnas).Analizar();
  } catch (const TInvalido& e) {
    std::string lMensaje = std::string(pDataSet) + ": filtro no válido «" + std::string(pTexto) + "»";
    if (!e.Detalle.empty()) lMensaje += ": " + e.Detalle;
    throw EDatabaseError(lMensaje);
  }
}

bool TFiltro::Acepta(const std::vector<TColumnaAlmacen>& pColumnas, uint32_t pFila) const {
  return FNodos.empty() || Evaluar(pColumnas, uint32_t(FNodos.size() - 1), pFila);
}

// Walks down from pNodo and stops early: the right side of a Y or an O is visited only if the left
// one does not settle it.
bool TFiltro::Evaluar(const std::vector<TColumnaAlmacen>& pColumnas, uint32_t pNodo, uint32_t pFila) const {
  const TNodo& n = FNodos[pNodo];
  switch (n.Clase) {
    case TClase::Y: return Evaluar(pColumnas, n.Izquierdo, pFila) && Evaluar(pColumnas, n.Derecho, pFila);
    case TClase::O: return Evaluar(pColumnas, n.Izquierdo, pFila) || Evaluar(pColumnas, n.Derecho, pFila);
    case TClase::No: return !Evaluar(pColumnas, n.Izquierdo, pFila);
    default: break;
  }
  // Columna is a position found at compile time, so the columns passed must stand in the same
  // order as then.
  const TColumnaAlmacen& c = pColumnas[size_t(n.Columna)];
  // A null fails every comparison, "<>" included. There is no third truth value, so "not a = 1"
  // accepts a row whose a is null.
  if (c.EsNulo(pFila)) return false;
  switch (n.Clase) {
    case TClase::Entero: return Comparar(n.Operador, c.Entero(pFila), n.Entero);
    case TClase::Real: {
      // A Real node can stand over an integer column, when the literal was not an integer.
      const double lValor = c.Clase == TClaseColumna::Entero ? double(c.Entero(pFila)) : c.Real(pFila);
      return Comparar(n.Operador, lValor, n.Real);
    }
    // Texts compare byte by byte, so upper and lower case differ and "Z" comes before "a".
    case TClase::Texto: return Comparar(n.Operador, c.Texto(pFila), std::string_view(n.Texto));
    default: {
      // A text that does not read as a number fails the comparison whatever the operator, as a
      // null does.
      double lValor = 0;
      return LeerReal(c.Texto(pFila), lValor) && Comparar(n.Operador, lValor, n.Real);
    }
  }
}

}  // namespace znm
