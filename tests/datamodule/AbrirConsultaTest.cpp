/*
 * Tests when queries are opened again and with which parameter values. AbrirConsulta is tried on a
 * small table whose openings are counted through a state subscription: equal values must not
 * reopen, a changed value or an empty list must, and an unset or oversized value must stop it
 * before opening. The later tests count openings in the same way on the queries of the data
 * module, when the company is reopened and when sheets are generated. The fixtures take the engine
 * as a parameter, so each test runs on both.
 */
#include <gtest/gtest.h>

#include "BaseHoja.h"
#include "datamodule/UGnLibre.h"
#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "framework/Sesion.h"

namespace znm {
namespace {

// A real query over a real engine whose openings are counted.
class AbrirConsultaPorMotor : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    // A skip in the base's SetUp returns only from that method; without this check the code below
    // would go on to use a database for an engine that is not there.
    if (IsSkipped()) return;
    Db().Exec("create table t (a smallint, b timestamp, c double precision, x integer)");
    Db().Exec(
        "insert into t values (4464, '2024-05-01 00:00:00', 3, 1), (4464, '2024-05-01 00:00:00', 3, 2),"
        " (4464, '2024-05-01 00:00:00', 4, 3), (7, '2024-05-01 00:00:00', 4, 4)");
    // Column x tells the rows apart: 4464 with 3 gives rows 1 and 2, 4464 with 4 gives row 3, and
    // 7 with 4 gives row 4.
    Preparar(FQry, "select x from t where a = :P_A and b = :P_B and c = :P_C order by x");
    FQry.ParamByName("P_A").DataType = TFieldType::ftSmallint;
    FQry.ParamByName("P_B").DataType = TFieldType::ftDateTime;
    FQry.ParamByName("P_C").DataType = TFieldType::ftFloat;
    // Called on each change of state; a change that leaves the query closed adds 0, so only
    // openings count.
    FSuscripcion = FQry.SuscribirEstado([this] { FAperturas += FQry.Active(); });
  }
  int X() { return FQry.FieldByName("x").AsInteger(); }

  SClientDataSet FQry{"QryPrueba"};
  // Declared after FQry, so it is destroyed before the query it observes.
  TSuscripcion FSuscripcion;
  int FAperturas = 0;
  const TDateTime FDia = EncodeDate(2024, 5, 1);
};
ZNM_EN_AMBOS_MOTORES(AbrirConsultaPorMotor);

TEST_P(AbrirConsultaPorMotor, ReabreSoloSiCambiaUnValorYQuedaEnLaPrimeraFila) {
  // Values go to the parameters by position. The Int32 values are stored without changing the
  // declared types, as the checks below confirm.
  AbrirConsulta(FQry, {TValor::Int32(4464), TValor::Date(FDia), TValor::Int32(3)});
  EXPECT_EQ(FAperturas, 1);
  EXPECT_EQ(FQry.RecordCount(), 2);
  EXPECT_EQ(FQry.Params()[0].DataType, TFieldType::ftSmallint);
  EXPECT_EQ(FQry.Params()[2].DataType, TFieldType::ftFloat);

  // Leaves the first row, so that the return to it can be seen when the query is not reopened.
  FQry.Next();
  AbrirConsulta(FQry, {TValor::Int16(4464), TValor::Date(FDia), TValor::Double(3.0)});
  EXPECT_EQ(FAperturas, 1) << "values equal by value, whatever their width";
  EXPECT_EQ(X(), 1) << "moved back to the first row";

  // Only P_C changes, from 3 to 4. The date stays in spite of the null, and row 3 is the only
  // match.
  AbrirConsulta(FQry, {TValor::Int32(4464), TValor::Null(), TValor::Double(4.0)});
  EXPECT_EQ(FAperturas, 2) << "a changed value reopens";
  EXPECT_EQ(FQry.Params()[1].Value().ComoReal(), FDia) << "a null value leaves the parameter as it was";
  EXPECT_EQ(X(), 3);

  AbrirConsulta(FQry, {});
  EXPECT_EQ(FAperturas, 3) << "no values reopens with the parameters unchanged";
  EXPECT_EQ(X(), 3);
}

TEST_P(AbrirConsultaPorMotor, UnParametroDeEntradaSinValorSeDetieneConSuPosicion) {
  // Declaring the parameter as input is what makes its missing value an error.
  FQry.ParamByName("P_B").ParamType = TParamType::ptInput;
  try {
    AbrirConsulta(FQry, {TValor::Int32(7)});
    FAIL() << "no error";
  } catch (const EParametroNoAsignado& e) {
    // The message counts positions from 1, whereas Params() counts from 0: P_B is parameter 2 and
    // Params()[1].
    EXPECT_STREQ(e.what(), "No se ha asignado el parámetro 2 de la consulta QryPrueba");
  }
  EXPECT_FALSE(FQry.Active());
  EXPECT_EQ(FQry.Params()[0].AsInteger(), 7) << "the values assigned stay";
}

