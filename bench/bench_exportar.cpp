// The grid's rows for a spreadsheet, on the large demo database: the payroll rows of
// the form's grid (its columns, titles and widths) to XLSX against a bare libxlsxwriter
// loop writing the same cells in the same constant-memory mode, the memory the export
// takes above the loaded grid, and the same rows to CSV against writing the same bytes
// with one fwrite per row. Reference and export alternate in every repetition, the one
// that goes first turning. The references sync nothing, so the exports leave out the
// syncs of their file and its folder too (bench_planilla measures what they cost); the
// CSV export as it runs, syncing, is shown beside its figure.
//
// Uso: bench_exportar --sqlite ARCHIVO [--repeticiones N]

#include <getopt.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Medicion.h"
#include "Proceso.h"
#include "datamodule/EscritorTabla.h"
#include "runtime/Text.h"

namespace znm {
namespace {

struct TOpciones {
  std::string Sqlite;
  int Repeticiones = 5;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  for (int c; (c = getopt_long(argc, argv, "s:r:", lLargas, nullptr)) != -1;) {
    switch (c) {
      case 's': o.Sqlite = optarg; break;
      case 'r': o.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default: throw EMedicion("uso: bench_exportar --sqlite ARCHIVO [--repeticiones N]");
    }
  }
  if (o.Sqlite.empty()) throw EMedicion("falta --sqlite ARCHIVO");
  return o;
}

// The peak of this process's resident set since the last reset, in bytes.
size_t PicoMemoria() {
  std::ifstream lEstado("/proc/self/status");
  for (std::string l; std::getline(lEstado, l);)
    if (l.rfind("VmHWM:", 0) == 0) return size_t(std::strtoull(l.c_str() + 6, nullptr, 10)) * 1024;
  throw EMedicion("no se pudo leer VmHWM de /proc/self/status");
}
void ReiniciarPico() {
  std::ofstream lLimpiar("/proc/self/clear_refs");
  lLimpiar << "5";
  if (!lLimpiar) throw EMedicion("no se pudo reiniciar VmHWM con /proc/self/clear_refs");
}

void ExportarRejilla(SClientDataSet& pFilas, const std::string& pRuta, TFormatoTabla pFormato,
                     bool pSincronizar = false) {
  const auto e = CrearEscritorTabla(pRuta, pFormato, {"Movimientos de nómina", "Empresa"}, TFormatSettings::Colombia(),
                                    pSincronizar);
  EscribirFilas(pFilas, ColumnasDBGrid1(), "Movimientos", *e);
  e->Cerrar();
}

// What a program writing the workbook by hand would do for the same cells: the title
// row bold and frozen, codes in the "0" format, texts without their padding, the
// widths and the autofilter.
void LibroDirecto(SClientDataSet& pFilas, const std::string& pRuta) {
  lxw_workbook_options lOpciones{};
  lOpciones.constant_memory = LXW_TRUE;
  lxw_workbook* lLibro = workbook_new_opt(pRuta.c_str(), &lOpciones);
  if (!lLibro) throw EMedicion("workbook_new_opt");
  lxw_worksheet* lHoja = workbook_add_worksheet(lLibro, "Movimientos");
  lxw_format* lNegrita = workbook_add_format(lLibro);
  format_set_bold(lNegrita);
  lxw_format* lEntero = workbook_add_format(lLibro);
  format_set_num_format_index(lEntero, 1);
  std::vector<int> lCampos;
  for (const TColumnaRejilla& c : ColumnasDBGrid1()) {
    TField& f = pFilas.FieldByName(c.Campo);
    for (int i = 0; i < pFilas.FieldCount(); ++i)
      if (&pFilas.Fields(i) == &f) lCampos.push_back(i);
    worksheet_write_string(lHoja, 0, lxw_col_t(lCampos.size() - 1), f.DisplayLabel().c_str(), lNegrita);
  }
  worksheet_freeze_panes(lHoja, 1, 0);
  const int lFilas = pFilas.RecordCount();
  for (int r = 0; r < lFilas; ++r)
    for (size_t c = 0; c < lCampos.size(); ++c) {
      const TValor v = pFilas.ValorCelda(r, lCampos[c]);
      if (v.EsVacioONulo()) continue;
      if (v.Tipo() == TTipoValor::Text)
        worksheet_write_string(lHoja, lxw_row_t(r + 1), lxw_col_t(c), TrimRight(v.ComoTexto()).c_str(), nullptr);
      else
        worksheet_write_number(lHoja, lxw_row_t(r + 1), lxw_col_t(c), v.ComoReal(),
                               v.Tipo() == TTipoValor::Double ? nullptr : lEntero);
    }
  for (size_t c = 0; c < lCampos.size(); ++c) worksheet_set_column(lHoja, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
  worksheet_autofilter(lHoja, 0, 0, lxw_row_t(lFilas), lxw_col_t(lCampos.size() - 1));
  if (workbook_close(lLibro) != LXW_NO_ERROR) throw EMedicion("workbook_close");
}

// The CSV's own bytes, one row each, and the reference that writes them as they are.
std::vector<std::string> FilasDe(const std::string& pRuta) {
  std::ifstream f(pRuta, std::ios::binary);
  const std::string lBytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> lFilas;
  for (size_t i = 0, n; i < lBytes.size(); i = n + 2) {
    n = lBytes.find("\r\n", i);
    if (n == std::string::npos) break;
    lFilas.push_back(lBytes.substr(i, n + 2 - i));
  }
  return lFilas;
}

void FwritePorFila(const std::vector<std::string>& pFilas, const std::string& pRuta) {
  std::FILE* f = std::fopen(pRuta.c_str(), "wb");
  if (!f) throw EMedicion("fopen " + pRuta);
  for (const std::string& r : pFilas) std::fwrite(r.data(), 1, r.size(), f);
  if (std::fclose(f) != 0) throw EMedicion("fclose " + pRuta);
}

int Ejecutar(int argc, char** argv) {
  const TOpciones o = LeerOpciones(argc, argv);
  const TPedidoNomina lPedido = ElegirPedido(o.Sqlite, 1);
  TCarpetaTemporal lCarpeta;
  TSesionNomina lSesion({"sqlite", o.Sqlite, "", "", ""}, lPedido);
  lSesion.AbrirNomina();
  SClientDataSet& lFilas = lSesion.QryNomina();
  std::printf("Exportación de la rejilla: %d filas, %zu columnas; medianas de %d repeticiones\n", lFilas.RecordCount(),
              ColumnasDBGrid1().size(), o.Repeticiones);
  const std::string lXlsx = lCarpeta.Ruta() + "/rejilla.xlsx", lDirecto = lCarpeta.Ruta() + "/directo.xlsx";
  const std::string lCsv = lCarpeta.Ruta() + "/rejilla.csv", lBytes = lCarpeta.Ruta() + "/bytes.csv";

  const size_t lCargada = RssActual();
  ReiniciarPico();
  ExportarRejilla(lFilas, lXlsx, TFormatoTabla::Xlsx);
  const size_t lPico = PicoMemoria();
  std::vector<double> lLibros, lDirectos;
  for (int i = 0; i < o.Repeticiones; ++i) {
    auto Exportar = [&] {
      lLibros.push_back(Cronometrar([&] { ExportarRejilla(lFilas, lXlsx, TFormatoTabla::Xlsx); }));
    };
    if (i % 2 == 0) Exportar();
    lDirectos.push_back(Cronometrar([&] { LibroDirecto(lFilas, lDirecto); }));
    if (i % 2 == 1) Exportar();
  }
  const double lLibro = Mediana(lLibros), lDirectoT = Mediana(lDirectos);
  ImprimirResultado({"[14] La rejilla a XLSX (sin sincronizar)", TextoSegundos(lLibro),
                     "libxlsxwriter directo, las mismas celdas " + TextoSegundos(lDirectoT), lLibro / lDirectoT,
                     "<= 1.3", lLibro <= 1.3 * lDirectoT});
  const double lEncima = double(lPico) - double(lCargada);
  ImprimirResultado({"[15] Memoria de la exportación a XLSX sobre la rejilla cargada", TextoMB(lEncima),
                     "rejilla cargada " + TextoMB(double(lCargada)), lEncima / double(lCargada), "<= 20 MB encima",
                     lEncima <= 20e6});

  ExportarRejilla(lFilas, lCsv, TFormatoTabla::Csv);
  const std::vector<std::string> lFilasCsv = FilasDe(lCsv);
  std::vector<double> lCsvs, lFwrites, lSincronizados;
  for (int i = 0; i < o.Repeticiones; ++i) {
    auto Exportar = [&] { lCsvs.push_back(Cronometrar([&] { ExportarRejilla(lFilas, lCsv, TFormatoTabla::Csv); })); };
    if (i % 2 == 0) Exportar();
    lFwrites.push_back(Cronometrar([&] { FwritePorFila(lFilasCsv, lBytes); }));
    if (i % 2 == 1) Exportar();
    lSincronizados.push_back(Cronometrar([&] { ExportarRejilla(lFilas, lCsv, TFormatoTabla::Csv, true); }));
  }
  const double lCsvT = Mediana(lCsvs), lFwriteT = Mediana(lFwrites);
  ImprimirResultado({"[16] La rejilla a CSV (sin sincronizar)", TextoSegundos(lCsvT),
                     "los mismos bytes, un fwrite por fila " + TextoSegundos(lFwriteT), lCsvT / lFwriteT, "<= 1.5",
                     lCsvT <= 1.5 * lFwriteT});
  ImprimirDetalle(
      "la misma exportación a CSV sincronizando el archivo antes de tomar su nombre y su carpeta después: " +
      TextoSegundos(Mediana(lSincronizados)));
  char lDetalle[200];
  std::snprintf(lDetalle, sizeof lDetalle, "XLSX de %.1f MB (directo %.1f MB), CSV de %.1f MB",
                double(std::filesystem::file_size(lXlsx)) / 1e6, double(std::filesystem::file_size(lDirecto)) / 1e6,
                double(std::filesystem::file_size(lCsv)) / 1e6);
  ImprimirDetalle(lDetalle);
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) { return znm::EjecutarBanco(argc, argv, znm::Ejecutar); }
