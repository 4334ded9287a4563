#pragma once
// What the program writes for a person to read: texts from the database, the command
// line or the file system may hold control characters, which would move the cursor,
// clear the screen or split a line; they are shown escaped instead.

#include <cstdio>
#include <string>
#include <string_view>

namespace znm {

// What would act on the terminal rather than show, escaped: the C0 controls and DEL
// as \n, \r, \t or \xHH; every other character of Unicode's categories Cc, Cf, Zl and
// Zp (C1 controls, bidirectional marks and overrides, separators) as \uHHHH or
// \UHHHHHHHH; a byte that is no UTF-8 as \xHH. The rest as it is.
std::string Visible(std::string_view pTexto);

// pTexto escaped, then a line end; false when the stream could not take it all.
bool EscribirLinea(std::FILE* pSalida, std::string_view pTexto);

bool EsTerminal(std::FILE* pSalida);

// Columns of the terminal pSalida is, or 0 when it is none or does not tell.
int ColumnasTerminal(std::FILE* pSalida);

// Characters of a UTF-8 text (its columns, for the scripts the sheet can hold).
size_t Columnas(std::string_view pTexto);

// The first pColumnas characters of a UTF-8 text.
std::string_view Recortar(std::string_view pTexto, size_t pColumnas);

}  // namespace znm
