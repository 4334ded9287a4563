/*
 * Checks how SQL text becomes named parameters and how typed values move through them.
 * BuscarMarcadores finds the markers in a text; a SClientDataSet rebuilds its parameter list from
 * them whenever its SQL lines change, keeping a parameter whose name is still there. A TParam
 * pairs a TValor with a field type, and the later tests cover its setters, its integer range
 * checks and the comparison and conversion rules of TValor itself. The tests call no server: each
 * builds its own objects and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "dataset/Params.h"
#include "dataset/Valor.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

struct TCasoMarcadores {
  const char* Nombre;
  const char* Texto;
  // In order of appearance and as spelled in the text; repeats stay, so "a = :x or b = :X" yields
  // both x and X. Merging them is left to the parameter list.
  std::vector<std::string> Marcadores;
};
// The case's name, in ctest's list and in failures, never its bytes.
void PrintTo(const TCasoMarcadores& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// Its cases register under the Casos/ prefix, which keeps them apart from the plain TEST that uses
// the same suite name.
class Marcadores : public ::testing::TestWithParam<TCasoMarcadores> {};

TEST_P(Marcadores, SeEncuentranFueraDeLiteralesYComentarios) {
  std::vector<std::string> lNombres;
  for (const TMarcador& m : BuscarMarcadores(GetParam().Texto)) lNombres.push_back(m.Nombre);
  EXPECT_EQ(lNombres, GetParam().Marcadores);
}

// A doubled quote does not end a literal, so in 'it''s :no' the marker is still text. A double
// colon is a cast: "x::text, :y::int" yields y alone. A literal left open runs to the end of the
// text and hides ':b. A name may start with an underscore but not with a digit.
INSTANTIATE_TEST_SUITE_P(
    Casos, Marcadores,
    ::testing::Values(TCasoMarcadores{"Simples", "where a = :P_A and b=:p_b2\r\n", {"P_A", "p_b2"}},
                      TCasoMarcadores{"Repetidos", "a = :x or b = :X", {"x", "X"}},
                      TCasoMarcadores{"LiteralConComillaDoble", "a = 'it''s :no' and b = :si", {"si"}},
                      TCasoMarcadores{"Identificador", "select \"a:b\" from t where c = :c", {"c"}},
                      TCasoMarcadores{"Conversion", "select x::text, :y::int", {"y"}},
                      TCasoMarcadores{"Comentario", "-- :no\nwhere a = :si /* :tampoco */", {"si"}},
                      TCasoMarcadores{"NoEmpiezaConDigito", "'10:30' <> :_h and t = :1", {"_h"}},
                      TCasoMarcadores{"LiteralSinCerrar", "where a = :a and b = ':b", {"a"}}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST(Marcadores, PosicionYLongitudCubrenElDosPuntos) {
  auto lMarcadores = BuscarMarcadores("a=:pCodEmpr)");
  ASSERT_EQ(lMarcadores.size(), 1u);
  // Zero-based, and it points at the colon. The length counts the colon too: 1 plus the 8 letters
  // of pCodEmpr is 9, stopping before the parenthesis.
  EXPECT_EQ(lMarcadores[0].Posicion, 2u);
  EXPECT_EQ(lMarcadores[0].Longitud, 9u);
}

TEST(SqlLines, TextoTerminaCadaLineaConCrLf) {
  SClientDataSet q("QryX");
  // No lines give an empty text, not a lone line end.
  EXPECT_EQ(q.CommandText(), "");
  q.SQL().Assign({"select *", "from t  "});
  // The last line gets its CRLF as well, and blanks at the end of a line are kept.
  EXPECT_EQ(q.CommandText(), "select *\r\nfrom t  \r\n");
  q.SQL().Set(1, "from u");
  EXPECT_EQ(q.CommandText(), "select *\r\nfrom u\r\n");
}

