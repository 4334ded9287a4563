// The report's pages as the painter draws them, and as the PDF and the printer get
// them (read back with poppler's tools).

#include <sys/resource.h>

#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Apoyo.h"
#include "preview/InformePlanilla.h"
#include "runtime/Errors.h"
#include "support/DiscoPequeno.h"

namespace znm {
namespace {

// Checks the report by three routes: painted on a recorder that keeps each text and picture with
// its place in millimetres, exported with ExportarPdf, and printed with Imprimir to a QPrinter
// that writes a PDF. The report tests load a sheet into CdsInforme first and then build the report
// on the same data module. Files go to the test's own folder, and the poppler commands turn them
// back into text, boxes, fonts and properties that can be compared. Failures and cancelling are
// tested as well, where the earlier file must stay as it was. The last test takes the paper
// scaling by itself.
TEmpresaInforme Empresa(std::string pImagen = {}) {
  return {"Comercializadora Andina S.A.S.", "900123456", std::move(pImagen)};
}

std::vector<std::string> HojaDe(int pLineas) {
  std::vector<std::string> l;
  // The number printed is the index plus 1, and every tenth line from the first is a bold one:
  // "@Pagina 1", "linea 2" to "linea 10", "@Pagina 11".
  for (int i = 0; i < pLineas; ++i) l.push_back((i % 10 == 0 ? "@Pagina " : "linea ") + std::to_string(i + 1));
  return l;
}

std::string ContenidoDe(const std::string& pRuta) {
  // A file that cannot be opened reads as an empty string, so comparing with the earlier content
  // also catches a file that is gone.
  std::ifstream f(pRuta, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Drops a blank only when the last character kept is a blank: "D E  N" becomes "D E N". Line ends
// stay, and a run at the start leaves one blank.
std::string UnBlanco(const std::string& pTexto) {
  std::string lTexto;
  for (char c : pTexto)
    if (c != ' ' || lTexto.empty() || lTexto.back() != ' ') lTexto += c;
  return lTexto;
}

class Pagina : public ConInforme {
 protected:
  TGrabadora g;
  void Pintar(TInformePlanilla& pInforme, int pPagina) {
    // The painter lives only in this method, so painting has ended by the time a test looks into
    // the recorder.
    QPainter p(&g);
    pInforme.PintarPagina(p, pPagina);
  }
};

TEST_F(Pagina, EncabezadoYPieConSusTextosFuentesYPosiciones) {
  Cargar({"x"});
  TInformePlanilla lInforme(FDtm, Empresa());
  Pintar(lInforme, 0);
  struct TEsperado {
    const char* Texto;
    const char* Familia;
    double Puntos;
    bool Negrita, Cursiva;
    double X, Y;  // the box's top left, mm
  };
  const TEsperado lEsperados[] = {
      {"Comercializadora Andina S.A.S.", "Liberation Sans", 10, true, false, 40, 3},
      {"NIT: 900123456", "Liberation Sans", 8, true, false, 110, 8},
      {"Módulo - Reporte Definición", "Liberation Sans", 8, true, false, 40, 11.97},
      {"Reporte Definición", "Liberation Sans", 8, true, false, 40, 15.97},
      {"Página: 1", "Liberation Sans", 6, true, false, 170, 8},
      {"Fecha: 15/02/2024", "Liberation Sans", 6, true, false, 170, 12},
      {"Hora: 10:30:05", "Liberation Sans", 6, true, false, 170, 16},
      {"Usuario: ADMIN", "Liberation Sans", 8, false, false, 60, 191.9},
      {"Zuldar by Nerevan", "Liberation Sans", 8, false, false, 110, 191.9},
      {"Tolvane", "Liberation Sans", 8, false, true, 160, 191.9},
  };
  for (const TEsperado& e : lEsperados) {
    const TTextoDibujado* t = g.Buscar(e.Texto);
    ASSERT_NE(t, nullptr) << e.Texto;
    EXPECT_EQ(t->Familia, e.Familia) << e.Texto;
    EXPECT_DOUBLE_EQ(t->Puntos, e.Puntos) << e.Texto;
    EXPECT_EQ(t->Negrita, e.Negrita) << e.Texto;
    EXPECT_EQ(t->Cursiva, e.Cursiva) << e.Texto;
    EXPECT_NEAR(t->X, e.X, 0.01) << e.Texto;
    // The recorder gives the baseline, not the box's top, so the text must sit below the top and
    // within 4 mm of it, which holds for one line at these sizes.
    EXPECT_GT(t->Y, e.Y) << e.Texto;
    EXPECT_LT(t->Y, e.Y + 4) << e.Texto;
  }
  // Right-aligned in its 40 mm box: it ends at the box's right edge.
  const TTextoDibujado* lPrograma = g.Buscar("ZuldaR: ZNmRplns");
  ASSERT_NE(lPrograma, nullptr);
  EXPECT_GT(lPrograma->X, 15);
  EXPECT_LT(lPrograma->X, 40);
}

class Pdf : public ConInforme {};

// The lines' fonts and places as the PDF has them: pdffonts names the faces a page
// uses, pdftotext -bbox gives each word's box in points.
struct TCasoNegrita {
  const char* Nombre;
  const char* Linea;
  const char* Impresa;  // pdftotext's words, "" for none
  const char* Fuente;   // the fixed-pitch face, "" for none
};

class Negrita : public ConInforme, public testing::WithParamInterface<TCasoNegrita> {};

TEST_P(Negrita, SoloLaArrobaInicialPoneNegritaYNoSeImprime) {
  Cargar({GetParam().Linea});
  TInformePlanilla lInforme(FDtm, Empresa());
  const std::string lPdf = Ruta("negrita.pdf");
  ASSERT_TRUE(ExportarPdf(lInforme, QString::fromStdString(lPdf)));
  std::vector<std::string> lMono;
  for (const std::string& l : Lineas(Salida("pdffonts '" + lPdf + "'")))
    if (l.starts_with("LiberationMono")) lMono.push_back(l.substr(0, l.find(' ')));
  // The whole list is compared, so a second fixed-pitch face in the file fails too: a title must
  // not bring in the regular face, and a lone "@" must bring in none.
  EXPECT_EQ(lMono, GetParam().Fuente[0] ? std::vector<std::string>{GetParam().Fuente} : std::vector<std::string>{});
  const std::string lTexto = Salida("pdftotext -layout '" + lPdf + "' -");
  // The eighth line of the text is the sheet's first. at() throws if the page gives fewer lines,
  // which fails the test instead of reading past the end.
  const std::string lLinea = Lineas(lTexto).at(7);  // below the four lines of the company header
  // On a blank line find_first_not_of gives npos, and substr would throw; min turns that into the
  // line's length and the result into "", as the lone "@" expects.
  EXPECT_EQ(UnBlanco(lLinea.substr(std::min(lLinea.size(), lLinea.find_first_not_of(' ')))), GetParam().Impresa);
}

// The cases part the bold mark from an ordinary character: "@" first is bold and not printed, "@"
// after a blank is printed in the regular face. The case names become part of the test names, so
// they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, Negrita,
                         testing::Values(TCasoNegrita{"Titulo", "@P L A N I L L A  D E  N O M I N A",
                                                      "P L A N I L L A D E N O M I N A", "LiberationMono-Bold"},
                                         TCasoNegrita{"BlancoAntesDeLaArroba", " @Regional", "@Regional",
                                                      "LiberationMono"},
                                         TCasoNegrita{"SoloArroba", "@", "", ""},
                                         TCasoNegrita{"Normal", "linea", "linea", "LiberationMono"}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(Pdf, CadaLineaEnSuBandaDeSieteMilimetrosYCortadaAlAnchoDeLaBanda) {
  // The third line is empty to show that it still takes up a band, and the fourth is too long for
  // the band, with a mark at its end that must not appear.
  Cargar({"@uno", "dos", "", std::string(160, 'x') + "FIN"});
  TInformePlanilla lInforme(FDtm, Empresa());
  const std::string lPdf = Ruta("bandas.pdf");
  ASSERT_TRUE(ExportarPdf(lInforme, QString::fromStdString(lPdf)));
  const std::string lCajas = Salida("pdftotext -bbox '" + lPdf + "' -");
  // Finds the word by the ">" before it, goes back to the start of its tag and reads the box from
  // there. The word may be just the beginning of a longer one, which the cut line needs, as the
  // number of x left in it is not fixed.
  auto Caja = [&](const std::string& pPalabra) {
    const size_t p = lCajas.find(">" + pPalabra);
    EXPECT_NE(p, std::string::npos) << pPalabra;
    const size_t lInicio = lCajas.rfind("<word", p);
    const std::string lEtiqueta = lCajas.substr(lInicio, p - lInicio);
    auto Valor = [&](const char* pNombre) {
      // Skips the name and the two characters =" after it; stod stops by itself at the closing
      // quote.
      return std::stod(lEtiqueta.substr(lEtiqueta.find(pNombre) + std::strlen(pNombre) + 2));
    };
    return QRectF(QPointF(Valor("xMin"), Valor("yMin")), QPointF(Valor("xMax"), Valor("yMax")));
  };
  // Points in a millimetre, about 2.83: the 7 mm of a band are 19.84 points, and the 13 mm of
  // margin and indent 36.85.
  constexpr double KPunto = 72 / 25.4;
  const QRectF lUno = Caja("uno"), lDos = Caja("dos"), lLarga = Caja(std::string(100, 'x'));
  EXPECT_NEAR(lUno.left(), (10 + 3) * KPunto, 0.5) << "the band's memo begins 3 mm in";
  EXPECT_NEAR(lDos.top() - lUno.top(), 7 * KPunto, 0.1);
  EXPECT_NEAR(lLarga.top() - lUno.top(), 21 * KPunto, 0.1) << "the empty line keeps its band";
  EXPECT_LT(lLarga.right(), (10 + 3 + 254) * KPunto + 0.5);
  EXPECT_EQ(lCajas.find("FIN"), std::string::npos) << "cut at the band's width, not wrapped";
}

TEST_F(Pagina, UnNombreLargoCreceHaciaAbajoYEmpujaLoDeDebajo) {
  Cargar({"x"});
  TEmpresaInforme lEmpresa = Empresa();
  lEmpresa.Nombre =
      "Comercializadora Andina de Alimentos, Bebidas, Granos y Productos Agroindustriales del "
      "Pacífico y del Caribe S.A.S.";
  TInformePlanilla lInforme(FDtm, lEmpresa);
  Pintar(lInforme, 0);
  const TTextoDibujado* lNit = g.Buscar("NIT: 900123456");
  const TTextoDibujado* lModulo = g.Buscar("Módulo - Reporte Definición");
  const TTextoDibujado* lPagina = g.Buscar("Página: 1");
  ASSERT_TRUE(lNit && lModulo && lPagina);
  // A header text's baseline lies within 4 mm of its box's top, so beyond 8 + 4 the box itself
  // must have moved down.
  EXPECT_GT(lNit->Y, 8 + 4) << "below the name's second line";
  EXPECT_GT(lModulo->Y, 11.97 + 4);
  EXPECT_LT(lPagina->Y, 8 + 4) << "the system memos stay";
  // A taller header may take room from the 23 lines of a page, but at least 21 must be left.
  EXPECT_GT(lInforme.Modelo().LineasPorPagina(), 20);
}

struct TCasoImagen {
  const char* Nombre;
  std::string (*Bytes)();
  bool Dibujada;
};

class Imagen : public ConInforme, public testing::WithParamInterface<TCasoImagen> {};

TEST_P(Imagen, SeCentraEnSuCajaOLaDejaVaciaYElPdfSaleIgual) {
  // Thirty lines make two pages, 23 and 7, so a picture in the header has to come out twice in the
  // PDF.
  Cargar(HojaDe(30));
  TInformePlanilla lInforme(FDtm, Empresa(GetParam().Bytes()));
  {
    TGrabadora g;
    QPainter p(&g);
    lInforme.PintarPagina(p, 0);
    // Ends the painting before the recorder is read, and before the recorder goes out of scope
    // under the painter.
    p.end();
    ASSERT_EQ(g.Imagenes.size(), GetParam().Dibujada ? 1u : 0u);
    if (GetParam().Dibujada) {
      // The width decides the scale: 40 mm for 200 pixels is 0.2 mm each, so 50 pixels are 10 mm
      // high and (25 - 10) / 2 = 7.5 mm stay free above.
      const QRectF r = g.Imagenes[0];  // 200 x 50 pixels: 40 x 10 mm, centred in 40 x 25
      EXPECT_NEAR(r.x(), 0, 0.05);
      EXPECT_NEAR(r.width(), 40, 0.05);
      EXPECT_NEAR(r.height(), 10, 0.05);
      EXPECT_NEAR(r.y(), 7.5, 0.05);
    }
  }
  const std::string lPdf = Ruta("imagen.pdf");
  ASSERT_TRUE(ExportarPdf(lInforme, QString::fromStdString(lPdf)));
  const std::vector<std::string> l = Lineas(Salida("pdfimages -list '" + lPdf + "'"));
  ASSERT_GE(l.size(), 2u);
  // pdfimages prints two heading lines before its rows, so the rows are the line count less 2.
  EXPECT_EQ(l.size() - 2, GetParam().Dibujada ? 2u : 0u) << "one picture on each of the two pages";
}

// Three formats that are drawn, and two cases that leave the box empty: no bytes at all, and bytes
// that begin like a PNG but hold no picture. Neither of those may stop the export.
INSTANTIATE_TEST_SUITE_P(Casos, Imagen,
                         testing::Values(TCasoImagen{"Png", [] { return BytesDe(Dibujo(200, 50), "PNG"); }, true},
                                         TCasoImagen{"Jpeg", [] { return BytesDe(Dibujo(200, 50), "JPEG"); }, true},
                                         TCasoImagen{"Bmp", [] { return BytesDe(Dibujo(200, 50), "BMP"); }, true},
                                         TCasoImagen{"SinImagen", [] { return std::string(); }, false},
                                         TCasoImagen{"BytesQueNoSonImagen",
                                                     [] { return std::string("\x89PNG no es una imagen", 21); },
                                                     false}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(Pdf, DaLasLineasSinArrobaConLasFuentesIncrustadasYLasPropiedades) {
  // Fifty lines are 23 + 23 + 4, three pages. The fourth is replaced by a title with accents, to
  // see them come back from the PDF in the bold face.
  std::vector<std::string> lHoja = HojaDe(50);
  lHoja[3] = "@P L A N I L L A  D E  N O M I N A  Muñoz Peña";
  Cargar(lHoja);
  TInformePlanilla lInforme(FDtm, Empresa(BytesDe(Dibujo(200, 50), "PNG")));
  const std::string lPdf = Ruta("hoja.pdf");
  ASSERT_TRUE(ExportarPdf(lInforme, QString::fromStdString(lPdf)));

  const std::string lInfo = Salida("pdfinfo '" + lPdf + "'");
  EXPECT_NE(lInfo.find("Pages:           3\n"), std::string::npos) << lInfo;
  EXPECT_NE(lInfo.find("Title:           Planilla de Nómina\n"), std::string::npos) << lInfo;
  EXPECT_NE(lInfo.find("Encrypted:       no\n"), std::string::npos) << lInfo;
  EXPECT_NE(lInfo.find("792 x 612 pts (letter)"), std::string::npos) << lInfo;
  const std::string lXmp = Salida("pdfinfo -meta '" + lPdf + "'");
  EXPECT_NE(lXmp.find("<rdf:li>ZNmRplns</rdf:li>"), std::string::npos) << lXmp;
  EXPECT_NE(lXmp.find(">Reporte Planilla de Nómina</rdf:li>"), std::string::npos) << lXmp;

  const std::string lFuentes = Salida("pdffonts '" + lPdf + "'");
  for (const char* f : {"LiberationMono ", "LiberationMono-Bold ", "LiberationSans ", "LiberationSans-Bold ",
                        "LiberationSans-Italic "}) {
    // The line end in front ties the name to the start of a row, and the blank after it keeps
    // "LiberationMono " from matching the bold face.
    const size_t lPos = lFuentes.find(std::string("\n") + f);
    ASSERT_NE(lPos, std::string::npos) << f << "\n" << lFuentes;
    const std::string lFila = lFuentes.substr(lPos + 1, lFuentes.find('\n', lPos + 1) - lPos - 1);
    EXPECT_NE(lFila.find(" yes "), std::string::npos) << "embedded: " << lFila;
  }

  // Each sheet line comes back on a line of its own, without its @, 23 to a page. The
  // text tool spreads a run of blanks as it sees fit: runs count as one blank.
  const std::vector<std::string> lTexto = Lineas(Salida("pdftotext -layout '" + lPdf + "' -"));
  std::vector<std::string> lHalladas;
  for (const std::string& l : lTexto) {
    const size_t lInicio = l.find_first_not_of(' ');
    if (lInicio == std::string::npos) continue;
    const std::string lLimpia = UnBlanco(l.substr(lInicio));
    // Keeps the sheet's lines and leaves out the header and footer. "Página: 1" of the header does
    // not match "Pagina " because of its accent.
    if (lLimpia.starts_with("linea ") || lLimpia.starts_with("Pagina ") || lLimpia.starts_with("P L A N"))
      lHalladas.push_back(lLimpia);
  }
  std::vector<std::string> lEsperadas;
  for (const std::string& l : lHoja) lEsperadas.push_back(UnBlanco(std::string(LineaInforme(l).Texto)));
  EXPECT_EQ(lHalladas, lEsperadas);
  const std::string lTercera = Salida("pdftotext -layout -f 3 -l 3 '" + lPdf + "' -");
  EXPECT_NE(lTercera.find("Página: 3"), std::string::npos);
  EXPECT_NE(lTercera.find("linea 47"), std::string::npos) << "page 3 begins with line 47";
}

TEST_F(Pdf, UnaHojaVaciaDaUnaPaginaConEncabezadoYPie) {
  Cargar({});
  TInformePlanilla lInforme(FDtm, Empresa());
  const std::string lPdf = Ruta("vacia.pdf");
  ASSERT_TRUE(ExportarPdf(lInforme, QString::fromStdString(lPdf)));
  EXPECT_NE(Salida("pdfinfo '" + lPdf + "'").find("Pages:           1\n"), std::string::npos);
  const std::string lTexto = Salida("pdftotext -layout '" + lPdf + "' -");
  EXPECT_NE(lTexto.find("Página: 1"), std::string::npos);
  EXPECT_NE(lTexto.find("Tolvane"), std::string::npos);
}

TEST_F(Pdf, CancelarDejaElArchivoAnteriorYTerminarLoReemplaza) {
  Cargar(HojaDe(100));
  TInformePlanilla lInforme(FDtm, Empresa());
  const std::string lPdf = Ruta("hoja.pdf");
  std::ofstream(lPdf) << "anterior";
  int lLlamadas = 0;
  // The callback gets the page, counted from 1, and the total. It agrees to page 1 and refuses at
  // page 2, so it is called twice and the export returns false.
  EXPECT_FALSE(ExportarPdf(lInforme, QString::fromStdString(lPdf), [&](int pPagina, int pPaginas) {
    ++lLlamadas;
    EXPECT_EQ(pPaginas, 5);
    return pPagina < 2;
  }));
  EXPECT_EQ(lLlamadas, 2);
  EXPECT_EQ(ContenidoDe(lPdf), "anterior");
  // Counts whatever the folder holds, so a leftover would show under any name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FCarpeta), {}), 2) << "no temporary file left";

  ASSERT_TRUE(ExportarPdf(lInforme, QString::fromStdString(lPdf)));
  EXPECT_TRUE(ContenidoDe(lPdf).starts_with("%PDF-"));
}

// The PDF writer does not report a failed write through the painter: the export's
// own device does, and the earlier file stays.
TEST_F(Pdf, UnaEscrituraFallidaDejaElArchivoAnteriorYLoDice) {
  // Makes a PDF well over the 40000 bytes allowed below, so that the limit is met in the middle of
  // writing.
  Cargar(HojaDe(2000));
  TInformePlanilla lInforme(FDtm, Empresa());
  // Turns either outcome into a string, so that a success and an error are compared in the same
  // way.
  auto Exportar = [&](const std::string& pPdf) {
    try {
      ExportarPdf(lInforme, QString::fromStdString(pPdf));
    } catch (const EInOutError& e) {
      return std::string(e.what());
    }
    return std::string("(sin error)");
  };
  const std::string lPdf = Ruta("hoja.pdf");
  std::ofstream(lPdf) << "anterior";
  // A file size limit: write(2) fails part way.
  rlimit lAntes{};
  getrlimit(RLIMIT_FSIZE, &lAntes);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
  // write() fail with an error code instead, so this comes before the limit is set.
  auto lSenal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lLimite = lAntes;
  // Only the soft limit goes down; the hard one stays, so the process may raise its limit again.
  lLimite.rlim_cur = 40000;
  setrlimit(RLIMIT_FSIZE, &lLimite);
  const std::string lMensaje = Exportar(lPdf);
  // The limit holds for the whole process, so it is lifted before anything else is written, even
  // by the checks.
  setrlimit(RLIMIT_FSIZE, &lAntes);
  std::signal(SIGXFSZ, lSenal);
  EXPECT_EQ(lMensaje, "No se pudo escribir en el archivo «" + lPdf + "»: el archivo es demasiado grande");
  EXPECT_EQ(ContenidoDe(lPdf), "anterior");

  // A full disk that holds an earlier PDF of 60 KB and lacks a page of room for the
  // new one: its last write is cut short, and nothing writes after it.
  ASSERT_EQ(Exportar(lPdf), "(sin error)");
  const auto lTamano = std::filesystem::file_size(lPdf);
  const std::string lAnterior(60000, 'a');
  // The size in KB, in whole pages of 4096 bytes rounded down. With a PDF of 100000 bytes, 160000
  // / 4096 gives 39 pages, 156 KB, while the two files need 25 + 15 = 40 pages.
  TDiscoPequeno lDisco(int((lTamano + lAnterior.size()) / 4096) * 4);
  // Where the small disk cannot be had, the test is skipped with the reason; the checks on the
  // size limit have run by then.
  if (!lDisco.Ausente().empty()) GTEST_SKIP() << lDisco.Ausente();
  const std::string lLleno = lDisco.Carpeta() + "/anterior.pdf";
  std::ofstream(lLleno, std::ios::binary) << lAnterior;
  EXPECT_EQ(Exportar(lLleno), "No se pudo escribir en el archivo «" + lLleno + "»: no queda espacio en el dispositivo");
  EXPECT_EQ(ContenidoDe(lLleno), lAnterior);
  // The earlier file is the only one on the disk, so a half-written new one may not stay beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lDisco.Carpeta()), {}), 1) << "no new file is left";
}

TEST_F(Pdf, UnaCarpetaQueNoExisteEsUnErrorEnEspanol) {
  Cargar({"x"});
  TInformePlanilla lInforme(FDtm, Empresa());
  try {
    ExportarPdf(lInforme, QString::fromStdString(Ruta("no/existe.pdf")));
    FAIL() << "sin error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()),
              "No se pudo crear el archivo «" + Ruta("no/existe.pdf") + "»: no existe el archivo o la carpeta");
  }
}

TEST_F(Pdf, LaImpresionRespetaElRangoYLasCopias) {
  Cargar(HojaDe(100));
  TInformePlanilla lInforme(FDtm, Empresa());
  const std::string lPdf = Ruta("impreso.pdf");
  QPrinter lImpresora(QPrinter::HighResolution);
  // Printing to a PDF needs no real printer and lets the pages be read back.
  lImpresora.setOutputFormat(QPrinter::PdfFormat);
  lImpresora.setOutputFileName(QString::fromStdString(lPdf));
  lImpresora.setPageLayout(TInformePlanilla::Disposicion());
  lImpresora.setPrintRange(QPrinter::PageRange);
  lImpresora.setFromTo(2, 3);
  lImpresora.setCopyCount(2);
  // Collated copies come as 2, 3, 2, 3; without this they would be 2, 2, 3, 3.
  lImpresora.setCollateCopies(true);
  Imprimir(lInforme, lImpresora);
  EXPECT_NE(Salida("pdfinfo '" + lPdf + "'").find("Pages:           4\n"), std::string::npos);
  std::vector<std::string> lPaginas;
  for (int i = 1; i <= 4; ++i) {
    const std::string t =
        Salida("pdftotext -layout -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" + lPdf + "' -");
    const size_t p = t.find("Página: ");
    // Takes one digit after the label, enough for pages up to 9. The length is taken from the
    // string because the á counts as two bytes. A page without the label becomes "?", so it shows
    // in the comparison.
    lPaginas.push_back(p == std::string::npos ? "?" : t.substr(p + std::string("Página: ").size(), 1));
  }
  EXPECT_EQ(lPaginas, (std::vector<std::string>{"2", "3", "2", "3"}));
}

struct TCasoPapel {
  const char* Nombre;
  QPageSize::PageSizeId Tamano;
  QPageLayout::Orientation Orientacion;
};

class Papel : public ConInforme, public testing::WithParamInterface<TCasoPapel> {};

// Whatever the printer's paper, the report's whole page is on it: a page that does not
// fit is scaled, never cut. pdftotext leaves out what lies outside the page.
TEST_P(Papel, LaImpresionLlevaLaPaginaEnteraDelReporte) {
  // Builds a line with words at its start, middle and end, so that a cut on the right would lose
  // the date: 6 characters filled to 100, 13 more, filled to 116, and the 28 of the date make 144.
  std::string lLarga = "INICIO";
  lLarga.resize(100, ' ');
  lLarga += "SUELDO BASICO";
  lLarga.resize(144 - 28, ' ');
  lLarga += "Fecha de Proceso: 01/12/2026";
  ASSERT_EQ(lLarga.size(), 144u) << "the sheet's longest line";
  Cargar({"@P L A N I L L A", lLarga});
  TInformePlanilla lInforme(FDtm, Empresa());
  const std::string lPdf = Ruta("impreso.pdf");
  QPrinter lImpresora(QPrinter::HighResolution);
  lImpresora.setOutputFormat(QPrinter::PdfFormat);
  lImpresora.setOutputFileName(QString::fromStdString(lPdf));
  const QPageLayout lPapel(QPageSize(GetParam().Tamano), GetParam().Orientacion, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
  // If the printer refused this layout, the test would go on with some other paper, so it stops
  // here.
  ASSERT_TRUE(lImpresora.setPageLayout(lPapel));
  Imprimir(lInforme, lImpresora);

  const std::string lTexto = UnBlanco(Salida("pdftotext -layout '" + lPdf + "' -"));
  EXPECT_NE(lTexto.find(UnBlanco(lLarga)), std::string::npos) << lTexto;
  for (const char* lExtremo : {"Página: 1", "Tolvane", "ZuldaR: "})
    EXPECT_NE(lTexto.find(lExtremo), std::string::npos) << lExtremo << "\n" << lTexto;
  const QSizeF lPuntos = lPapel.fullRect(QPageLayout::Point).size();
  const std::string lCajas = Salida("pdftotext -bbox '" + lPdf + "' -");
  // Compares the first five characters of the width in points, such as "792.0" for Letter on its
  // side, so that differences in the later decimals do not count.
  EXPECT_NE(lCajas.find("<page width=\"" + std::to_string(lPuntos.width()).substr(0, 5)), std::string::npos)
      << "the printer's paper: " << lCajas.substr(0, 400);
  // Goes through each word's right edge; the 6 skipped are the characters of xMax=" itself. On
  // Letter on its side the limit is 792 - 28.35 + 0.5 = 764.15 points.
  for (size_t i = lCajas.find("xMax=\""); i != std::string::npos; i = lCajas.find("xMax=\"", i + 1))
    EXPECT_LT(std::stod(lCajas.substr(i + 6)), lPuntos.width() - 10 * 72 / 25.4 + 0.5) << "inside the right margin";
}

// Papers narrower than the report's page, smaller, larger and equal to it, so that both the scaled
// page and the page at its own size are tried.
INSTANTIATE_TEST_SUITE_P(Casos, Papel,
                         testing::Values(TCasoPapel{"A4Vertical", QPageSize::A4, QPageLayout::Portrait},
                                         TCasoPapel{"CartaVertical", QPageSize::Letter, QPageLayout::Portrait},
                                         TCasoPapel{"A5Horizontal", QPageSize::A5, QPageLayout::Landscape},
                                         TCasoPapel{"A3Horizontal", QPageSize::A3, QPageLayout::Landscape},
                                         TCasoPapel{"CartaHorizontal", QPageSize::Letter, QPageLayout::Landscape}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST(AjusteAlPapel, EsLaIdentidadEnLaPaginaDelReporteYReduceAlAnchoEnVertical) {
  // The second argument is the device's dots per millimetre, here those of 1200 dots per inch. On
  // the report's own layout nothing may be scaled or moved.
  EXPECT_TRUE(AjusteAlPapel(TInformePlanilla::Disposicion(), 1200 / 25.4).isIdentity());
  const QPageLayout lVertical(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                              QPageLayout::Millimeter);
  const QTransform t = AjusteAlPapel(lVertical, 1);
  // Less the 10 mm margins, the widths are 210 - 20 = 190 and 279.4 - 20 = 259.4, a scale of about
  // 0.73. The heights would allow 277 / 195.9, about 1.41, so the width decides, and both axes
  // take the same scale to keep the proportions.
  EXPECT_NEAR(t.m11(), 190 / 259.4, 1e-9) << "the report's width into the paper's";
  EXPECT_DOUBLE_EQ(t.m11(), t.m22());
  EXPECT_NEAR(t.dx(), 0, 1e-9) << "it fills the width: nothing to centre";
}

}  // namespace
}  // namespace znm
