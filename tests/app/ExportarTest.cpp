// The spreadsheets of the command line: `generate --resumen` beside the sheet, and
// `export` of a request's rows, over the demo database.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Programa.h"

namespace {

class Exportar : public ConBaseDemo {
 protected:
  // Starts and ends with a space, so it can stand between a command and its further options.
  static std::string Base() { return " -d '" + FBase + "' -q "; }
};

// Splits at LF only and reads in binary, so the CR of a CR LF ending stays in the string; the
// expected header below ends in "\r" for that reason. A file that cannot be opened gives an empty
// list.
std::vector<std::string> Filas(const std::string& pRuta) {
  std::ifstream f(pRuta, std::ios::binary);
  std::vector<std::string> l;
  for (std::string s; std::getline(f, s);) l.push_back(s);
  return l;
}

TEST_F(Exportar, ElResumenSeEscribeJuntoALaPlanillaYDiceDonde) {
  const std::string lResumen = FCarpeta + "/resumen.csv";
  TSalida s = Ejecutar("generate" + Base() + "-o '" + FCarpeta + "' -u RES --resumen '" + lResumen + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find(FCarpeta + "/RESZNmRplns.txt\n" + lResumen + "\n"), std::string::npos) << s.Texto;
  const auto l = Filas(lResumen);
  // Stops the test here when lines are missing, since l[1] and l.back() need them.
  ASSERT_GT(l.size(), 4u);
  EXPECT_EQ(l[1].rfind("Empresa;;;;", 0), 0u) << l[1];
  EXPECT_EQ(l.back().rfind("Sin periodo de pago;", 0), 0u) << "the demo has an employee without pay period";
}

// The rows of the request, under the grid's columns; the payroll types narrow them.
TEST_F(Exportar, LasFilasDelPedidoVanConLasColumnasDeLaRejilla) {
  const std::string lTodas = FCarpeta + "/todas.csv", lNormales = FCarpeta + "/normales.csv";
  TSalida s = Ejecutar("export" + Base() + "-o '" + lTodas + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find("Movimientos escritos: 248 filas\n" + lTodas + "\n"), std::string::npos) << s.Texto;
  const auto l = Filas(lTodas);
  // The 248 rows that the message reports plus the header line.
  ASSERT_EQ(l.size(), 249u);
  EXPECT_EQ(l[0],
            "\xEF\xBB\xBFIdentificación;Nro. Contrato;Apellidos;Nombres;Clase de Nómina;Centro de Costo;"
            "Centro de Pago;Dependencia;Nivel 1;Nivel 2;Nivel 3;Nivel 4;Nivel 5;Nivel 6;Nivel 7\r");
  s = Ejecutar("export" + Base() + "--types N -o '" + lNormales + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const size_t lNormalesFilas = Filas(lNormales).size();
  // The header counts as one line, so more than 1 means that at least one row of type N was
  // exported.
  EXPECT_GT(lNormalesFilas, 1u);
  EXPECT_LT(lNormalesFilas, l.size());
}

}  // namespace
