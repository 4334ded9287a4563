// The PostgreSQL engine's rewriting of a statement's ORDER BY: only the outermost
// clause, only the items that do not say where their nulls go.

#include <gtest/gtest.h>

#include <string>

#include "dataset/ServidorMotor.h"

namespace znm {
namespace {

// One statement and the exact text expected back, blanks and line ends included. Nombre becomes
// part of the test's name, so it must be unique and hold only characters a test name allows.
struct TCasoNulos {
  const char* Nombre;
  const char* Sentencia;
  const char* Esperada;
};

class OrdenDeNulos : public testing::TestWithParam<TCasoNulos> {};

// A row whose Esperada repeats its Sentencia asserts that the text comes back untouched.
TEST_P(OrdenDeNulos, ReescribeSoloLoQueHaceFalta) {
  EXPECT_EQ(NulosComoSqlite(GetParam().Sentencia), GetParam().Esperada);
}

// SQLite sorts null below every value, so an ascending item gains "nulls first" and a descending
// one "nulls last". Commas inside parentheses do not split items: "coalesce(a, 0) desc, lower(b)"
// is two items, not three. The suffix goes before the blanks that end an item and before a
// following "limit 5". An order by inside parentheses, a literal, a comment or a quoted name does
// not count as the clause.
const TCasoNulos KCasos[] = {
    {"SinOrden", "select a from t where b = $1", "select a from t where b = $1"},
    {"OrdenDeLaPlanilla", "select a from t\r\norder by cod_niv2,cod_ccos,a.cod_empl\r\n",
     "select a from t\r\norder by cod_niv2 nulls first,cod_ccos nulls first,a.cod_empl nulls first\r\n"},
    {"BlancosDeLaClausula", " order by cod_niv2, b.ape_empl ",
     " order by cod_niv2 nulls first, b.ape_empl nulls first "},
    {"AscendenteYDescendente", "select a from t ORDER BY a ASC, b DESC",
     "select a from t ORDER BY a ASC nulls first, b DESC nulls last"},
    {"NulosYaElegidos", "select a from t order by a nulls last, b desc NULLS FIRST",
     "select a from t order by a nulls last, b desc NULLS FIRST"},
    {"ExpresionConParentesis", "select a from t order by coalesce(a, 0) desc, lower(b)",
     "select a from t order by coalesce(a, 0) desc nulls last, lower(b) nulls first"},
    {"SubconsultaYVentanaNoSeTocan",
     "select a, row_number() over (order by b) from (select a, b from t order by a) s order by 1",
     "select a, row_number() over (order by b) from (select a, b from t order by a) s order by 1 nulls first"},
    {"TextoYComentarioConOrderBy", "select 'order by x' -- order by y\nfrom t /* order by z */",
     "select 'order by x' -- order by y\nfrom t /* order by z */"},
    {"NombreEntreComillas", "select \"order\" from t order by \"order by\"",
     "select \"order\" from t order by \"order by\" nulls first"},
    {"LimiteTrasElOrden", "select a from t order by a limit 5", "select a from t order by a nulls first limit 5"},
};

// The generator turns each row's Nombre into the test's suffix, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Casos, OrdenDeNulos, testing::ValuesIn(KCasos),
                         [](const testing::TestParamInfo<TCasoNulos>& i) { return std::string(i.param.Nombre); });

}  // namespace
}  // namespace znm
