#include "runtime/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"

namespace znm {

namespace {

[[noreturn]] void RaiseIo(const char* pWhat, const std::string& pPath, int pError) {
  throw EInOutError(std::string(pWhat) + " «" + pPath + "»: " + TextoErrorSistema(pError));
}

}  // namespace

TTextWriter::TTextWriter(std::unique_ptr<TSumideroBytes> pSink) : FSink(std::move(pSink)) {}

TTextWriter::~TTextWriter() = default;

void TTextWriter::WriteLine(std::string_view pUtf8Line) {
  if (!FSink) throw EInOutError("No se puede escribir: el archivo no está abierto");
  FSink->WriteLine(pUtf8Line);
}

void TTextWriter::Close() {
  if (!FSink) return;
  const std::unique_ptr<TSumideroBytes> lSink = std::move(FSink);
  lSink->Close();
}

namespace {

// The beginnings that say what a file is, when it is no sheet.
struct TFirma {
  std::string_view Bytes;
  const char* Que;
};
constexpr TFirma KFirmas[] = {
    {std::string_view("SQLite format 3\0", 16), "es una base de datos SQLite"},
    {"%PDF-", "es un PDF"},
    {"PK\x03\x04", "es un archivo ZIP (una hoja de cálculo, quizá)"},
    {"\x1f\x8b", "es un archivo comprimido con gzip"},
    {"\x7f"
     "ELF",
     "es un programa"},
    {"\x89PNG", "es una imagen PNG"},
    {"\xff\xd8\xff", "es una imagen JPEG"},
    {"\xef\xbb\xbf", "es un texto UTF-8 (empieza con su marca de orden de bytes), no Windows-1252"},
    {"\xff\xfe", "es un texto UTF-16, no Windows-1252"},
    {"\xfe\xff", "es un texto UTF-16, no Windows-1252"},
};

std::string Hex(unsigned char pByte) {
  static constexpr char KHex[] = "0123456789ABCDEF";
  return std::string("0x") + KHex[pByte >> 4] + KHex[pByte & 15];
}

// Why a line of the file (its bytes before the LF) cannot be a sheet's line, or
// nothing when it can: printable Windows-1252 ending in CR.
std::string DefectoDeLinea(std::string_view pLinea, int pNumero) {
  const std::string lLinea = "la línea " + std::to_string(pNumero);
  if (pLinea.empty() || pLinea.back() != '\r')
    return lLinea + " termina en LF sin CR (una planilla termina sus líneas en CR LF)";
  pLinea.remove_suffix(1);
  for (size_t i = PrintableRun(pLinea, 0); i < pLinea.size(); i += 1 + PrintableRun(pLinea, i + 1)) {
    const auto c = static_cast<unsigned char>(pLinea[i]);
    const std::string lColumna = ", columna " + std::to_string(i + 1);
    if (c == '\r') return lLinea + " tiene un retorno de carro (CR) suelto" + lColumna;
    if (c == 0) return lLinea + " tiene un byte nulo" + lColumna + ": es un archivo binario";
    if (c < 0x20 || c == 0x7F) return lLinea + " tiene el carácter de control " + Hex(c) + lColumna;
    if (ByteSinCaracter(c)) return lLinea + " tiene el byte " + Hex(c) + lColumna + ", que no es de Windows-1252";
  }
  return "";
}

// What stands at a name that is no regular file, as a message says it.
std::string NoRegular(mode_t pModo) {
  if (S_ISDIR(pModo)) return TextoErrorSistema(EISDIR);
  if (S_ISFIFO(pModo)) return "es una tubería (FIFO), no un archivo";
  if (S_ISCHR(pModo) || S_ISBLK(pModo)) return "es un dispositivo, no un archivo";
  if (S_ISSOCK(pModo)) return "es un socket, no un archivo";
  return "no es un archivo regular";
}

}  // namespace

struct TTextReader::TImpl {
  std::string Path;
  int Fd = -1;
  std::string Buffer;
  size_t Pos = 0;
  bool AtEnd = false;
  bool Empezado = false;  // the file's first bytes are read and checked
  int Lineas = 0;         // lines read so far