TEST(SqlLines, CadaCambioRehaceLosParametros) {
  SClientDataSet q("QryX");
  q.SQL().Add("where a = :P_A and b = :p_b");
  q.SQL().Add("and a2 = :p_a");
  // Three markers but two parameters, since P_A and p_a differ only in case.
  ASSERT_EQ(q.Params().Count(), 2);
  // This reference is held across the change of text below, to show that the parameter outlives
  // the rebuild.
  TParam& lA = q.ParamByName("p_a");
  lA.SetAsSmallInt(7);
  lA.ParamType = TParamType::ptInput;
  q.ParamByName("P_B").SetAsString("x");

  q.SQL().Set(0, "where c = :NUEVO and a = :p_a");
  ASSERT_EQ(q.Params().Count(), 2);
  // Compares addresses: it is the same object, not a copy with equal contents, so a reference
  // stays good while its name remains in the text.
  EXPECT_EQ(&q.Params()[1], &lA);
  EXPECT_EQ(lA.Value().ComoEntero(), 7);
  EXPECT_EQ(lA.DataType, TFieldType::ftSmallint);
  EXPECT_EQ(lA.ParamType, TParamType::ptInput);
  const TParam& lNuevo = q.Params()[0];
  EXPECT_EQ(lNuevo.Name(), "NUEVO");
  // A parameter seen for the first time starts null, with both its types unknown until someone
  // sets them.
  EXPECT_TRUE(lNuevo.IsNull());
  EXPECT_EQ(lNuevo.DataType, TFieldType::ftUnknown);
  EXPECT_EQ(lNuevo.ParamType, TParamType::ptUnknown);
  // FindParam answers nullptr for a missing name, where ParamByName throws.
  EXPECT_EQ(q.Params().FindParam("p_b"), nullptr);

  q.SQL().Clear();
  EXPECT_EQ(q.Params().Count(), 0);
}

TEST(SqlLines, NombreEscritoDistintoSeEncuentraSinMayusculas) {
  SClientDataSet q("QryNiveles");
  q.SQL().Add("and    a.cod_empr    = :pCodEmpr");
  q.ParamByName("PCODEMPR").SetAsInteger(3);
  EXPECT_EQ(q.Params()[0].AsInteger(), 3);
  try {
    q.ParamByName("OTRO");
    // Reached only if the lookup returns without throwing.
    FAIL();
  } catch (const EDatabaseError& e) {
    // The message opens with the dataset's name and quotes the parameter as the caller wrote it.
    EXPECT_STREQ(e.what(), "QryNiveles: no se encontró el parámetro «OTRO»");
  }
}

TEST(Param, CadaSetterFijaSuTipo) {
  // One object takes every setter in turn, so each must replace the type left by the one before.
  TParam p("P");
  p.SetAsSmallInt(-3);
  EXPECT_EQ(p.DataType, TFieldType::ftSmallint);
  EXPECT_EQ(p.Value().Tipo(), TTipoValor::Int16);
  p.SetAsInteger(70000);
  EXPECT_EQ(p.DataType, TFieldType::ftInteger);
  p.SetAsFloat(1.5);
  EXPECT_EQ(p.DataType, TFieldType::ftFloat);
  p.SetAsString("a");
  EXPECT_EQ(p.DataType, TFieldType::ftString);
  p.SetAsDate(45000);
  EXPECT_EQ(p.DataType, TFieldType::ftDate);
  p.SetAsDateTime(45000.5);
  EXPECT_EQ(p.DataType, TFieldType::ftDateTime);
  // The value's own type is Date even for a date-time; the parameter's DataType is what tells
  // ftDateTime from ftDate.
  EXPECT_EQ(p.Value().Tipo(), TTipoValor::Date);
}

TEST(Param, SetValueTomaElTipoDelValor) {
  // With SetValue a Date gives ftDateTime even for a whole number of days; ftDate comes from
  // SetAsDate.
  const std::pair<TValor, TFieldType> lCasos[] = {
      {TValor::Int16(1), TFieldType::ftSmallint},     {TValor::Int32(1), TFieldType::ftInteger},
      {TValor::Int64(1), TFieldType::ftLargeint},     {TValor::Double(1), TFieldType::ftFloat},
      {TValor::Boolean(true), TFieldType::ftBoolean}, {TValor::Text("a"), TFieldType::ftString},
      {TValor::Date(2), TFieldType::ftDateTime},      {TValor::UInt8(1), TFieldType::ftByte},
  };
  for (const auto& [lValor, lTipo] : lCasos) {
    TParam p("P");
    p.SetValue(lValor);
    EXPECT_EQ(p.DataType, lTipo) << lValor.ComoTexto();
    EXPECT_TRUE(p.Value().MismoValor(lValor));
  }
}

