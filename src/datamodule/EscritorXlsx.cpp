// The XLSX workbook through libxlsxwriter in its constant-memory mode: each row goes
// to the worksheet's own temporary file as it ends, so memory stays the same at any
// row count. The library writes to a file name; it is given an unnamed file, which
// goes with its descriptor whatever happens, and the finished workbook is copied
// through the module's file sink, which puts it in place whole.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "datamodule/EscritoresTabla.h"
#include "runtime/Errors.h"
#include "runtime/SumideroArchivo.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// The workbook's built-in number formats: "0", "#,##0.00", and the short date and
// date-time that a spreadsheet shows in the user's own regional form, as it shows the
// separators of the others.
constexpr uint8_t KFormatoEntero = 1;
constexpr uint8_t KFormatoImporte = 4;
constexpr uint8_t KFormatoFecha = 14;
constexpr uint8_t KFormatoFechaHora = 22;
constexpr double KAnchoMaximo = 80;

[[noreturn]] void Fallar(const std::string& pRuta, const std::string& pPorque) {
  throw EInOutError("No se pudo escribir el libro «" + pRuta + "»: " + pPorque);
}

// Why libxlsxwriter failed, in Spanish: the system's cause where it gives one.
std::string Causa(lxw_error pError, int pErrno) {
  switch (pError) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return pErrno ? TextoErrorSistema(pErrno) : std::string("falló la escritura del archivo");
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "no hay memoria suficiente";
    default: return "la biblioteca de libros XLSX devolvió el error " + std::to_string(int(pError));
  }
}

// A worksheet's name: at most 31 characters, none of those a workbook forbids.
std::string NombreHoja(std::string_view pNombre) {
  std::string lNombre;
  for (char c : pNombre) lNombre += std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : '_';
  return std::string(Utf8Copy(lNombre, 0, 31));
}

class TEscritorXlsx : public TEscritorTabla {
 public:
  TEscritorXlsx(const std::string& pRuta, const TPropiedadesLibro& pPropiedades, bool pSincronizar)
      : FRuta(pRuta), FArchivo(CreateFileSink(pRuta, pSincronizar)) {
    CrearTemporal();
    lxw_workbook_options lOpciones{};
    lOpciones.constant_memory = LXW_TRUE;
    // Named through its descriptor: nothing can put another file in its place.
    FLibro = workbook_new_opt(("/proc/self/fd/" + std::to_string(FFd)).c_str(), &lOpciones);
    if (!FLibro) Fallar(FRuta, "no hay memoria suficiente");
    FTitulo = pPropiedades.Titulo;
    FEmpresa = pPropiedades.Empresa;
    lxw_doc_properties lPropiedades{};
    lPropiedades.title = FTitulo.data();
    lPropiedades.author = const_cast<char*>("ZNmRplns");
    lPropiedades.company = FEmpresa.data();
    workbook_set_properties(FLibro, &lPropiedades);
    FNegrita = workbook_add_format(FLibro);
    format_set_bold(FNegrita);
    auto Formato = [&](uint8_t pIndice) {
      lxw_format* f = workbook_add_format(FLibro);
      format_set_num_format_index(f, pIndice);
      return f;
    };
    FEntero = Formato(KFormatoEntero);
    FImporte = Formato(KFormatoImporte);
    FFecha = Formato(KFormatoFecha);
    FFechaHora = Formato(KFormatoFechaHora);
  }

  TEscritorXlsx(const TEscritorXlsx&) = delete;
  TEscritorXlsx& operator=(const TEscritorXlsx&) = delete;
  ~TEscritorXlsx() override {
    if (FLibro) lxw_workbook_free(FLibro);
    if (FFd >= 0) ::close(FFd);
  }

  void Hoja(std::string_view pNombre, const std::vector<TColumnaTabla>& pColumnas) override {
    TerminarHoja();
    FHoja = workbook_add_worksheet(FLibro, NombreHoja(pNombre).c_str());
    if (!FHoja) Fallar(FRuta, "la hoja «" + std::string(pNombre) + "» no se pudo agregar");
    FColumnas = pColumnas;
    FAnchos.assign(pColumnas.size(), 0);
    FFila = 0;
    FColumna = 0;
    for (const TColumnaTabla& c : pColumnas) {
      worksheet_write_string(FHoja, 0, lxw_col_t(FColumna), c.Titulo.c_str(), FNegrita);
      Medir(Utf8Length(c.Titulo) + 2);  // room for the autofilter's button
    }
    FinFila();
    worksheet_freeze_panes(FHoja, 1, 0);
  }

  void Texto(std::string_view pTexto) override {
    FTexto.assign(pTexto);
    Revisar(worksheet_write_string(FHoja, FFila, lxw_col_t(FColumna), FTexto.c_str(), nullptr));
    Medir(Utf8Length(pTexto));
  }

  void Numero(double pValor) override {
    if (!std::isfinite(pValor)) {
      Vacia();
      return;
    }
    const TTipoCelda lTipo = FColumna < FColumnas.size() ? FColumnas[FColumna].Tipo : TTipoCelda::Numero;
    lxw_format* lFormato = lTipo == TTipoCelda::Importe ? FImporte : lTipo == TTipoCelda::Entero ? FEntero : nullptr;
    Revisar(worksheet_write_number(FHoja, FFila, lxw_col_t(FColumna), pValor, lFormato));
    Medir(AnchoNumero(pValor, lTipo));
  }

