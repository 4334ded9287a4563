#pragma once
// The --help of every command, written in one layout: the usage, what the command
// does, its options in sections (the option at column 2, or 6 when it has no short
// form, its text at column 30, wrapped at 79), notes and the exit codes.

#include <string>
#include <string_view>
#include <vector>

namespace znm {

struct TLineaAyuda {
  std::string Opcion;  // "-d, --database=BASE", "--engine=MOTOR", a command or an exit code
  std::string Texto;   // one paragraph, wrapped at the text column
};

struct TSeccionAyuda {
  std::string Titulo;  // "Conexión:"; empty: a paragraph of text, Lineas[0].Texto
  std::vector<TLineaAyuda> Lineas;
  size_t Columna = 30;  // where the texts start
};

struct TAyuda {
  std::string Uso;          // the usage lines, after "Uso: "
  std::string Descripcion;  // a paragraph
  std::vector<TSeccionAyuda> Secciones;
};

// A paragraph of pTexto wrapped at 79 columns, every line after the first indented
// by pSangria; the first starts at column pInicio (its indent already written).
std::string Envolver(std::string_view pTexto, size_t pSangria, size_t pInicio);

// A paragraph as a section of its own.
TSeccionAyuda Parrafo(std::string pTexto);

// The -h line, last of every command's options.
TLineaAyuda AyudaAyuda();

// The exit codes, always the last section: 0, 1 and 2 as every command has them,
// then pOtros.
TSeccionAyuda Salidas(std::string_view pCorrecto, std::vector<TLineaAyuda> pOtros = {});

std::string TextoAyuda(const TAyuda& pAyuda);

}  // namespace znm
