/*
 * Checks the text writer and reader by the exact bytes that pass between them and a sink or a real
 * file. The writer first runs over an in-memory sink, then over sinks from CreateFileSink in a
 * temporary folder, where the new file takes the target's name only at Close. The reader tests put
 * raw bytes on disk and expect either UTF-8 lines or an error whose whole text is compared. The
 * last fixture repeats the writing on a disk too small for it, and its TearDown confirms after
 * each test that the earlier file is whole and alone.
 */
#include "runtime/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "support/CarpetaTemporal.h"
#include "support/DiscoPequeno.h"

namespace znm {
namespace {

// Keeps what the writer hands over, or fails on demand.
class TSumideroMemoriaPrueba : public TSumideroBytes {
 public:
  // The writer owns its sink, so the bytes go to a string of the test's, which can still be
  // examined once the writer is gone. That string must outlive the sink.
  explicit TSumideroMemoriaPrueba(std::string& pBytes, bool pFailing = false) : FBytes(pBytes), FFailing(pFailing) {}
  void Write(std::string_view pBytes) override {
    if (FFailing) throw EInOutError("fallo de prueba");
    FBytes += pBytes;
  }
  // The mark makes the call visible: a second Close or a later write would show after it, and a
  // sink dropped without Close leaves none.
  void Close() override { FBytes += "<closed>"; }

 private:
  std::string& FBytes;
  bool FFailing;
};

TEST(EscritorTexto, TerminaCadaLineaConCrLfEnLaPaginaDeCodigos) {
  std::string lBytes;
  {
    TTextWriter lWriter(std::make_unique<TSumideroMemoriaPrueba>(lBytes));
    lWriter.WriteLine("@Pe\u00f1a      |");
    lWriter.WriteLine("");
    lWriter.WriteLine("Mu\u00f1oz \u20ac |");
    EXPECT_TRUE(lWriter.IsOpen());
    lWriter.Close();
    EXPECT_FALSE(lWriter.IsOpen());
    EXPECT_THROW(lWriter.WriteLine("x"), EInOutError);
  }
  // The literal is split after \xf1 because a hex escape takes every hex digit that follows, and
  // the "a" of "Peña" is one. The empty line adds nothing but its own CR LF, hence two in a row.
  EXPECT_EQ(lBytes,
            "@Pe\xf1"
            "a      |\r\n\r\nMu\xf1oz \x80 |\r\n<closed>");
}

TEST(EscritorTexto, PasaLosFallosDelSumideroYLoSueltaSinCerrar) {
  std::string lBytes;
  {
    TTextWriter lWriter(std::make_unique<TSumideroMemoriaPrueba>(lBytes, true));
    EXPECT_THROW(lWriter.WriteLine("x"), EInOutError);
  }
  // Neither text nor the "<closed>" mark: destroying the writer does not call Close. With a file
  // sink, that is what keeps an unfinished file from taking the target's name.
  EXPECT_EQ(lBytes, "");
}

class ArchivoTexto : public testing::Test {
 protected:
  std::string PathOf(const std::string& pName) const { return (FCarpeta / pName).string(); }

  std::string ReadBytes(const std::string& pPath) const {
    std::ifstream lFile(pPath, std::ios::binary);
    std::ostringstream lBytes;
    lBytes << lFile.rdbuf();
    return lBytes.str();
  }

  void WriteBytes(const std::string& pPath, std::string_view pBytes) const {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before anything reads it.
    std::ofstream(pPath, std::ios::binary) << pBytes;
  }

  // The names in the folder, the hidden new files included.
  std::vector<std::string> Names() const {
    std::vector<std::string> lNames;
    for (const auto& lEntry : std::filesystem::directory_iterator(FCarpeta.Ruta()))
      lNames.push_back(lEntry.path().filename().string());
    // The directory iterator gives names in no set order; sorting makes the lists comparable.
    std::sort(lNames.begin(), lNames.end());
    return lNames;
  }

  std::vector<std::string> ReadLines(const std::string& pPath) const {
    TTextReader lReader(pPath);
    std::vector<std::string> lLines;
    // The end of the file is told by the false result, not by an empty string, so empty lines are
    // kept.
    for (std::string lLine; lReader.ReadLine(lLine);) lLines.push_back(lLine);
    return lLines;
  }

