#pragma once
// The module's two objects between a load and an unload: the data module, which holds
// the one connection that serves its queries and the form's, and the request form.
//
// The host's QApplication owns the data module as its QObject child. A widget cannot
// take the QApplication as parent, so the form is held through guarded pointers: the
// host's window, into which the form is moved, may destroy it before the unload.

#include <QObject>
#include <QPointer>

#include "datamodule/DNmRplns.h"
#include "framework/SDCOMConnection.h"
#include "runtime/Errors.h"
#include "windows/UNmRplnS.h"

namespace znm {

// A load in a process without a QApplication: the module creates none of its own.
class ESinAplicacion : public Exception {
 public:
  using Exception::Exception;
};

class TModuloDatos : public QObject {
 public:
  explicit TModuloDatos(QObject* pDueno);

  TSDCOMConnection DCOMCnction;  // the request form's connection
  TDtmNmRplns Dtm{DCOMCnction};
};

extern QPointer<TModuloDatos> DtmNmRplns;
extern QPointer<ventanas::TFrmNmRPlns> FrmNmRPlns;
extern QPointer<ventanas::TFrmFormaProcesos> gFrmProceso;

// The data module first, then the request form, from the session globals. When the
// form cannot be made (no connection, no company list), the data module goes too and
// the failure propagates: nothing is shown and nothing stays loaded.
void CrearProceso();
// Closes and destroys the form if it still exists, then the data module; nothing
// without a load. Refused with EGeneracionEnCurso while the sheet is being generated.
void LiberarProceso();

}  // namespace znm
