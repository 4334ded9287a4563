#pragma once
// Failure kinds of the data access layer.

#include "runtime/Errors.h"

namespace znm {

// An engine or server failure, a malformed filter, an unknown field or provider.
// The message names the dataset.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// An input parameter still without a value when a query is opened.
class EParametroNoAsignado : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// A request stopped by TServidorRemoto::Interrumpir.
class ECancelado : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

}  // namespace znm
