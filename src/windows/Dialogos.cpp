/*
 * Gives the windows their message boxes, slot guard, Enter key handling and scaling. An exception
 * caught by Proteger becomes a text that passes through Avisar to MostrarError, or to the standard
 * error if the box throws too. PulsarConEnter hangs an event filter on a button, and Boton
 * combines creation, naming, placing and that filter.
 */
#include "windows/Dialogos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <exception>

namespace znm::ventanas {

namespace {

void Mostrar(QWidget* pPadre, QMessageBox::Icon pIcono, const char* pNombre, const QString& pTitulo,
             const QString& pTexto) {
  QMessageBox lCaja(pIcono, pTitulo, pTexto, QMessageBox::Ok, pPadre);
  lCaja.setObjectName(pNombre);
  lCaja.exec();
}

}  // namespace

void MostrarInformacion(QWidget* pPadre, const QString& pTexto, const QString& pTitulo) {
  Mostrar(pPadre, QMessageBox::Information, "CajaInformacion", pTitulo, pTexto);
}

void MostrarError(QWidget* pPadre, const QString& pTexto) {
  Mostrar(pPadre, QMessageBox::Critical, "CajaError", "Error", pTexto);
}

namespace {

// The box itself may fail (a QString, a window: memory): its text then goes where a
// user of the terminal sees it, and the slot still ends without an exception.
void Avisar(QWidget* pPadre, const char* pTexto) noexcept {
  try {
    MostrarError(pPadre, QString::fromUtf8(pTexto));
  } catch (...) {
    std::fprintf(stderr, "ZNmRplns: %s\n", pTexto);
  }
}

// The button is the parent of its filter, so each filter is deleted along with the button it
// watches.
class TPulsarConEnter : public QObject {
 public:
  explicit TPulsarConEnter(QAbstractButton* pBoton) : QObject(pBoton) {}

 protected:
  bool eventFilter(QObject* pObjeto, QEvent* pEvento) override {
    // False hands the event on to the button, so the space bar and other keys work as usual.
    if (pEvento->type() != QEvent::KeyPress) return false;
    const auto* lTecla = static_cast<QKeyEvent*>(pEvento);
    const bool lEnter = lTecla->key() == Qt::Key_Return || lTecla->key() == Qt::Key_Enter;
    auto* lBoton = static_cast<QAbstractButton*>(pObjeto);
    // The Enter of the numeric pad carries KeypadModifier, which is masked out; Ctrl+Enter or
    // Shift+Return still passes through unhandled.
    if (!lEnter || (lTecla->modifiers() & ~Qt::KeypadModifier) || !lBoton->isEnabled()) return false;
    // animateClick shows the button pressed and emits clicked a moment later, so the slot runs
    // after this filter has returned.
    lBoton->animateClick();
    return true;
  }
};

}  // namespace

// bad_alloc derives from std::exception, so its handler must stand first to give its own text. The
// what() of other exceptions is read as UTF-8.
void Proteger(QWidget* pPadre, const std::function<void()>& pTrabajo) {
  try {
    pTrabajo();
  } catch (const std::bad_alloc&) {
    Avisar(pPadre, "No hay memoria suficiente para terminar la operación");
  } catch (const std::exception& e) {
    Avisar(pPadre, e.what());
  } catch (...) {
    Avisar(pPadre, "Error inesperado");
  }
}

void PulsarConEnter(QAbstractButton* pBoton) { pBoton->installEventFilter(new TPulsarConEnter(pBoton)); }

// Without a screen the factor is 1. At 120 dots per inch 620 gives 775, and 13 gives 16.25,
// rounded to 16.
int Escalar(int pPixeles) {
  const QScreen* lPantalla = QGuiApplication::primaryScreen();
  const double lDensidad = lPantalla ? lPantalla->logicalDotsPerInch() : 96.0;
  return int(std::lround(pPixeles * lDensidad / 96.0));
}

QRect Escalar(int pIzquierda, int pArriba, int pAncho, int pAlto) {
  return QRect(Escalar(pIzquierda), Escalar(pArriba), Escalar(pAncho), Escalar(pAlto));
}

// pLugar is used as it comes; a caller with design pixels passes it through Escalar first.
QPushButton* Boton(QWidget* pPadre, const char* pNombre, const QString& pTexto, const QRect& pLugar) {
  auto* lBoton = new QPushButton(pTexto, pPadre);
  lBoton->setObjectName(pNombre);
  lBoton->setGeometry(pLugar);
  PulsarConEnter(lBoton);
  return lBoton;
}

}  // namespace znm::ventanas