// The bounds of each width, and the values just past them, which once wrapped.
TEST(Param, UnEnteroQueNoCabeEsUnErrorNuncaOtroNumero) {
  struct TCaso {
    TValor Valor;
    // Selects the method under test: 16 for AsignarEntero16, otherwise AsignarEntero32.
    int Bits;
    const char* Error;  // nullptr: it fits
  };
  // Cut to 16 bits, 65537 would become 1, and so would 4294967297 cut to 32; UINT64_MAX would
  // become -1. Text is converted before the check, so "40000" fails like a number. 32767.4 is
  // accepted, its fraction not counting against the upper bound.
  const TCaso lCasos[] = {
      {TValor::Int32(32767), 16, nullptr},
      {TValor::Int32(-32768), 16, nullptr},
      {TValor::Int32(65537), 16, "El valor 65537 no cabe en el parámetro P, un entero de 16 bits (de -32768 a 32767)"},
      {TValor::Int32(-32769), 16,
       "El valor -32769 no cabe en el parámetro P, un entero de 16 bits (de -32768 a 32767)"},
      {TValor::Double(32767.4), 16, nullptr},
      {TValor::Text("40000"), 16, "El valor 40000 no cabe en el parámetro P, un entero de 16 bits (de -32768 a 32767)"},
      {TValor::Int64(2147483647), 32, nullptr},
      {TValor::Int64(4294967297), 32,
       "El valor 4294967297 no cabe en el parámetro P, un entero de 32 bits (de -2147483648 a 2147483647)"},
      {TValor::UInt64(UINT64_MAX), 32,
       "El valor 18446744073709551615 no cabe en el parámetro P, un entero de 32 bits (de -2147483648 a 2147483647)"},
  };
  for (const TCaso& lCaso : lCasos) {
    TParam p("P");
    // A known starting value, so that a rejected assignment can be seen to leave it alone.
    p.SetAsInteger(5);
    const std::string lMensaje = Mensaje([&] {
      if (lCaso.Bits == 16)
        p.AsignarEntero16(lCaso.Valor);
      else
        p.AsignarEntero32(lCaso.Valor);
    });
    if (lCaso.Error == nullptr) {
      EXPECT_EQ(lMensaje, "(sin error)");
      EXPECT_EQ(p.Value().ComoEntero(), lCaso.Valor.ComoEntero()) << lCaso.Valor.ComoTexto();
    } else {
      EXPECT_EQ(lMensaje, lCaso.Error);
      EXPECT_EQ(p.AsInteger(), 5) << "the parameter keeps its value";
    }
  }
}

struct TCasoIgualdad {
  const char* Nombre;
  TValor A, B;
  bool Iguales;
};
// The case's name, in ctest's list and in failures, never its bytes.
void PrintTo(const TCasoIgualdad& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class Igualdad : public ::testing::TestWithParam<TCasoIgualdad> {};

// Checked in both directions, because the operands may have different types and the answer must
// not depend on which side is asked.
TEST_P(Igualdad, PorValor) {
  EXPECT_EQ(GetParam().A.MismoValor(GetParam().B), GetParam().Iguales);
  EXPECT_EQ(GetParam().B.MismoValor(GetParam().A), GetParam().Iguales);
}

// Numbers compare by value across types, without losing digits: 9007199254740993 is 2^53 + 1,
// which a double would round to its neighbour. UINT64_MAX and -1 share their bits yet differ.
// Blanks at the end of a text count, and null equals nothing, not even another null.
INSTANTIATE_TEST_SUITE_P(
    Casos, Igualdad,
    ::testing::Values(TCasoIgualdad{"Int16ConDouble", TValor::Int16(5), TValor::Double(5.0), true},
                      TCasoIgualdad{"Int16ConInt64", TValor::Int16(5), TValor::Int64(5), true},
                      TCasoIgualdad{"DecimalNoEsEntero", TValor::Int32(5), TValor::Double(5.5), false},
                      TCasoIgualdad{"SinSignoGrande", TValor::UInt64(UINT64_MAX), TValor::Int64(-1), false},
                      TCasoIgualdad{"Int64SinPerderPrecision", TValor::Int64(9007199254740993),
                                    TValor::Int64(9007199254740992), false},
                      TCasoIgualdad{"FechaPorDias", TValor::Date(45000.25), TValor::Double(45000.25), true},
                      TCasoIgualdad{"Textos", TValor::Text("ABC"), TValor::Text("ABC"), true},
                      TCasoIgualdad{"TextosConBlancos", TValor::Text("ABC"), TValor::Text("ABC "), false},
                      TCasoIgualdad{"NuloNuncaIgual", TValor::Null(), TValor::Null(), false},
                      TCasoIgualdad{"VacioNuncaIgual", TValor(), TValor(), false}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST(Valor, ConversionesDeTexto) {
  // Surrounding blanks are ignored, but trailing letters as in "12abc" raise EConvertError instead
  // of yielding 12.
  EXPECT_EQ(TValor::Text(" 42 ").ComoEntero(), 42);
  EXPECT_EQ(TValor::Text("2.5").ComoReal(), 2.5);
  EXPECT_EQ(TValor::Double(5.0).ComoTexto(), "5");
  EXPECT_EQ(TValor::Int16(-7).ComoTexto(), "-7");
  EXPECT_THROW(TValor::Text("12abc").ComoEntero(), EConvertError);
  // Null converts to zero or to an empty text without an error, so these conversions cannot tell
  // it from a real 0 or "".
  EXPECT_EQ(TValor::Null().ComoEntero(), 0);
  EXPECT_EQ(TValor::Null().ComoTexto(), "");
}

}  // namespace
}  // namespace znm
