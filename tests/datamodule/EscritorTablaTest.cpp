// The spreadsheet writers: CSV byte by byte, XLSX read back by a spreadsheet library,
// and the file taking its name only when complete.

#include "datamodule/EscritorTabla.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Python.h"
#include "runtime/Errors.h"

namespace znm {
namespace {

namespace fs = std::filesystem;
using T = TTipoCelda;

// A folder of its own for the running test, emptied on creation and removed at the end. Copying is
// barred because the copy's destructor would delete the folder while the first object still used
// it.
class TCarpeta {
 public:
  TCarpeta() {
    std::string lNombre = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test contains '/', which would otherwise create nested folders.
    std::replace(lNombre.begin(), lNombre.end(), '/', '_');
    FRuta = fs::temp_directory_path() / ("znm-tabla-" + std::to_string(::getpid()) + "-" + lNombre);
    fs::remove_all(FRuta);
    fs::create_directories(FRuta);
  }
  ~TCarpeta() { fs::remove_all(FRuta); }
  TCarpeta(const TCarpeta&) = delete;
  TCarpeta& operator=(const TCarpeta&) = delete;
  // Gives a string, not a path, and binds tighter than +, so it can stand inside a concatenated
  // message without parentheses.
  std::string operator/(const std::string& pNombre) const { return (FRuta / pNombre).string(); }
  // Every name in the folder: a writer leaves nothing of its own behind.
  std::vector<std::string> Nombres() const {
    std::vector<std::string> l;
    for (const auto& e : fs::directory_iterator(FRuta)) l.push_back(e.path().filename().string());
    // The order of a directory_iterator is unspecified; sorting lets tests compare the whole list.
    std::sort(l.begin(), l.end());
    return l;
  }

