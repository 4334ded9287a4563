// `znmrplns generate` as a user runs it, over a demo database made by `db create`.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include <sqlite3.h>

#include "Programa.h"
#include "app/ProgresoTerminal.h"
#include "app/Senales.h"
#include "support/BasePrueba.h"
#include "support/CarpetaTemporal.h"

namespace {

class Generar : public ConBaseDemo {
 protected:
  // Options that a test appends come after these, so a case can give -o or -d a second time.
  static std::string Base() { return " -d '" + FBase + "' -o '" + FCarpeta + "' -q "; }
};

// Reads the file as raw bytes and cuts it at CR LF, leaving both characters out of the result. A
// missing file gives an empty list, which the size checks in the callers catch.
std::vector<std::string> LineasCrLf(const std::string& pRuta) {
  std::ifstream lArchivo(pRuta, std::ios::binary);
  std::string lBytes((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
  std::vector<std::string> lLineas;
  // f is where the current line ends and f + 2 is the start of the next. For "a\r\nbc\r\n", f is 1
  // and then 5, so i goes 0, 3, 7 and the loop ends at the size, 7, with "a" and "bc".
  for (size_t i = 0, f; i < lBytes.size(); i = f + 2) {
    f = lBytes.find("\r\n", i);
    // Without this exit, f + 2 would wrap round from npos to 1 and the loop would start over. The
    // unfinished tail is not added to the list.
    if (f == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF";
      break;
    }
    lLineas.push_back(lBytes.substr(i, f - i));
  }
  return lLineas;
}

TEST_F(Generar, EscribeLaPlanillaDeLaEmpresaDemoYDiceDonde) {
  TSalida s = Ejecutar("generate" + Base() + "-u DEMO");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const std::string lRuta = FCarpeta + "/DEMOZNmRplns.txt";
  EXPECT_NE(s.Texto.find(lRuta), std::string::npos) << s.Texto;
  EXPECT_NE(s.Texto.find("Planilla escrita: "), std::string::npos) << s.Texto;
  const auto l = LineasCrLf(lRuta);
  // An ASSERT, because indexing l after a failed size check would read past its end.
  ASSERT_GT(l.size(), 46u);
  EXPECT_EQ(l[0].rfind("@P L A N I L L A  D E  N O M I N A ", 0), 0u);
  EXPECT_NE(l[0].find("PAGINA 1"), std::string::npos);
  // size() counts bytes, so an accented letter in UTF-8 would use two of the 250.
  for (const std::string& lLinea : l) EXPECT_LE(lLinea.size(), 250u);
}

TEST_F(Generar, LosFormatosRegionalesSeEligenParaUnaEjecucion) {
  TSalida s =
      Ejecutar("generate" + Base() + "-u PUNTO --order alfabetico --decimal . --thousands , --date-format yyyy-mm-dd");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const auto l = LineasCrLf(FCarpeta + "/PUNTOZNmRplns.txt");
  ASSERT_GT(l.size(), 4u);
  // The period is not given, so the pattern leaves year and month open and fixes only the first
  // day as 01. The $ can match right after the date because LineasCrLf has removed the CR.
  EXPECT_TRUE(std::regex_search(l[2], std::regex("Fecha de Proceso: \\d{4}-\\d\\d-01 - \\d{4}-\\d\\d-\\d\\d$")))
      << l[2];
  // Accepts an amount such as 1,234,567.00: commas only before the point, and exactly two decimals
  // at the end of the line.
  EXPECT_TRUE(std::regex_search(l[4], std::regex("SUELDO BASICO +[0-9,]*\\.\\d\\d$"))) << l[4];
}

struct TCaso {
  // Becomes part of the test's name, so it must be unique in the list and hold only ASCII letters,
  // digits or underscores.
  const char* Nombre;
  // Pasted unquoted into a shell command, so a case can use quotes, $(printf ...) for control
  // characters and redirections.
  const char* Argumentos;
  int Codigo;
  // A fragment of the output, not the whole of it.
  const char* Contiene;
};
// ctest's list names the case, not the bytes of its value.
void PrintTo(const TCaso& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// Takes the demo database and Base() from Generar and adds only the parameter, so the plain
// Generar tests are not repeated for each case.
class GenerarCasos : public Generar, public testing::WithParamInterface<TCaso> {};

TEST_P(GenerarCasos, RespondeConSuCodigoYSuMensaje) {
  const TCaso& c = GetParam();
  TSalida s = Ejecutar(std::string("generate") + Base() + c.Argumentos);
  EXPECT_EQ(s.Codigo, c.Codigo) << s.Texto;
  EXPECT_NE(s.Texto.find(c.Contiene), std::string::npos) << s.Texto;
}

// The expected codes follow one scheme: 0 for success, 2 for an option value or combination that
// is refused, 3 for a period that is missing, malformed or reversed, and 1 for a failure met while
// running, such as an unknown company or a full output. The company numbers probe the edges of 1
// to 32767: 0, -5 and 32768 lie just outside or below, 65537 is 65536 + 1 and would become 1 if
// cut to 16 bits, and 99999999999 does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Casos, GenerarCasos,
    testing::Values(TCaso{"Ayuda", "--help", 0, "Códigos de salida"},
                    TCaso{"OrdenDesconocido", "--order edad", 2, "valor no válido para --order"},
                    TCaso{"TipoDesconocido", "--types NZ", 2, "tipo de nómina desconocido"},
                    TCaso{"EmpresaNoNumerica", "-c uno", 2,
                          "el código de empresa debe ser un número de 1 a 32767, no «uno»"},
                    TCaso{"EmpresaDeMasDe32Bits", "-c 99999999999", 2, "el código de empresa debe ser un número"},
                    TCaso{"FechasAlReves", "--from 2024-05-31 --to 2024-05-01", 3,
                          "Fechas del Periodo Para Reporte No Son Consistentes!!"},
                    TCaso{"FechaInvalida", "--from 31/02/2024x", 3,
                          "Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!"},
                    TCaso{"FechaRegional", "--from 01/05/2024 --to 31/05/2024 -u MAYO", 0, "MAYOZNmRplns.txt"},
                    TCaso{"CodigoDeUsuarioConSeparador", "-u ../fuera", 2, "«../fuera» no puede tener «/»"},
                    TCaso{"CarpetaInexistente", "-o /no/existe", 1, "/no/existe"},
                    TCaso{"BaseInexistente", "-d /no/existe.db", 1,
                          "znmrplns: La base de datos «/no/existe.db» no existe: créela con «znmrplns db create»\n"},
                    TCaso{"EmpresaDesconocida", "-c 9", 1, "La empresa 9 no existe en la base de datos"},
                    TCaso{"EmpresaCero", "-c 0", 2, "el código de empresa debe ser un número de 1 a 32767, no «0»"},
                    TCaso{"EmpresaNegativa", "-c -5", 2, "no «-5»"},
                    TCaso{"EmpresaMayorQue16Bits", "-c 32768", 2, "no «32768»"},
                    TCaso{"EmpresaQueDaLaVueltaA1", "-c 65537", 2, "no «65537»"},
                    TCaso{"CarpetaVacia", "-o ''", 2, "--output no puede estar vacío"},
                    TCaso{"CodigoDeUsuarioVacio", "-u ''", 2, "el código de usuario no puede estar vacío"},
                    TCaso{"CodigoDeUsuarioConSaltoDeLinea", "-u \"$(printf 'a\\nb')\"", 2,
                          "el código de usuario «a\\nb» no puede tener caracteres de control"},
                    TCaso{"CodigoDeUsuarioConEscape", "-u \"$(printf 'a\\033[2Jb')\"", 2, "«a\\x1B[2Jb»"},
                    TCaso{"CodigoDeUsuarioConAnulacionBidi", "-u \"$(printf 'a\\342\\200\\256b')\"", 2,
                          "el código de usuario «a\\u202Eb» no puede tener caracteres de control"},
                    TCaso{"DecimalVacio", "--decimal ''", 2, "--decimal no puede estar vacío"},
                    TCaso{"MilesVacio", "--thousands ''", 2, "--thousands no puede estar vacío"},
                    TCaso{"SeparadoresIguales", "--decimal . --thousands .", 2, "no pueden ser el mismo separador"},
                    TCaso{"SeparadorDeDosCaracteres", "--decimal ',,'", 2, "--decimal debe ser un solo carácter"},
                    TCaso{"SeparadorDeControl", "--thousands \"$(printf '\\t')\"", 2,
                          "--thousands no puede ser un carácter de control"},
                    TCaso{"FormatoSinDia", "--date-format mm/yyyy", 2, "--date-format debe tener día"},
                    TCaso{"FormatoSinAnio", "--date-format dd/mmmm", 2, "--date-format debe tener día"},
                    TCaso{"FormatoSoloConNombreDelDia", "--date-format 'dddd mm yyyy'", 2, "--date-format debe"},
                    TCaso{"FormatoDeFechaVacio", "--date-format ''", 2, "--date-format debe tener día"},
                    TCaso{"FormatoDeHoraVacio", "--time-format ''", 2, "--time-format no puede estar vacío"},
                    TCaso{"SeparadorCifra", "--decimal 0 --thousands 9", 2,
                          "--decimal no puede ser una letra, una cifra ni un signo («0»)"},
                    TCaso{"SeparadorLetra", "--thousands ñ", 2, "--thousands no puede ser una letra"},
                    TCaso{"SeparadorSigno", "--decimal -", 2, "--decimal no puede ser una letra"},
                    TCaso{"FechaInicialVacia", "--from ''", 3, "No Existe Fecha Inicial del Periodo Para Reporte!!"},
                    TCaso{"FechaFinalVacia", "--to ''", 3, "No Existe Fecha Final del Periodo Para Reporte!!"},
                    TCaso{"ServidorEligePostgres", "--server 127.0.0.1:1", 1, "«127.0.0.1:1»"},
                    TCaso{"UsuarioDeBaseConSqlite", "--db-user nomina --engine sqlite", 2,
                          "znmrplns generate: --db-user es una opción de PostgreSQL: no va con --engine sqlite"},
                    TCaso{"AyudaEnSalidaLlena", "--help >/dev/full", 1, "No se pudo escribir en la salida estándar"},
                    TCaso{"AnioIsoConFormatoDeDosCifras", "--date-format dd/mm/yy --from 1950-12-01 -u ANIO", 0,
                          "ANIOZNmRplns.txt"},
                    TCaso{"MesConNombre", "--date-format 'dd \"de\" mmmm \"de\" yyyy' -u MES", 0, "MESZNmRplns.txt"},
                    TCaso{"ErroresEnArchivoVacio", "--errors ''", 2, "--errors no puede estar vacío"}),
    [](const testing::TestParamInfo<TCaso>& pInfo) { return std::string(pInfo.param.Nombre); });

// The empty sheet is written, as the form writes it, and the user learns where the
// company's movements are.
TEST_F(Generar, SinMovimientosEscribeLaPlanillaVaciaYDiceQueMesesHay) {
  // An empty period is not a failure: the code stays 0, and the notice in the output is what tells
  // this run from one with rows.
  TSalida s = Ejecutar("generate" + Base() + "-u VACIO --from 2001-01-01 --to 2001-01-31");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_TRUE(std::filesystem::exists(FCarpeta + "/VACIOZNmRplns.txt"));
  EXPECT_NE(s.Texto.find("Ningún movimiento de la empresa 1 en nm_preno (Prenómina) del 01/01/2001 al 31/01/2001"),
            std::string::npos)
      << s.Texto;
  // Months and counts are matched by shape only, since they depend on the demo data. The
  // parentheses of the text are escaped, or the pattern would treat them as a group.
  EXPECT_TRUE(
      std::regex_search(s.Texto, std::regex("Meses con movimientos de la empresa 1 en nm_preno \\(Prenómina\\): "
                                            "\\d{4}-\\d\\d \\(\\d+ filas\\)\\.")))
      << s.Texto;
}

// The lines listed after "Errores: N" on standard error, without their indent.
std::vector<std::string> ErroresListados(const std::string& pTexto, size_t& pCantidad) {
  // lCuenta holds iterators into pTexto, which must therefore stay alive and unchanged while the
  // match is used.
  std::smatch lCuenta;
  // Leaves 0 when no count is found, so a caller can tell a missing list from a listed one.
  pCantidad = std::regex_search(pTexto, lCuenta, std::regex("Errores: (\\d+)")) ? std::stoul(lCuenta[1]) : 0;
  std::vector<std::string> lLineas;
  // Starts reading at the count itself. Without a match lCuenta is empty and the stream starts at
  // the end of the text, so the list comes back empty.
  std::istringstream lEntrada(pTexto.substr(lCuenta.empty() ? pTexto.size() : size_t(lCuenta.position(0))));
  std::string l;
  // Skips the line with the count. After "Errores: 2" come "  10 ANA: x" and "  11 LUZ: y", which
  // give "10 ANA: x" and "11 LUZ: y"; the first line without the two spaces ends the list.
  std::getline(lEntrada, l);
  while (std::getline(lEntrada, l) && l.starts_with("  ")) lLineas.push_back(l.substr(2));
  return lLineas;
}

// The demo company's cases that a sheet cannot show (a missing contract, prototype
// groups missing or without pay periods) are all listed, each with its employee, on
// standard error or in the file asked for.
TEST_F(Generar, CadaErrorSeListaConSuEmpleado) {
  TSalida s = Ejecutar("generate" + Base() + "-u ERRORES");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  size_t lCantidad = 0;
  const std::vector<std::string> lListados = ErroresListados(s.Texto, lCantidad);
  // At least two, so that the checks below compare a real list and cannot pass on an empty one.
  EXPECT_GE(lCantidad, 2u) << s.Texto;
  // Count and list must agree: a shortened list, or one broken by an unindented line, fails here.
  ASSERT_EQ(lListados.size(), lCantidad) << s.Texto;
  // The shape is number, space, name, colon, reason, as in "10 ANA: x".
  for (const std::string& l : lListados) EXPECT_TRUE(std::regex_search(l, std::regex("^\\d+ \\S.*: \\S"))) << l;

  const std::string lArchivo = FCarpeta + "/errores.txt";
  // Same database and same options as the first run, so both runs must find the same errors in the
  // same order.
  TSalida lEnArchivo = Ejecutar("generate" + Base() + "-u ERRORES --errors '" + lArchivo + "'");
  ASSERT_EQ(lEnArchivo.Codigo, 0) << lEnArchivo.Texto;
  EXPECT_NE(lEnArchivo.Texto.find("Errores: " + std::to_string(lCantidad) + ", en «" + lArchivo + "»\n"),
            std::string::npos)
      << lEnArchivo.Texto;
  std::ifstream lLeido(lArchivo);
  std::vector<std::string> lEnElArchivo;
  for (std::string l; std::getline(lLeido, l);) lEnElArchivo.push_back(l);
  // The file has the lines without the two-space indent of standard error, and ErroresListados has
  // already removed it there, so both lists compare directly.
  EXPECT_EQ(lEnElArchivo, lListados);

  // The count names the file only once the file holds the errors.
  TSalida lSinCarpeta = Ejecutar("generate" + Base() + "-u ERRORES --errors /no/existe/e.txt");
  // Writing the list fails after the sheet is done: the command ends with 1, yet its message must
  // still say where the sheet is.
  EXPECT_EQ(lSinCarpeta.Codigo, 1) << lSinCarpeta.Texto;
  EXPECT_EQ(lSinCarpeta.Texto.find("Errores: "), std::string::npos) << lSinCarpeta.Texto;
  EXPECT_NE(
      lSinCarpeta.Texto.find("No se pudo crear el archivo «/no/existe/e.txt»: no existe el archivo o la carpeta; la "
                             "planilla quedó en"),
      std::string::npos)
      << lSinCarpeta.Texto;
}

// The error list is written as the sheet is: a link at its name is replaced, not
// followed, and a FIFO neither blocks the run nor receives the list.
TEST_F(Generar, LaListaDeErroresReemplazaUnEnlaceOUnaFifoSinSeguirlos) {
  const std::string lVictima = FCarpeta + "/victima.txt";
  std::ofstream(lVictima) << "no es suya";
  const std::string lEnlace = FCarpeta + "/errores-enlace.txt";
  // Throws if the name is already taken, so the link has to be made before any run writes to that
  // path.
  std::filesystem::create_symlink(lVictima, lEnlace);
  const std::string lFifo = FCarpeta + "/errores-fifo.txt";
  ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
  for (const std::string& lRuta : {lEnlace, lFifo}) {
    // A run that waits on the FIFO fails here instead of hanging the suite.
    const TSalida s = znm::SalidaDe(std::string("timeout 60 '") + ZNM_PROGRAMA + "' generate" + Base() +
                                    "-u ENLACE --errors '" + lRuta + "' 2>&1");
    // timeout ends with 124 when its 60 seconds run out, so a blocked run shows up as a wrong
    // code.
    ASSERT_EQ(s.Codigo, 0) << lRuta << "\n" << s.Texto;
    // symlink_status looks at the name itself. Plain status would follow a link that was left in
    // place and report its regular target, and the check would pass wrongly.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lRuta))) << lRuta;
    std::ifstream lLeido(lRuta);
    std::string lPrimera;
    std::getline(lLeido, lPrimera);
    EXPECT_TRUE(std::regex_search(lPrimera, std::regex("^\\d+ \\S.*: \\S"))) << lPrimera;
  }
  std::ifstream lVictimaLeida(lVictima);
  std::string lContenido;
  std::getline(lVictimaLeida, lContenido);
  // The target of the link keeps its text, which shows that the list was not written through the
  // link.
  EXPECT_EQ(lContenido, "no es suya");
}

// Moves one movement of company 1 to 10:00 of its day; gives the day.
std::string MoverALasDiez(const std::string& pBase) {
  // Keeps the 10 characters of the date and replaces the time, so "2025-06-15 00:00:00" becomes
  // "2025-06-15 10:00:00". Taking the lowest rowid of the company limits the change to one row.
  // That row is then found again by its time, which relies on no other row being at 10:00:00.
  // Errors are not reported here: the day just stays empty.
  sqlite3* lDb = nullptr;
  sqlite3_open(pBase.c_str(), &lDb);
  sqlite3_exec(lDb,
               "update nm_preno set fec_acum = substr(fec_acum, 1, 10) || ' 10:00:00' "
               "where rowid = (select min(rowid) from nm_preno where cod_empr = 1)",
               nullptr, nullptr, nullptr);
  std::string lDia;
  sqlite3_stmt* lSentencia = nullptr;
  sqlite3_prepare_v2(lDb, "select substr(fec_acum, 1, 10) from nm_preno where fec_acum like '% 10:00:00'", -1,
                     &lSentencia, nullptr);
  // The text belongs to the statement and is valid only until sqlite3_finalize, so it is copied
  // into lDia first.
  if (sqlite3_step(lSentencia) == SQLITE_ROW) lDia = reinterpret_cast<const char*>(sqlite3_column_text(lSentencia, 0));
  sqlite3_finalize(lSentencia);
  sqlite3_close(lDb);
  return lDia;
}

// A movement at 10:00 on the last day is inside a period that ends at 23:59:59 of it.
TEST_F(Generar, UnaHoraIsoIncluyeElMovimientoDelUltimoDia) {
  const std::string lBase = FCarpeta + "/hora.db";
  // The change is made in a copy, since the other tests read FBase and count its rows.
  std::filesystem::copy_file(FBase, lBase, std::filesystem::copy_options::overwrite_existing);
  const std::string lDia = MoverALasDiez(lBase);
  // Catches the empty day that MoverALasDiez gives when no row was found, before it goes into the
  // options.
  ASSERT_TRUE(std::regex_match(lDia, std::regex("\\d{4}-\\d\\d-\\d\\d"))) << lDia;
  // Built by hand because Base() names FBase and this run needs the copy. It ends in "--to ", so
  // the two runs below differ only in the end of the period.
  const std::string lOpciones = " -d '" + lBase + "' -o '" + FCarpeta + "' -q -u HORA --from " + lDia + " --to ";
  TSalida lSinHora = Ejecutar("generate" + lOpciones + lDia);
  // The inner quotes keep date and time together as one argument, because of the space between
  // them.
  TSalida lConHora = Ejecutar("generate" + lOpciones + "'" + lDia + " 23:59:59'");
  ASSERT_EQ(lSinHora.Codigo, 0) << lSinHora.Texto;
  ASSERT_EQ(lConHora.Codigo, 0) << lConHora.Texto;
  std::smatch lSin, lCon;
  ASSERT_TRUE(std::regex_search(lSinHora.Texto, lSin, std::regex("(\\d+) filas")));
  ASSERT_TRUE(std::regex_search(lConHora.Texto, lCon, std::regex("(\\d+) filas")));
  // Only one row was moved to 10:00, so the two periods differ by just that row: 12 rows without
  // the time would mean 13 with it.
  EXPECT_EQ(std::stoi(lCon[1]), std::stoi(lSin[1]) + 1) << lSinHora.Texto << lConHora.Texto;
}

// A script reads the path: when it cannot be handed over the command fails, and the
// sheet it wrote stays.
TEST_F(Generar, LaRutaQueNoSePuedeEscribirEsUnError) {
  // Two ways to lose standard output: /dev/full accepts the open and fails the write, while >&-
  // starts the program with the descriptor closed.
  for (const char* lSalida : {">/dev/full", ">&-"}) {
    const std::string lHoja = FCarpeta + "/RUTAZNmRplns.txt";
    // Removed before each run, so that the size check at the end proves this run wrote the sheet
    // and does not find the one from the run before.
    std::filesystem::remove(lHoja);
    TSalida s = Ejecutar("generate" + Base() + "-u RUTA " + lSalida);
    EXPECT_EQ(s.Codigo, 1) << lSalida << s.Texto;
    EXPECT_NE(s.Texto.find("No se pudo escribir en la salida estándar la ruta"), std::string::npos) << s.Texto;
    // file_size throws when the file does not exist, so a missing sheet fails the test as well as
    // an empty one.
    EXPECT_GT(std::filesystem::file_size(lHoja), 0u) << lSalida;
  }
}

TEST_F(Generar, DbInfoMuestraLasEmpresasYLosMesesDeCadaTabla) {
  TSalida s = Ejecutar("db info -d '" + FBase + "'");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find("      1  Comercializadora Andina de Alimentos S.A.S.\n"), std::string::npos) << s.Texto;
  for (const char* lTabla : {"nm_preno (Prenómina):", "nm_acumu (Acumulados):", "nm_hacum (Histórico Acum.):"})
    EXPECT_NE(s.Texto.find(lTabla), std::string::npos) << s.Texto;
  // Only the layout is checked, for instance "  empresa 1  2025-06  83 filas"; the months and
  // counts depend on the demo data.
  EXPECT_TRUE(std::regex_search(s.Texto, std::regex("  empresa +1  \\d{4}-\\d\\d +\\d+ filas"))) << s.Texto;
}

// Ctrl-C is the progress window's stop button: the process stops at the next item.
TEST(ProgresoTerminal, CtrlCPideDetenerElProceso) {
  // Must exist before the raise below, because the default action of SIGINT would end the whole
  // test program.
  znm::TSenales lSenales;
  // Declared before lFrm, whose view function holds a reference to it; locals are destroyed in
  // reverse order, so the terminal outlives its user.
  znm::TProgresoTerminal lTerminal(stderr, false);
  znm::TLogicaProgreso lFrm([] { return 0.0; }, znm::TFormatSettings::Colombia(),
                            [&lTerminal](znm::TLogicaProgreso& f) { return lTerminal.CrearVista(f); });
  lFrm.Inicializar(10, true);
  lFrm.EmpleadoActual(1, "UNO");
  EXPECT_TRUE(lFrm.ContinuarProceso());
  // raise returns only after the handler has run, so the request to stop is already there when the
  // second item is announced.
  std::raise(SIGINT);
  lFrm.EmpleadoActual(2, "DOS");
  EXPECT_FALSE(lFrm.ContinuarProceso());
  EXPECT_EQ(lFrm.TextoMensajeDelProceso(), "DETENIENDO EL PROCESO...");
}

}  // namespace

namespace {

// The same workflow over PostgreSQL: the database made by `db create`, the
// credentials only in libpq's environment.
TEST(GenerarPostgres, EscribeLaPlanillaDesdeUnaBaseDelServidor) {
  // An empty reason means that the server can be used. Otherwise the test is skipped, with the
  // reason as its message.
  if (std::string lPorQue = znm::TBasePrueba::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
  ASSERT_TRUE(znm::TBasePrueba::EntornoLibpq());
  // The process number keeps two test programs on the same server from using the same database.
  const std::string lBase = "znm_generar_" + std::to_string(getpid());
  const znm::TCarpetaTemporal lTemporal("znm-generar-pg");
  const std::string lCarpeta = lTemporal.Texto();

  TSalida lCreada = Ejecutar("db create --engine postgresql --force --target " + lBase);
  ASSERT_EQ(lCreada.Codigo, 0) << lCreada.Texto;
  TSalida s = Ejecutar("generate --engine postgresql -d " + lBase + " -o '" + lCarpeta + "' -u PG -q");
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  const auto l = LineasCrLf(lCarpeta + "/PGZNmRplns.txt");
  // Same checks as for the demo sheet on SQLite, so both engines must give a sheet with the same
  // opening line.
  ASSERT_GT(l.size(), 46u);
  EXPECT_EQ(l[0].rfind("@P L A N I L L A  D E  N O M I N A ", 0), 0u);

  // The program made this database, not a TBasePrueba object, so it has to be dropped by name.
  znm::TBasePrueba::Borrar(lBase);
}

// A PostgreSQL failure says what to do next, the server's own text only after it, on
// one line.
struct TCasoPostgres {
  const char* Nombre;
  const char* Argumentos;  // {servidor}, {rol} and {base} are put in
  const char* Clave;       // PGPASSWORD for the run; null: the test server's
  const char* Contiene;
};
// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same namespace as TCasoPostgres.
void PrintTo(const TCasoPostgres& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class MensajesPostgres : public testing::TestWithParam<TCasoPostgres> {
 protected:
  // Runs once for all the cases and creates a role that can log in but has no right to create
  // databases, which the case SinPermisoDeCrearBases needs. The password must match the Clave of
  // that case. Without a server it returns early and leaves FBase null.
  static void SetUpTestSuite() {
    if (!znm::TBasePrueba::Ausente("postgresql").empty()) return;
    // Roles belong to the whole server and not to one database, hence the process number in the
    // name.
    FRol = "znm_sin_crear_" + std::to_string(getpid());
    FBase = std::make_unique<znm::TBasePrueba>("postgresql");
    FBase->Exec("create role " + FRol + " login password 'clave-del-rol'");
  }
  static void TearDownTestSuite() {
    // The role is dropped through FBase, so this must come before the reset. FBase is null when no
    // server was available.
    if (FBase) FBase->Exec("drop role if exists " + FRol);
    FBase.reset();
  }
  // A skip or a failed ASSERT here keeps the test body from running, so the body can count on the
  // server and its environment.
  void SetUp() override {
    if (std::string lPorQue = znm::TBasePrueba::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
    ASSERT_TRUE(znm::TBasePrueba::EntornoLibpq());
  }
  // A case may have replaced PGPASSWORD in this process. Setting the environment again keeps that
  // value from reaching the next case.
  void TearDown() override { znm::TBasePrueba::EntornoLibpq(); }

  // Static, because SetUpTestSuite runs before any fixture object exists and the cases share one
  // role.
  inline static std::string FRol;
  inline static std::unique_ptr<znm::TBasePrueba> FBase;
};

TEST_P(MensajesPostgres, DicenQueHacerEnUnaLinea) {
  const TCasoPostgres& c = GetParam();
  // Both variables must be set by now, since a std::string cannot be built from a null pointer;
  // SetUp has prepared the environment.
  const std::string lServidor = std::string(std::getenv("PGHOST")) + ":" + std::getenv("PGPORT");
  const std::string lNoExiste = "znm_no_existe_" + std::to_string(getpid());
  std::string lArgumentos = c.Argumentos;
  std::string lContiene = c.Contiene;
  // Puts the same values into the command and the expected text, so the two agree. The inner loop
  // repeats until the mark is gone, because a text may hold it more than once, as BaseQueNoExiste
  // does with {base}. It ends only if a value does not contain its own mark.
  for (std::string* lTexto : {&lArgumentos, &lContiene})
    for (auto [lMarca, lValor] :
         {std::pair<std::string, std::string>{"{servidor}", lServidor}, {"{rol}", FRol}, {"{base}", lNoExiste}})
      for (size_t p; (p = lTexto->find(lMarca)) != std::string::npos;) lTexto->replace(p, lMarca.size(), lValor);
  // Set in the test's own process, from which the program inherits it; TearDown puts the server's
  // value back.
  if (c.Clave) setenv("PGPASSWORD", c.Clave, 1);
  // Standard input is empty, so a program that reads it gets end of file at once instead of
  // waiting for an answer.
  const TSalida s = Ejecutar(lArgumentos + " </dev/null");
  EXPECT_EQ(s.Codigo, 1) << s.Texto;
  EXPECT_NE(s.Texto.find("znmrplns: " + lContiene), std::string::npos) << s.Texto;
  // The output is this one message and nothing more, ended by its only line break.
  EXPECT_EQ(std::count(s.Texto.begin(), s.Texto.end(), '\n'), 1) << s.Texto;
  // Looks for a backslash followed by an n, not for a line break: the server's text may not bring
  // its line breaks along in escaped form either.
  EXPECT_EQ(s.Texto.find("\\n"), std::string::npos) << s.Texto;
}

// The expected texts stop at an opening «, because what follows is the server's own wording or the
// name of the connected user, and both depend on the installation.
INSTANTIATE_TEST_SUITE_P(
    Casos, MensajesPostgres,
    testing::Values(
        TCasoPostgres{"BaseQueNoExiste", "generate -q --engine postgresql -d {base}", nullptr,
                      "La base de datos PostgreSQL «{base}» no existe en «{servidor}»: créela con «znmrplns db create "
                      "--engine postgresql --target {base}». PostgreSQL dice: «"},
        TCasoPostgres{"ServidorDetenido", "db info --server 127.0.0.1:1", nullptr,
                      "El servidor PostgreSQL «127.0.0.1:1» no responde: compruebe que está en marcha y que ese es su "
                      "nombre y su puerto. PostgreSQL dice: «"},
        TCasoPostgres{"ClaveErronea", "pdf --engine postgresql hoja.txt -o x.pdf", "no-es-la-clave",
                      "El servidor PostgreSQL «{servidor}» no aceptó la clave del usuario «"},
        TCasoPostgres{"SinLasTablasDelModulo", "db info --engine postgresql -d postgres", nullptr,
                      "La base de datos PostgreSQL «postgres» no tiene las tablas del módulo: créela con «znmrplns db "
                      "create --engine postgresql --target postgres». PostgreSQL dice: «"},
        TCasoPostgres{"SinPermisoDeCrearBases", "db create --target {base} --db-user {rol}", "clave-del-rol",
                      "El usuario «{rol}» no tiene permiso para crear bases de datos en «{servidor}»: pídalo al "
                      "administrador (ALTER ROLE {rol} CREATEDB) o dé otro usuario con --db-user. PostgreSQL dice: «"}),
    [](const testing::TestParamInfo<TCasoPostgres>& pInfo) { return std::string(pInfo.param.Nombre); });

}  // namespace
