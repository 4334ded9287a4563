#pragma once
// The host's main window: it loads the module through its export table, embeds the
// request form in its layout and unloads it before it is destroyed.

#include <CNmRplns.h>

#include <QMainWindow>
#include <QPointer>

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

// dlopen and dlsym; a missing library or entry point raises std::runtime_error.
TExportes AbrirModulo(const QString& pRuta);

class TVentanaAnfitrion : public QMainWindow {
  Q_OBJECT

 public:
  TVentanaAnfitrion(TExportes pExportes, TOpcionesAnfitrion pOpciones);

  // Hands the session to the module and embeds its form; false when the load failed
  // (the error was shown).
  bool Cargar(const QString& pClave);
  bool Cargado() const { return FCargado; }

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
};
