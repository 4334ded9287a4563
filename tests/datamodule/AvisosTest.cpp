// What a sheet cannot show is never left out without a word: each case is told in the
// progress window under the employee it belongs to, and kept in the summary; numbers
// that cannot be written and hostile texts never reach the sheet as something else.

#include <gtest/gtest.h>

#include "BaseHoja.h"
#include "framework/Sesion.h"

namespace znm {
namespace {

// Each test builds a small payroll with TBaseHoja, opens it with AbrirNomina, generates the sheet
// and then compares three things: the shape of the lines, the text at given columns, and the
// errors kept in the summary. The order matters: the data go in before the payroll is opened, and
// a progress observer is attached before Generar. The cases cover missing periods, groups and
// contracts, concepts beyond the block's columns, and numbers or texts that cannot be written as
// they are. Those that depend on how one engine stores a value run on that engine alone.
class Avisos : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(Avisos);

// Employee 1 with group 1 (periods in May), then pEmpleado with pGrupo.
void OtroTrasUnEmpleadoCorriente(TBaseHoja& b, double pEmpleado, int pGrupo) {
  b.Empleado(1, "PRIMERO", "UNO");
  b.Contrato(1, "C-1", 1, "C01", 1000);
  b.Empleado(pEmpleado, "SIN", "PERIODO");
  b.Contrato(pEmpleado, "C-5", pGrupo, "C01", 1000);
  // Each movement gives employee, contract, concept and amount, with an optional quantity after
  // them.
  b.Movimientos({{1, "C-1", 1, 100}, {pEmpleado, "C-5", 1, 10}, {pEmpleado, "C-5", 2, 20}});
}

TEST_P(Avisos, UnEmpleadoSinPeriodoDePagoLoDiceBajoSuNombre) {
  TBaseHoja b(GetParam());
  OtroTrasUnEmpleadoCorriente(b, 5, 3);  // group 3 has periods only in July
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  // Only the first employee has a block: the second is left out whole, and the error below is the
  // only trace of it.
  EXPECT_EQ(Forma(b.Generar()), "TRDSECSt_");
  ASSERT_EQ(b.Resumen().Errores.size(), 1u);
  const TErrorGeneracion& e = b.Resumen().Errores[0];
  EXPECT_EQ(e.Empleado, 5);
  EXPECT_EQ(e.Mensaje,
            "El grupo de prototipos 3 no tiene periodo de pago entre 01/05/2024 y 31/05/2024: los movimientos del "
            "empleado no se escriben");
  ASSERT_EQ(v.LineasDeError.size(), 1u);
  // rfind with position 0 tests that the line starts with the text.
  EXPECT_EQ(v.LineasDeError[0].rfind("5   SIN", 0), 0u)
      << "the employee taken up, not the row before: " << v.LineasDeError[0];
}

TEST_P(Avisos, UnGrupoQueNoExisteSeDiceBajoElEmpleadoQueSeToma) {
  TBaseHoja b(GetParam());
  OtroTrasUnEmpleadoCorriente(b, 5, 9);
  b.AbrirNomina(KOrdenIdentificacion);
  TRegistroProgreso v;
  Observar(b.Modulo(), v);
  // Unlike a group without periods, a group that does not exist still gets its block, with both
  // concept lines.
  EXPECT_EQ(Forma(b.Generar()), "TRDSECSt_ ECCSt_");
  ASSERT_EQ(v.LineasDeError.size(), 1u);
  EXPECT_EQ(v.LineasDeError[0].rfind("5   SIN", 0), 0u) << v.LineasDeError[0];
}

TEST_P(Avisos, UnContratoAusenteNombraContratoYEmpleadoYMuestraSuIdentificacion) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  // The movement refers to a contract that is never created, which is the case under test.
  b.Movimientos({{7, "C-1", 1, 1000}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  // The shape has a letter for each line, so its positions are indexes into l: the fifth letter,
  // E, is l[4], the employee's line.
  ASSERT_EQ(Forma(l), "TRDSECSt_");
  // The job column shows the notice in place of a job, and the salary prints as zero, «,00».
  EXPECT_EQ(Col(l[4], 58, 30), Izq("NO EXISTE BASE DE DATOS", 30));
  EXPECT_EQ(Col(l[4], 92), Der("CC 7", 16) + "   SUELDO BASICO" + Der(",00", 15));
  ASSERT_EQ(b.Resumen().Errores.size(), 1u) << "told once, at the take-up, not again at its block";
  // The message reads the name without the padding of the surname's field; the sheet keeps its columns.
  EXPECT_EQ(b.Resumen().Errores[0].Mensaje,
            "El contrato C-1 del empleado 7 RÍOS ANA no existe: su línea no muestra cargo ni sueldo; se escribe sin "
            "periodo de pago");
  EXPECT_EQ(Col(l[4], 1, 31), "@" + Izq("RÍOS", 25) + " ANA ") << l[4];
}

TEST_P(Avisos, UnSegundoContratoAusenteSeDiceEnSuBloque) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 1000);
  // C-1 exists, so the employee is taken up without an error; C-2 is missing and is reported when
  // its own block starts. The blocks are separate, hence two groups in the shape.
  b.Movimientos({{7, "C-1", 1, 1000}, {7, "C-2", 1, 500}});
  b.AbrirNomina(KOrdenIdentificacion);
  EXPECT_EQ(Forma(b.Generar()), "TRDSECSt_ ECSt_");
  ASSERT_EQ(b.Resumen().Errores.size(), 1u);
  EXPECT_EQ(b.Resumen().Errores[0].Mensaje.rfind("El contrato C-2 del empleado 7 ", 0), 0u);
}

TEST_P(Avisos, ConceptosMasAllaDeLasTresColumnasSeDicen) {
  TBaseHoja b(GetParam());
  ContratoQueDesbordaLasColumnas(b);
  b.AbrirNomina(KOrdenIdentificacion);
  // The concepts that do not fit add no lines: the block stays at twelve and each one left out
  // gives an error, in order.
  EXPECT_EQ(Forma(b.Generar()), "TRDSE" + std::string(12, 'C') + "St_");
  std::vector<std::string> lMensajes;
  for (const TErrorGeneracion& e : b.Resumen().Errores) lMensajes.push_back(e.Mensaje);
  const std::string lFin = " no cabe en las tres columnas del bloque: solo está en los totales";
  EXPECT_EQ(lMensajes, (std::vector<std::string>{"El importe 1 del concepto 224 DEDUCCION 24" + lFin,
                                                 "El importe 1 del concepto 225 DEDUCCION 25" + lFin}));
}

TEST_P(Avisos, NumerosQueNoCabenLlenanSuColumnaDeAsteriscosYLaGeneracionSigue) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 1e16);
  b.Empleado(8, "LUNA", "EVA");
  b.Contrato(8, "C-1", 1, "C01", 1000);
  // Three values go too far, each in its own column: the salary 1E16, the amount 9E18 and the
  // quantity 1E19. Employee 8 has ordinary values, to show that the generation goes on.
  b.Movimientos({{7, "C-1", 1, 9e18}, {7, "C-1", 3, 10, 1e19}, {8, "C-1", 1, 100}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECCSt_ ECSt_");
  EXPECT_EQ(Col(l[4], 124), std::string(15, '*'));
  // The 18 columns are 5 for the quantity, a blank and 12 for the amount. Here the quantity is
  // blank and only the amount overflows; on the next line it is the reverse.
  EXPECT_EQ(Col(l[5], 29, 18), Blancos(5) + " " + std::string(12, '*'));
  EXPECT_EQ(Col(l[6], 29, 18), std::string(5, '*') + " " + Der("10,00", 12));
  std::vector<std::string> lMensajes;
  for (const TErrorGeneracion& e : b.Resumen().Errores) {
    EXPECT_EQ(e.Empleado, 7);
    lMensajes.push_back(e.Mensaje);
  }
  // The order is that of the reports, not of the sheet: the salary comes last although its line is
  // above the concepts.
  EXPECT_EQ(lMensajes, (std::vector<std::string>{"El importe 9E18 del concepto 1 SUELDO BASICO no cabe en su columna",
                                                 "La cantidad 1E19 del concepto 3 HORAS EXTRAS DIURNAS no cabe en su "
                                                 "columna",
                                                 "El sueldo básico 1E16 del contrato C-1 no cabe en su columna"}));
}

// SQLite keeps what it is given; PostgreSQL refuses a smallint of 99999999.
TEST(AvisosSqlite, UnCodigoFueraDelRangoDeSuCampoSeLeeComoLoConvierteYSeDice) {
  TBaseHoja b("sqlite");
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 0);
  b.Movimientos({{7, "C-1", 1, 100}, {7, "C-1", 99999999, 300}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECSt_");
  // 99999999 is 5F5E0FF in hexadecimal; its low 16 bits, E0FF, are 57599, and 57599 - 65536 =
  // -7937. No concept has that code, so the description column holds the notice, cut to its width.
  EXPECT_EQ(Col(l[5], 49, 27), Izq("-7937", 6) + " NO EXISTE EN BASE DE");
  ASSERT_EQ(b.Resumen().Errores.size(), 1u);
  EXPECT_EQ(b.Resumen().Errores[0].Mensaje, "El concepto 99999999 está fuera del rango de su campo; se lee como -7937");
}

class AvisosPostgres : public PorMotor {};
ZNM_EN_POSTGRESQL(AvisosPostgres);

TEST_P(AvisosPostgres, UnImporteQueNoEsNumeroSeDiceYNoTumbaLaGeneracion) {
  TBaseHoja b(GetParam());
  b.Empleado(7, "RÍOS", "ANA");
  b.Contrato(7, "C-1", 1, "C01", 0);
  b.Empleado(8, "LUNA", "EVA");
  b.Contrato(8, "C-1", 1, "C01", 0);
  b.Movimientos({{7, "C-1", 1, 100}, {7, "C-1", 2, 100}, {8, "C-1", 1, 100}});
  // PostgreSQL accepts the text 'NaN' as a numeric value. It is set after the movements are
  // inserted and before the payroll is opened, so that the query reads it.
  b.Exec("update nm_preno set val_acum = 'NaN' where cod_empl = 7 and cod_conc = 2");
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  ASSERT_EQ(Forma(l), "TRDSECCSt_ ECSt_");
  EXPECT_EQ(Col(l[6], 35, 12), std::string(12, '*'));
  // The asterisk spreads to each total that includes the amount: earnings, net pay and the period.
  // Deductions do not include it and stay at 0.
  EXPECT_EQ(l[8], "Total Devengado: *  Total Deducciones: 0  Neto a Pagar: *  1 Periodo: *  ");
  ASSERT_EQ(b.Resumen().Errores.size(), 2u);
  EXPECT_EQ(b.Resumen().Errores[0].Mensaje,
            "El importe NAN del concepto 2 AUXILIO DE TRANSPORTE no es un número que se pueda escribir");
  EXPECT_EQ(b.Resumen().Errores[1].Mensaje,
            "Los totales del contrato C-1 no se pueden escribir: uno de sus importes no es un número");
  // Index 13 follows from the shape: ten lines for the first block and its headings, then E, C, S
  // and t as 10 to 13, since the blank in the shape is not a line.
  EXPECT_EQ(l[13].rfind("Total Devengado: 100  ", 0), 0u) << "the next employee is written as ever";
}

TEST_P(Avisos, UnTextoConCaracteresDeControlLlegaALaPlanillaConBlancos) {
  TBaseHoja b(GetParam());
  // The engines differ in the function: SQLite's char takes several codes at once, PostgreSQL's
  // chr takes one.
  b.Exec(b.EsSqlite() ? "update gn_empre set nom_empr = 'ANDINA' || char(13, 10) || 'S.A.' where cod_empr = 1"
                      : "update gn_empre set nom_empr = 'ANDINA' || chr(13) || chr(10) || 'S.A.' where cod_empr = 1");
  b.Empleado(7, "RÍOS", "ANA");
  b.Exec(b.EsSqlite() ? "update bi_emple set nom_empl = 'ANA' || char(27) || '[2J' where cod_empl = 7"
                      : "update bi_emple set nom_empl = 'ANA' || chr(27) || '[2J' where cod_empl = 7");
  b.Contrato(7, "C-1", 1, "C01", 0);
  b.Movimientos({{7, "C-1", 1, 100}});
  b.AbrirNomina(KOrdenIdentificacion);
  const auto l = b.Generar();
  // The shape is that of a plain sheet: the line feed in the company's name has not split its
  // line.
  ASSERT_EQ(Forma(l), "TRDSECSt_");
  // Each control character becomes one blank, so CR and LF leave two and the columns after them
  // keep their place.
  EXPECT_EQ(Col(l[0], 36, 40), Izq("ANDINA  S.A.", 40));
  // RÍOS fills 4 of the surname's 25 columns, which leaves 21 blanks and a separator, 22 in all.
  // The escape character before «[2J» has become a blank, so the rest prints as plain text.
  EXPECT_EQ(Col(l[4], 1, 53), Izq("@RÍOS" + Blancos(22) + "ANA [2J", 53));
}

}  // namespace
}  // namespace znm
