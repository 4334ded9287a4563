// The report's page model over a real CdsInforme: the bold rule, the pages, the
// search, loading a sheet file and the report's variables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "datamodule/DNmRplns.h"
#include "datamodule/PaginasInforme.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "support/CarpetaTemporal.h"
#include "support/Globales.h"

namespace znm {
namespace {

// Lines go into the in-memory CdsInforme, one by one through Cargar or from a file through
// CargarInforme, and TPaginasInforme reads them back as pages, bold or plain lines and search
// hits. The fixture's members build in the order declared, which matters: FDtm takes FConexion,
// and FCarpeta takes its path from FTemporal. Tests load the lines first and build the page model
// after. The parameterised suites reuse the fixture for page cuts and for leaving out blank pages.
class Informe : public testing::Test {
 protected:
  TGlobales FGlobales;
  TSDCOMConnection FConexion;  // never asked: CdsInforme lives in memory
  TDtmNmRplns FDtm{FConexion};
  const TCarpetaTemporal FTemporal{"znm_inf"};
  const std::filesystem::path FCarpeta = FTemporal.Ruta();

  void Cargar(const std::vector<std::string>& pLineas) {
    FDtm.CdsInforme.CreateDataSet();
    for (const std::string& l : pLineas) {
      FDtm.CdsInforme.Append();
      FDtm.CdsInformeRegistro->SetAsString(l);
      FDtm.CdsInforme.Post();
    }
  }
  // Binary mode keeps CR LF and the high bytes as given. The temporary stream closes with its
  // statement, so the file is complete before its path is returned.
  std::string Bytes(const std::string& pNombre, const std::string& pBytes) {
    std::string lRuta = (FCarpeta / pNombre).string();
    std::ofstream(lRuta, std::ios::binary) << pBytes;
    return lRuta;
  }
};

struct TCasoNegrita {
  const char* Nombre;
  const char* Registro;
  const char* Texto;
  bool Negrita;
};

class ReglaNegrita : public testing::TestWithParam<TCasoNegrita> {};

TEST_P(ReglaNegrita, SoloUnaArrobaInicialPoneNegritaYSeQuita) {
  const TLineaInforme l = LineaInforme(GetParam().Registro);
  EXPECT_EQ(l.Texto, GetParam().Texto);
  EXPECT_EQ(l.Negrita, GetParam().Negrita);
}

// Position decides: "@@x" loses one @ and gives bold "@x", while " @Regional" keeps its @ because
// a blank comes first.
INSTANTIATE_TEST_SUITE_P(Casos, ReglaNegrita,
                         testing::Values(TCasoNegrita{"Titulo", "@P L A N I L L A  D E  N O M I N A",
                                                      "P L A N I L L A  D E  N O M I N A", true},
                                         TCasoNegrita{"BlancoAntesDeLaArroba", " @Regional", " @Regional", false},
                                         TCasoNegrita{"SoloArroba", "@", "", true},
                                         TCasoNegrita{"DosArrobas", "@@x", "@x", true},
                                         TCasoNegrita{"ArrobaAlFinal", "x@", "x@", false},
                                         TCasoNegrita{"Vacia", "", "", false}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

struct TCasoPaginas {
  const char* Nombre;
  int Lineas;
  int Paginas;
  int EnLaUltima;
};

class PaginasDelInforme : public Informe, public testing::WithParamInterface<TCasoPaginas> {};

TEST_P(PaginasDelInforme, CortaEnPaginasDeVeintitresLineas) {
  Cargar(std::vector<std::string>(size_t(GetParam().Lineas), "x"));
  TPaginasInforme p(FDtm.CdsInforme, 23);
  ASSERT_EQ(p.Paginas(), GetParam().Paginas);
  // An empty sheet still has one page, so this index is 0 and not -1, and the checks below hold
  // for it too.
  const int lUltima = p.Paginas() - 1;
  EXPECT_EQ(p.LineasEnPagina(lUltima), GetParam().EnLaUltima);
  EXPECT_EQ(p.PrimeraLinea(lUltima), lUltima * 23);
  if (GetParam().Lineas > 0) {
    EXPECT_EQ(p.PaginaDeLinea(GetParam().Lineas - 1), lUltima);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, PaginasDelInforme,
                         testing::Values(TCasoPaginas{"HojaVaciaUnaPaginaSinLineas", 0, 1, 0},
                                         TCasoPaginas{"UnaLinea", 1, 1, 1}, TCasoPaginas{"PaginaJusta", 23, 1, 23},
                                         TCasoPaginas{"UnaDeMas", 24, 2, 1}, TCasoPaginas{"DosJustas", 46, 2, 23}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(Informe, LasLineasSeLeenEnCualquierOrden) {
  std::vector<std::string> lLineas;
  for (int i = 0; i < 100; ++i) lLineas.push_back((i % 7 == 0 ? "@" : "") + std::to_string(i));
  Cargar(lLineas);
  TPaginasInforme p(FDtm.CdsInforme, 23);
  // The jumps go back as well as forward and ask for 7 twice, so an answer may not depend on the
  // line read before.
  for (int i : {99, 0, 50, 49, 98, 7, 7}) {
    EXPECT_EQ(p.Linea(i).Texto, std::to_string(i));
    EXPECT_EQ(p.Linea(i).Negrita, i % 7 == 0);
  }
  EXPECT_THROW(p.Linea(100), std::out_of_range);
}

TEST_F(Informe, BuscaSinDistinguirMayusculasYDaLaColumnaDelTextoImpreso) {
  Cargar({"@Peña Núñez ÁLVARO", "nada", "otro PEÑA", "@", "fin peña"});
  TPaginasInforme p(FDtm.CdsInforme, 2);
  auto c = p.Buscar("peña", -1, true);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Linea, 0);
  EXPECT_EQ(c->Columna, 0) << "the @ is not printed";
  EXPECT_EQ(c->Largo, 4);
  c = p.Buscar("peña", c->Linea, true);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Linea, 2);
  EXPECT_EQ(c->Columna, 5);
  c = p.Buscar("peña", c->Linea, true);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Linea, 4);
  c = p.Buscar("peña", c->Linea, true);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Linea, 0) << "round the sheet";

  c = p.Buscar("PEÑA", 0, false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Linea, 4) << "back from the first line goes round to the last";
  c = p.Buscar("peña", 4, false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Linea, 2);
  // "Peña Núñez " is 11 characters but 14 bytes in UTF-8, so a byte offset would give 14.
  c = p.Buscar("álvaro", -1, false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Columna, 11) << "characters, not bytes";

  EXPECT_FALSE(p.Buscar("zzz", -1, true));
  EXPECT_FALSE(p.Buscar("", -1, true));
}

TEST_F(Informe, CargaCadaLetraDeWindows1252YCadaLinea) {
  // The five codes left out from 0x81 to 0x9D have no character in Windows-1252, and 0x7F is a
  // control code; 218 of the 224 remain.
  std::string lLetras;
  for (int c = 0x20; c <= 0xFF; ++c)
    if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) lLetras += char(c);
  // The last CR LF ends the fourth line and opens no fifth, while the empty third line still
  // counts as a record.
  const std::string lRuta = Bytes("ADMINZNmRplns.txt", "@" + lLetras + "\r\nsegunda\r\n\r\ncuarta\r\n");
  CargarInforme(FDtm.CdsInforme, lRuta);
  ASSERT_EQ(FDtm.CdsInforme.RecordCount(), 4);
  TPaginasInforme p(FDtm.CdsInforme, 23);
  EXPECT_EQ(p.Linea(0).Texto, Cp1252ToUtf8(lLetras));
  EXPECT_TRUE(p.Linea(0).Negrita);
  // The tail is also checked against literal text, independently of Cp1252ToUtf8: four letters of
  // two bytes each make the 8.
  EXPECT_EQ(p.Linea(0).Texto.substr(p.Linea(0).Texto.size() - 8), "üýþÿ");
  EXPECT_EQ(p.Linea(1).Texto, "segunda");
  EXPECT_EQ(p.Linea(2).Texto, "");
  EXPECT_EQ(p.Linea(3).Texto, "cuarta");
}

TEST_F(Informe, CargarVaciaLoAnteriorYUnArchivoQueFaltaNoLoToca) {
  Cargar({"anterior 1", "anterior 2"});
  // A failed load must leave the old lines in place, so the file has to prove readable before the
  // set is cleared.
  EXPECT_THROW(CargarInforme(FDtm.CdsInforme, (FCarpeta / "no-existe.txt").string()), EInOutError);
  EXPECT_TRUE(FDtm.CdsInforme.Active());
  EXPECT_EQ(FDtm.CdsInforme.RecordCount(), 2);

  CargarInforme(FDtm.CdsInforme, Bytes("vacia.txt", ""));
  EXPECT_TRUE(FDtm.CdsInforme.Active());
  EXPECT_EQ(FDtm.CdsInforme.RecordCount(), 0);
  CargarInforme(FDtm.CdsInforme, Bytes("una.txt", "nueva\r\n"));
  ASSERT_EQ(FDtm.CdsInforme.RecordCount(), 1);
  EXPECT_EQ(FDtm.CdsInformeRegistro->AsString(), "nueva");
}

TEST_F(Informe, VariablesDelInformePorSuNombreExacto) {
  gStCodiUsua = "ADMIN";
  gStNombProg = "ZNmRplns";
  // The report's names are not the globals' own: gStCodUsua reads gStCodiUsua, while gStNombProg,
  // the global's real name, is unknown to the report.
  const std::pair<const char*, const char*> lCasos[] = {{"gStCodUsua", "ADMIN"},
                                                        {"gStNomProg", "ZNmRplns"},
                                                        {"gstcodusua", "sin tocar"},
                                                        {"gStNombProg", "sin tocar"},
                                                        {"", "sin tocar"}};
  for (const auto& [lNombre, lEsperado] : lCasos) {
    std::string lValor = "sin tocar";
    FDtm.frxRptNmRplnsGetValue(lNombre, lValor);
    EXPECT_EQ(lValor, lEsperado) << lNombre;
  }
}

}  // namespace
}  // namespace znm

