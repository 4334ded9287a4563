// The report of the large demo database's sheet: `znmrplns pdf` against a bare
// QPdfWriter loop over the same lines and against enscript + ps2pdf, its peak memory
// against the sheet's size, and the preview window's first page, its paging and its
// memory as pages are shown.
//
// Uso: bench_vista_previa --sqlite ARCHIVO --znmrplns PROGRAMA [--repeticiones N]

#include <getopt.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Medicion.h"
#include "Proceso.h"
#include "datamodule/PaginasInforme.h"
#include "preview/FrmVistaPrevia.h"
#include "runtime/TextFile.h"

namespace znm {
namespace {

struct TOpciones {
  std::string Sqlite;
  std::string Programa;
  int Repeticiones = 5;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"znmrplns", required_argument, nullptr, 'z'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  int c;
  while ((c = getopt_long(argc, argv, "s:z:r:", lLargas, nullptr)) != -1) {
    switch (c) {
      case 's': o.Sqlite = optarg; break;
      case 'z': o.Programa = optarg; break;
      case 'r': o.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default: throw EMedicion("uso: bench_vista_previa --sqlite ARCHIVO --znmrplns PROGRAMA [--repeticiones N]");
    }
  }
  if (o.Sqlite.empty() || o.Programa.empty()) throw EMedicion("faltan --sqlite ARCHIVO y --znmrplns PROGRAMA");
  return o;
}

// The sheet bench_planilla writes: the largest table of company 1 over its whole range.
std::string GenerarHoja(const TOpciones& o, const TPedidoNomina& pPedido, const std::string& pCarpeta) {
  EjecutarProceso(ArgumentosGenerar(o.Programa, pPedido, o.Sqlite, false, pCarpeta), pCarpeta + "/errores.txt");
  return pCarpeta + "/BENCHZNmRplns.txt";
}

// The toolkit's own floor: the same lines read from the file and drawn 23 to a page
// in the same fixed-pitch fonts on the same page, nothing else. The blanks that pad a
// line on the right draw nothing, so they are not drawn; those on its left place the
// text, and stay.
void PdfDesnudo(const std::string& pHoja, const std::string& pPdf) {
  std::vector<std::string> lLineas;
  TTextReader lArchivo(pHoja);
  for (std::string l; lArchivo.ReadLine(l);) lLineas.push_back(std::move(l));
  QPdfWriter lPdf(QString::fromStdString(pPdf));
  lPdf.setPageLayout(TInformePlanilla::Disposicion());
  QFont lNormal(QStringLiteral("Liberation Mono")), lNegrita(QStringLiteral("Liberation Mono"));
  lNormal.setPointSizeF(8);
  lNegrita.setPointSizeF(8);
  lNegrita.setBold(true);
  QPainter p(&lPdf);
  const double k = lPdf.resolution() / 25.4;
  const double lAscenso = QFontMetricsF(lNormal, &lPdf).ascent();
  for (size_t i = 0; i < lLineas.size(); ++i) {
    if (i > 0 && i % 23 == 0) lPdf.newPage();
    const bool lEnNegrita = lLineas[i].starts_with('@');
    p.setFont(lEnNegrita ? lNegrita : lNormal);
    const std::string& l = lLineas[i];
    const size_t lFin = l.find_last_not_of(' ') + 1;
    if (lFin <= size_t(lEnNegrita)) continue;
    p.drawText(QPointF(3 * k, (26 + double(i % 23) * 7) * k + lAscenso),
               QString::fromUtf8(l.data() + lEnNegrita, qsizetype(lFin - lEnNegrita)));
  }
}

double MedianaDe(int n, const std::function<void()>& pTarea) {
  std::vector<double> lTiempos;
  for (int i = 0; i < n; ++i) lTiempos.push_back(Cronometrar(pTarea));
  return Mediana(lTiempos);
}

std::string TextoNs(double pSegundos) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%.0f ns", pSegundos * 1e9);
  return lTexto;
}

struct TPaginado {
  int Paginas = 0;
  double LecturaSegunda = 0, LecturaUltima = 0;  // seconds to read a page's lines
  double Segunda = 0, Ultima = 0;                // seconds a move, the page painted
  double Crecimiento = 0;                        // bytes
};

// Each move starts from page 1, so both cost one page's paint; a sample is ten moves,
// a page's paint being about a millisecond.
// What paging costs wherever the page is: reading its lines from the page model. The
// paint that follows costs what the page holds (the second page of this sheet is
// mostly filler lines), so it is shown but not compared.
TPaginado MedirPaginado(TFrmVistaPrevia& pVista, TPaginasInforme& pModelo, int pPaginas) {
  auto Leer = [&](int pPagina) {
    return Cronometrar([&] {
      for (int j = 0; j < 1000; ++j)
        for (int i = 0; i < pModelo.LineasEnPagina(pPagina); ++i) pModelo.Linea(pModelo.PrimeraLinea(pPagina) + i);
    });
  };
  auto Ir = [&](int pPagina) {
    return Cronometrar([&] {
      for (int j = 0; j < 10; ++j) {
        pVista.IrAPagina(0);
        pVista.IrAPagina(pPagina);
        pVista.VistaPagina()->grab();
      }
    });
  };
  std::vector<double> lSegundas, lUltimas, lLecturasSegunda, lLecturasUltima;
  for (int i = 0; i < 21; ++i) {
    lSegundas.push_back(Ir(1));
    lUltimas.push_back(Ir(pPaginas - 1));
    lLecturasSegunda.push_back(Leer(1) / 1000 / pModelo.LineasEnPagina(1));
    lLecturasUltima.push_back(Leer(pPaginas - 1) / 1000 / pModelo.LineasEnPagina(pPaginas - 1));
  }
  TPaginado r;
  r.Paginas = pPaginas;
  r.LecturaSegunda = Mediana(lLecturasSegunda);
  r.LecturaUltima = Mediana(lLecturasUltima);
  r.Segunda = Mediana(lSegundas) / 10;
  r.Ultima = Mediana(lUltimas) / 10;
  const double lAntes = double(RssActual());
  for (int i = 0; i < 2000; ++i) {
    pVista.IrAPagina(i * 6);
    pVista.VistaPagina()->grab();
  }
  r.Crecimiento = double(RssActual()) - lAntes;
  return r;
}

// The preview inside "Reporte", as the form runs it: from the click to page 1 on
// screen, then the cost of showing a page, and the memory as many pages are shown.
void MedirVistaPrevia(const std::string& pSqlite, const TPedidoNomina& pPedido, const std::string& pCarpeta,
                      int pRepeticiones) {
  TSesionNomina lSesion({"sqlite", pSqlite, "", "", ""}, pPedido);
  TDtmNmRplns& lDtm = lSesion.Dtm();
  TModeloSolicitud& lForma = lSesion.Forma();
  const double lLectura = MedianaDe(pRepeticiones, [&] {
    TTextReader lArchivo(pCarpeta + "/BENCHZNmRplns.txt");
    for (std::string l; lArchivo.ReadLine(l);) {
    }
  });
  std::vector<double> lPrimeras;
  TPaginado lPaginado;
  for (int r = 0; r < pRepeticiones; ++r) {
    const auto lInicio = std::chrono::steady_clock::now();
    lForma.BtBtnReporteClick([&] { return std::optional<std::string>(pCarpeta); },
                             [&] {
                               TInformePlanilla lInforme(lDtm, EmpresaInforme(lDtm.QryGnEmpre));
                               TFrmVistaPrevia lVista(lInforme,
                                                      QString::fromStdString(RutaHoja(pCarpeta, lForma.CodiUsua())));
                               lVista.show();
                               lVista.VistaPagina()->grab();
                               const auto lFin = std::chrono::steady_clock::now();
                               lPrimeras.push_back(std::chrono::duration<double>(lFin - lInicio).count());
                               if (r == 0) lPaginado = MedirPaginado(lVista, lInforme.Modelo(), lInforme.Paginas());
                             });
  }
  const double lPrimera = Mediana(lPrimeras);
  ImprimirResultado({"[11] Vista previa: del clic en \"Reporte\" a la página 1 en pantalla", TextoSegundos(lPrimera),
                     "leer la planilla con TTextReader " + TextoSegundos(lLectura), lPrimera / lLectura, "< 1 s",
                     lPrimera < 1.0});
  ImprimirResultado({"[12] Vista previa: una línea de la última página (" + std::to_string(lPaginado.Paginas) + ")",
                     TextoNs(lPaginado.LecturaUltima), "una de la segunda " + TextoNs(lPaginado.LecturaSegunda),
                     lPaginado.LecturaUltima / lPaginado.LecturaSegunda, "<= 1 (medianas de 21; 10 % de ruido)",
                     lPaginado.LecturaUltima <= 1.1 * lPaginado.LecturaSegunda});
  char lDetalle[160];
  std::snprintf(lDetalle, sizeof lDetalle,
                "ir a la última página y pintarla: %.2f ms; a la segunda: %.2f ms (pintar cuesta lo que la "
                "página tiene)",
                lPaginado.Ultima * 1e3, lPaginado.Segunda * 1e3);
  ImprimirDetalle(lDetalle);
  const double lPantalla = 1056.0 * 816 * 4;
  ImprimirResultado({"[13] Vista previa: memoria tras mostrar 2000 páginas más", TextoMB(lPaginado.Crecimiento),
                     "una página en pantalla (1056 x 816 x 4 bytes)", lPaginado.Crecimiento / lPantalla, "<= 1",
                     lPaginado.Crecimiento <= lPantalla});
}

// `pdf` over what is no sheet: a file of 256 MB of lines of 1 MB, and /dev/zero. Each is
// refused (exit 1), its memory within the budget of a sheet of its size.
void MedirLoQueNoEsPlanilla(const TOpciones& o, const std::string& pCarpeta) {
  const std::string lLargas = pCarpeta + "/largas.txt";
  {
    std::ofstream lArchivo(lLargas, std::ios::binary);
    const std::string lLinea = std::string((1 << 20) - 2, 'x') + "\r\n";
    for (int i = 0; i < 256; ++i) lArchivo << lLinea;
  }
  const double lBytes = double(std::filesystem::file_size(lLargas));
  struct TEntrada {
    std::string Ruta;
    std::string Errores;
    double Pico = 0;
  } lEntradas[] = {{lLargas, pCarpeta + "/errores-largas.txt"}, {"/dev/zero", pCarpeta + "/errores-cero.txt"}};
  for (int i = 0; i < o.Repeticiones; ++i)
    for (TEntrada& e : lEntradas)
      e.Pico = std::max(e.Pico, EjecutarProceso({o.Programa, "pdf", "--quiet", "--database", o.Sqlite, "--user-code",
                                                 "BENCH", e.Ruta, "--output", pCarpeta + "/no.pdf"},
                                                e.Errores, 1)
                                    .PicoBytes);
  auto Mensaje = [](const std::string& pErrores) {
    std::ifstream lArchivo(pErrores);
    std::string lLinea;
    std::getline(lArchivo, lLinea);
    return lLinea;
  };
  const double lPresupuesto = lBytes + 100e6;
  ImprimirResultado({"[14] Pico de memoria de znmrplns pdf sobre 256 líneas de 1 MB (el mayor)",
                     TextoMB(lEntradas[0].Pico), "el archivo " + TextoMB(lBytes), lEntradas[0].Pico / lBytes,
                     "<= archivo + 100 MB = " + TextoMB(lPresupuesto), lEntradas[0].Pico <= lPresupuesto});
  ImprimirDetalle("lo rechaza con «" + Mensaje(lEntradas[0].Errores) + "»");
  ImprimirDetalle("sobre /dev/zero: " + TextoMB(lEntradas[1].Pico) + "; lo rechaza con «" +
                  Mensaje(lEntradas[1].Errores) + "»");
  std::filesystem::remove(lLargas);
}

// The toolkit's notices about the offscreen platform are not figures.
void SinAvisos(QtMsgType pTipo, const QMessageLogContext&, const QString& pMensaje) {
  if (pTipo == QtCriticalMsg || pTipo == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(pMensaje));
}

int Ejecutar(int argc, char** argv) {
  const TOpciones o = LeerOpciones(argc, argv);
  qInstallMessageHandler(SinAvisos);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int lArgc = 1;
  char lNombre[] = "bench_vista_previa";
  char* lArgv[] = {lNombre, nullptr};
  QApplication lAplicacion(lArgc, lArgv);
  const TPedidoNomina lPedido = ElegirPedido(o.Sqlite, 1);
  TCarpetaTemporal lCarpeta;
  const std::string lHoja = GenerarHoja(o, lPedido, lCarpeta.Ruta());
  const double lBytesHoja = double(std::filesystem::file_size(lHoja));
  std::printf("Reporte de la planilla: %s, %.1f MB; medianas de %d repeticiones\n", lHoja.c_str(), MB(lBytesHoja),
              o.Repeticiones);

  const std::string lPdf = lCarpeta.Ruta() + "/hoja.pdf";
  const std::string lPs = lCarpeta.Ruta() + "/hoja.ps", lPdfEnscript = lCarpeta.Ruta() + "/enscript.pdf";
  const std::string lErrores = lCarpeta.Ruta() + "/errores.txt";
  std::vector<double> lProcesos, lDesnudos, lEnscripts;
  double lPico = 0;
  const std::function<void()> lMedidas[] = {
      [&] {
        const TProceso p = EjecutarProceso(
            {o.Programa, "pdf", "--quiet", "--database", o.Sqlite, "--user-code", "BENCH", lHoja, "--output", lPdf},
            lErrores);
        lProcesos.push_back(p.Segundos);
        lPico = std::max(lPico, p.PicoBytes);
      },
      [&] { lDesnudos.push_back(Cronometrar([&] { PdfDesnudo(lHoja, lCarpeta.Ruta() + "/desnudo.pdf"); })); },
      // The same text as a PDF through PostScript, 23 lines a page as the report has them.
      [&] {
        lEnscripts.push_back(
            EjecutarProceso({"enscript", "--quiet", "--no-header", "--landscape", "--media=Letter", "--font=Courier8",
                             "--lines-per-page=23", "--encoding=latin1", "--output=" + lPs, lHoja},
                            lErrores)
                .Segundos +
            EjecutarProceso({"ps2pdf", lPs, lPdfEnscript}, lErrores).Segundos);
      },
  };
  // Each repetition runs the three, the one that goes first turning, so that a machine
  // speeding up or slowing down favours none.
  for (int i = 0; i < o.Repeticiones; ++i)
    for (int j = 0; j < 3; ++j) lMedidas[(i + j) % 3]();
  const double lProceso = Mediana(lProcesos), lDesnudo = Mediana(lDesnudos), lEnscript = Mediana(lEnscripts);
  ImprimirResultado({"[8] Proceso znmrplns pdf, de principio a fin", TextoSegundos(lProceso),
                     "QPdfWriter desnudo con las mismas líneas, sin los blancos finales " + TextoSegundos(lDesnudo),
                     lProceso / lDesnudo, "<= 0.8", lProceso <= 0.8 * lDesnudo});
  ImprimirResultado({"[9] Proceso znmrplns pdf frente a enscript + ps2pdf", TextoSegundos(lProceso),
                     "enscript + ps2pdf del mismo texto, 23 líneas por página " + TextoSegundos(lEnscript),
                     lProceso / lEnscript, "<= 0.5", lProceso <= 0.5 * lEnscript});
  const double lPresupuesto = lBytesHoja + 100e6;
  ImprimirResultado({"[10] Pico de memoria de znmrplns pdf (el mayor)", TextoMB(lPico),
                     "la planilla " + TextoMB(lBytesHoja), lPico / lBytesHoja,
                     "<= planilla + 100 MB = " + TextoMB(lPresupuesto), lPico <= lPresupuesto});
  MedirVistaPrevia(o.Sqlite, lPedido, lCarpeta.Ruta(), o.Repeticiones);
  MedirLoQueNoEsPlanilla(o, lCarpeta.Ruta());
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) { return znm::EjecutarBanco(argc, argv, znm::Ejecutar); }
