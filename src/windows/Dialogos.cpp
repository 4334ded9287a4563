#include "windows/Dialogos.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <cmath>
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

void Proteger(QWidget* pPadre, const std::function<void()>& pTrabajo) noexcept {
  try {
    pTrabajo();
  } catch (const std::bad_alloc&) {
    MostrarError(pPadre, "No hay memoria suficiente para terminar la operación");
  } catch (const std::exception& e) {
    MostrarError(pPadre, QString::fromUtf8(e.what()));
  } catch (...) {
    MostrarError(pPadre, "Error inesperado");
  }
}

int Escalar(int pPixeles) {
  const QScreen* lPantalla = QGuiApplication::primaryScreen();
  const double lDensidad = lPantalla ? lPantalla->logicalDotsPerInch() : 96.0;
  return int(std::lround(pPixeles * lDensidad / 96.0));
}

QRect Escalar(int pIzquierda, int pArriba, int pAncho, int pAlto) {
  return QRect(Escalar(pIzquierda), Escalar(pArriba), Escalar(pAncho), Escalar(pAlto));
}

QPushButton* Boton(QWidget* pPadre, const char* pNombre, const QString& pTexto, const QRect& pLugar) {
  auto* lBoton = new QPushButton(pTexto, pPadre);
  lBoton->setObjectName(pNombre);
  lBoton->setGeometry(pLugar);
  return lBoton;
}

}  // namespace znm::ventanas
