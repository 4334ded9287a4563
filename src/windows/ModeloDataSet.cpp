/*
 * Feeds a table view from a client dataset. Each column is matched to a field index once, at
 * construction, and cell and heading reads go through that index. The row count is cached and
 * renewed inside a model reset when the dataset notifies the subscription, so the view and the
 * bounds check in data() work from the same number.
 */
#include "windows/ModeloDataSet.h"

#include <cmath>

#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm::ventanas {

TModeloDataSet::TModeloDataSet(SClientDataSet& pDataSet, std::vector<TColumna> pColumnas, TFormatSettings pFormato,
                               QObject* pParent)
    : QAbstractTableModel(pParent), FDataSet(pDataSet), FColumnas(std::move(pColumnas)), FFormato(std::move(pFormato)) {
  for (const TColumna& c : FColumnas) {
    int lIndice = -1;
    // The match ignores case and runs through every field, so among equal names the last one wins.
    // A column with no match still pushes its -1, which keeps FCampos parallel to FColumnas.
    for (int i = 0; i < FDataSet.FieldCount(); ++i)
      if (LowerCase(FDataSet.Fields(i).FieldName()) == LowerCase(c.Campo)) lIndice = i;
    FCampos.push_back(lIndice);
  }
  FFilas = FDataSet.Active() ? FDataSet.RecordCount() : 0;
  FSuscripcion = FDataSet.SuscribirFilas([this] { Reiniciar(); });
}

// The count changes between the two reset calls: the view drops its old indexes first and asks
// rowCount() again afterwards.
void TModeloDataSet::Reiniciar() {
  beginResetModel();
  FFilas = FDataSet.Active() ? FDataSet.RecordCount() : 0;
  endResetModel();
}

// A valid parent is a cell, and the cells of a table have no children.
int TModeloDataSet::rowCount(const QModelIndex& pPadre) const { return pPadre.isValid() ? 0 : FFilas; }

int TModeloDataSet::columnCount(const QModelIndex& pPadre) const {
  return pPadre.isValid() ? 0 : int(FColumnas.size());
}

// Identifications and codes are whole numbers: they show without separators or
// decimals; texts without the padding of their fixed width.
QString TModeloDataSet::Texto(int pFila, int pCampo) const {
  const TValor v = FDataSet.ValorCelda(pFila, pCampo);
  switch (v.Tipo()) {
    case TTipoValor::Empty:
    case TTipoValor::Null: return {};
    case TTipoValor::Text: return QString::fromStdString(TrimRight(v.ComoTexto()));
    case TTipoValor::Date: return QString::fromStdString(DateTimeToStr(v.ComoReal(), FFormato));
    case TTipoValor::Single:
    case TTipoValor::Double:
    case TTipoValor::Currency: {
      const double lReal = v.ComoReal();
      // 1234567.0 shows as 1234567, while 1234.5 goes on to FloatToStr. Below 1e15 the cast fits
      // int64_t and a double still holds each whole number exactly; infinities and NaN fail the
      // test.
      if (std::trunc(lReal) == lReal && std::fabs(lReal) < 1e15) return QString::number(int64_t(lReal));
      return QString::fromStdString(FloatToStr(lReal, FFormato));
    }
    default: return QString::fromStdString(FDataSet.TextoCelda(pFila, pCampo));
  }
}

QVariant TModeloDataSet::data(const QModelIndex& pIndice, int pRol) const {
  if (!pIndice.isValid() || pIndice.row() >= FFilas || size_t(pIndice.column()) >= FCampos.size()) return {};
  const int lCampo = FCampos[size_t(pIndice.column())];
  if (lCampo < 0) return {};
  // The view asks while it paints; a failure shows an empty cell, never leaves here.
  try {
    if (pRol == Qt::DisplayRole) return Texto(pIndice.row(), lCampo);
    if (pRol == Qt::TextAlignmentRole)
      return FDataSet.ValorCelda(pIndice.row(), lCampo).EsNumerico() ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
  } catch (const std::exception&) {
    return {};
  }
  return {};
}

QVariant TModeloDataSet::headerData(int pSeccion, Qt::Orientation pOrientacion, int pRol) const {
  if (pRol != Qt::DisplayRole) return {};
  if (pOrientacion == Qt::Vertical) return pSeccion + 1;
  if (pSeccion < 0 || size_t(pSeccion) >= FColumnas.size()) return {};
  const int lCampo = FCampos[size_t(pSeccion)];
  // A column without a field keeps its configured name as heading over empty cells.
  if (lCampo < 0) return QString::fromStdString(FColumnas[size_t(pSeccion)].Campo);
  const TField& f = FDataSet.Fields(lCampo);
  return QString::fromStdString(f.DisplayLabel().empty() ? f.FieldName() : f.DisplayLabel());
}

}  // namespace znm::ventanas
