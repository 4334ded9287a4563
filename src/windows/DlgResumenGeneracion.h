#pragma once
// The box that ends every generation started from the form: how it ended, the file it
// wrote, the notice of a request that selected no rows, and the errors in a list that
// scrolls. However much it holds, it fits the screen it is shown on.

#include <QDialog>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

namespace znm::ventanas {

class TDlgResumenGeneracion : public QDialog {
  Q_OBJECT

 public:
  // pAviso: the lines that tell why the sheet is empty (none when it has rows).
  TDlgResumenGeneracion(const TResumenGeneracion& pResumen, const std::vector<std::string>& pAviso,
                        const TFormatSettings& pFormato, QWidget* pPadre);

  QLabel* LblTexto() const { return FLblTexto; }
  // One line per error, "<identification>   <name>: <message>"; hidden without errors.
  QPlainTextEdit* LstErrores() const { return FLstErrores; }
  // "Aceptar"; further buttons of the box go here.
  QDialogButtonBox* Botones() const { return FBotones; }

 private:
  void AjustarAPantalla();

  QLabel* FLblTexto;
  QPlainTextEdit* FLstErrores;
  QDialogButtonBox* FBotones;
};

}  // namespace znm::ventanas
