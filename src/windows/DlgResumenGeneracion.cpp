/*
 * Builds the closing box of a generation from its result: a text with the outcome, file, notice
 * and error count, and below it the list of errors. The constructor fills the widgets, lays them
 * out and asks for a height that suits the number of errors. AjustarAPantalla runs last and cuts
 * that size down to the screen.
 */
#include "windows/DlgResumenGeneracion.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "runtime/Format.h"
#include "windows/Dialogos.h"

namespace znm::ventanas {

namespace {

// Design pixels at 96 dots per inch; the constructor passes them through Escalar.
constexpr int KAnchoPreferido = 640;
constexpr int KLineasVisibles = 14;  // of the error list before it scrolls

// One paragraph per line, in a fixed order: summary, the note on a stopped run, file, notice,
// error count. The notice lines come between the file and the count, and add nothing when pAviso
// is empty.
QString TextoDe(const TResumenGeneracion& r, const std::vector<std::string>& pAviso) {
  QStringList lLineas{QTexto(TextoResumen(r))};
  if (r.Detenido) lLineas << "La planilla termina en el último bloque completo.";
  lLineas << QString("Archivo: «%1»").arg(QTexto(r.Archivo));
  for (const std::string& lLinea : pAviso) lLineas << QTexto(lLinea);
  lLineas << (r.Errores.empty() ? QString("Sin errores.") : QString("Errores: %1").arg(r.Errores.size()));
  return lLineas.join('\n');
}

// The mask "0" writes the identification without decimals or separators. The three texts go to a
// single arg() call, which replaces them in one pass, so a "%1" inside a name or message stays as
// it is.
QString ListaDe(const std::vector<TErrorGeneracion>& pErrores, const TFormatSettings& pFormato) {
  QStringList lLineas;
  for (const TErrorGeneracion& e : pErrores)
    lLineas << QString("%1   %2: %3")
                   .arg(QTexto(FormatFloat("0", e.Empleado, pFormato)), QTexto(e.Nombre), QTexto(e.Mensaje));
  return lLineas.join('\n');
}

}  // namespace

TDlgResumenGeneracion::TDlgResumenGeneracion(const TResumenGeneracion& r, const std::vector<std::string>& pAviso,
                                             const TFormatSettings& pFormato, QWidget* pPadre)
    : QDialog(pPadre) {
  setObjectName("CajaResumen");
  setWindowTitle(r.Detenido ? "Proceso detenido" : "Planilla escrita");
  // A run that reached its end still gets the warning icon if it left errors or a notice, though
  // its title says the sheet was written.
  const bool lAdvertir = r.Detenido || !r.Errores.empty() || !pAviso.empty();
  auto* lIcono = new QLabel(this);
  const int lLado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  lIcono->setPixmap(
      style()
          ->standardIcon(lAdvertir ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation, nullptr, this)
          .pixmap(lLado, lLado));
  FLblTexto = new QLabel(TextoDe(r, pAviso), this);
  FLblTexto->setObjectName("LblTexto");
  FLblTexto->setWordWrap(true);
  FLblTexto->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FLstErrores = new QPlainTextEdit(ListaDe(r.Errores, pFormato), this);
  FLstErrores->setObjectName("LstErrores");
  FLstErrores->setReadOnly(true);
  // Hidden explicitly, the list stays hidden when the dialog is shown, and the grid gives it no
  // room.
  FLstErrores->setVisible(!r.Errores.empty());
  FBotones = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  FBotones->setObjectName("BotonesResumen");
  connect(FBotones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // The box starts with OK alone; this serves a button with a reject role added later through
  // Botones().
  connect(FBotones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* lRejilla = new QGridLayout(this);
  lRejilla->addWidget(lIcono, 0, 0, Qt::AlignTop);
  lRejilla->addWidget(FLblTexto, 0, 1);
  lRejilla->addWidget(FLstErrores, 1, 0, 1, 2);
  lRejilla->addWidget(FBotones, 2, 0, 1, 2);
  // Spare height goes to the error list and spare width to the text, so the icon and the buttons
  // keep their size.
  lRejilla->setRowStretch(1, 1);
  lRejilla->setColumnStretch(1, 1);
  // About two lines an error, up to the list's visible lines; more scroll.
  const int lLinea = FLstErrores->fontMetrics().lineSpacing();
  // Three errors ask for 7 lines; from seven on, 2 * 7 + 1 = 15 is cut to 14. Without errors one
  // line is still counted, which leaves a little slack.
  const int lAltoLista = lLinea * std::min(KLineasVisibles, 2 * int(r.Errores.size()) + 1);
  FLstErrores->setMinimumHeight(lLinea * 3);
  resize(Escalar(KAnchoPreferido),
         FLblTexto->sizeHint().height() + FBotones->sizeHint().height() + lAltoLista + Escalar(40));
  // Must follow the resize above, whose height grows with the text and may exceed the screen.
  AjustarAPantalla();
}

// QDialog centres the box over its parent within the screen; only its size is ours.
// The window manager's frame is not known before the box is shown: room is left for it.
void TDlgResumenGeneracion::AjustarAPantalla() {
  const QWidget* lPadre = parentWidget();
  // The parent's screen is preferred, since the box opens over it; with no screen at all the size
  // stays as asked.
  const QScreen* lPantalla = lPadre && lPadre->screen() ? lPadre->screen() : QGuiApplication::primaryScreen();
  if (!lPantalla) return;
  // At 96 dots per inch an available area of 1920 x 1040 leaves at most 1880 x 960. The maximum
  // also limits later resizing by the user.
  const QSize lMaximo = lPantalla->availableGeometry().size() - QSize(Escalar(40), Escalar(80));
  setMaximumSize(lMaximo);
  resize(size().boundedTo(lMaximo));
}

}  // namespace znm::ventanas
