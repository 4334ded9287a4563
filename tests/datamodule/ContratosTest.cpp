// The contracts are read once per generation and answered from memory exactly as the
// contract query of each block would answer them.

#include <gtest/gtest.h>

#include "BaseHoja.h"
#include "framework/Sesion.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {
namespace {

class Contratos : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(Contratos);

// The basic salary of each employee line, in order.
std::vector<std::string> Sueldos(const std::vector<std::string>& pLineas) {
  std::vector<std::string> lSueldos;
  for (const std::string& l : pLineas)
    if (l.rfind('@', 0) == 0 && Col(l, 108, 16) == "   SUELDO BASICO") lSueldos.push_back(Trim(Col(l, 124)));
  return lSueldos;
}

// What QryNmContr itself reads first for one employee and contract.
std::string SueldoDeLaConsulta(TDtmNmRplns& d, double pEmpleado, const std::string& pContrato) {
  SClientDataSet& q = d.QryNmContr;
  q.Close();
  q.ParamByName("P_COD_EMPR").SetAsInteger(1);
  q.ParamByName("P_COD_EMPL").SetAsFloat(pEmpleado);
  q.ParamByName("P_NRO_CONT").SetAsString(pContrato);
  q.Open();
  std::string lSueldo = q.RecordCount() > 0 ? FormatFloat("###,###,###.00", q.FieldByName("sue_basi").AsFloat(),
                                                          TFormatSettings::Colombia())
                                            : "(ninguno)";
  q.Close();
  return lSueldo;
}

TEST_P(Contratos, UnaSolaLecturaPorGeneracionSirveATodosLosBloques) {
  TBaseHoja b(GetParam());
  for (double e : {1.0, 2.0, 3.0}) {
    b.Empleado(e, "APELLIDO", "NOMBRE");
    b.Contrato(e, "C-1", 1, "C01", 1000 * e);
    b.Contrato(e, "C-2", 1, "C02", 100 * e);
    b.Movimientos({{e, "C-1", 1, 100}, {e, "C-2", 1, 100}});
  }
  b.AbrirNomina(KOrdenIdentificacion);
  int lLecturas = 0, lPorBloque = 0;
  const TSuscripcion lTodos =
      b.Modulo().QryNmContrEmpresa.SuscribirEstado([&] { lLecturas += b.Modulo().QryNmContrEmpresa.Active(); });
  const TSuscripcion lUno =
      b.Modulo().QryNmContr.SuscribirEstado([&] { lPorBloque += b.Modulo().QryNmContr.Active(); });
  EXPECT_EQ(Sueldos(b.Generar()),
            (std::vector<std::string>{"1.000,00", "100,00", "2.000,00", "200,00", "3.000,00", "300,00"}));
  b.Generar();
  EXPECT_EQ(lLecturas, 2) << "one per generation";
  EXPECT_EQ(lPorBloque, 0);
}

// Each case: the contract stored, the one the payroll row names; the sheet must show
// what QryNmContr reads for the payroll row's values.
struct TCasoClave {
  const char* Nombre;
  double Empleado;
  const char* Guardado;
  const char* Nomina;
};

class ClavesDeContrato : public PorMotorYCaso<TCasoClave> {};

TEST_P(ClavesDeContrato, ComoElIgualDelMotor) {
  const TCasoClave& c = std::get<1>(GetParam());
  TBaseHoja b(Motor());
  b.Empleado(c.Empleado, "APELLIDO", "NOMBRE");
  b.Contrato(c.Empleado, c.Guardado, 1, "C01", 1234);
  b.Movimientos({{c.Empleado, c.Nomina, 1, 100}});
  b.AbrirNomina(KOrdenIdentificacion);
  const std::vector<std::string> lSueldos = Sueldos(b.Generar());
  ASSERT_EQ(lSueldos.size(), 1u);
  const std::string lContrato = b.Modulo().QryNomina.FieldByName("nro_cont").AsString();
  const std::string lEsperado = SueldoDeLaConsulta(b.Modulo(), c.Empleado, lContrato);
  EXPECT_EQ(lSueldos[0], lEsperado == "(ninguno)" ? ",00" : lEsperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ClavesDeContrato,
    testing::Combine(AmbosMotores(), testing::Values(TCasoClave{"Igual", 7, "C-1", "C-1"},
                                                     TCasoClave{"BlancosAlFinal", 7, "C-1  ", "C-1"},
                                                     TCasoClave{"BlancosAlComienzo", 7, " C-1", "C-1"},
                                                     TCasoClave{"Mayusculas", 7, "c-1", "C-1"},
                                                     TCasoClave{"IdentificacionConDecimales", 1001.5, "C-1", "C-1"})),
    [](const auto& pInfo) { return std::get<0>(pInfo.param) + "_" + std::get<1>(pInfo.param).Nombre; });

TEST_P(Contratos, UnaClaveRepetidaDaLaFilaQueLaConsultaLeePrimero) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "APELLIDO", "NOMBRE");
  b.Contrato(7, "C-1", 1, "C01", 1000);
  b.Contrato(7, "C-1", 1, "C01", 2000);
  b.Movimientos({{7, "C-1", 1, 100}});
  b.AbrirNomina(KOrdenIdentificacion);
  const std::vector<std::string> lSueldos = Sueldos(b.Generar());
  ASSERT_EQ(lSueldos.size(), 1u);
  EXPECT_EQ(lSueldos[0], SueldoDeLaConsulta(b.Modulo(), 7, "C-1"));
  EXPECT_EQ(lSueldos[0], "1.000,00");
}

}  // namespace
}  // namespace znm

namespace znm {
namespace {

// The periods' filter of a group serves the employees that follow in the same group;
// after the walk the list is unfiltered again, also after an error.
TEST_P(Contratos, ElFiltroDePeriodosSeReusaPorGrupoYSeRestableceAlFinal) {
  TBaseHoja b(GetParam());
  b.Empleado(1, "UNO", "A");
  b.Contrato(1, "C-1", 2, "C01", 0);  // group 2: two periods in May
  b.Empleado(2, "DOS", "B");
  b.Contrato(2, "C-1", 9, "C01", 0);  // group 9 does not exist
  b.Empleado(3, "TRES", "C");
  b.Contrato(3, "C-1", 2, "C01", 0);
  b.Movimientos({{1, "C-1", 1, 100, 0, "2024-05-20 00:00:00"},
                 {2, "C-1", 1, 200, 0, "2024-05-20 00:00:00"},
                 {3, "C-1", 1, 300, 0, "2024-05-20 00:00:00"}});
  b.AbrirNomina(KOrdenIdentificacion);
  int lFiltros = 0;
  const TSuscripcion lFilas = b.Modulo().QryNmPerio.SuscribirFilas([&] { ++lFiltros; });
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECSt_ ECSt_ ECSt_");
  // The first period of group 2 ends on the 15th: a movement of the 20th is not in it.
  EXPECT_NE(l[7].find("1 Periodo: 0  "), std::string::npos);
  EXPECT_NE(l[17].find("1 Periodo: 0  "), std::string::npos);
  EXPECT_EQ(lFiltros, 3) << "the pay periods opened, the group's filter set once, and the reset";
  EXPECT_EQ(b.Modulo().QryNmPerio.Filter(), "COD_EMPR > 0");
}

}  // namespace
}  // namespace znm
