// The page header, byte for byte, over the company, level and cost-centre lookups
// read from a small SQLite database.

#include <gtest/gtest.h>

#include "BaseHoja.h"
#include "SumideroMemoria.h"
#include "datamodule/DNmRplns.h"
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
 public:
  TEncabezado(const TEncabezado&) = delete;
  TEncabezado& operator=(const TEncabezado&) = delete;

 protected:
  TEncabezado() : FModulo(FBase.Modulo()) {
    FBase.Exec("insert into gn_anive values (1, 1, 'BI', 2, 30, 0, 0)");
    FBase.Exec(
        "insert into gn_nivel values (1, 1, 'BI', 2, 30, "
        "'REGIONAL DEL EJE CAFETERO Y NORTE DEL VALLE DEL CAUCA')");
    FModulo.gByNumeroLineas = KLineasPagina;
    FModulo.gSmNumeroPagina = 0;
    FModulo.gInNivel2 = 10;
    FModulo.gSmDependencia = 100;
    FModulo.AbrirHoja(std::make_unique<TSumideroMemoria>(FSalida));
  }
  ~TEncabezado() override { FModulo.CerrarHoja(); }

  void AbrirBusquedas() {
    for (SClientDataSet* lQuery : {&FModulo.QryGnEmpre, &FModulo.QryNiveles, &FModulo.QryGnCCost})
      FModulo.ReabrirPorEmpresa(*lQuery);
  }

  // The header's lines in UTF-8, after checking that each character took one byte.
  std::vector<std::string> Lineas() {
    FModulo.CerrarHoja();
    std::vector<std::string> lLineas;
    for (const std::string& lBytes : LineasDe(FSalida.Bytes)) {
      lLineas.push_back(Cp1252ToUtf8(lBytes));
      EXPECT_EQ(Utf8Length(lLineas.back()), lBytes.size());
    }
    return lLineas;
  }

  TSalidaMemoria FSalida;
  TBaseHoja FBase;
  TDtmNmRplns& FModulo;
};

TEST_F(TEncabezado, CuatroLineasEnSusColumnas) {
  AbrirBusquedas();
  FModulo.EncabezadoPagina(false);
  EXPECT_EQ(FModulo.gSmNumeroPagina, 1);
  EXPECT_EQ(FModulo.gByNumeroLineas, 4);
  const std::vector<std::string> lLineas = Lineas();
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
  AbrirBusquedas();
  FModulo.gInNivel2 = 99;
  FModulo.gSmDependencia = -5;
  FModulo.EncabezadoPagina(true);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "99" + " " + KNoExiste + B(33) + B(49));
  EXPECT_EQ(lLineas[2], "@Dependencia: " + B(9) + "-5" + " " + KNoExiste + B(14) + B(31) +
                            "Fecha de Proceso: " + "01/05/2024 - 31/05/2024");
}

TEST_F(TEncabezado, NombresLargosSeCortanACuarenta) {
  AbrirBusquedas();
  FModulo.gInNivel2 = 30;
  FModulo.gSmDependencia = 200;
  FModulo.EncabezadoPagina(true);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[1],
            "@Regional   : " + B(9) + "30" + " " + "REGIONAL DEL EJE CAFETERO Y NORTE DEL VA" + B(19) + B(49));
  EXPECT_EQ(lLineas[2], "@Dependencia: " + B(8) + "200" + " " + "PRODUCCIÓN" + B(30) + B(31) +
                            "Fecha de Proceso: " + "01/05/2024 - 31/05/2024");
}

TEST_F(TEncabezado, EmpresaCortaSeRellenaHastaLaColumna75) {
  FBase.Exec("update gn_empre set nom_empr = 'TEXTILES ÑANDÚ' where cod_empr = 1");
  AbrirBusquedas();
  FModulo.gInNivel2 = 20;
  FModulo.EncabezadoPagina(true);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[0],
            KTitulo + " " + "TEXTILES ÑANDÚ" + B(26) + B(32) + "03/06/2024 14:05:09" + B(1) + " " + "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "20" + " " + "REGIONAL BOGOTÁ" + B(44) + B(49));
}

TEST_F(TEncabezado, SoloCuandoLaPaginaEstaLlenaOSeFuerza) {
  AbrirBusquedas();
  FModulo.gByNumeroLineas = 45;
  FModulo.EncabezadoPagina(false);
  EXPECT_EQ(FModulo.gSmNumeroPagina, 0);
  EXPECT_EQ(FModulo.gByNumeroLineas, 45);
  FModulo.EncabezadoPagina(true);
  FModulo.gByNumeroLineas = 47;
  FModulo.EncabezadoPagina(false);
  EXPECT_EQ(FModulo.gSmNumeroPagina, 2);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 8u);
  EXPECT_EQ(lLineas[0].substr(128), "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[4].substr(128), "PAGINA 2" + B(7));
}

TEST_F(TEncabezado, PaginaDeCincoCifrasEnSusQuinceColumnas) {
  AbrirBusquedas();
  FModulo.gSmNumeroPagina = 12344;
  FModulo.EncabezadoPagina(true);
  EXPECT_EQ(Lineas().at(0).substr(128), "PAGINA 12345" + B(3));
}

TEST_F(TEncabezado, RelojDeDoceHorasPierdeElFinal) {
  AbrirBusquedas();
  FModulo.Formato = TFormatSettings::Colombia();
  FModulo.Formato.ShortDateFormat = "mm/dd/yyyy";
  FModulo.Formato.LongTimeFormat = "hh:nn:ss am/pm";
  FModulo.EncabezadoPagina(true);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 4u);
  // "06/03/2024 02:05:09 p. m." keeps its first 20 characters.
  EXPECT_EQ(lLineas[0].substr(107), "06/03/2024 02:05:09 " + std::string(" ") + "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[0].size(), 143u);
  EXPECT_EQ(Desde(lLineas[2], 97), "Fecha de Proceso: 05/01/2024 - 05/31/2024");
}

TEST_F(TEncabezado, LaLineaDeDependenciaSigueAlFormatoDeFecha) {
  AbrirBusquedas();
  FModulo.Formato.ShortDateFormat = "d/m/yy";
  gDtFechaInicio = EncodeDate(2024, 5, 1);
  gDtFechaFinal = EncodeDate(2024, 5, 15);
  FModulo.EncabezadoPagina(true);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(Desde(lLineas[2], 97), "Fecha de Proceso: 1/5/24 - 15/5/24");
  EXPECT_EQ(Utf8Length(lLineas[2]), 115u + 6 + 3 + 7);
}

TEST_F(TEncabezado, ConsultasCerradasDanBlancosYNoExiste) {
  FModulo.EncabezadoPagina(true);
  const std::vector<std::string> lLineas = Lineas();
  ASSERT_EQ(lLineas.size(), 4u);
  EXPECT_EQ(lLineas[0], KTitulo + " " + B(40) + B(32) + "03/06/2024 14:05:09" + B(1) + " " + "PAGINA 1" + B(7));
  EXPECT_EQ(lLineas[1], "@Regional   : " + B(9) + "10" + " " + KNoExiste + B(33) + B(49));
  EXPECT_EQ(lLineas[2].substr(0, 66), "@Dependencia: " + B(8) + "100" + " " + KNoExiste + B(14));
}

}  // namespace
}  // namespace znm
