// The page header, byte for byte, as a generation writes it over the company, level
// and cost-centre lookups read from a small SQLite database.

#include <gtest/gtest.h>

#include <algorithm>

#include "BaseHoja.h"
#include "SumideroMemoria.h"
#include "datamodule/DNmRplns.h"
#include "runtime/Cp1252.h"
#include "runtime/Text.h"

namespace znm {
namespace {

std::string B(size_t n) { return std::string(n, ' '); }
// From character pColumna (0-based) to the end.
std::string Desde(const std::string& pLinea, size_t pColumna) {
  return std::string(Utf8Copy(pLinea, pColumna, std::string::npos));
}

const std::string KTitulo = "@P L A N I L L A  D E  N O M I N A";
const std::string KNoExiste = "NO EXISTE EN BASE DE DATOS";

class TEncabezado : public testing::Test {
 protected:
  TEncabezado() {
    FBase.Exec("insert into gn_anive values (1, 1, 'BI', 2, 30, 0, 0)");
    FBase.Exec(
        "insert into gn_nivel values (1, 1, 'BI', 2, 30, "
        "'REGIONAL DEL EJE CAFETERO Y NORTE DEL VALLE DEL CAUCA')");
  }

  // Employee pEmpleado with one earning in level-2 group pNivel2 and cost centre pCentro.
  void Empleado(double pEmpleado, int pNivel2 = 10, int pCentro = 100) {
    FBase.Empleado(pEmpleado, "PEREZ", "ANA");
    FBase.Contrato(pEmpleado, "C-1", 1, "C01", 1000);
    TMov lMov{pEmpleado, "C-1", 1, 1000};
    lMov.Fecha = "2024-05-10 00:00:00";
    lMov.Nivel2 = pNivel2;
    lMov.Centro = pCentro;
    FBase.Movimientos({lMov});
    // A movement's negative code stands for null.
    if (pCentro < 0) FBase.Exec("update nm_preno set cod_ccos = " + std::to_string(pCentro));
  }

  // The sheet's lines in UTF-8, after checking that each character took one byte.
  std::vector<std::string> Generar() {
    FBase.Generar();
    std::vector<std::string> lLineas;
    for (const std::string& l : LineasDe(FBase.Bytes())) {
      lLineas.push_back(Cp1252ToUtf8(l));
      EXPECT_EQ(Utf8Length(lLineas.back()), l.size());
    }
    return lLineas;
  }

  // The first page's header, of a sheet of one employee in pNivel2 and pCentro.
  std::vector<std::string> Encabezado(int pNivel2 = 10, int pCentro = 100) {
    Empleado(1, pNivel2, pCentro);
    FBase.AbrirNomina(KOrdenIdentificacion);
    std::vector<std::string> lLineas = Generar();
    EXPECT_EQ(Forma(lLineas), "TRDSECSt_");
    lLineas.resize(std::min<size_t>(lLineas.size(), 4));
    return lLineas;
  }

  TBaseHoja FBase;
};

TEST_F(TEncabezado, CuatroLineasEnSusColumnas) {
  const std::vector<std::string> lLineas = Encabezado();
  ASSERT_EQ(lLineas.size(), 4u);
  // 1-34 title, 36-75 company cut to 40, 108-127 date and time, 129-143 page.
  EXPECT_EQ(lLineas[0], KTitulo + " " + "COMERCIALIZADORA ANDINA DE TEXTILES DEL " + B(32) + "03/06/2024 14:05:09" +
                            B(1) + " " + "PAGINA 1" + B(7));
  // 1-14 label, 15-25 code right, 27-85 name, 86-134 blanks.
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "10" + " " + "REGIONAL ANTIOQUIA" + B(41) + B(49));
  // 1-14 label, 15-25 code right, 27-66 name, 67-97 blanks, 98-115 label, then the dates.
  EXPECT_EQ(lLineas[2], "@Dependencia: " + B(8) + "100" + " " + "ADMINISTRACIÓN" + B(26) + B(31) +
                            "Fecha de Proceso: " + "01/05/2024 - 31/05/2024");
  EXPECT_EQ(lLineas[3], B(144));
  EXPECT_EQ(lLineas[0].size(), 143u);
  EXPECT_EQ(lLineas[1].size(), 134u);
  EXPECT_EQ(Utf8Length(lLineas[2]), 138u);
}

TEST_F(TEncabezado, CodigosQueNoEstanEnLasListas) {
  const std::vector<std::string> lLineas = Encabezado(99, -5);
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "99" + " " + KNoExiste + B(33) + B(49));
  EXPECT_EQ(lLineas[2], "@Dependencia: " + B(9) + "-5" + " " + KNoExiste + B(14) + B(31) +
                            "Fecha de Proceso: " + "01/05/2024 - 31/05/2024");
}

TEST_F(TEncabezado, NombresLargosSeCortanACuarenta) {
  const std::vector<std::string> lLineas = Encabezado(30, 200);
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[1],
            "@Regional   : " + B(9) + "30" + " " + "REGIONAL DEL EJE CAFETERO Y NORTE DEL VA" + B(19) + B(49));
  EXPECT_EQ(lLineas[2], "@Dependencia: " + B(8) + "200" + " " + "PRODUCCIÓN" + B(30) + B(31) +
                            "Fecha de Proceso: " + "01/05/2024 - 31/05/2024");
}

