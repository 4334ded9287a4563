#pragma once
// The query-by-example button: bound once to a dataset, it (re)opens it after every
// rebuild, asking its owner for the parameter values first. Between rebuilds the user
// narrows the rows with a condition per field; every value travels as a parameter.

#include <functional>
#include <string>
#include <vector>

#include "dataset/FieldTypes.h"
#include "dataset/Valor.h"
#include "runtime/FormatSettings.h"

namespace znm {

class SClientDataSet;

enum class TOperadorQbe { Igual, Diferente, Menor, Mayor, Entre, EmpiezaPor };

// "igual a", "diferente de", ...: the dialog's texts.
const char* NombreOperador(TOperadorQbe pOperador);

struct TCampoQbe {
  std::string Nombre;
  std::string Etiqueta;  // the field's display label, or its name without one
  TFieldType Tipo = TFieldType::ftUnknown;
};

// The value a condition on pCampo binds for the text typed: a text as it is, a date
// in the regional formats, a number with the regional decimal separator. Anything
// else, "inf" and "nan" included, raises EConvertError naming the field.
TValor ValorQbe(const TCampoQbe& pCampo, const std::string& pTexto, const TFormatSettings& pFormato);
// The LIKE pattern of "empieza por": "%", "_" and "\" typed are searched for as
// they are, with "\" as the escape.
std::string PatronEmpiezaPor(const std::string& pTexto);

struct TCondicionQbe {
  std::string Campo;
  TOperadorQbe Operador = TOperadorQbe::Igual;
  std::string Valor;
  std::string Valor2;  // the upper bound of Entre
};

class TZSDBQbe {
 public:
  void SetDataset(SClientDataSet& pDataSet) { FDataSet = &pDataSet; }
  SClientDataSet* DataSet() const { return FDataSet; }
  void ExcluirCampos(std::vector<std::string> pCampos) { FExcluidos = std::move(pCampos); }
  const std::vector<std::string>& CamposExcluidos() const { return FExcluidos; }

  // Takes the dataset's statement as built, sets the parameters through
  // OnSetupParametros and opens the dataset. pUsuarioAuditor also offers the audit
  // fields (act_*) for conditions.
  void Inicializar(bool pUsuarioAuditor);

  // The fields a condition may name, in the dataset's order.
  std::vector<TCampoQbe> Campos() const;
  // "Empieza por" only for texts.
  static std::vector<TOperadorQbe> Operadores(TFieldType pTipo);

  // The statement as built plus one condition per entry, before any ORDER BY line,
  // then reopened. A value that does not convert to its field's type, or a statement
  // the server rejects, raises its error and leaves statement, parameters and rows
  // as they were.
  void Aplicar(const std::vector<TCondicionQbe>& pCondiciones);
  // The statement as built, keeping the ORDER BY line it holds now.
  void Limpiar() { Aplicar({}); }

  std::function<void()> OnSetupParametros;
  bool Enabled = true;
  int Tag = 0;
  // How typed numbers and dates read.
  TFormatSettings Formato = TFormatSettings::FromEnvironment();

 private:
  SClientDataSet& Consulta() const;

  SClientDataSet* FDataSet = nullptr;
  std::vector<std::string> FExcluidos;
  bool FUsuarioAuditor = false;
  std::vector<std::string> FSentencia;  // the lines as last built
};

}  // namespace znm