// Cut to its low 16 bits, 70000 would read the rows of 4464.
TEST_P(AbrirConsultaPorMotor, UnValorQueNoCabeEnSuParametroNoLeeLasFilasDeOtro) {
  // 70000 - 65536 = 4464, a code that has two rows for these same values, so a truncated parameter
  // would give a plausible but wrong result instead of an empty one.
  EXPECT_EQ(Mensaje([&] {
              AbrirConsulta(FQry, {TValor::Int32(70000), TValor::Date(FDia), TValor::Int32(3)});
            }),
            "El valor 70000 no cabe en el parámetro P_A, un entero de 16 bits (de -32768 a 32767)");
  EXPECT_FALSE(FQry.Active());
  EXPECT_EQ(FAperturas, 0);
}

class ConsultasModulo : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(ConsultasModulo);

TEST_P(ConsultasModulo, UnCambioDeEmpresaReabreLasOnceConsultasSiempre) {
  TBaseHoja b(GetParam());
  TDtmNmRplns& d = b.Modulo();
  std::vector<std::pair<SClientDataSet*, int>> lCuentas;
  for (SClientDataSet* q : {&d.QryGnEmpre, &d.QryNmGprot, &d.QryNmConce, &d.QryNmParco, &d.QryGnCCost, &d.QryBiCargo,
                            &d.QryNmEntid, &d.QryNmEntid2, &d.QryNmCuent, &d.QryNmCuent2, &d.QryNiveles})
    lCuentas.push_back({q, 0});
  std::vector<TSuscripcion> lSuscripciones;
  // Each callback keeps a reference to its count inside lCuentas, so the vector must be complete
  // by now: a later push_back could move its elements. The subscriptions are kept in a vector
  // because they must last through the calls below.
  for (auto& [q, n] : lCuentas) lSuscripciones.push_back(q->SuscribirEstado([q = q, &n = n] { n += q->Active(); }));
  d.ReabrirConsultasEmpresa();
  // The company has not changed since the first call, yet each query must open again: two calls,
  // two openings.
  d.ReabrirConsultasEmpresa();
  for (auto& [q, n] : lCuentas) EXPECT_EQ(n, 2) << q->Name();
  EXPECT_EQ(d.QryGnEmprenom_empr->AsString().substr(0, 16), "COMERCIALIZADORA");
  EXPECT_TRUE(d.QryNiveles.Locate("cod_nive", TValor::Int32(20))) << "bound through :pCodEmpr";
  EXPECT_EQ(d.QryNmEntid.RecordCount(), 0) << "a company without rows leaves the query open and empty";
  EXPECT_TRUE(d.QryNmEntid.Active());
}

TEST_P(ConsultasModulo, LaConsultaDeNominaTalComoSeDefineNoSeleccionaNada) {
  TBaseHoja b(GetParam());
  TDtmNmRplns& d = b.Modulo();
  // The range covers a century, so the empty result comes from the query's own definition and not
  // from the dates.
  d.QryNomina.ParamByName("P_FEC_INI").SetAsDateTime(EncodeDate(2000, 1, 1));
  d.QryNomina.ParamByName("P_FEC_FIN").SetAsDateTime(EncodeDate(2100, 1, 1));
  d.QryNomina.Open();
  EXPECT_EQ(d.QryNomina.RecordCount(), 0);
}

TEST_P(ConsultasModulo, DosGeneracionesDelMismoPeriodoAbrenLosPeriodosUnaVez) {
  TBaseHoja b(GetParam());
  b.AbrirNomina(KOrdenIdentificacion);
  int lAperturas = 0;
  // Subscribed after AbrirNomina, so only the openings that Generar causes are counted.
  TSuscripcion lSuscripcion =
      b.Modulo().QryNmPerio.SuscribirEstado([&] { lAperturas += b.Modulo().QryNmPerio.Active(); });
  b.Generar();
  b.Generar();
  EXPECT_EQ(lAperturas, 1);
  // Changing the end of the period changes a value the query depends on, so the next generation
  // opens it once more.
  gDtFechaFinal = EncodeDate(2024, 6, 30);
  b.Generar();
  EXPECT_EQ(lAperturas, 2);
}

}  // namespace
}  // namespace znm