  // Must stay before FFolder, which is initialized from it: members are built in the order they
  // are declared.
  const TCarpetaTemporal FCarpeta{"znm_textfile"};
  const std::string FFolder = FCarpeta.Texto();
};

TEST_F(ArchivoTexto, EscribeYReleeMuchasLineas) {
  const std::string lPath = PathOf("ADMINZNmRplns.txt");
  std::vector<std::string> lLines;
  // Lengths that vary with i % 150 make line ends fall at many places in the buffer. The total is
  // about 440,000 bytes, several times its 64 KiB.
  for (int i = 0; i < 5000; ++i)
    lLines.push_back("@L\u00ednea " + std::to_string(i) + std::string(size_t(i % 150), ' ') + "\u00f1");
  lLines.push_back("");
  {
    TTextWriter lWriter(CreateFileSink(lPath));
    for (const std::string& lLine : lLines) lWriter.WriteLine(lLine);
    lWriter.Close();
  }
  EXPECT_EQ(ReadBytes(lPath).substr(0, 14), "@L\xednea 0\xf1\r\n@L\xed");
  EXPECT_EQ(ReadLines(lPath), lLines);
}

// Lines are converted straight into the file's buffer; one whose UTF-8 is larger than
// the buffer is converted apart and must still land between its neighbours.
TEST_F(ArchivoTexto, UnaLineaMayorQueElBufferConservaSuLugar) {
  const std::string lPath = PathOf("large.txt");
  std::string lLarge;
  // Each round is 10 bytes in UTF-8 and 7 in Windows-1252, so the line is 100,000 bytes before
  // conversion and 70,000 after: over 64 KiB either way.
  for (int i = 0; i < 10000; ++i) lLarge += "Pe\u00f1a \u20ac ";
  const std::vector<std::string> lLines = {"antes \u00e1", lLarge, "despu\u00e9s"};
  {
    TTextWriter lWriter(CreateFileSink(lPath));
    for (const std::string& lLine : lLines) lWriter.WriteLine(lLine);
    lWriter.Close();
  }
  EXPECT_EQ(ReadBytes(lPath),
            Utf8ToCp1252(lLines[0]) + "\r\n" + Utf8ToCp1252(lLarge) + "\r\n" + Utf8ToCp1252(lLines[2]) + "\r\n");
}

TEST_F(ArchivoTexto, ElArchivoAnteriorQuedaEnteroHastaQueSeCierraElNuevo) {
  const std::string lPath = PathOf("sheet.txt");
  WriteBytes(lPath, "old content that is longer\r\n");
  {
    TTextWriter lWriter(CreateFileSink(lPath));
    lWriter.WriteLine("new");
    // Read while the writer is open, and after a line was accepted: the name still leads to the
    // earlier 28 bytes. Writing in place would have cut them or mixed them with the new ones.
    EXPECT_EQ(ReadBytes(lPath), "old content that is longer\r\n");
    EXPECT_EQ(Names().size(), 2u) << "the new file waits beside the earlier one";
    lWriter.Close();
  }
  EXPECT_EQ(ReadBytes(lPath), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"sheet.txt"});
}

TEST_F(ArchivoTexto, SinCerrarSeVaElNuevoYQuedaElAnterior) {
  const std::string lPath = PathOf("sheet.txt");
  WriteBytes(lPath, "earlier\r\n");
  {
    TTextWriter lWriter(CreateFileSink(lPath));
    lWriter.WriteLine(std::string(100000, 'x'));  // more than the buffer: on disk already
  }
  // The writer went out of scope without Close, so the sink removed its own new file and the
  // target was never touched.
  EXPECT_EQ(ReadBytes(lPath), "earlier\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"sheet.txt"});
}

// What stands at the file's name is replaced, never followed or waited on.
TEST_F(ArchivoTexto, UnEnlaceOUnFifoConElNombreSeReemplazaSinSeguirlo) {
  const std::string lVictim = PathOf("victim");
  WriteBytes(lVictim, "not yours");
  const std::string lLink = PathOf("link.txt");
  std::filesystem::create_symlink(lVictim, lLink);
  const std::string lFifo = PathOf("fifo.txt");
  ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
  for (const std::string& lPath : {lLink, lFifo}) {
    TTextWriter lWriter(CreateFileSink(lPath));
    lWriter.WriteLine("sheet");
    lWriter.Close();
    // symlink_status looks at the name itself. Following the link would find the regular file
    // behind it and pass even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lPath))) << lPath;
    EXPECT_EQ(ReadBytes(lPath), "sheet\r\n");
  }
  EXPECT_EQ(ReadBytes(lVictim), "not yours");
}

TEST_F(ArchivoTexto, ElModoEsElDeUnaCreacionSimpleBajoLaUmask) {
  const std::string lPath = PathOf("sheet.txt");
  // The umask belongs to the whole process, so it is put back as soon as the file exists, before
  // any assertion can leave the test.
  const mode_t lBefore = umask(027);
  {
    TTextWriter lWriter(CreateFileSink(lPath));
    lWriter.Close();
  }
  umask(lBefore);
  struct stat lStat {};
  ASSERT_EQ(stat(lPath.c_str(), &lStat), 0);
  // 0666 without the bits of 027 is 0640. A private temporary file's usual 0600 would fail here.
  EXPECT_EQ(lStat.st_mode & 07777, 0640u);
}

TEST_F(ArchivoTexto, ElLectorDaCadaLineaSinSuCrLf) {
  // An empty file has no lines, while two bare CR LF are two empty lines. The last case holds a
  // line of exactly KLargoMaximoLinea characters, the longest accepted; LineaLarga below goes one
  // over.
  struct TCase {
    std::string Bytes;
    std::vector<std::string> Lines;
  } const lCases[] = {
      {"", {}},
      {"a\r\n", {"a"}},
      {"\r\n\r\n", {"", ""}},
      {"@P L A N I L L A\r\n\xf1\x80\r\n", {"@P L A N I L L A", "\u00f1\u20ac"}},
      {std::string(KLargoMaximoLinea, 'x') + "\r\ny\r\n", {std::string(KLargoMaximoLinea, 'x'), "y"}},
  };
  for (const TCase& lCase : lCases) {
    const std::string lPath = PathOf("lines.txt");
    WriteBytes(lPath, lCase.Bytes);
    EXPECT_EQ(ReadLines(lPath), lCase.Lines) << lCase.Bytes.substr(0, 20);
  }
}

struct TNoEsHoja {
  const char* Nombre;
  // A std::string with an explicit length where needed, since some cases contain null bytes that
  // would end a C string.
  std::string Bytes;
  std::string Hallado;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one that ArchivoTexto already derives from.
class LectorDeHoja : public ArchivoTexto, public testing::WithParamInterface<TNoEsHoja> {};

// A file that is no sheet is refused at the first line that shows it, saying what it
// holds instead; a line longer than any sheet's, before it fills the memory.
TEST_P(LectorDeHoja, DiceQueNoEsUnaPlanillaYQueHay) {
  const std::string lPath = PathOf("ADMINZNmRplns.txt");
  WriteBytes(lPath, GetParam().Bytes);
  try {
    ReadLines(lPath);
    FAIL() << "no error";
  } catch (const EFormatoHoja& lError) {
    EXPECT_EQ(lError.what(), "«" + lPath + "» no es una planilla: " + GetParam().Hallado);
  }
}

// Lines and columns are counted from 1, and columns in bytes: in "\xc3\x81NGEL" the first byte is
// a valid Windows-1252 character and the second is not, so the error gives column 2. That is also
// how UTF-8 text without a byte order mark is caught here. LineaSinFin has a megabyte without a
// line end, yet is refused for passing the limit.
INSTANTIATE_TEST_SUITE_P(
    Casos, LectorDeHoja,
    testing::Values(
        TNoEsHoja{"BaseSqlite", std::string("SQLite format 3\0\x10\0\x01\x01", 20), "es una base de datos SQLite"},
        TNoEsHoja{"Pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "es un PDF"},
        TNoEsHoja{"TextoUtf8ConMarca",
                  "\xef\xbb\xbfPE\xc3\x91"
                  "A\r\n",
                  "es un texto UTF-8 (empieza con su marca de orden de bytes), no Windows-1252"},
        TNoEsHoja{"SaltosDeUnix", "a\r\nb\nc\n",
                  "la línea 2 termina en LF sin CR (una planilla termina sus líneas en CR LF)"},
        TNoEsHoja{"UltimaLineaCortada", "a\r\nb", "la línea 2 no termina en CR LF: el archivo está cortado"},
        TNoEsHoja{"RetornoSuelto", "a\rb\r\n", "la línea 1 tiene un retorno de carro (CR) suelto, columna 2"},
        TNoEsHoja{"Tabulador", "ok\r\nx\ty\r\n", "la línea 2 tiene el carácter de control 0x09, columna 2"},
        TNoEsHoja{"ByteNulo", std::string("abc\0\r\n", 6),
                  "la línea 1 tiene un byte nulo, columna 4: es un archivo binario"},
        TNoEsHoja{"ByteFueraDeLaPagina", "\xc3\x81NGEL\r\n",
                  "la línea 1 tiene el byte 0x81, columna 2, que no es de Windows-1252"},
        TNoEsHoja{"LineaLarga", std::string(KLargoMaximoLinea + 1, 'x') + "\r\n",
                  "la línea 1 tiene más de 4096 caracteres, y las de una planilla tienen unos cientos"},
        TNoEsHoja{"LineaSinFin", "ok\r\n" + std::string(1 << 20, 'x'),
                  "la línea 2 tiene más de 4096 caracteres, y las de una planilla tienen unos cientos"}),
    [](const testing::TestParamInfo<TNoEsHoja>& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(ArchivoTexto, LosFallosAlCrearOAbrirNombranLaRuta) {
  const std::string lMissing = PathOf("no-such-folder/sheet.txt");
  try {
    // The error must come from creating the sink, before a single line is written.
    CreateFileSink(lMissing);
    FAIL() << "no error";
  } catch (const EInOutError& lError) {
    EXPECT_EQ(lError.what(), "No se pudo crear el archivo «" + lMissing + "»: no existe el archivo o la carpeta");
  }
  try {
    CreateFileSink(FFolder);
    FAIL() << "no error";
  } catch (const EInOutError& lError) {
    EXPECT_EQ(lError.what(), "No se pudo crear el archivo «" + FFolder + "»: es una carpeta");
  }
  // Only a regular file is opened: a FIFO would block the open, a device never end.
  const std::string lFifo = PathOf("fifo.txt");
  ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> lNoAbre[] = {
      {lMissing, "no existe el archivo o la carpeta"},
      {FFolder, "es una carpeta"},
      {lFifo, "es una tubería (FIFO), no un archivo"},
      {"/dev/zero", "es un dispositivo, no un archivo"},
  };
  for (const auto& [lPath, lCausa] : lNoAbre) {
    try {
      TTextReader lReader(lPath);
      // ADD_FAILURE records the failure and goes on to the next path; FAIL would return from the
      // test.
      ADD_FAILURE() << lPath;
    } catch (const EInOutError& lError) {
      EXPECT_EQ(lError.what(), "No se pudo abrir el archivo «" + lPath + "»: " + lCausa);
    }
  }
}

// A disk of 8 KiB that already holds an earlier file of 4 KiB.
class DiscoLleno : public testing::Test {
 protected:
  void SetUp() override {
    if (!FDisk.Ausente().empty()) GTEST_SKIP() << FDisk.Ausente();
    // These 4,002 bytes occupy a whole 4 KiB page of the tmpfs, which leaves one page for the new
    // file.
    std::ofstream(FPath, std::ios::binary) << FEarlier;
  }
  void TearDown() override {
    // TearDown runs even when SetUp skipped the test, so it needs the same check: without the
    // mount there is no earlier file to compare.
    if (!FDisk.Ausente().empty()) return;
    std::ifstream lFile(FPath, std::ios::binary);
    const std::string lBytes((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(lBytes, FEarlier) << "the earlier file is untouched";
    // The writer or sink is a local of the test body, already destroyed at this point, so an
    // abandoned new file should be gone and only sheet.txt counted.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDisk.Carpeta()), {}), 1) << "no new file is left";
  }

  TDiscoPequeno FDisk{8};
  const std::string FPath = FDisk.Carpeta() + "/sheet.txt";
  const std::string FEarlier = std::string(4000, 'e') + "\r\n";
};

TEST_F(DiscoLleno, FallaElVaciadoAlCerrar) {
  TTextWriter lWriter(CreateFileSink(FPath));
  // With its CR LF this is 6,002 bytes: it fits in the buffer, so WriteLine succeeds, but not in
  // the free page, so the error appears only when Close empties the buffer.
  lWriter.WriteLine(std::string(6000, 'x'));
  try {
    lWriter.Close();
    FAIL() << "no error";
  } catch (const EInOutError& lError) {
    EXPECT_EQ(lError.what(), "No se pudo escribir en el archivo «" + FPath + "»: no queda espacio en el dispositivo");
  }
  // A Close that fails still leaves the writer closed.
  EXPECT_FALSE(lWriter.IsOpen());
}

TEST_F(DiscoLleno, UnBufferLlenoFallaEnLaEscrituraQueLoLlena) {
  TTextWriter lWriter(CreateFileSink(FPath));
  const std::string lLine(998, 'x');
  int lWritten = 0;
  try {
    // The counter advances only after WriteLine returns, so at the error it holds the number of
    // lines accepted. With CR LF each takes 1,000 bytes: 65 make 65,000 of the buffer's 65,536,
    // and one more would make 66,000.
    for (; lWritten < 1000; ++lWritten) lWriter.WriteLine(lLine);
  } catch (const EInOutError& lError) {
    EXPECT_NE(std::string(lError.what()).find("no queda espacio en el dispositivo"), std::string::npos);
  }
  EXPECT_EQ(lWritten, 65);  // the 66th line no longer fits in 64 KiB
  EXPECT_THROW(lWriter.WriteLine("later"), EInOutError);
  // The failure was already reported by WriteLine, so Close does not throw again, unlike the test
  // above where Close is the first to meet it.
  EXPECT_NO_THROW(lWriter.Close());
}

TEST_F(DiscoLleno, UnaLineaMayorQueElBufferFallaEnElActo) {
  auto lSink = CreateFileSink(FPath);
  // The text is larger than the buffer, so it goes to the disk within this call and the error does
  // not wait for Close.
  EXPECT_THROW(lSink->Write(std::string(100000, 'x')), EInOutError);
}

}  // namespace
}  // namespace znm