namespace znm {
namespace {

// Pages of three lines; "x" a line with text, "." a line of blanks, as a sheet's filler.
struct TCasoEnBlanco {
  const char* Nombre;
  const char* Lineas;
  std::vector<int> Inicios;  // the first line of each page kept
};

class PaginasEnBlanco : public Informe, public testing::WithParamInterface<TCasoEnBlanco> {};

TEST_P(PaginasEnBlanco, SeOmitenYLasDemasSeNumeranEnOrden) {
  std::vector<std::string> lLineas;
  // The text starts after two blanks, so leading blanks alone must not make a line count as blank;
  // the L at index 2 tells the two kinds apart further down.
  for (const char* c = GetParam().Lineas; *c; ++c) lLineas.push_back(*c == 'x' ? "  LINEA " : std::string(141, ' '));
  Cargar(lLineas);
  TPaginasInforme p(FDtm.CdsInforme, 3);
  const int lTodas = p.Paginas();
  p.OmitirEnBlanco(true);
  ASSERT_EQ(p.Paginas(), int(GetParam().Inicios.size()));
  for (int i = 0; i < p.Paginas(); ++i) {
    EXPECT_EQ(p.PrimeraLinea(i), GetParam().Inicios[size_t(i)]) << "page " << i;
    EXPECT_EQ(p.PaginaDeLinea(p.PrimeraLinea(i)), i);
  }
  // Every line with text is on a page kept, and on the page PaginaDeLinea names.
  for (int i = 0; i < int(lLineas.size()); ++i)
    if (lLineas[size_t(i)][2] == 'L') {
      const int lPagina = p.PaginaDeLinea(i);
      EXPECT_GE(i, p.PrimeraLinea(lPagina));
      EXPECT_LT(i, p.PrimeraLinea(lPagina) + p.LineasEnPagina(lPagina)) << "line " << i;
    }
  p.OmitirEnBlanco(false);
  EXPECT_EQ(p.Paginas(), lTodas);
}

INSTANTIATE_TEST_SUITE_P(Casos, PaginasEnBlanco,
                         testing::Values(TCasoEnBlanco{"SegundaDeCadaHojaEnBlanco", "xx....x..x....", {0, 6, 9}},
                                         TCasoEnBlanco{"SinBlancas", "xxxxxxx", {0, 3, 6}},
                                         TCasoEnBlanco{"UltimaIncompletaEnBlanco", "xxx..", {0}},
                                         TCasoEnBlanco{"TodasEnBlancoDejanUna", "......", {0}},
                                         TCasoEnBlanco{"Vacia", "", {0}}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

}  // namespace
}  // namespace znm
