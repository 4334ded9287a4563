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

}  // namespace znm
