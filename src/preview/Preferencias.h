#pragma once
// What the form and the preview remember between sessions (the folder last chosen,
// "Omitir páginas en blanco"), in the settings
// file Qt keeps for it: <config>/ZNmRplns/ZNmRplns.conf in Qt's INI format, where
// <config> is $XDG_CONFIG_HOME or ~/.config. The file is read only when it is a
// regular file, so a FIFO at its name cannot block the form, and written as every file
// of the module is (runtime/SumideroArchivo.h): QSettings's own writer would follow a
// link at the name and leave a half-written file on a full disk.
//
// Thread: the GUI thread.

#include <QString>
#include <QVariant>

namespace znm {

QVariant LeerPreferencia(const QString& pClave, const QVariant& pPredeterminada);
// Keeps every other key of the file. EInOutError when the file cannot be written,
// the earlier one then left as it was.
void GuardarPreferencia(const QString& pClave, const QVariant& pValor);

}  // namespace znm
