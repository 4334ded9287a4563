// `znmrplns pdf` and `generate --pdf` as a user runs them, over the demo database.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Programa.h"

// Runs the built program as a child process and checks what a user would get: the exit code, the
// text and the PDF, read back with tools such as pdfinfo and pdftotext. The Pdf suite writes one
// sheet from the demo database before its first case, and later cases share it through FHoja, so
// they must not overwrite it. Expected page counts come from that sheet at 23 lines a page.
// SenalDuranteLaExportacion interrupts an export halfway for two cases, and PdfErrores runs
// commands that must fail from a table.
extern char** environ;

namespace {

// A last line without a line end counts too. A file that cannot be opened gives 0.
int LineasDe(const std::string& pRuta) {
  std::ifstream f(pRuta, std::ios::binary);
  int n = 0;
  for (std::string l; std::getline(f, l);) ++n;
  return n;
}

class Pdf : public ConBaseDemo {
 protected:
  // Hides the parent's function of the same name, so the parent has to be called by hand, and
  // first: FBase and FCarpeta are used right after.
  static void SetUpTestSuite() {
    ConBaseDemo::SetUpTestSuite();
    // A failed assertion in the parent only returns from the parent, so it is checked here before
    // the command is run.
    if (HasFatalFailure()) return;
    TSalida s = Ejecutar("generate -q -d '" + FBase + "' -o '" + FCarpeta + "' -u DEMO");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
    // The program begins the sheet's name with the user code given by -u.
    FHoja = FCarpeta + "/DEMOZNmRplns.txt";
  }

