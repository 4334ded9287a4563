#include "framework/ZSDBQbe.h"

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"

namespace znm {

void TZSDBQbe::Inicializar(bool /*pUsuarioAuditor: the audit columns are always shown here*/) {
  if (!FDataSet) throw EDatabaseError("ZSDBQbe1: no tiene consulta asignada");
  FDataSet->Close();
  if (OnSetupParametros) OnSetupParametros();
  FDataSet->Open();
}

}  // namespace znm
