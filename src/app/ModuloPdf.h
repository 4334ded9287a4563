#pragma once
// What the program and its PDF module share. The module holds everything that draws
// with the toolkit, so only a command that writes a PDF loads the toolkit's libraries
// (dlopen); the program links none of them. Both are built from the same tree and
// installed together: the request is passed as the objects themselves.

#include <functional>
#include <string>

#include "datamodule/PaginasInforme.h"
#include "runtime/FormatSettings.h"

namespace znm {

struct TPedidoPdf {
  std::string Hoja;  // the sheet file read
  std::string Pdf;   // the PDF written
  TEmpresaInforme Empresa;
  std::string CodigoUsuario;   // the footer's user
  std::string NombrePrograma;  // the footer's program and the PDF's author
  TFormatSettings Formato;     // the header's date and time
  bool OmitirBlancas = false;
  // After each page written; false stops the export.
  std::function<bool(int pPagina, int pPaginas)> Avance;
  // A critical notice of the toolkit, for standard error.
  std::function<void(const std::string& pTexto)> Aviso;
};

// How the export ended. A failure is told by its kind and message, never thrown across
// the module's edge: each side has its own copy of the exception types.
struct TRespuestaPdf {
  enum TEstado { Escrito, Detenido, ErrorArchivo, NoEsHoja, Error, SinMemoria, ErrorInesperado };
  TEstado Estado = ErrorInesperado;
  std::string Mensaje;
};

using TEscribirPdf = void (*)(const TPedidoPdf* pPedido, TRespuestaPdf* pRespuesta);

}  // namespace znm

// The module's one entry point, found by this name.
constexpr const char* KEntradaModuloPdf = "ZnmEscribirPdf";
extern "C" void ZnmEscribirPdf(const znm::TPedidoPdf* pPedido, znm::TRespuestaPdf* pRespuesta) noexcept;
