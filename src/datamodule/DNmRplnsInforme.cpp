#include "datamodule/DNmRplns.h"
#include "framework/Sesion.h"

namespace znm {

// The report's variables; any other name keeps the value it came with.
void TDtmNmRplns::frxRptNmRplnsGetValue(const std::string& VarName, std::string& Value) const {
  if (VarName == "gStCodUsua")
    Value = gStCodiUsua;
  else if (VarName == "gStNomProg")
    Value = gStNombProg;
}

}  // namespace znm
