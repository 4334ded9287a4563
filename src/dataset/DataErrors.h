#pragma once
// Failure kinds of the data access layer.

#include <string>
#include <utility>

#include "runtime/Errors.h"

namespace znm {

// An engine or server failure, a malformed filter, an unknown field or provider.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  // A failure of a dataset's request to its engine: the message is a sentence for the
  // user, and the dataset's name stays beside it for a developer.
  EDatabaseError(const std::string& pMensaje, std::string pDataSet)
      : Exception(pMensaje), FDataSet(std::move(pDataSet)) {}

  // The dataset whose request failed; empty when the message names it itself.
  const std::string& DataSet() const { return FDataSet; }

 private:
  std::string FDataSet;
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
