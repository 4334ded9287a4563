/*
 * Lets the user pick a date from a modal calendar opened by a tool button. A click runs Elegir,
 * which reads the starting date from the linked edit, waits for the dialog, stores the answer as
 * text and then emits Click; the button does not write to the edit itself.
 */
#include "windows/ZsFecha.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "runtime/DateTime.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "windows/Dialogos.h"

namespace znm::ventanas {

namespace {

// A small calendar sheet: the glyph of the button.
QIcon Glifo() {
  QPixmap lImagen(16, 16);
  lImagen.fill(Qt::transparent);
  QPainter p(&lImagen);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(180, 30, 30));
  p.setPen(QColor(90, 90, 90));
  // Rows 8, 10 and 12 by columns 3, 6, 9 and 12: twelve dots for the days.
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3) p.drawPoint(x, y);
  return QIcon(lImagen);
}

}  // namespace

TZsFecha::TZsFecha(const char* pNombre, QWidget* pParent) : QToolButton(pParent) {
  setObjectName(pNombre);
  setAutoRaise(true);
  setIcon(Glifo());
  setToolTip("Fecha");
  // Clicking leaves the keyboard focus where it was, for example in the edit.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QToolButton::clicked, this, [this] { Proteger(this, [this] { Elegir(); }); });
}

// Empty when no edit is linked or its text does not parse under Formato; the calendar then keeps
// its default, today.
std::optional<QDate> TZsFecha::FechaDeLaEdicion() const {
  if (!Edicion) return std::nullopt;
  try {
    uint16_t lAnio, lMes, lDia;
    DecodeDate(StrToDateTime(Edicion->text().toStdString(), Formato), lAnio, lMes, lDia);
    return QDate(lAnio, lMes, lDia);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

void TZsFecha::Elegir() {
  QDialog lVentana(this);
  lVentana.setObjectName("CalendarioZsFecha");
  lVentana.setWindowTitle("Fecha");
  auto* lCalendario = new QCalendarWidget(&lVentana);
  lCalendario->setObjectName("Calendario");
  lCalendario->setGridVisible(true);
  auto* lBotones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &lVentana);
  auto* lColumna = new QVBoxLayout(&lVentana);
  lColumna->addWidget(lCalendario);
  lColumna->addWidget(lBotones);
  connect(lBotones, &QDialogButtonBox::accepted, &lVentana, &QDialog::accept);
  connect(lBotones, &QDialogButtonBox::rejected, &lVentana, &QDialog::reject);
  // A double click or Enter on a day accepts at once, without the OK button.
  connect(lCalendario, &QCalendarWidget::activated, &lVentana, &QDialog::accept);
  if (const std::optional<QDate> lActual = FechaDeLaEdicion()) lCalendario->setSelectedDate(*lActual);
  lVentana.move(mapToGlobal(QPoint(0, height())));
  if (lVentana.exec() == QDialog::Accepted) {
    const QDate d = lCalendario->selectedDate();
    // Uses the same Formato that FechaDeLaEdicion parses with, so both directions must keep
    // sharing it.
    FFechaElegida = DateToStr(EncodeDate(uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.day())), Formato);
  } else {
    FFechaElegida = "Unknown";
  }
  // Emitted after a cancel too, so a handler has to test for "Unknown" before using the text as a
  // date.
  emit Click();
}

}  // namespace znm::ventanas