 private:
  fs::path FRuta;
};

// Binary mode keeps the byte order mark and each CR LF for exact comparison. A missing file reads
// as empty.
std::string Leer(const std::string& pRuta) {
  std::ifstream f(pRuta, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A table with every kind of cell, texts a spreadsheet would misread among them.
void EscribirMuestra(TEscritorTabla& e) {
  e.Hoja("Movimientos", {{"Código", T::Entero},
                         {"Nombre", T::Texto},
                         {"Importe", T::Importe},
                         {"Cantidad", T::Numero},
                         {"Fecha", T::Fecha},
                         {"Registrado", T::FechaHora}});
  e.Numero(1001);
  // Holds both the CSV separator and quotes, so the field has to be quoted and its inner quotes
  // doubled.
  e.Texto("PEÑA; \"EL TOTE\"");
  // The third decimal shows how the formats differ: the CSV rounds to 1234567,89, while the
  // workbook keeps 1234567.891 and rounds only in its display format.
  e.Numero(1234567.891);
  e.Numero(7.5);
  e.Fecha(EncodeDate(2024, 5, 31));
  e.Fecha(EncodeDateTime(2024, 5, 31, 14, 5, 9, 0));
  e.FinFila();
  e.Numero(-2);
  e.Texto("=HYPERLINK(\"http://x\")");
  e.Numero(-0.5);
  // Explicit empty cells are written out: this row ends in ";;;" in the CSV.
  e.Vacia();
  e.Vacia();
  e.Vacia();
  e.FinFila();
  // These rows end after two of the six columns, and the CSV adds no separators for the rest. The
  // first three texts begin with characters a spreadsheet may take for a formula; the last has a
  // line break inside the cell.
  for (const char* lTexto : {"+57 300", "-menos", "@SUMA(A1)", "línea\r\ndos"}) {
    e.Vacia();
    e.Texto(lTexto);
    e.FinFila();
  }
}

struct TCasoCsv {
  const char* Nombre;
  TFormatSettings Regional;
  const char* Esperado;
};

// The opposite of the Colombian settings in decimal sign and in the order of day and month, to
// show that the numbers and dates follow the settings while the ';' between fields does not.
TFormatSettings PuntoDecimal() {
  TFormatSettings f;
  f.DecimalSeparator = ".";
  f.ThousandSeparator = ",";
  f.ShortDateFormat = "mm/dd/yyyy";
  return f;
}

class Csv : public testing::TestWithParam<TCasoCsv> {};

TEST_P(Csv, SeEscribeParaUnaHojaDeCalculoEnEspanol) {
  TCarpeta c;
  const auto e = CrearEscritorTabla(c / "t.csv", TFormatoTabla::Csv, {}, GetParam().Regional);
  EscribirMuestra(*e);
  // The file gets its name in Cerrar, so it can be read only after this call.
  e->Cerrar();
  EXPECT_EQ(Leer(c / "t.csv"), GetParam().Esperado);
}

// The byte order mark stands in a literal of its own because the C of "Código" is a hexadecimal
// digit and would be joined to the \xBF escape. Texts that begin with =, +, - or @ get an
// apostrophe in front, but the numbers -2 and -0,50 don't. The thousands separator is not written
// in either case.
INSTANTIATE_TEST_SUITE_P(
    Regional, Csv,
    testing::Values(TCasoCsv{"Colombia", TFormatSettings::Colombia(),
                             "\xEF\xBB\xBF"
                             "Código;Nombre;Importe;Cantidad;Fecha;Registrado\r\n"
                             "1001;\"PEÑA; \"\"EL TOTE\"\"\";1234567,89;7,5;31/05/2024;31/05/2024 14:05:09\r\n"
                             "-2;\"'=HYPERLINK(\"\"http://x\"\")\";-0,50;;;\r\n"
                             ";\"'+57 300\"\r\n;\"'-menos\"\r\n;\"'@SUMA(A1)\"\r\n;\"línea\r\ndos\"\r\n"},
                    TCasoCsv{"PuntoDecimal", PuntoDecimal(),
                             "\xEF\xBB\xBF"
                             "Código;Nombre;Importe;Cantidad;Fecha;Registrado\r\n"
                             "1001;\"PEÑA; \"\"EL TOTE\"\"\";1234567.89;7.5;05/31/2024;05/31/2024 14:05:09\r\n"
                             "-2;\"'=HYPERLINK(\"\"http://x\"\")\";-0.50;;;\r\n"
                             ";\"'+57 300\"\r\n;\"'-menos\"\r\n;\"'@SUMA(A1)\"\r\n;\"línea\r\ndos\"\r\n"}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// A number written in its column's form, whether it comes as an integer or as a
// double: the integer's shortcut writes the digits the general form writes.
struct TCasoNumero {
  const char* Nombre;
  TTipoCelda Tipo;
  double Valor;
  const char* Esperado;
};

class NumeroCsv : public testing::TestWithParam<TCasoNumero> {};

TEST_P(NumeroCsv, SeEscribeIgualComoEnteroOComoReal) {
  const TCasoNumero& k = GetParam();
  TCarpeta c;
  const auto e = CrearEscritorTabla(c / "t.csv", TFormatoTabla::Csv, {}, TFormatSettings::Colombia());
  e->Hoja("Hoja", {{"a", k.Tipo}, {"b", k.Tipo}});
  e->Numero(k.Valor);
  // Only a value without a fraction goes through Entero: 7 does, while 2.5 truncates to 2,
  // differs, and is written with Numero twice. The cast requires values within the range of
  // int64_t.
  if (k.Valor == double(int64_t(k.Valor)))
    e->Entero(int64_t(k.Valor));
  else
    e->Numero(k.Valor);
  e->FinFila();
  e->Cerrar();
  // Both cells must show the same text, whichever call wrote them. The literal is split after the
  // mark because the 'a' that follows is a hexadecimal digit.
  EXPECT_EQ(Leer(c / "t.csv"), std::string("\xEF\xBB\xBF"
                                           "a;b\r\n") +
                                   k.Esperado + ";" + k.Esperado + "\r\n");
}

// Entero rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and it writes up to
// fifteen digits in full; 1e15 needs sixteen and turns to an exponent. Numero takes the shorter
// form: 100000 has six characters against five in 1e+05, so the exponent wins, while 10000 ties
// with 1e+04 and stays plain. 3350000 stays plain too, since 3.35e+06 is longer.
INSTANTIATE_TEST_SUITE_P(
    Tipos, NumeroCsv,
    testing::Values(
        TCasoNumero{"EnteroCero", T::Entero, 0, "0"}, TCasoNumero{"EnteroDeUnaCifra", T::Entero, 7, "7"},
        TCasoNumero{"EnteroNegativo", T::Entero, -120, "-120"}, TCasoNumero{"EnteroDeDosCifras", T::Entero, 10, "10"},
        TCasoNumero{"EnteroDeCuatroNueves", T::Entero, 9999, "9999"},
        TCasoNumero{"EnteroDeCincoCifras", T::Entero, 10000, "10000"},
        TCasoNumero{"EnteroDeOchoNueves", T::Entero, 99'999'999, "99999999"},
        TCasoNumero{"EnteroDeNueveCifras", T::Entero, -100'000'000, "-100000000"},
        TCasoNumero{"EnteroRedondeado", T::Entero, 2.5, "3"},
        TCasoNumero{"EnteroNegativoRedondeado", T::Entero, -2.5, "-3"},
        TCasoNumero{"EnteroMayorExacto", T::Entero, 999'999'999'999'999, "999999999999999"},
        TCasoNumero{"EnteroSinDigitosExactos", T::Entero, 1e15, "1e+15"}, TCasoNumero{"NumeroCero", T::Numero, 0, "0"},
        TCasoNumero{"NumeroDeSieteCifras", T::Numero, 3'353'855, "3353855"},
        TCasoNumero{"NumeroQueTerminaEnCero", T::Numero, 3'350'000, "3350000"},
        TCasoNumero{"NumeroMasCortoConExponente", T::Numero, 1'000'000, "1e+06"},
        TCasoNumero{"NumeroDeCincoCeros", T::Numero, 100'000, "1e+05"},
        TCasoNumero{"NumeroDeCuatroCeros", T::Numero, 10'000, "10000"},
        TCasoNumero{"NumeroNegativo", T::Numero, -45, "-45"},
        TCasoNumero{"NumeroConDecimales", T::Numero, -0.25, "-0,25"},
        TCasoNumero{"ImporteEntero", T::Importe, 1500, "1500,00"}, TCasoNumero{"ImporteCero", T::Importe, 0, "0,00"},
        TCasoNumero{"LogicoEnColumnaDeTexto", T::Texto, 1, "1"}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// Far more rows than the writer holds before it writes: every byte arrives, in order.
TEST(Csv, UnaTablaGrandeLlegaEnteraAlArchivo) {
  TCarpeta c;
  const auto e = CrearEscritorTabla(c / "t.csv", TFormatoTabla::Csv, {}, TFormatSettings::Colombia());
  e->Hoja("Hoja", {{"Código", T::Entero}, {"Nombre", T::Texto}});
  std::string lEsperado =
      "\xEF\xBB\xBF"
      "Código;Nombre\r\n";
  for (int i = 0; i < 100'000; ++i) {
    const std::string lNombre = "empleado " + std::to_string(i % 977);
    // The largest product, 99999 * 7919 = 791892081, still fits in an int.
    e->Entero(i * 7919);
    e->Texto(lNombre);
    e->FinFila();
    lEsperado += std::to_string(i * 7919) + ";" + lNombre + "\r\n";
  }
  e->Cerrar();
  // Makes sure the table really is large; with a small one the test would pass without showing
  // anything about writing in parts.
  ASSERT_GT(lEsperado.size(), 1'000'000U);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, each over a million
  // bytes, on a failure.
  EXPECT_TRUE(Leer(c / "t.csv") == lEsperado);
}

// What a spreadsheet library reads back from a workbook, one fact a line.
const char* const KLeerLibro = R"py(
import sys, zipfile, openpyxl
ruta = sys.argv[1]
libro = openpyxl.load_workbook(ruta)
print("titulo", libro.properties.title, "| autor", libro.properties.creator)
app = zipfile.ZipFile(ruta).read("docProps/app.xml").decode()
print("empresa", app.split("<Company>")[1].split("</Company>")[0])
for hoja in libro.worksheets:
    print("hoja", hoja.title, "| fija", hoja.freeze_panes, "| filtro", hoja.auto_filter.ref)
    print("anchos", [round(hoja.column_dimensions[c].width) for c in "ABCDEF"][:hoja.max_column])
    for fila in hoja.iter_rows():
        print(" ".join("%s:%s:%s:%s" % (c.coordinate, c.data_type, repr(c.value), c.number_format)
                       for c in fila if c.value is not None) + (" negrita" if fila[0].font.b else ""))
)py";

TEST(Xlsx, LasCeldasSeLeenConSuTipoSuValorYSuFormato) {
  TCarpeta c;
  const auto e = CrearEscritorTabla(c / "t.xlsx", TFormatoTabla::Xlsx, {"Movimientos de prueba", "EMPRESA S.A.S."},
                                    TFormatSettings::Colombia());
  EscribirMuestra(*e);
  // Starting another sheet ends the first one. The third value sets the column's width by hand,
  // where the sample's columns leave it to the writer.
  e->Hoja("Segunda", {{"Ancho fijo", T::Texto, 30}});
  e->Texto("sola");
  e->FinFila();
  e->Cerrar();
  // The filter A1:F7 spans the header and the six sample rows. The reader skips empty cells, so
  // the short rows show only their B cell. A text like =HYPERLINK is stored as a string (type s),
  // so it needs no apostrophe here, unlike in the CSV.
  EXPECT_EQ(Python(KLeerLibro, c / "t.xlsx"),
            "titulo Movimientos de prueba | autor ZNmRplns\n"
            "empresa EMPRESA S.A.S.\n"
            "hoja Movimientos | fija A2 | filtro A1:F7\n"
            "anchos [10, 24, 14, 12, 12, 21]\n"
            "A1:s:'Código':General B1:s:'Nombre':General C1:s:'Importe':General D1:s:'Cantidad':General "
            "E1:s:'Fecha':General F1:s:'Registrado':General negrita\n"
            "A2:n:1001:0 B2:s:'PEÑA; \"EL TOTE\"':General C2:n:1234567.891:#,##0.00 D2:n:7.5:General "
            "E2:d:datetime.datetime(2024, 5, 31, 0, 0):mm-dd-yy "
            "F2:d:datetime.datetime(2024, 5, 31, 14, 5, 9):m/d/yy h:mm\n"
            "A3:n:-2:0 B3:s:'=HYPERLINK(\"http://x\")':General C3:n:-0.5:#,##0.00\n"
            "B4:s:'+57 300':General\n"
            "B5:s:'-menos':General\n"
            "B6:s:'@SUMA(A1)':General\n"
            // The workbook keeps a CR as the escape a spreadsheet reads back as CR.
            "B7:s:'línea_x000D_\\ndos':General\n"
            "hoja Segunda | fija A2 | filtro A1:A2\n"
            "anchos [31]\n"
            "A1:s:'Ancho fijo':General negrita\n"
            "A2:s:'sola':General\n");
  // Nothing but the finished workbook may remain, so any working file must be gone after Cerrar.
  EXPECT_EQ(c.Nombres(), std::vector<std::string>{"t.xlsx"});
}

// A writer dropped before Cerrar (a failure on the way) leaves the earlier file whole
// and nothing of its own.
TEST(Tabla, SinCerrarQuedaElArchivoAnterior) {
  for (const TFormatoTabla lFormato : {TFormatoTabla::Xlsx, TFormatoTabla::Csv}) {
    TCarpeta c;
    const std::string lRuta = c / "t";
    // The unnamed stream closes at the end of this statement, so the earlier file is complete on
    // disk before the writer is created.
    std::ofstream(lRuta) << "anterior";
    {
      // The inner block destroys the writer without Cerrar; the checks come after it so that they
      // see what its destructor leaves behind.
      const auto e = CrearEscritorTabla(lRuta, lFormato, {}, TFormatSettings::Colombia());
      EscribirMuestra(*e);
    }
    EXPECT_EQ(Leer(lRuta), "anterior");
    EXPECT_EQ(c.Nombres(), std::vector<std::string>{"t"});
  }
}

TEST(Tabla, UnDestinoImposibleFallaDiciendoPorQue) {
  TCarpeta c;
  for (const TFormatoTabla lFormato : {TFormatoTabla::Xlsx, TFormatoTabla::Csv}) {
    try {
      // The missing folder must be reported on creation, before any row is written, for both
      // formats.
      CrearEscritorTabla(c / "no-existe/t", lFormato, {}, TFormatSettings::Colombia());
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()),
                "No se pudo crear el archivo «" + c / "no-existe/t" + "»: no existe el archivo o la carpeta");
    }
  }
}

TEST(Tabla, ElFormatoSaleDeLaTerminacionDelNombre) {
  // Letter case in the ending doesn't matter. An ending with no name before it, as in ".csv",
  // gives no format, and neither does the similar "xls".
  EXPECT_EQ(FormatoPorNombre("/tmp/Resumen.XLSX"), TFormatoTabla::Xlsx);
  EXPECT_EQ(FormatoPorNombre("filas.csv"), TFormatoTabla::Csv);
  EXPECT_EQ(FormatoPorNombre("filas.xls"), std::nullopt);
  EXPECT_EQ(FormatoPorNombre(".csv"), std::nullopt);
}

}  // namespace
}  // namespace znm
