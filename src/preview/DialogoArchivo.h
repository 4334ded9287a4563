#pragma once
// The module's file and folder dialogs. Qt's own dialogs keep a history of folders in
// the user's QtProject.conf, shared by every Qt program of the user, and one that names
// a folder of /proc, /sys or /dev makes every later dialog block reading a device
// (/proc/kmsg) as it starts. These dialogs start only in a folder a user works in and
// leave no such folder in that history.

#include <QFileDialog>
#include <QString>
#include <functional>
#include <optional>

namespace znm {

// An existing directory, symbolic links resolved, outside /proc, /sys and /dev.
bool CarpetaUtilizable(const QString& pCarpeta);
// pPreferida when it is usable, else the user's home folder.
QString CarpetaInicial(const QString& pPreferida);
// Drops from Qt's dialog history (its folders, the last one visited, the sidebar's)
// every folder that is not usable.
void LimpiarHistorialDialogos();

// Runs a Qt file dialog (never the platform's) started in CarpetaInicial(pCarpeta) and
// then prepared by pPreparar, with the history clean before and after. The first path
// chosen, or nothing when the user cancelled.
std::optional<QString> DialogoArchivo(QWidget* pPadre, const QString& pCarpeta,
                                      const std::function<void(QFileDialog&)>& pPreparar);

// The save dialog: pNombre proposed in CarpetaInicial(pCarpeta), the filters pFiltros
// (separated by ";;"). The path chosen and, when pFiltro is given, the filter chosen.
std::optional<QString> GuardarComo(QWidget* pPadre, const QString& pTitulo, const QString& pCarpeta,
                                   const QString& pNombre, const QString& pFiltros, QString* pFiltro = nullptr);

}  // namespace znm