  [[noreturn]] void NoEsHoja(const std::string& pQue) const {
    throw EFormatoHoja("«" + Path + "» no es una planilla: " + pQue);
  }
  [[noreturn]] void Larga() const {
    NoEsHoja("la línea " + std::to_string(Lineas + 1) + " tiene más de " + std::to_string(KLargoMaximoLinea) +
             " caracteres, y las de una planilla tienen unos cientos");
  }

  // Reads more bytes at the end of the buffer; false at the end of the file.
  bool Fill() {
    Buffer.erase(0, Pos);
    Pos = 0;
    const size_t lOld = Buffer.size();
    Buffer.resize(lOld + ReadSize);
    ssize_t lRead;
    do lRead = ::read(Fd, Buffer.data() + lOld, ReadSize);
    while (lRead < 0 && errno == EINTR);
    const int lError = errno;
    Buffer.resize(lOld + (lRead > 0 ? size_t(lRead) : 0));
    if (lRead < 0) RaiseIo("No se pudo leer el archivo", Path, lError);
    return lRead > 0;
  }

  void ComprobarFirma() const {
    for (const TFirma& f : KFirmas)
      if (std::string_view(Buffer).starts_with(f.Bytes)) NoEsHoja(f.Que);
  }

  static constexpr size_t ReadSize = 64 * 1024;
};

// Only a regular file is opened, and without blocking, so that neither a FIFO nor a
// device at the name can keep the reader waiting or flood it.
TTextReader::TTextReader(const std::string& pPath) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Path = pPath;
  struct stat lEstado {};
  if (::stat(pPath.c_str(), &lEstado) != 0) RaiseIo("No se pudo abrir el archivo", pPath, errno);
  if (!S_ISREG(lEstado.st_mode))
    throw EInOutError("No se pudo abrir el archivo «" + pPath + "»: " + NoRegular(lEstado.st_mode));
  do FImpl->Fd = ::open(pPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  while (FImpl->Fd < 0 && errno == EINTR);
  if (FImpl->Fd < 0) RaiseIo("No se pudo abrir el archivo", pPath, errno);
  if (::fstat(FImpl->Fd, &lEstado) != 0 || !S_ISREG(lEstado.st_mode)) {
    Close();
    throw EInOutError("No se pudo abrir el archivo «" + pPath + "»: " + NoRegular(lEstado.st_mode));
  }
}

TTextReader::~TTextReader() { Close(); }

bool TTextReader::ReadLine(std::string& pUtf8Line) {
  TImpl& lImpl = *FImpl;
  if (lImpl.Fd < 0) return false;
  if (!lImpl.Empezado) {
    lImpl.Empezado = true;
    lImpl.AtEnd = !lImpl.Fill();
    lImpl.ComprobarFirma();
  }
  size_t lEnd;
  size_t lSearched = lImpl.Pos;
  while ((lEnd = lImpl.Buffer.find('\n', lSearched)) == std::string::npos) {
    // A line longer than any sheet's is refused before it can fill the memory.
    if (lImpl.Buffer.size() - lImpl.Pos > KLargoMaximoLinea + 1) lImpl.Larga();
    lSearched = lImpl.Buffer.size() - lImpl.Pos;
    if (lImpl.AtEnd || !lImpl.Fill()) {
      lImpl.AtEnd = true;
      break;
    }
  }
  if (lEnd == std::string::npos) {
    if (lImpl.Pos == lImpl.Buffer.size()) return false;
    lImpl.NoEsHoja("la línea " + std::to_string(lImpl.Lineas + 1) + " no termina en CR LF: el archivo está cortado");
  }
  const std::string_view lBytes(lImpl.Buffer.data() + lImpl.Pos, lEnd - lImpl.Pos);
  if (lBytes.size() > KLargoMaximoLinea + 1) lImpl.Larga();
  if (const std::string lDefecto = DefectoDeLinea(lBytes, lImpl.Lineas + 1); !lDefecto.empty())
    lImpl.NoEsHoja(lDefecto);
  pUtf8Line = Cp1252ToUtf8(lBytes.substr(0, lBytes.size() - 1));
  lImpl.Pos = lEnd + 1;
  ++lImpl.Lineas;
  return true;
}

void TTextReader::Close() {
  if (FImpl->Fd < 0) return;
  ::close(FImpl->Fd);
  FImpl->Fd = -1;
}

}  // namespace znm
