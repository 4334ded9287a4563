// The sheet reader of the preview, "Reporte" and `znmrplns pdf`, over any file: it
// either gives lines no longer than a sheet's, without control characters, or says
// the file is no sheet.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"

using namespace znm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDatos, size_t pTamano) {
  // One file in memory for every input, read through its name as a sheet is.
  static const int lArchivo = memfd_create("planilla", MFD_CLOEXEC);
  static const std::string lRuta = "/proc/self/fd/" + std::to_string(lArchivo);
  if (ftruncate(lArchivo, 0) != 0 || pwrite(lArchivo, pDatos, pTamano, 0) != ssize_t(pTamano)) std::abort();
  try {
    TTextReader lLector(lRuta);
    for (std::string lLinea; lLector.ReadLine(lLinea);) {
      if (Utf8Length(lLinea) > KLargoMaximoLinea) std::abort();
      for (unsigned char c : lLinea)
        if (c < 0x20 || c == 0x7F) std::abort();
      // What the reader gives, the writer writes back byte for byte.
      if (Cp1252ToUtf8(Utf8ToCp1252(lLinea)) != lLinea) std::abort();
    }
  } catch (const EInOutError&) {
  }
  return 0;
}
