#pragma once
// The grid's table model over a client dataset: it reads the cells where the dataset
// holds them, by visible row and without the cursor, so it copies no row, costs the
// same memory for any number of rows, and neither sees nor moves a walk's cursor.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "datamodule/EscritorTabla.h"
#include "dataset/ClientDataSet.h"
#include "runtime/FormatSettings.h"

namespace znm::ventanas {

class TModeloDataSet : public QAbstractTableModel {
  Q_OBJECT

 public:
  using TColumna = TColumnaRejilla;

  // pDataSet must outlive the model.
  TModeloDataSet(SClientDataSet& pDataSet, std::vector<TColumna> pColumnas, TFormatSettings pFormato,
                 QObject* pParent = nullptr);

  const std::vector<TColumna>& Columnas() const { return FColumnas; }

  int rowCount(const QModelIndex& pPadre = {}) const override;
  int columnCount(const QModelIndex& pPadre = {}) const override;
  QVariant data(const QModelIndex& pIndice, int pRol = Qt::DisplayRole) const override;
  QVariant headerData(int pSeccion, Qt::Orientation pOrientacion, int pRol = Qt::DisplayRole) const override;

 private:
  void Reiniciar();
  QString Texto(int pFila, int pCampo) const;

  SClientDataSet& FDataSet;
  std::vector<TColumna> FColumnas;
  std::vector<int> FCampos;  // the field index of each column, -1 when the dataset has none
  TFormatSettings FFormato;
  int FFilas = 0;
  TSuscripcion FSuscripcion;
};

}  // namespace znm::ventanas
