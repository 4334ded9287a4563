// `znmrplns pdf` and `generate --pdf` as a user runs them, over the demo database.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Programa.h"

extern char** environ;

namespace {

int LineasDe(const std::string& pRuta) {
  std::ifstream f(pRuta, std::ios::binary);
  int n = 0;
  for (std::string l; std::getline(f, l);) ++n;
  return n;
}

class Pdf : public ConBaseDemo {
 protected:
  static void SetUpTestSuite() {
    ConBaseDemo::SetUpTestSuite();
    if (HasFatalFailure()) return;
    TSalida s = Ejecutar("generate -q -d '" + FBase + "' -o '" + FCarpeta + "' -u DEMO");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
    FHoja = FCarpeta + "/DEMOZNmRplns.txt";
  }

  inline static std::string FHoja;
};

TEST_F(Pdf, EscribeElReporteDeLaHojaConLaEmpresaDeLaBase) {
  const std::string lPdf = FCarpeta + "/demo.pdf";
  TSalida s = Ejecutar("pdf -q -d '" + FBase + "' -c 1 -u ADMIN '" + FHoja + "' -o '" + lPdf + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_EQ(s.Texto, lPdf + "\n") << "nothing but the path: no notices of the toolkit";
  const int lPaginas = int(std::ceil(LineasDe(FHoja) / 23.0));
  EXPECT_NE(znm::SalidaDe("pdfinfo '" + lPdf + "'").Texto.find("Pages:           " + std::to_string(lPaginas) + "\n"),
            std::string::npos);
  const std::string lPrimera = znm::SalidaDe("pdftotext -layout -l 1 '" + lPdf + "' -").Texto;
  EXPECT_NE(lPrimera.find("Comercializadora Andina de Alimentos S.A.S."), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("NIT: 900123456"), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("Usuario: ADMIN"), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("ZuldaR: ZNmRplns"), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("P L A N I L L A"), std::string::npos) << lPrimera;
  EXPECT_EQ(lPrimera.find('@'), std::string::npos) << lPrimera;
  const std::string lImagenes = znm::SalidaDe("pdfimages -list '" + lPdf + "'").Texto;
  EXPECT_EQ(std::count(lImagenes.begin(), lImagenes.end(), '\n'), lPaginas + 2) << "the logo on every page";
}

TEST_F(Pdf, GenerateConPdfEscribeLaHojaYSuReporte) {
  const std::string lCarpeta = FCarpeta + "/gen";
  std::filesystem::create_directory(lCarpeta);
  const std::string lPdf = lCarpeta + "/hoja.pdf";
  TSalida s = Ejecutar("generate -q -d '" + FBase + "' -o '" + lCarpeta + "' -u DEMO --pdf '" + lPdf + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find(lCarpeta + "/DEMOZNmRplns.txt\n" + lPdf + "\n"), std::string::npos) << s.Texto;
  const int lPaginas = int(std::ceil(LineasDe(lCarpeta + "/DEMOZNmRplns.txt") / 23.0));
  EXPECT_NE(znm::SalidaDe("pdfinfo '" + lPdf + "'").Texto.find("Pages:           " + std::to_string(lPaginas) + "\n"),
            std::string::npos);
}

TEST_F(Pdf, CtrlCDetieneLaExportacionYDejaElPdfAnterior) {
  // A sheet long enough for the export to be under way when the signal arrives.
  const std::string lHoja = FCarpeta + "/LARGAZNmRplns.txt";
  {
    std::ofstream f(lHoja, std::ios::binary);
    for (int i = 0; i < 100000; ++i) f << (i % 23 == 0 ? "@" : "") << "linea " << i << std::string(100, 'x') << "\r\n";
  }
  const std::string lCarpeta = FCarpeta + "/ctrlc";
  std::filesystem::create_directory(lCarpeta);
  const std::string lPdf = lCarpeta + "/x.pdf";
  std::ofstream(lPdf) << "anterior";
  const std::vector<std::string> lArgumentos = {ZNM_PROGRAMA, "pdf", "-q", "-d", FBase, lHoja, "-o", lPdf};
  std::vector<char*> lArgv;
  for (const std::string& a : lArgumentos) lArgv.push_back(const_cast<char*>(a.c_str()));
  lArgv.push_back(nullptr);
  pid_t lHijo = 0;
  ASSERT_EQ(posix_spawn(&lHijo, lArgv[0], nullptr, nullptr, lArgv.data(), environ), 0);
  // The export has begun, Ctrl-C handled, once the program holds its unnamed temporary
  // file in the PDF's folder open.
  auto EnCurso = [&] {
    std::error_code e;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(lHijo) + "/fd", e))
      if (std::filesystem::read_symlink(fd.path(), e).string().starts_with(lCarpeta + "/")) return true;
    return false;
  };
  for (int i = 0; i < 2000 && !EnCurso(); ++i) usleep(5000);
  ASSERT_TRUE(EnCurso());
  kill(lHijo, SIGINT);
  int lEstado = 0;
  waitpid(lHijo, &lEstado, 0);
  ASSERT_TRUE(WIFEXITED(lEstado));
  EXPECT_EQ(WEXITSTATUS(lEstado), 4);
  std::ifstream f(lPdf);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()), "anterior");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lCarpeta), {}), 1) << "no temporary file left";
}

struct TCasoError {
  const char* Nombre;
  const char* Argumentos;  // {base} and {hoja} are put in
  int Codigo;
  const char* Mensaje;
};

class PdfErrores : public Pdf, public testing::WithParamInterface<TCasoError> {};

TEST_P(PdfErrores, FallaConSuCodigoYUnMensajeEnEspanol) {
  std::string lArgumentos = GetParam().Argumentos;
  for (auto [lMarca, lValor] :
       {std::pair<std::string, std::string>{"{base}", FBase}, {"{hoja}", FHoja}, {"{carpeta}", FCarpeta}})
    for (size_t p; (p = lArgumentos.find(lMarca)) != std::string::npos;) lArgumentos.replace(p, lMarca.size(), lValor);
  TSalida s = Ejecutar("pdf -q " + lArgumentos);
  EXPECT_EQ(s.Codigo, GetParam().Codigo) << s.Texto;
  EXPECT_NE(s.Texto.find(GetParam().Mensaje), std::string::npos) << s.Texto;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PdfErrores,
    testing::Values(
        TCasoError{"HojaQueFalta", "-d {base} {carpeta}/no.txt -o {carpeta}/x.pdf", 1, "No se pudo abrir el archivo"},
        TCasoError{"EmpresaQueNoExiste", "-d {base} -c 99 {hoja} -o {carpeta}/x.pdf", 1, "La empresa 99 no existe"},
        TCasoError{"CarpetaDelPdfQueFalta", "-d {base} {hoja} -o {carpeta}/no/x.pdf", 1, "No se pudo escribir el PDF"},
        TCasoError{"SinPdf", "-d {base} {hoja}", 2, "falta el PDF de salida"},
        TCasoError{"SinHoja", "-d {base} -o {carpeta}/x.pdf", 2, "falta el archivo de la planilla"},
        TCasoError{"DosHojas", "-d {base} {hoja} {hoja} -o {carpeta}/x.pdf", 2, "argumento de más"}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

}  // namespace
