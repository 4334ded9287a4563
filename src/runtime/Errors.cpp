/*
 * Builds the module's exceptions and words the causes of failed system calls. A std::string
 * message goes through SinNulos on its way to std::runtime_error, so that what() can show it
 * whole. The system texts come from a fixed table searched by errno value, with a numbered text
 * for values the table does not hold.
 */
#include "runtime/Errors.h"

#include <cerrno>

namespace znm {

namespace {

// One errno value with its cause; the texts are literals, so the pointer stays valid for the whole
// run.
struct TTextoError {
  int Codigo;
  const char* Texto;
};

// The causes a user meets with files, folders and connections; the C library's own
// texts are English on a machine without its translations.
constexpr TTextoError KTextosError[] = {
    {EPERM, "operación no permitida"},
    {ENOENT, "no existe el archivo o la carpeta"},
    {EINTR, "la llamada fue interrumpida"},
    {EIO, "error de entrada o salida"},
    {ENXIO, "no existe el dispositivo o la dirección"},
    {E2BIG, "la lista de argumentos es demasiado larga"},
    {EBADF, "el descriptor de archivo no es válido"},
    {EAGAIN, "el recurso no está disponible por ahora"},
    {ENOMEM, "no hay memoria suficiente"},
    {EACCES, "permiso denegado"},
    {EFAULT, "dirección no válida"},
    {EBUSY, "el dispositivo o el recurso está ocupado"},
    {EEXIST, "el archivo ya existe"},
    {EXDEV, "el enlace cruza de un sistema de archivos a otro"},
    {ENODEV, "no existe el dispositivo"},
    {ENOTDIR, "no es una carpeta"},
    {EISDIR, "es una carpeta"},
    {EINVAL, "argumento no válido"},
    {ENFILE, "hay demasiados archivos abiertos en el sistema"},
    {EMFILE, "hay demasiados archivos abiertos"},
    {ETXTBSY, "el archivo de texto está ocupado"},
    {EFBIG, "el archivo es demasiado grande"},
    {ENOSPC, "no queda espacio en el dispositivo"},
    {ESPIPE, "no se puede buscar una posición en él"},
    {EROFS, "el sistema de archivos es de solo lectura"},
    {EMLINK, "hay demasiados enlaces"},
    {EPIPE, "la tubería está rota"},
    {ENAMETOOLONG, "el nombre es demasiado largo"},
    {ENOTEMPTY, "la carpeta no está vacía"},
    {ELOOP, "hay demasiados niveles de enlaces simbólicos"},
    {EDQUOT, "se superó la cuota de disco"},
    {ESTALE, "el archivo remoto ya no está disponible"},
    {ETIMEDOUT, "se agotó el tiempo de espera de la conexión"},
    {ECONNREFUSED, "la conexión fue rechazada"},
    {ECONNRESET, "la otra parte cerró la conexión"},
    {EHOSTUNREACH, "no hay ruta hasta el servidor"},
    {ENETUNREACH, "la red no es accesible"},
    {EADDRINUSE, "la dirección ya está en uso"},
    {EOVERFLOW, "el valor es demasiado grande para su tipo"},
    {ENOTSUP, "la operación no es compatible"},
};

// A message without NUL is returned as it is. Otherwise it is rebuilt with four visible characters
// for each NUL: three bytes "a", NUL, "b" become the six of "a\x00b".
std::string SinNulos(const std::string& pMensaje) {
  if (pMensaje.find('\0') == std::string::npos) return pMensaje;
  std::string lMensaje;
  for (char c : pMensaje) lMensaje += c == '\0' ? std::string("\\x00") : std::string(1, c);
  return lMensaje;
}

}  // namespace

Exception::Exception(const std::string& pMensaje) : std::runtime_error(SinNulos(pMensaje)) {}

// Needs no SinNulos: a C string ends at its first NUL, so none can be inside it.
Exception::Exception(const char* pMensaje) : std::runtime_error(pMensaje) {}

std::string TextoErrorSistema(int pError) {
  // The first entry with the code wins. A value not listed, say 9999, gives "error del sistema
  // 9999", so the result is never empty.
  for (const TTextoError& lTexto : KTextosError)
    if (lTexto.Codigo == pError) return lTexto.Texto;
  return "error del sistema " + std::to_string(pError);
}

}  // namespace znm
