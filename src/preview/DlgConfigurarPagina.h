#pragma once
// The page set-up of the preview: the paper and its orientation, and nothing the
// report could not honour. The report's page is Letter landscape with 10 mm margins;
// on any other paper it prints whole, scaled to fit (AjusteAlPapel), so the paper and
// its orientation are all there is to choose. The margins stay 10 mm.

#include <QDialog>
#include <QPageLayout>

class QButtonGroup;
class QComboBox;

namespace znm {

class TDlgConfigurarPagina : public QDialog {
  Q_OBJECT

 public:
  TDlgConfigurarPagina(const QPageLayout& pActual, QWidget* pPadre);

  // The paper chosen, with the report's margins.
  QPageLayout Disposicion() const;
  QComboBox* CmbPapel() const { return FCmbPapel; }
  QButtonGroup* GrpOrientacion() const { return FGrpOrientacion; }

 private:
  QComboBox* FCmbPapel;
  QButtonGroup* FGrpOrientacion;
};

}  // namespace znm