  // Static because the suite's set-up runs without an object. PdfErrores inherits that set-up and
  // runs it again for its own suite.
  inline static std::string FHoja;
};

TEST_F(Pdf, EscribeElReporteDeLaHojaConLaEmpresaDeLaBase) {
  const std::string lPdf = FCarpeta + "/demo.pdf";
  TSalida s = Ejecutar("pdf -q -d '" + FBase + "' -c 1 -u ADMIN '" + FHoja + "' -o '" + lPdf + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  // Equality, not a search, so one stray line on either the standard output or the error stream
  // fails the case.
  EXPECT_EQ(s.Texto, lPdf + "\n") << "nothing but the path: no notices of the toolkit";
  // The divisor is 23.0 to avoid integer division: 47 lines give 2.04 and so three pages, where an
  // integer quotient would have lost the last one.
  const int lPaginas = int(std::ceil(LineasDe(FHoja) / 23.0));
  // The line end closes the number, so that 12 pages cannot match a count of 120. The run of
  // blanks is how pdfinfo aligns its columns.
  EXPECT_NE(znm::SalidaDe("pdfinfo '" + lPdf + "'").Texto.find("Pages:           " + std::to_string(lPaginas) + "\n"),
            std::string::npos);
  const std::string lPrimera = znm::SalidaDe("pdftotext -layout -l 1 '" + lPdf + "' -").Texto;
  EXPECT_NE(lPrimera.find("Comercializadora Andina de Alimentos S.A.S."), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("NIT: 900123456"), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("Usuario: ADMIN"), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("ZuldaR: ZNmRplns"), std::string::npos) << lPrimera;
  EXPECT_NE(lPrimera.find("P L A N I L L A"), std::string::npos) << lPrimera;
  // In the sheet this sign stands at the start of a line as a mark and is not text, so it must not
  // be printed.
  EXPECT_EQ(lPrimera.find('@'), std::string::npos) << lPrimera;
  const std::string lImagenes = znm::SalidaDe("pdfimages -list '" + lPdf + "'").Texto;
  // pdfimages lists one image per line below two heading lines, hence the 2 added to the pages.
  EXPECT_EQ(std::count(lImagenes.begin(), lImagenes.end(), '\n'), lPaginas + 2) << "the logo on every page";
}

TEST_F(Pdf, GenerateConPdfEscribeLaHojaYSuReporte) {
  // A folder of its own, because the sheet written here has the same name as the one in FHoja.
  const std::string lCarpeta = FCarpeta + "/gen";
  std::filesystem::create_directory(lCarpeta);
  const std::string lPdf = lCarpeta + "/hoja.pdf";
  TSalida s = Ejecutar("generate -q -d '" + FBase + "' -o '" + lCarpeta + "' -u DEMO --pdf '" + lPdf + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  // The path of the sheet comes first and that of the PDF second, each on its own line.
  EXPECT_NE(s.Texto.find(lCarpeta + "/DEMOZNmRplns.txt\n" + lPdf + "\n"), std::string::npos) << s.Texto;
  const int lPaginas = int(std::ceil(LineasDe(lCarpeta + "/DEMOZNmRplns.txt") / 23.0));
  EXPECT_NE(znm::SalidaDe("pdfinfo '" + lPdf + "'").Texto.find("Pages:           " + std::to_string(lPaginas) + "\n"),
            std::string::npos);
}

// Runs of blanks as one: how pdftotext lays a line out is not the sheet's business.
std::string SinBlancosRepetidos(const std::string& pTexto) {
  std::string r;
  // A blank is kept only after another character, so leading ones go as well, and the loop below
  // removes the one that may remain at the end: "  a   b " becomes "a b".
  for (char c : pTexto)
    if (c != ' ' || (!r.empty() && r.back() != ' ')) r += c;
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// The report's pages that hold only the header and the footer go; every line of the
// sheet is still in the PDF, and the pages kept are numbered in order.
TEST_F(Pdf, OmitirBlancasDejaFueraLasPaginasSinLineas) {
  const std::string lPdf = FCarpeta + "/sin-blancas.pdf";
  TSalida s = Ejecutar("pdf -q -d '" + FBase + "' --omitir-blancas '" + FHoja + "' -o '" + lPdf + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  // The sheet is in Windows-1252 and pdftotext writes UTF-8, so without the conversion no line
  // with an accent would be found.
  std::istringstream f(znm::SalidaDe("iconv -f cp1252 -t utf-8 '" + FHoja + "'").Texto);
  std::vector<std::string> lLineas;
  // The sheet's lines end in a carriage return and a line feed. getline takes the second and this
  // drops the first.
  for (std::string l; std::getline(f, l);) lLineas.push_back(l.substr(0, l.size() - 1));
  int lConLineas = 0;
  // Steps through the sheet a page at a time. The last page may be shorter than 23 lines, which
  // the minimum in the inner loop allows for.
  for (size_t i = 0; i < lLineas.size(); i += 23) {
    bool lConTexto = false;
    for (size_t j = i; j < std::min(lLineas.size(), i + 23); ++j)
      lConTexto = lConTexto || lLineas[j].find_first_not_of(' ') != std::string::npos;
    lConLineas += lConTexto;
  }
  // If no page were empty, the option would have nothing to leave out and the page count below
  // would prove nothing.
  ASSERT_LT(lConLineas, int(std::ceil(lLineas.size() / 23.0))) << "the demo's sheet has pages without lines";
  EXPECT_NE(znm::SalidaDe("pdfinfo '" + lPdf + "'").Texto.find("Pages:           " + std::to_string(lConLineas) + "\n"),
            std::string::npos);
  const std::string lTexto = znm::SalidaDe("pdftotext -layout '" + lPdf + "' -").Texto;
  std::string lLlano;
  // The text of s has served its purpose, so it is reused as the line buffer. Both sides of the
  // search pass through SinBlancosRepetidos, or the layout's blanks would hide a match.
  for (std::istringstream e(lTexto); std::getline(e, s.Texto);) lLlano += SinBlancosRepetidos(s.Texto) + "\n";
  for (const std::string& l : lLineas) {
    // The mark is not printed, so it is taken off before the search. Reading l[0] of an empty line
    // is defined and gives the terminator.
    const std::string lImpresa = SinBlancosRepetidos(l[0] == '@' ? l.substr(1) : l);
    if (!lImpresa.empty()) {
      EXPECT_NE(lLlano.find(lImpresa), std::string::npos) << lImpresa;
    }
  }
  // Numbering that kept the gaps would run past the number of pages kept; here the last number
  // must equal that count.
  EXPECT_NE(lLlano.find("Página: " + std::to_string(lConLineas)), std::string::npos);
}

// Runs the program with pArgumentos, its two streams into the file pSalida, and sends
// it pSenal once the export has begun: once the program holds its unnamed temporary
// file in pCarpeta, the PDF's folder, open. pEstado: how it ended.
void SenalDuranteLaExportacion(const std::vector<std::string>& pArgumentos, const std::string& pCarpeta, int pSenal,
                               const std::string& pSalida, int& pEstado) {
  // The list points into the strings of pArgumentos and ends in a null pointer, as spawning needs.
  // The program is started directly and not by a shell, so the process id is its own and the
  // signal reaches it.
  std::vector<char*> lArgv;
  for (const std::string& a : pArgumentos) lArgv.push_back(const_cast<char*>(a.c_str()));
  lArgv.push_back(nullptr);
  posix_spawn_file_actions_t lAcciones;
  posix_spawn_file_actions_init(&lAcciones);
  // The order counts: the output goes to the file first and the error stream is then made a copy
  // of it. The other way round, errors would go to the test's own output.
  posix_spawn_file_actions_addopen(&lAcciones, STDOUT_FILENO, pSalida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&lAcciones, STDOUT_FILENO, STDERR_FILENO);
  pid_t lHijo = 0;
  const int lLanzado = posix_spawn(&lHijo, lArgv[0], &lAcciones, nullptr, lArgv.data(), environ);
  posix_spawn_file_actions_destroy(&lAcciones);
  // Checked after the actions are released, so they do not leak if the program could not be
  // started.
  ASSERT_EQ(lLanzado, 0);
  // Linux shows a process's open files as links under /proc. The slash after the folder keeps one
  // whose name merely begins alike from matching. The error code turns a process already gone, or
  // a file just closed, into "not yet" and not an exception.
  auto EnCurso = [&] {
    std::error_code e;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(lHijo) + "/fd", e))
      if (std::filesystem::read_symlink(fd.path(), e).string().starts_with(pCarpeta + "/")) return true;
    return false;
  };
  // Waits 5 ms between looks and gives up after 2000 of them, about ten seconds.
  for (int i = 0; i < 2000 && !EnCurso(); ++i) usleep(5000);
  const bool lEnCurso = EnCurso();
  // If the export was never seen, the child is killed outright, so the wait below cannot hang on a
  // program that ignores the other signal.
  kill(lHijo, lEnCurso ? pSenal : SIGKILL);
  waitpid(lHijo, &pEstado, 0);
  // Asserted last, once the child has been collected, so a failure leaves no process behind.
  ASSERT_TRUE(lEnCurso);
}

// A missing file gives an empty string, so callers compare with text that is not empty.
std::string Contenido(const std::string& pRuta) {
  std::ifstream f(pRuta, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The program links no toolkit: a copy of it away from the build tree runs `generate`
// without the PDF module, fails `pdf` naming the module it looked for, and writes the
// PDF once the module is where an installed program finds it.
TEST_F(Pdf, SoloElPdfAbreElModuloDelToolkit) {
  const std::string lEnlaces = znm::SalidaDe("readelf -d '" ZNM_PROGRAMA "'").Texto;
  // Proves first that readelf gave a real list: an empty output would pass the check for the
  // toolkit as well.
  EXPECT_NE(lEnlaces.find("libsqlite3"), std::string::npos) << lEnlaces;
  EXPECT_EQ(lEnlaces.find("libQt6"), std::string::npos) << lEnlaces;
  const std::filesystem::path lBin = FCarpeta + "/instalado/bin";
  std::filesystem::create_directories(lBin);
  std::filesystem::copy_file(ZNM_PROGRAMA, lBin / "znmrplns");
  const std::string lPrograma = "'" + (lBin / "znmrplns").string() + "' ";
  const std::string lOpciones = "-q -d '" + FBase + "' -u DEMO ";
  const std::string lPdf = "'" + FCarpeta + "/instalado/hoja.pdf'";
  TSalida s = znm::SalidaDe(lPrograma + "generate " + lOpciones + "-o '" + FCarpeta + "/instalado' 2>&1");
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  // Counted from the program's own folder. The path is reduced to its plain form because the
  // message is compared with it character by character.
  const std::filesystem::path lModulo = (lBin / ZNM_MODULO_PDF_INSTALADO).lexically_normal();
  s = znm::SalidaDe(lPrograma + "pdf " + lOpciones + "'" + FHoja + "' -o " + lPdf + " 2>&1");
  EXPECT_EQ(s.Codigo, 1) << s.Texto;
  EXPECT_TRUE(s.Texto.starts_with("znmrplns: No se pudo abrir el módulo del PDF «" + lModulo.string() + "»: "))
      << s.Texto;
  std::filesystem::create_directories(lModulo.parent_path());
  // The module is put in place only now. The two runs before it need it absent, one to succeed
  // without it and the other to fail.
  std::filesystem::copy_file(ZNM_MODULO_PDF, lModulo);
  s = znm::SalidaDe(lPrograma + "pdf " + lOpciones + "'" + FHoja + "' -o " + lPdf + " 2>&1");
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_EQ(Contenido(FCarpeta + "/instalado/hoja.pdf").substr(0, 5), "%PDF-");
}

TEST_F(Pdf, CtrlCDetieneLaExportacionYDejaElPdfAnterior) {
  // A sheet long enough for the export to be under way when the signal arrives.
  const std::string lHoja = FCarpeta + "/LARGAZNmRplns.txt";
  {
    std::ofstream f(lHoja, std::ios::binary);
    // A line starting with the mark opens each group of 23, so 100000 lines make 4348 pages.
    for (int i = 0; i < 100000; ++i) f << (i % 23 == 0 ? "@" : "") << "linea " << i << std::string(100, 'x') << "\r\n";
  }
  // An empty folder for the PDF alone: a file the program opens here can only belong to the
  // export, and at the end exactly one entry must remain.
  const std::string lCarpeta = FCarpeta + "/ctrlc";
  std::filesystem::create_directory(lCarpeta);
  const std::string lPdf = lCarpeta + "/x.pdf";
  // The temporary stream closes at the end of the statement, so the old contents are on disk
  // before the program starts.
  std::ofstream(lPdf) << "anterior";
  int lEstado = 0;
  // An assertion that fails inside the helper leaves only the helper; this wrapper makes the case
  // stop too.
  ASSERT_NO_FATAL_FAILURE(SenalDuranteLaExportacion({ZNM_PROGRAMA, "pdf", "-q", "-d", FBase, lHoja, "-o", lPdf},
                                                    lCarpeta, SIGINT, FCarpeta + "/salida.txt", lEstado));
  // False if the signal itself had ended the process, so this shows that the program caught it and
  // left by its own exit.
  ASSERT_TRUE(WIFEXITED(lEstado));
  EXPECT_EQ(WEXITSTATUS(lEstado), 4);
  EXPECT_EQ(Contenido(lPdf), "anterior");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lCarpeta), {}), 1) << "no temporary file left";
}

TEST_F(Pdf, TermDuranteElPdfDeGenerateEsUnErrorYDejaElPdfAnterior) {
  // Some 700 pages: the export is still under way when the signal arrives.
  const std::string lBase = FCarpeta + "/mediana.db";
  // The suite's own database is left as it is for the other cases; this larger one is built beside
  // it only to make the export last.
  TSalida s = Ejecutar("db create --size medium --target '" + lBase + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const std::string lCarpeta = FCarpeta + "/term";
  std::filesystem::create_directory(lCarpeta);
  const std::string lPdf = lCarpeta + "/x.pdf";
  std::ofstream(lPdf) << "anterior";
  // The sheet goes elsewhere: only the PDF's temporary file marks the export.
  int lEstado = 0;
  ASSERT_NO_FATAL_FAILURE(SenalDuranteLaExportacion(
      {ZNM_PROGRAMA, "generate", "-q", "-d", lBase, "-o", FCarpeta, "-u", "MEDIANA", "--pdf", lPdf}, lCarpeta, SIGTERM,
      FCarpeta + "/salida.txt", lEstado));
  const std::string lSalida = Contenido(FCarpeta + "/salida.txt");
  ASSERT_TRUE(WIFEXITED(lEstado)) << lSalida;
  // Code 1, an ordinary failure, where an interruption from the keyboard gives 4.
  EXPECT_EQ(WEXITSTATUS(lEstado), 1) << lSalida;
  EXPECT_NE(lSalida.find("znmrplns: Proceso terminado por la señal TERM.\n"), std::string::npos) << lSalida;
  EXPECT_EQ(lSalida.find(lPdf), std::string::npos) << "the PDF's path is not handed over: " << lSalida;
  EXPECT_EQ(Contenido(lPdf), "anterior");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lCarpeta), {}), 1) << "no temporary file left";
}

