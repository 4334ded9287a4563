#pragma once
// What every window of the module shares: its message boxes, the guard of its slots,
// the scale of the design and its buttons.

#include <QRect>
#include <QString>
#include <functional>
#include <string>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace znm::ventanas {

inline QString QTexto(const std::string& pTexto) { return QString::fromStdString(pTexto); }

// Modal boxes with one OK button; their objectName names their kind for the tests.
void MostrarInformacion(QWidget* pPadre, const QString& pTexto, const QString& pTitulo = "Información");
void MostrarError(QWidget* pPadre, const QString& pTexto);

// Runs a slot's work; an error of any kind is shown in an error box and ends the
// work there, so that no exception reaches Qt's event loop. When even the box cannot
// be shown (no memory left), the message goes to the standard error.
void Proteger(QWidget* pPadre, const std::function<void()>& pTrabajo);

// Enter and Return on the focused button press it, as the suite's buttons do; Qt's
// push buttons answer only the space bar outside a dialog.
void PulsarConEnter(QAbstractButton* pBoton);

// The design is laid out in pixels at 96 dots per inch; a screen set to another
// density gets it scaled, so texts in points still fit their controls.
int Escalar(int pPixeles);
QRect Escalar(int pIzquierda, int pArriba, int pAncho, int pAlto);

// A push button placed at pLugar, named for the tests; Enter presses it.
QPushButton* Boton(QWidget* pPadre, const char* pNombre, const QString& pTexto, const QRect& pLugar);

}  // namespace znm::ventanas