TEST_F(TEncabezado, EmpresaCortaSeRellenaHastaLaColumna75) {
  FBase.Exec("update gn_empre set nom_empr = 'TEXTILES ÑANDÚ' where cod_empr = 1");
  const std::vector<std::string> lLineas = Encabezado(20);
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[0],
            KTitulo + " " + "TEXTILES ÑANDÚ" + B(26) + B(32) + "03/06/2024 14:05:09" + B(1) + " " + "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "20" + " " + "REGIONAL BOGOTÁ" + B(44) + B(49));
}

// Eight blocks of five lines fill a page to 44: the ninth does not fit and begins
// page 2 once the page is full; a group break forces page 3.
TEST_F(TEncabezado, SoloCuandoLaPaginaEstaLlenaOSeFuerza) {
  for (int e = 1; e <= 9; ++e) Empleado(e);
  Empleado(10, 20);
  FBase.AbrirNomina(KOrdenIdentificacion);
  const std::vector<std::string> lLineas = Generar();
  std::string lBloques;
  for (int e = 1; e <= 8; ++e) lBloques += "ECSt_ ";
  EXPECT_EQ(Forma(lLineas), "TRDS" + lBloques + "F2 TRDSECSt_ F37 TRDSECSt_");
  ASSERT_EQ(lLineas.size(), 92u + 9);
  EXPECT_EQ(lLineas[0].substr(128), "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[46].substr(128), "PAGINA 2" + B(7));
  EXPECT_EQ(lLineas[92].substr(128), "PAGINA 3" + B(7));
}

// Ten thousand employees, each in a level-2 group of its own, give a page each.
TEST_F(TEncabezado, PaginaDeCincoCifrasEnSusQuinceColumnas) {
  FBase.Exec(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
      "insert into nm_preno (cod_empr, cod_empl, nro_cont, cod_conc, val_acum, can_acum, fec_acum, cod_tnom, "
      "tip_nomi, cod_ccos, cod_niv2) select 1, i, 'C-1', 1, 1000, 0, '2024-05-10 00:00:00', 1, 'N', 100, i from n");
  FBase.Exec(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
      "insert into bi_emple select 1, i, 'ANA', 'PEREZ' from n");
  FBase.Exec(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
      "insert into nm_contr (cod_empr, cod_empl, nro_cont, cod_gpro, cod_carg, sue_basi) "
      "select 1, i, 'C-1', 1, 'C01', 1000 from n");
  FBase.AbrirNomina(KOrdenIdentificacion);
  const std::vector<std::string> lLineas = Generar();
  ASSERT_EQ(lLineas.size(), 9999u * 46 + 9);
  EXPECT_EQ(lLineas[9999 * 46].substr(128), "PAGINA 10000" + B(3));
  EXPECT_EQ(FBase.Resumen().Paginas, 10000);
}

TEST_F(TEncabezado, RelojDeDoceHorasPierdeElFinal) {
  FBase.Modulo().Formato.ShortDateFormat = "mm/dd/yyyy";
  FBase.Modulo().Formato.LongTimeFormat = "hh:nn:ss am/pm";
  const std::vector<std::string> lLineas = Encabezado();
  ASSERT_EQ(lLineas.size(), 4u);
  // "06/03/2024 02:05:09 p. m." keeps its first 20 characters.
  EXPECT_EQ(lLineas[0].substr(107), "06/03/2024 02:05:09 " + std::string(" ") + "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[0].size(), 143u);
  EXPECT_EQ(Desde(lLineas[2], 97), "Fecha de Proceso: 05/01/2024 - 05/31/2024");
}

TEST_F(TEncabezado, LaLineaDeDependenciaSigueAlFormatoDeFecha) {
  FBase.Modulo().Formato.ShortDateFormat = "d/m/yy";
  gDtFechaInicio = EncodeDate(2024, 5, 1);
  gDtFechaFinal = EncodeDate(2024, 5, 15);
  const std::vector<std::string> lLineas = Encabezado();
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(Desde(lLineas[2], 97), "Fecha de Proceso: 1/5/24 - 15/5/24");
  EXPECT_EQ(Utf8Length(lLineas[2]), 115u + 6 + 3 + 7);
}

TEST_F(TEncabezado, ConsultasCerradasDanBlancosYNoExiste) {
  Empleado(1);
  FBase.AbrirNomina(KOrdenIdentificacion);
  for (SClientDataSet* lQuery : {&FBase.Modulo().QryGnEmpre, &FBase.Modulo().QryNiveles, &FBase.Modulo().QryGnCCost})
    lQuery->Close();
  const std::vector<std::string> lLineas = Generar();
  ASSERT_GE(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[0], KTitulo + " " + B(40) + B(32) + "03/06/2024 14:05:09" + B(1) + " " + "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "10" + " " + KNoExiste + B(33) + B(49));
  EXPECT_EQ(lLineas[2].substr(0, 66), "@Dependencia: " + B(8) + "100" + " " + KNoExiste + B(14));
}

}  // namespace
}  // namespace znm
