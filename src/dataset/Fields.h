#pragma once
// Fields of a client dataset: a named, typed view of one column at the current row.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dataset/FieldTypes.h"
#include "dataset/Valor.h"
#include "runtime/DateTime.h"

namespace znm {

class SClientDataSet;
struct TAlmacenFilas;
struct TColumnaAlmacen;

class TField {
 public:
  // pAlmacen holds the dataset's rows while it is open, and pDataSet names it in
  // messages; both outlive the field.
  TField(const std::unique_ptr<TAlmacenFilas>& pAlmacen, const std::string& pDataSet, std::string pName,
         TFieldType pType, int pSize, bool pFixed, std::string pLabel);

  const std::string& FieldName() const { return FName; }
  TFieldType DataType() const { return FType; }
  int Size() const { return FSize; }
  bool FixedChar() const { return FFixed; }
  const std::string& DisplayLabel() const { return FLabel; }

  // A null field, and any field of an empty or closed dataset, reads as 0, empty
  // text or the zero date. A fixed text comes padded with blanks to its size.
  bool IsNull() const;
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  std::string AsString() const;
  // AsString into pDestino, whose buffer is reused: no allocation for each row read.
  void LeerTexto(std::string& pDestino) const;
  // A text field's text as stored, without the blanks that pad a fixed text (two
  // values are equal padded exactly when they are equal so), read in place: valid
  // until the cursor moves or the rows change. Empty for a null field or a field of
  // another class.
  std::string_view VerTexto() const;
  TDateTime AsDateTime() const;
  TValor AsValor() const;  // null for a null field

  // Only between Append and Post of an in-memory dataset.
  void SetAsString(std::string_view pValue);
  void SetAsInteger(int64_t pValue);
  void SetAsFloat(double pValue);
  void SetAsDateTime(TDateTime pValue);

 private:
  friend class SClientDataSet;
  // The stored row under the cursor; -1 when there is none.
  int64_t FilaActual() const;
  // The stored column at pFila; nullptr for a null cell or no row.
  const TColumnaAlmacen* Celda(int64_t pFila) const;
  TValor ValorEn(int64_t pFila) const;
  std::string TextoEn(int64_t pFila) const;
  void TextoEn(int64_t pFila, std::string& pDestino) const;

  const std::unique_ptr<TAlmacenFilas>& FAlmacen;
  const std::string& FDataSet;
  std::string FName;
  TFieldType FType;
  int FSize;
  bool FFixed;
  std::string FLabel;
  int FColumn = -1;  // index of the stored column while the dataset is open
};

}  // namespace znm
