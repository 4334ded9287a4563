#pragma once
// The query-by-example button: bound once to a dataset, it (re)opens it after every
// rebuild, asking its owner for the parameter values first.

#include <functional>
#include <string>
#include <vector>

namespace znm {

class SClientDataSet;

class TZSDBQbe {
 public:
  void SetDataset(SClientDataSet& pDataSet) { FDataSet = &pDataSet; }
  SClientDataSet* DataSet() const { return FDataSet; }
  void ExcluirCampos(std::vector<std::string> pCampos) { FExcluidos = std::move(pCampos); }
  const std::vector<std::string>& CamposExcluidos() const { return FExcluidos; }

  // Sets the parameters through OnSetupParametros and opens the dataset.
  void Inicializar(bool pUsuarioAuditor);

  std::function<void()> OnSetupParametros;
  bool Enabled = true;
  int Tag = 0;

 private:
  SClientDataSet* FDataSet = nullptr;
  std::vector<std::string> FExcluidos;
};

}  // namespace znm
