#include "runtime/SumideroArchivo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <utility>

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"

namespace znm {

namespace {

// What marks a new file of this module, between the target's name and the random part.
constexpr std::string_view KMarca = ".znm-";
constexpr size_t KLetrasAzar = 6;
// Bytes of the target's name kept in the new file's, so that it still fits NAME_MAX.
constexpr size_t KNombreMaximo = 200;

[[noreturn]] void RaiseTexto(const char* pWhat, const std::string& pPath, const std::string& pCausa) {
  throw EInOutError(std::string(pWhat) + " «" + pPath + "»: " + pCausa);
}

[[noreturn]] void RaiseIo(const char* pWhat, const std::string& pPath, int pError) {
  RaiseTexto(pWhat, pPath, TextoErrorSistema(pError));
}

// The process's umask, read without setting it: another thread may create files meanwhile.
mode_t Umask() {
  std::ifstream lStatus("/proc/self/status");
  for (std::string lLinea; std::getline(lStatus, lLinea);)
    if (lLinea.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(lLinea.c_str() + 6, nullptr, 8));
  const mode_t lMascara = ::umask(022);
  ::umask(lMascara);
  return lMascara;
}

std::string Azar() {
  static constexpr char KLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char lBytes[KLetrasAzar];
  if (::getrandom(lBytes, sizeof lBytes, GRND_NONBLOCK) != ssize_t(sizeof lBytes)) {
    // Only unpredictable enough to avoid a collision; the exclusive create does the rest.
    auto lSemilla = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ uint64_t(::getpid());
    for (unsigned char& b : lBytes) b = static_cast<unsigned char>(lSemilla >>= 7);
  }
  std::string lTexto;
  for (unsigned char b : lBytes) lTexto += KLetras[b % (sizeof KLetras - 1)];
  return lTexto;
}

bool EsAlfanumerico(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// ".<name>.znm-XXXXXX": a new file of this module, finished or not.
bool EsArchivoNuevo(std::string_view pNombre) {
  if (pNombre.size() < 2 + KMarca.size() + KLetrasAzar || pNombre.front() != '.') return false;
  const std::string_view lCola = pNombre.substr(pNombre.size() - KMarca.size() - KLetrasAzar);
  if (!lCola.starts_with(KMarca)) return false;
  for (char c : lCola.substr(KMarca.size()))
    if (!EsAlfanumerico(c)) return false;
  return true;
}

// Removes the new files that a killed process left: those of this user that nobody
// holds locked. The name must still be the file that was locked, or another sink may
// just have created it.
void QuitarAbandonados(int pCarpeta) {
  const int lLista = ::openat(pCarpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lLista < 0) return;
  DIR* const lDir = ::fdopendir(lLista);
  if (!lDir) {
    ::close(lLista);
    return;
  }
  while (const dirent* lEntrada = ::readdir(lDir)) {
    const std::string_view lNombre = lEntrada->d_name;
    if (!EsArchivoNuevo(lNombre)) continue;
    const int lFd = ::openat(pCarpeta, lEntrada->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (lFd < 0) continue;
    struct stat lAbierto {};
    struct stat lAhora {};
    if (::fstat(lFd, &lAbierto) == 0 && S_ISREG(lAbierto.st_mode) && lAbierto.st_uid == ::geteuid() &&
        ::flock(lFd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(pCarpeta, lEntrada->d_name, &lAhora, AT_SYMLINK_NOFOLLOW) == 0 && lAhora.st_dev == lAbierto.st_dev &&
        lAhora.st_ino == lAbierto.st_ino)
      ::unlinkat(pCarpeta, lEntrada->d_name, 0);
    ::close(lFd);
  }
  ::closedir(lDir);
}

// The system's folders of devices and kernel files: a name there (/dev/stdout, which is
// a link) would be replaced by a file for everyone. /dev/shm holds files.
bool CarpetaDelSistema(const std::string& pCarpeta) {
  std::unique_ptr<char, decltype(&std::free)> lReal(::realpath(pCarpeta.c_str(), nullptr), &std::free);
  if (!lReal) return false;
  const std::string_view lRuta = lReal.get();
  auto Bajo = [&](std::string_view pRaiz) {
    return lRuta == pRaiz || (lRuta.starts_with(pRaiz) && lRuta[pRaiz.size()] == '/');
  };
  return (Bajo("/dev") && !Bajo("/dev/shm")) || Bajo("/proc") || Bajo("/sys");
}

// What stands at the name, when no file may replace it: a folder, a device, a socket.
std::optional<std::string> Clase(mode_t pModo) {
  if (S_ISDIR(pModo)) return std::string("una carpeta");
  if (S_ISCHR(pModo) || S_ISBLK(pModo)) return std::string("un dispositivo");
  if (S_ISSOCK(pModo)) return std::string("un socket");
  return std::nullopt;
}

// Why what stands at the name may not be replaced by a file, if it may not. A link is
// replaced, not followed; only one to something no file replaces is refused, so that
// /dev/stdout never becomes a file.
std::optional<std::string> NoReemplazable(int pCarpeta, const std::string& pNombre) {
  struct stat lEstado {};
  if (::fstatat(pCarpeta, pNombre.c_str(), &lEstado, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (S_ISDIR(lEstado.st_mode)) return TextoErrorSistema(EISDIR);
  if (!S_ISLNK(lEstado.st_mode)) {
    if (auto lClase = Clase(lEstado.st_mode)) return "es " + *lClase + ", no un archivo";
    return std::nullopt;
  }
  if (::fstatat(pCarpeta, pNombre.c_str(), &lEstado, 0) != 0) return std::nullopt;
  if (auto lClase = Clase(lEstado.st_mode)) return "es un enlace a " + *lClase;
  return std::nullopt;
}

}  // namespace

void TSumideroBytes::WriteLine(std::string_view pUtf8Line) {
  std::string lBytes;
  lBytes.reserve(pUtf8Line.size() + 2);
  AppendCp1252(lBytes, pUtf8Line);
  lBytes += "\r\n";
  Write(lBytes);
}

class TSumideroArchivo final : public TSumideroBytes {
 public:
  TSumideroArchivo(std::string pPath, bool pSincronizar) : FPath(std::move(pPath)), FSincronizar(pSincronizar) {
    const size_t lBarra = FPath.rfind('/');
    const std::string lCarpeta = lBarra == std::string::npos ? std::string(".")
                                 : lBarra == 0               ? std::string("/")
                                                             : FPath.substr(0, lBarra);
    FNombre = lBarra == std::string::npos ? FPath : FPath.substr(lBarra + 1);
    if (FNombre.empty() || FNombre == "." || FNombre == "..") RaiseIo("No se pudo crear el archivo", FPath, EISDIR);
    AbrirCarpeta(lCarpeta);
    try {
      if (CarpetaDelSistema(lCarpeta))
        RaiseTexto("No se pudo crear el archivo", FPath, "está en una carpeta de dispositivos del sistema");
      if (auto lMotivo = NoReemplazable(FCarpeta, FNombre)) RaiseTexto("No se pudo crear el archivo", FPath, *lMotivo);
      if (FCarpetaLegible) QuitarAbandonados(FCarpeta);
      CrearNuevo();
    } catch (...) {
      Descartar();
      throw;
    }
    FBuffer.reserve(BufferSize);
  }

  TSumideroArchivo(const TSumideroArchivo&) = delete;
  TSumideroArchivo& operator=(const TSumideroArchivo&) = delete;
  ~TSumideroArchivo() override { Descartar(); }

  void Write(std::string_view pBytes) override {
    CheckWritable();
    if (FBuffer.size() + pBytes.size() > BufferSize) Flush();
    if (pBytes.size() >= BufferSize) {
      WriteAll(pBytes);
    } else {
      FBuffer += pBytes;
    }
  }

  // Converts the line straight into the buffer; its code-page bytes are never more
  // than its UTF-8 bytes, so the room is known before converting.
  void WriteLine(std::string_view pUtf8Line) override {
    CheckWritable();
    const size_t lMost = pUtf8Line.size() + 2;
    if (lMost > BufferSize) {
      std::string lBytes;
      lBytes.reserve(lMost);
      AppendCp1252(lBytes, pUtf8Line);
      lBytes += "\r\n";
      Write(lBytes);
      return;
    }
    if (FBuffer.size() + lMost > BufferSize) Flush();
    AppendCp1252(FBuffer, pUtf8Line);
    FBuffer += "\r\n";
  }

  // After a failed write the new file is known to be incomplete and the failure has
  // been reported: closing then only removes it.
  void Close() override {
    if (FFd < 0) return;
    if (FFailed) {
      Descartar();
      return;
    }
    try {
      Flush();
      Sincronizar();
      Reemplazar();
    } catch (...) {
      Descartar();
      throw;
    }
    SincronizarCarpeta();
  }

 private:
  static constexpr size_t BufferSize = 64 * 1024;
  static constexpr uint64_t KTramoAlDisco = 4 * 1024 * 1024;

  // A folder that may not be listed still takes files: it is then only reached.
  void AbrirCarpeta(const std::string& pCarpeta) {
    do FCarpeta = ::open(pCarpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (FCarpeta < 0 && errno == EINTR);
    FCarpetaLegible = FCarpeta >= 0;
    if (FCarpeta < 0 && errno == EACCES) FCarpeta = ::open(pCarpeta.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FCarpeta < 0) RaiseIo("No se pudo crear el archivo", FPath, errno);
  }

  // Created with no access for others and locked before anyone else can open it; a
  // sink that finds it locked by a cleaner, or gone, tries another name.
  void CrearNuevo() {
    const std::string lPrefijo = "." + FNombre.substr(0, KNombreMaximo) + std::string(KMarca);
    for (int lIntento = 0; lIntento < 100; ++lIntento) {
      FTemporal = lPrefijo + Azar();
      do FFd = ::openat(FCarpeta, FTemporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      while (FFd < 0 && errno == EINTR);
      if (FFd < 0) {
        const int lError = errno;
        FTemporal.clear();
        if (lError == EEXIST) continue;
        RaiseIo("No se pudo crear el archivo", FPath, lError);
      }
      if (Bloquear()) break;
      ::close(FFd);
      FFd = -1;
      FTemporal.clear();
    }
    if (FFd < 0) RaiseIo("No se pudo crear el archivo", FPath, EEXIST);
    if (::fchmod(FFd, 0666 & ~Umask()) != 0) RaiseIo("No se pudo crear el archivo", FPath, errno);
  }

  // A file system without locks leaves the file unlocked: no cleaner can lock it either.
  bool Bloquear() const {
    int lResultado;
    do lResultado = ::flock(FFd, LOCK_EX | LOCK_NB);
    while (lResultado != 0 && errno == EINTR);
    if (lResultado != 0) return errno != EWOULDBLOCK;
    struct stat lAbierto {};
    struct stat lNombre {};
    return ::fstat(FFd, &lAbierto) == 0 && ::fstatat(FCarpeta, FTemporal.c_str(), &lNombre, AT_SYMLINK_NOFOLLOW) == 0 &&
           lNombre.st_dev == lAbierto.st_dev && lNombre.st_ino == lAbierto.st_ino;
  }

  void CheckWritable() const {
    if (FFd < 0) throw EInOutError("No se pudo escribir en el archivo «" + FPath + "»: el archivo está cerrado");
    if (FFailed) throw EInOutError(FFailure);
  }

  void Flush() {
    if (FBuffer.empty()) return;
    const std::string_view lPending = FBuffer;
    try {
      WriteAll(lPending);
    } catch (...) {
      FBuffer.clear();
      throw;
    }
    FBuffer.clear();
  }

  void WriteAll(std::string_view pBytes) {
    while (!pBytes.empty()) {
      const ssize_t lWritten = ::write(FFd, pBytes.data(), pBytes.size());
      if (lWritten < 0 && errno == EINTR) continue;
      if (lWritten <= 0) {
        FFailed = true;
        FFailure = "No se pudo escribir en el archivo «" + FPath +
                   "»: " + (lWritten < 0 ? TextoErrorSistema(errno) : std::string("no se escribió ningún byte"));
        throw EInOutError(FFailure);
      }
      pBytes.remove_prefix(size_t(lWritten));
      FEscritos += uint64_t(lWritten);
    }
    EnviarAlDisco();
  }

  // A file synced at its end has its data handed to the disk as it grows, so that the
  // sync waits only for the last stretch. Only a start: whatever fails shows in the sync.
  void EnviarAlDisco() {
    if (!FSincronizar || FEscritos - FEnviados < KTramoAlDisco) return;
    ::sync_file_range(FFd, off64_t(FEnviados), off64_t(FEscritos - FEnviados), SYNC_FILE_RANGE_WRITE);
    FEnviados = FEscritos;
  }

  // The data on the disk before the name points at it. A file system that cannot
  // sync says so with EINVAL: there is nothing more to wait for.
  void Sincronizar() const {
    if (!FSincronizar) return;
    int lResultado;
    do lResultado = ::fdatasync(FFd);
    while (lResultado != 0 && errno == EINTR);
    if (lResultado != 0 && errno != EINVAL) RaiseIo("No se pudo escribir en el archivo", FPath, errno);
  }

  // The descriptor is closed, checked, before the rename; a second one keeps the lock
  // until the new file has its name, so that no cleaner takes it in between.
  void Reemplazar() {
    const int lCerrojo = ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
    if (lCerrojo < 0) RaiseIo("No se pudo cerrar el archivo", FPath, errno);
    const int lFd = FFd;
    FFd = lCerrojo;
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (::close(lFd) != 0 && errno != EINTR) RaiseIo("No se pudo cerrar el archivo", FPath, errno);
    if (::renameat(FCarpeta, FTemporal.c_str(), FCarpeta, FNombre.c_str()) != 0)
      RaiseIo("No se pudo reemplazar el archivo", FPath, errno);
    FTemporal.clear();
    ::close(FFd);
    FFd = -1;
  }

  // The new name on the disk too. The file is in place whatever happens here.
  void SincronizarCarpeta() {
    const int lCarpeta = FCarpeta;
    FCarpeta = -1;
    const int lResultado = FCarpetaLegible && FSincronizar ? ::fsync(lCarpeta) : 0;
    const int lError = errno;
    ::close(lCarpeta);
    if (lResultado != 0 && lError != EINVAL)
      throw EInOutError("El archivo «" + FPath + "» quedó escrito, pero su carpeta no se pudo asegurar en el disco: " +
                        TextoErrorSistema(lError));
  }

  // Removes the new file; the earlier one was never touched.
  void Descartar() noexcept {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    if (!FTemporal.empty()) ::unlinkat(FCarpeta, FTemporal.c_str(), 0);
    FTemporal.clear();
    if (FCarpeta >= 0) ::close(FCarpeta);
    FCarpeta = -1;
  }

  std::string FPath;
  bool FSincronizar;
  std::string FNombre;    // the target's name in its folder
  std::string FTemporal;  // the new file's name in the folder until it is renamed; empty after
  int FCarpeta = -1;
  bool FCarpetaLegible = false;  // opened for reading: it can be listed and synced
  int FFd = -1;
  std::string FBuffer;
  uint64_t FEscritos = 0;  // bytes written into the new file
  uint64_t FEnviados = 0;  // of those, handed to the disk's writeback
  bool FFailed = false;
  std::string FFailure;
};

std::unique_ptr<TSumideroBytes> CreateFileSink(const std::string& pPath, bool pSincronizar) {
  return std::make_unique<TSumideroArchivo>(pPath, pSincronizar);
}

void EscribirArchivo(const std::string& pPath, std::string_view pBytes) {
  const std::unique_ptr<TSumideroBytes> lSink = CreateFileSink(pPath);
  lSink->Write(pBytes);
  lSink->Close();
}

}  // namespace znm
