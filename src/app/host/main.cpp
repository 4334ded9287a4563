// znmrplns-host: the suite's part on the desktop. It reads the session, loads the
// module, embeds its request form and unloads it when its window closes.

#include <libpq-fe.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <optional>

#include "CierreProgramado.h"
#include "OpcionesAnfitrion.h"
#include "PrimerInicio.h"
#include "VentanaAnfitrion.h"

namespace {

constexpr int KSalidaError = 1;
constexpr int KSalidaUso = 2;

// The module takes the native window id of its form, so the host runs where that is an
// X11 window id.
bool HayPantalla() {
  QByteArray lPlataforma = qgetenv("QT_QPA_PLATFORM");
  if (lPlataforma.isEmpty()) {
    lPlataforma = "xcb";
    qputenv("QT_QPA_PLATFORM", lPlataforma);
  }
  if (lPlataforma == "offscreen") return true;
  if (lPlataforma != "xcb") {
    std::fprintf(stderr, "znmrplns-host: la plataforma «%s» no sirve; use xcb (X11) u offscreen\n",
                 lPlataforma.constData());
    return false;
  }
  if (qgetenv("DISPLAY").isEmpty()) {
    std::fputs(
        "znmrplns-host: no hay pantalla: DISPLAY no está definida (abra una sesión X11, use xvfb-run o "
        "QT_QPA_PLATFORM=offscreen)\n",
        stderr);
    return false;
  }
  return true;
}

// The user code and the audit flag belong to the suite's framework, which the module
// carries inside: it reads them from the environment that the host leaves it.
void EntregarUsuario(const TOpcionesAnfitrion& o) {
  if (!o.CodigoUsuario.isEmpty()) qputenv("ZNM_CODIGO_USUARIO", o.CodigoUsuario.toUtf8());
  qputenv("ZNM_USUARIO_AUDITOR", o.Auditor ? "1" : "0");
}

// "host[:port]", also "[v6 address]:port"; a bare v6 address keeps its colons. The
// module reads the server so, and the host, which links none of its layers, must ask
// the same server.
void SepararPuerto(const QString& pServidor, QString& pHost, QString& pPuerto) {
  pHost = pServidor;
  pPuerto.clear();
  const qsizetype lDosPuntos = pHost.lastIndexOf(':');
  if (lDosPuntos < 0) return;
  const bool lCorchetes = pHost.startsWith('[') && lDosPuntos > 0 && pHost[lDosPuntos - 1] == ']';
  if (!lCorchetes && pHost.indexOf(':') != lDosPuntos) return;
  pPuerto = pHost.mid(lDosPuntos + 1);
  pHost.truncate(lCorchetes ? lDosPuntos - 1 : lDosPuntos);
  if (lCorchetes) pHost.remove(0, 1);
}

// PGPASSWORD and ~/.pgpass are libpq's; the user is asked only when the server wants a
// password that neither gives. Nothing: the user cancelled.
std::optional<QString> ClaveSiHaceFalta(const TOpcionesAnfitrion& o) {
  if (o.Motor != "postgresql") return QString();
  QString lHost, lPuerto;
  SepararPuerto(o.Servidor, lHost, lPuerto);
  const QByteArray lBase = o.Base.toUtf8(), lServidor = lHost.toUtf8(), lNumero = lPuerto.toUtf8(),
                   lUsuario = o.UsuarioBase.toUtf8();
  const char* lClaves[5];
  const char* lValores[5];
  int n = 0;
  for (auto [lClave, lValor] : {std::pair{"dbname", &lBase}, std::pair{"host", &lServidor}, std::pair{"port", &lNumero},
                                std::pair{"user", &lUsuario}}) {
    if (lValor->isEmpty()) continue;
    lClaves[n] = lClave;
    lValores[n++] = lValor->constData();
  }
  lClaves[n] = lValores[n] = nullptr;
  const std::unique_ptr<PGconn, decltype(&PQfinish)> lSonda(PQconnectdbParams(lClaves, lValores, 0), PQfinish);
  if (!lSonda || PQstatus(lSonda.get()) == CONNECTION_OK || !PQconnectionNeedsPassword(lSonda.get())) return QString();
  bool lAceptada = false;
  const QString lClave = QInputDialog::getText(nullptr, "Clave de la base de datos",
                                               QString("El servidor pide la clave de la base «%1»:").arg(o.Base),
                                               QLineEdit::Password, QString(), &lAceptada);
  if (!lAceptada) return std::nullopt;
  return lClave;
}

// The suite speaks Spanish, Qt's own dialogs and buttons included; the module finds
// them translated and leaves them so.
void InstalarEspanol(QApplication& pAplicacion) {
  const QLocale lEspanol(QLocale::Spanish, QLocale::Colombia);
  QLocale::setDefault(lEspanol);
  auto* lTraductor = new QTranslator(&pAplicacion);
  if (lTraductor->load(lEspanol, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(lTraductor);
}

// The build tree's library only for the program of the build tree: an installed host
// never opens a library from where it happened to be built.
bool EnLaConstruccion() {
  return QCoreApplication::applicationDirPath() == QFileInfo(ZNM_CARPETA_CONSTRUCCION).canonicalFilePath();
}

QString BibliotecaPredeterminada() {
  if (EnLaConstruccion()) return ZNM_BIBLIOTECA_CONSTRUCCION;
  return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(ZNM_BIBLIOTECA_INSTALADA));
}

// What writes the demo database of the first start.
QString ProgramaPredeterminado() {
  if (EnLaConstruccion()) return ZNM_PROGRAMA_CONSTRUCCION;
  return QDir(QCoreApplication::applicationDirPath()).filePath("znmrplns");
}

void Contar(const TOpcionesAnfitrion& o, const QString& pTexto) {
  if (o.Detalle) std::fprintf(stderr, "znmrplns-host: %s\n", pTexto.toLocal8Bit().constData());
}

void MostrarError(const QString& pTexto) {
  QMessageBox lCaja(QMessageBox::Critical, "ZNmRplns", pTexto, QMessageBox::Ok);
  lCaja.setObjectName("CajaError");
  lCaja.exec();
}

// Until the module is loaded over a database: a SQLite database that cannot be used
// (missing, not a file, refused by the module) is asked for again; the one the user
// chose is remembered once it loads.
int Ejecutar(QApplication& pAplicacion, const TExportes& pExportes, TOpcionesAnfitrion o,
             const TCierreProgramado& pCierre) {
  const QString lPrograma = ProgramaPredeterminado();
  std::optional<QString> lMotivo = o.Motor == "sqlite" ? MotivoSinBase(o.Base) : std::nullopt;
  bool lElegida = false;
  for (;;) {
    if (lMotivo) {
      Contar(o, "sin base de datos: " + *lMotivo);
      const std::optional<QString> lBase = ElegirBase(*lMotivo, lPrograma, pCierre);
      if (!lBase) return KSalidaError;
      o.Base = *lBase;
      lElegida = true;
      Contar(o, "base elegida: " + o.Base);
    }
    const std::optional<QString> lClave = ClaveSiHaceFalta(o);
    if (!lClave || pCierre.Vencido()) return KSalidaError;
    TVentanaAnfitrion lVentana(pExportes, o);
    if (lVentana.Cargar(*lClave)) {
      if (lElegida && !RecordarBase(o.Configuracion, o.Base))
        MostrarError(
            QString("No se pudo guardar la base elegida en «%1»; se usará solo esta vez.").arg(o.Configuracion));
      lVentana.show();
      return pAplicacion.exec();
    }
    std::fprintf(stderr, "znmrplns-host: %s\n", lVentana.Error().toLocal8Bit().constData());
    if (o.Motor != "sqlite" || pCierre.Vencido()) {
      MostrarError(lVentana.Error());
      return KSalidaError;
    }
    lMotivo = lVentana.Error();
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOpcionesAnfitrion o;
  try {
    o = LeerOpcionesAnfitrion(argc, argv);
  } catch (const EUsoAnfitrion& e) {
    std::fprintf(stderr, "znmrplns-host: %s\nPruebe «znmrplns-host --help».\n", e.what());
    return KSalidaUso;
  }
  if (o.Ayuda) {
    std::fputs(KAyudaAnfitrion, stdout);
    return 0;
  }
  if (!HayPantalla()) return KSalidaError;

  QApplication lAplicacion(argc, argv);
  InstalarEspanol(lAplicacion);
  const TCierreProgramado lCierre(o.CerrarTras);
  if (o.Biblioteca.isEmpty()) o.Biblioteca = BibliotecaPredeterminada();
  TExportes lExportes;
  try {
    lExportes = AbrirModulo(o.Biblioteca);
  } catch (const EModulo& e) {
    std::fprintf(stderr, "znmrplns-host: %s\n", e.what());
    if (!e.Detalle.empty()) Contar(o, QString("el cargador dice: %1").arg(QString::fromLocal8Bit(e.Detalle.c_str())));
    MostrarError(QString::fromUtf8(e.what()));
    return KSalidaError;
  }
  EntregarUsuario(o);
  return Ejecutar(lAplicacion, lExportes, o, lCierre);
}
