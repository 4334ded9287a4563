/*
 * Lays out the help texts: TextoAyuda joins the usage, the description and the sections, Linea
 * sets an option beside its text, and Envolver breaks text into lines for both. Envolver does not
 * write the first line's indent; its caller does and passes the column reached.
 */
#include "app/Ayuda.h"

#include "app/Terminal.h"

namespace znm {

namespace {

constexpr size_t KAncho = 79;

std::string Linea(const TLineaAyuda& pLinea, size_t pColumna) {
  // An option without its short form lines up with the long form of those that have one.
  std::string lTexto = pLinea.Opcion.starts_with("--") ? "      " + pLinea.Opcion : "  " + pLinea.Opcion;
  // Two spaces at least separate the option from its text. With the text at column 30, an option
  // 28 columns wide shares the line; one of 29 sends its text to the next.
  if (Columnas(lTexto) + 2 > pColumna) {
    lTexto += '\n';
    lTexto += std::string(pColumna, ' ');
  } else {
    lTexto += std::string(pColumna - Columnas(lTexto), ' ');
  }
  return lTexto + Envolver(pLinea.Texto, pColumna, pColumna);
}

}  // namespace

std::string Envolver(std::string_view pTexto, size_t pSangria, size_t pInicio) {
  std::string lTexto;
  size_t lColumna = pInicio;
  bool lPrimera = true;
  // The last word sets lDesde to the size plus one, which ends the loop.
  for (size_t lDesde = 0; lDesde <= pTexto.size();) {
    size_t lHasta = pTexto.find(' ', lDesde);
    if (lHasta == std::string_view::npos) lHasta = pTexto.size();
    const std::string_view lPalabra = pTexto.substr(lDesde, lHasta - lDesde);
    lDesde = lHasta + 1;
    // Runs of spaces yield empty words, so they collapse into one.
    if (lPalabra.empty()) continue;
    // From column 73 a word of five columns ends at 79 and stays; one of six moves down. The first
    // word is never moved, and a word wider than the line is not split.
    if (!lPrimera && lColumna + 1 + Columnas(lPalabra) > KAncho) {
      lTexto += '\n';
      lTexto += std::string(pSangria, ' ');
      lColumna = pSangria;
    } else if (!lPrimera) {
      lTexto += ' ';
      ++lColumna;
    }
    lTexto += lPalabra;
    lColumna += Columnas(lPalabra);
    lPrimera = false;
  }
  return lTexto;
}

TSeccionAyuda Parrafo(std::string pTexto) { return {"", {{"", std::move(pTexto)}}}; }

TLineaAyuda AyudaAyuda() { return {"-h, --help", "muestra esta ayuda y termina"}; }

TSeccionAyuda Salidas(std::string_view pCorrecto, std::vector<TLineaAyuda> pOtros) {
  TSeccionAyuda lSeccion{"Códigos de salida:",
                         {{"0", std::string(pCorrecto)},
                          {"1", "error (el mensaje sale por la salida de errores)"},
                          {"2", "uso incorrecto: comando, opción o valor no válido"}},
                         5};
  for (TLineaAyuda& lOtro : pOtros) lSeccion.Lineas.push_back(std::move(lOtro));
  return lSeccion;
}

std::string TextoAyuda(const TAyuda& pAyuda) {
  std::string lTexto = "Uso: " + pAyuda.Uso + "\n\n" + Envolver(pAyuda.Descripcion, 0, 0) + "\n";
  for (const TSeccionAyuda& lSeccion : pAyuda.Secciones) {
    lTexto += '\n';
    if (lSeccion.Titulo.empty()) {
      lTexto += Envolver(lSeccion.Lineas.front().Texto, 0, 0) + "\n";
      continue;
    }
    lTexto += lSeccion.Titulo + "\n";
    for (const TLineaAyuda& lLinea : lSeccion.Lineas) lTexto += Linea(lLinea, lSeccion.Columna) + "\n";
  }
  return lTexto;
}

}  // namespace znm
