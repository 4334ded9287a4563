/*
 * Runs file dialogs that neither start in a system folder nor leave one in Qt's shared history.
 * GuardarComo only sets up a save dialog and passes it to DialogoArchivo, which cleans the stored
 * history, runs the dialog and cleans again. Each step judges a folder with CarpetaUtilizable.
 */
#include "preview/DialogoArchivo.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace znm {

namespace {

bool DentroDe(const QString& pRuta, const char* pCarpeta) {
  const QString lCarpeta = QString::fromLatin1(pCarpeta);
  // The added slash limits the match to whole folder names: "/proc/1" is inside "/proc",
  // "/process" is not.
  return pRuta == lCarpeta || pRuta.startsWith(lCarpeta + '/');
}

// The history keeps URLs; a URL that is not a local folder stays as it was.
bool UrlUtilizable(const QString& pUrl) {
  const QUrl lUrl(pUrl);
  return !lUrl.isLocalFile() || CarpetaUtilizable(lUrl.toLocalFile());
}

QStringList Utilizables(const QStringList& pUrls) {
  QStringList lUtilizables;
  for (const QString& lUrl : pUrls)
    if (UrlUtilizable(lUrl)) lUtilizables << lUrl;
  return lUtilizables;
}

}  // namespace

bool CarpetaUtilizable(const QString& pCarpeta) {
  if (pCarpeta.isEmpty()) return false;
  const QFileInfo lCarpeta(pCarpeta);
  if (!lCarpeta.isDir()) return false;
  // The resolved path is tested, so a link in the home folder that leads to /proc is refused too.
  // It is empty when the target no longer exists.
  const QString lReal = lCarpeta.canonicalFilePath();
  return !lReal.isEmpty() && !DentroDe(lReal, "/proc") && !DentroDe(lReal, "/sys") && !DentroDe(lReal, "/dev");
}

QString CarpetaInicial(const QString& pPreferida) {
  return CarpetaUtilizable(pPreferida) ? pPreferida : QDir::homePath();
}

void LimpiarHistorialDialogos() {
  QSettings lQt(QSettings::UserScope, QStringLiteral("QtProject"));
  lQt.beginGroup(QStringLiteral("FileDialog"));
  for (const char* lClave : {"history", "shortcuts"}) {
    const QString k = QString::fromLatin1(lClave);
    if (!lQt.contains(k)) continue;
    const QStringList lUrls = lQt.value(k).toStringList();
    const QStringList lUtilizables = Utilizables(lUrls);
    // Written only when something was dropped, which leaves the settings shared with other
    // programs alone otherwise.
    if (lUtilizables != lUrls) lQt.setValue(k, lUtilizables);
  }
  const QString lUltima = QStringLiteral("lastVisited");
  if (lQt.contains(lUltima) && !UrlUtilizable(lQt.value(lUltima).toString())) lQt.remove(lUltima);
}

std::optional<QString> DialogoArchivo(QWidget* pPadre, const QString& pCarpeta,
                                      const std::function<void(QFileDialog&)>& pPreparar) {
  LimpiarHistorialDialogos();
  std::optional<QString> lElegido;
  {
    // Lives in an inner block so that it is destroyed before the second cleaning, which then also
    // covers whatever it saves on its way out.
    QFileDialog lDialogo(pPadre);
    lDialogo.setOption(QFileDialog::DontUseNativeDialog);
    lDialogo.setDirectory(CarpetaInicial(pCarpeta));
    // Runs once the folder is set, so a file name proposed by pPreparar is placed in that folder.
    pPreparar(lDialogo);
    QStringList lHistoria;
    for (const QString& lCarpeta : lDialogo.history())
      if (CarpetaUtilizable(lCarpeta)) lHistoria << lCarpeta;
    lDialogo.setHistory(lHistoria);
    if (lDialogo.exec() == QDialog::Accepted && !lDialogo.selectedFiles().isEmpty())
      lElegido = lDialogo.selectedFiles().first();
  }
  // The dialog wrote its history as it went: the folders visited are in it.
  LimpiarHistorialDialogos();
  return lElegido;
}

std::optional<QString> GuardarComo(QWidget* pPadre, const QString& pTitulo, const QString& pCarpeta,
                                   const QString& pNombre, const QString& pFiltros, QString* pFiltro) {
  return DialogoArchivo(pPadre, pCarpeta, [&](QFileDialog& d) {
    d.setWindowTitle(pTitulo);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters(pFiltros.split(QStringLiteral(";;")));
    d.selectFile(pNombre);
    // The lambda keeps the caller's pointer, but the connection ends with the dialog, before
    // GuardarComo returns.
    if (pFiltro) QObject::connect(&d, &QFileDialog::filterSelected, [pFiltro](const QString& f) { *pFiltro = f; });
    // The signal reports only a filter that gets picked, so the initial one is stored here. The
    // variable is therefore written even if the user cancels.
    if (pFiltro) *pFiltro = d.selectedNameFilter();
  });
}

}  // namespace znm