struct TCasoError {
  // Becomes part of the test's name, so it may hold only letters and digits and must not be
  // repeated.
  const char* Nombre;
  const char* Argumentos;  // {base} and {hoja} are put in
  // In the table, 2 goes with a command line that is refused as written, and 1 with a failure met
  // while carrying it out, such as a missing file or company.
  int Codigo;
  const char* Mensaje;
};

// Adds the parameter to the existing fixture, so the table's cases have a valid database and sheet
// and fail only for the reason they name.
class PdfErrores : public Pdf, public testing::WithParamInterface<TCasoError> {};

TEST_P(PdfErrores, FallaConSuCodigoYUnMensajeEnEspanol) {
  std::string lArgumentos = GetParam().Argumentos;
  // The loop replaces a mark wherever it occurs, as in the case with two sheets. Values must not
  // contain their own mark, or it would not end.
  for (auto [lMarca, lValor] :
       {std::pair<std::string, std::string>{"{base}", FBase}, {"{hoja}", FHoja}, {"{carpeta}", FCarpeta}})
    for (size_t p; (p = lArgumentos.find(lMarca)) != std::string::npos;) lArgumentos.replace(p, lMarca.size(), lValor);
  // The arguments are pasted in without quotes, so a case can bring its own shell syntax, such as
  // the redirection to /dev/full.
  TSalida s = Ejecutar("pdf -q " + lArgumentos);
  EXPECT_EQ(s.Codigo, GetParam().Codigo) << s.Texto;
  EXPECT_NE(s.Texto.find(GetParam().Mensaje), std::string::npos) << s.Texto;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PdfErrores,
    testing::Values(
        TCasoError{"HojaQueFalta", "-d {base} {carpeta}/no.txt -o {carpeta}/x.pdf", 1, "No se pudo abrir el archivo"},
        TCasoError{"EmpresaQueNoExiste", "-d {base} -c 99 {hoja} -o {carpeta}/x.pdf", 1,
                   "La empresa 99 no existe en la base de datos"},
        TCasoError{"EmpresaFueraDeRango", "-d {base} -c 0 {hoja} -o {carpeta}/x.pdf", 2,
                   "znmrplns pdf: el código de empresa debe ser un número de 1 a 32767"},
        TCasoError{"FormatoDeFechaVacio", "-d {base} --date-format '' {hoja} -o {carpeta}/x.pdf", 2,
                   "--date-format debe tener día"},
        TCasoError{"FormatoDeHoraVacio", "-d {base} --time-format '' {hoja} -o {carpeta}/x.pdf", 2,
                   "--time-format no puede estar vacío"},
        TCasoError{"CodigoDeUsuarioVacio", "-d {base} -u '' {hoja} -o {carpeta}/x.pdf", 2,
                   "el código de usuario no puede estar vacío"},
        TCasoError{"ServidorConSqlite", "--engine sqlite --server localhost {hoja} -o {carpeta}/x.pdf", 2,
                   "--server es una opción de PostgreSQL"},
        TCasoError{"CarpetaDelPdfQueFalta", "-d {base} {hoja} -o {carpeta}/no/x.pdf", 1, "No se pudo crear el archivo"},
        // A database, or a FIFO that would block the open, is no sheet.
        TCasoError{"BaseEnVezDeHoja", "-d {base} {base} -o {carpeta}/x.pdf", 1,
                   "no es una planilla: es una base de datos SQLite"},
        TCasoError{"Dispositivo", "-d {base} /dev/zero -o {carpeta}/x.pdf", 1,
                   "No se pudo abrir el archivo «/dev/zero»: es un dispositivo, no un archivo"},
        TCasoError{"RutaQueNoSePuedeEscribir", "-d {base} {hoja} -o {carpeta}/ruta.pdf >/dev/full", 1,
                   "No se pudo escribir en la salida estándar la ruta"},
        TCasoError{"SinPdf", "-d {base} {hoja}", 2, "falta el PDF de salida"},
        TCasoError{"SinHoja", "-d {base} -o {carpeta}/x.pdf", 2, "falta el archivo de la planilla"},
        TCasoError{"DosHojas", "-d {base} {hoja} {hoja} -o {carpeta}/x.pdf", 2, "argumento de más"}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

}  // namespace
