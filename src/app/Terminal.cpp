/*
 * Escapes text before it reaches a terminal, and measures or cuts text by characters. Visible
 * walks the bytes through Decodificar, which yields one code point and its length or reports a bad
 * byte, and EsInvisible then decides between copying and escaping. Columnas and Recortar do not
 * decode: they count the bytes that are no UTF-8 continuation, so they expect well-formed text.
 */
#include "app/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/CaracteresInvisibles.h"

namespace znm {

namespace {

constexpr char KHex[] = "0123456789ABCDEF";

bool EsContinuacion(unsigned char pByte) { return (pByte & 0xC0) == 0x80; }

bool EsInvisible(char32_t pCaracter) {
  // upper_bound finds the first range that starts after the character, so only the one before it
  // can hold it. This needs KCaracteresInvisibles sorted by Desde, without overlaps.
  const auto lRango = std::upper_bound(std::begin(KCaracteresInvisibles), std::end(KCaracteresInvisibles), pCaracter,
                                       [](char32_t c, const TRangoInvisible& r) { return c < r.Desde; });
  return lRango != std::begin(KCaracteresInvisibles) && pCaracter <= std::prev(lRango)->Hasta;
}

// The code point of the UTF-8 sequence at pTexto[i] and its length; length 0 when
// the bytes there are no well-formed sequence.
std::pair<char32_t, size_t> Decodificar(std::string_view pTexto, size_t i) {
  const auto c = static_cast<unsigned char>(pTexto[i]);
  const size_t lLongitud = c < 0x80                 ? 1
                           : c >= 0xC2 && c <= 0xDF ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
  if (lLongitud == 0 || i + lLongitud > pTexto.size()) return {0, 0};
  // The shift leaves the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for lengths 2, 3
  // and 4. For C3 B1 that gives 3, and the loop makes (3 << 6) | 0x31 = 0xF1, «ñ».
  char32_t lCaracter = lLongitud == 1 ? c : c & (0x7F >> lLongitud);
  for (size_t k = 1; k < lLongitud; ++k) {
    const auto lByte = static_cast<unsigned char>(pTexto[i + k]);
    if (!EsContinuacion(lByte)) return {0, 0};
    lCaracter = (lCaracter << 6) | (lByte & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode's last are no characters.
  static constexpr char32_t KMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 80 decodes to 0, below the 0x800 that three bytes need, so it is refused.
  if (lCaracter < KMinimo[lLongitud] || (lCaracter >= 0xD800 && lCaracter <= 0xDFFF) || lCaracter > 0x10FFFF)
    return {0, 0};
  return {lCaracter, lLongitud};
}

void Hexadecimal(std::string& pTexto, char32_t pValor, int pCifras) {
  for (int lCifra = pCifras - 1; lCifra >= 0; --lCifra) pTexto += KHex[(pValor >> (4 * lCifra)) & 15];
}

}  // namespace

std::string Visible(std::string_view pTexto) {
  std::string lTexto;
  lTexto.reserve(pTexto.size());
  for (size_t i = 0; i < pTexto.size();) {
    const auto [lCaracter, lLongitud] = Decodificar(pTexto, i);
    if (lLongitud == 0) {
      lTexto += "\\x";
      Hexadecimal(lTexto, static_cast<unsigned char>(pTexto[i]), 2);
      // Only one byte is skipped, so a valid character right after a broken one is still read.
      ++i;
      continue;
    }
    if (lCaracter == '\n') {
      lTexto += "\\n";
    } else if (lCaracter == '\r') {
      lTexto += "\\r";
    } else if (lCaracter == '\t') {
      lTexto += "\\t";
    } else if (lCaracter < 0x80 && EsInvisible(lCaracter)) {
      lTexto += "\\x";
      Hexadecimal(lTexto, lCaracter, 2);
    } else if (EsInvisible(lCaracter)) {
      lTexto += lCaracter > 0xFFFF ? "\\U" : "\\u";
      Hexadecimal(lTexto, lCaracter, lCaracter > 0xFFFF ? 8 : 4);
    } else {
      lTexto.append(pTexto, i, lLongitud);
    }
    i += lLongitud;
  }
  return lTexto;
}

bool EscribirLinea(std::FILE* pSalida, std::string_view pTexto) {
  // The line end is added after escaping, or it would be escaped too.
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
    // The counter moves only on bytes that start a character, so a cut falls between characters.
    // «año» with 2 columns stops at the «o», where n is 2, and returns the first 3 bytes.
    if (!EsContinuacion(static_cast<unsigned char>(pTexto[i])) && n++ == pColumnas) return pTexto.substr(0, i);
  }
  return pTexto;
}

}  // namespace znm