  void Fecha(TDateTime pFecha) override {
    const bool lConHora = FColumna < FColumnas.size() && FColumnas[FColumna].Tipo == TTipoCelda::FechaHora;
    // A date-time counts days from 30/12/1899, as a workbook's serial dates do.
    Revisar(worksheet_write_number(FHoja, FFila, lxw_col_t(FColumna), double(pFecha), lConHora ? FFechaHora : FFecha));
    Medir(lConHora ? 19 : 10);
  }

  void Vacia() override { ++FColumna; }

  void FinFila() override {
    ++FFila;
    FColumna = 0;
  }

  void Cerrar() override {
    TerminarHoja();
    lxw_workbook* lLibro = std::exchange(FLibro, nullptr);
    errno = 0;
    if (const lxw_error lError = workbook_close(lLibro); lError != LXW_NO_ERROR) Fallar(FRuta, Causa(lError, errno));
    Copiar();
    FArchivo->Close();
  }

 private:
  // The workbook's file, without a name: in the target's folder where its file system
  // takes one, in the temporary folder otherwise.
  void CrearTemporal() {
    const size_t lBarra = FRuta.rfind('/');
    const std::string lCarpeta = lBarra == std::string::npos ? "." : lBarra == 0 ? "/" : FRuta.substr(0, lBarra);
    FFd = ::open(lCarpeta.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (FFd < 0) {
      char lPlantilla[] = "/tmp/.znm-libro-XXXXXX";
      FFd = ::mkostemp(lPlantilla, O_CLOEXEC);
      if (FFd >= 0) ::unlink(lPlantilla);
    }
    if (FFd < 0) Fallar(FRuta, TextoErrorSistema(errno));
  }

  void Copiar() {
    if (::lseek(FFd, 0, SEEK_SET) < 0) Fallar(FRuta, TextoErrorSistema(errno));
    std::string lBloque(64 * 1024, '\0');
    for (;;) {
      const ssize_t n = ::read(FFd, lBloque.data(), lBloque.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fallar(FRuta, TextoErrorSistema(errno));
      if (n == 0) return;
      FArchivo->Write(std::string_view(lBloque.data(), size_t(n)));
    }
  }

  void Revisar(lxw_error pError) {
    if (pError == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
      Fallar(FRuta, "un texto pasa de los 32.767 caracteres que admite una celda");
    if (pError == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
      Fallar(FRuta, "una hoja admite a lo sumo 1.048.576 filas y 16.384 columnas");
    if (pError != LXW_NO_ERROR) Fallar(FRuta, Causa(pError, 0));
  }

  // The characters the cell shows, for the column's width; the column after it is next.
  void Medir(size_t pAncho) {
    if (FColumna < FAnchos.size()) FAnchos[FColumna] = std::max(FAnchos[FColumna], pAncho);
    ++FColumna;
  }

  static size_t AnchoNumero(double pValor, TTipoCelda pTipo) {
    const double lEntero = std::fabs(std::trunc(pValor));
    const size_t lDigitos = lEntero < 1 ? 1 : size_t(std::log10(lEntero)) + 1;
    const size_t lSigno = pValor < 0 ? 1 : 0;
    if (pTipo == TTipoCelda::Importe) return lSigno + lDigitos + (lDigitos - 1) / 3 + 3;
    if (pTipo == TTipoCelda::Entero) return lSigno + lDigitos;
    return lSigno + lDigitos + 6;
  }

  // Widths and the autofilter need the whole sheet: the workbook writes them at its close.
  void TerminarHoja() {
    if (!FHoja) return;
    for (size_t i = 0; i < FColumnas.size(); ++i) {
      const double lAncho =
          FColumnas[i].Ancho > 0 ? FColumnas[i].Ancho : std::min(KAnchoMaximo, double(FAnchos[i]) + 1);
      worksheet_set_column(FHoja, lxw_col_t(i), lxw_col_t(i), lAncho, nullptr);
    }
    if (!FColumnas.empty())
      worksheet_autofilter(FHoja, 0, 0, lxw_row_t(FFila > 0 ? FFila - 1 : 0), lxw_col_t(FColumnas.size() - 1));
    // Printed from the spreadsheet, a sheet is as wide as its page, its title row on every page.
    worksheet_set_landscape(FHoja);
    worksheet_fit_to_pages(FHoja, 1, 0);
    worksheet_repeat_rows(FHoja, 0, 0);
    FHoja = nullptr;
  }

  std::string FRuta;
  std::unique_ptr<TSumideroBytes> FArchivo;
  int FFd = -1;  // the workbook's unnamed file
  std::string FTitulo, FEmpresa;
  lxw_workbook* FLibro = nullptr;
  lxw_worksheet* FHoja = nullptr;
  lxw_format* FNegrita = nullptr;
  lxw_format* FEntero = nullptr;
  lxw_format* FImporte = nullptr;
  lxw_format* FFecha = nullptr;
  lxw_format* FFechaHora = nullptr;
  std::vector<TColumnaTabla> FColumnas;
  std::vector<size_t> FAnchos;
  std::string FTexto;  // a text cell, ended by its NUL
  size_t FFila = 0;
  size_t FColumna = 0;
};

}  // namespace

std::unique_ptr<TEscritorTabla> CrearEscritorXlsx(const std::string& pRuta, const TPropiedadesLibro& pPropiedades,
                                                  bool pSincronizar) {
  return std::make_unique<TEscritorXlsx>(pRuta, pPropiedades, pSincronizar);
}

}  // namespace znm
