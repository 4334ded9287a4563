#pragma once
// The host's main window: it loads the module through its export table, embeds the
// request form in its layout and unloads it before it is destroyed.

#include <CNmRplns.h>

#include <QMainWindow>
#include <QPointer>
#include <stdexcept>
#include <string>

#include "OpcionesAnfitrion.h"

// The entry points the host calls, resolved by name from the library.
struct TExportes {
  decltype(&ZOpLoadDllW) CargarW = nullptr;
  decltype(&ZOpUnLoadDll) Descargar = nullptr;
  decltype(&CambiarTamano) Tamano = nullptr;
  decltype(&getServerGuidNetW) GuidNet = nullptr;
  decltype(&getServerNameNetW) NombreNet = nullptr;
  decltype(&getServerPublicTW) ClavePublica = nullptr;
};

// A library that cannot be used: what() for the user, Detalle the loader's own text.
class EModulo : public std::runtime_error {
 public:
  EModulo(const std::string& pMensaje, const char* pDetalle);
  std::string Detalle;
};

// dlopen and dlsym; a missing library or entry point raises EModulo.
TExportes AbrirModulo(const QString& pRuta);

class TVentanaAnfitrion : public QMainWindow {
  Q_OBJECT

 public:
  TVentanaAnfitrion(TExportes pExportes, TOpcionesAnfitrion pOpciones);

  // Hands the session to the module and embeds its form; false when the load failed,
  // with Error() saying why. It shows nothing: the caller decides how to tell it.
  bool Cargar(const QString& pClave);
  bool Cargado() const { return FCargado; }
  const QString& Error() const { return FError; }

 protected:
  void closeEvent(QCloseEvent* pEvento) override;
  bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;

 private:
  void Descargar();
  void AcercaDe();
  void MostrarError(const QString& pTexto);
  void Contar(const QString& pTexto) const;

  TExportes FExportes;
  TOpcionesAnfitrion FOpciones;
  QWidget* FContenedor;
  QPointer<QWidget> FFormulario;
  bool FCargado = false;
  QString FError;
};
