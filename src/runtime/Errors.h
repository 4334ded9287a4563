#pragma once
// The runtime's failure kinds. Every message is a user-facing Spanish text.

#include <stdexcept>
#include <string>

namespace znm {

// Base of every failure the module raises on purpose. what() is a C string, so a NUL
// byte of a value quoted in the message (a database text may hold one) is written
// "\x00", as the terminal shows the other control characters: the rest of the
// message, the field's name with it, is not lost.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& pMensaje);
  explicit Exception(const char* pMensaje);
};

// A text or a value that cannot be converted: dates, integers, calendar values.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be created, opened, written, read or closed.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// A file read as a sheet that holds none; the message says what was found instead.
class EFormatoHoja : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

// The cause of a failed system call (an errno value) in Spanish, in lower case so that
// it can follow a colon: "no queda espacio en el dispositivo".
std::string TextoErrorSistema(int pError);

}  // namespace znm
