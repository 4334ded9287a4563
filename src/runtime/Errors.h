#pragma once
// The runtime's failure kinds. Every message is a user-facing Spanish text.

#include <stdexcept>
#include <string>

namespace znm {

// Base of every failure the module raises on purpose.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// The cause of a failed system call (an errno value) in Spanish, in lower case so that
// it can follow a colon: "no queda espacio en el dispositivo".
std::string TextoErrorSistema(int pError);

}  // namespace znm
