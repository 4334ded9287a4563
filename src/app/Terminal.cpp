#include "app/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace znm {

namespace {

constexpr char KHex[] = "0123456789ABCDEF";

bool EsContinuacion(unsigned char pByte) { return (pByte & 0xC0) == 0x80; }

}  // namespace

std::string Visible(std::string_view pTexto) {
  std::string lTexto;
  lTexto.reserve(pTexto.size());
  for (size_t i = 0; i < pTexto.size(); ++i) {
    const auto c = static_cast<unsigned char>(pTexto[i]);
    if (c == 0xC2 && i + 1 < pTexto.size() && static_cast<unsigned char>(pTexto[i + 1]) <= 0x9F &&
        EsContinuacion(static_cast<unsigned char>(pTexto[i + 1]))) {
      const auto lC1 = static_cast<unsigned char>(pTexto[++i]);
      lTexto += "\\u00";
      lTexto += KHex[lC1 >> 4];
      lTexto += KHex[lC1 & 15];
    } else if (c == '\n') {
      lTexto += "\\n";
    } else if (c == '\r') {
      lTexto += "\\r";
    } else if (c == '\t') {
      lTexto += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      lTexto += "\\x";
      lTexto += KHex[c >> 4];
      lTexto += KHex[c & 15];
    } else {
      lTexto += char(c);
    }
  }
  return lTexto;
}

bool EscribirLinea(std::FILE* pSalida, std::string_view pTexto) {
  const std::string lTexto = Visible(pTexto) + '\n';
  return std::fwrite(lTexto.data(), 1, lTexto.size(), pSalida) == lTexto.size();
}

bool EsTerminal(std::FILE* pSalida) { return isatty(fileno(pSalida)) == 1; }

int ColumnasTerminal(std::FILE* pSalida) {
  winsize lTamano{};
  if (ioctl(fileno(pSalida), TIOCGWINSZ, &lTamano) != 0) return 0;
  return lTamano.ws_col;
}

size_t Columnas(std::string_view pTexto) {
  size_t n = 0;
  for (char c : pTexto) n += !EsContinuacion(static_cast<unsigned char>(c));
  return n;
}

std::string_view Recortar(std::string_view pTexto, size_t pColumnas) {
  size_t n = 0;
  for (size_t i = 0; i < pTexto.size(); ++i) {
    if (!EsContinuacion(static_cast<unsigned char>(pTexto[i])) && n++ == pColumnas) return pTexto.substr(0, i);
  }
  return pTexto;
}

}  // namespace znm
