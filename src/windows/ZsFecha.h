#pragma once
// The date-picker button: a calendar pops up, on the date of its edit when that holds
// a valid date; when the click event runs, the button holds the chosen date in the
// user's short date format, or "Unknown" when the popup was cancelled.

#include <QToolButton>

class QLineEdit;
#include <QDate>
#include <optional>
#include <string>

#include "runtime/FormatSettings.h"

namespace znm::ventanas {

class TZsFecha : public QToolButton {
  Q_OBJECT

 public:
  TZsFecha(const char* pNombre, QWidget* pParent);

  const std::string& FechaElegida() const { return FFechaElegida; }
  TFormatSettings Formato = TFormatSettings::FromEnvironment();
  QLineEdit* Edicion = nullptr;  // the edit whose date the calendar opens on

 signals:
  // The popup closed; FechaElegida holds its answer.
  void Click();

 private:
  void Elegir();
  std::optional<QDate> FechaDeLaEdicion() const;
  std::string FFechaElegida = "Unknown";
};

}  // namespace znm::ventanas
