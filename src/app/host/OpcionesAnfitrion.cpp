/*
 * Builds the host's session options from three layers: the defaults in TOpcionesAnfitrion, then
 * the settings file, then the command line. The arguments are therefore read twice, first only to
 * find which settings file to load and then to apply the options over its values. Values that fail
 * a check, from either source, leave as EUsoAnfitrion, while a help request returns as soon as the
 * second reading meets it.
 */
#include "OpcionesAnfitrion.h"

#include <getopt.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <string>

const char* const KAyudaAnfitrion = R"(Uso: znmrplns-host [OPCIONES]

Carga el módulo libCNmRplns.so como lo hace la suite: le entrega la sesión, muestra
su formulario "Reporte Planilla de Nómina" dentro de su ventana y lo descarga al cerrar.

Sesión (también en el archivo de configuración, sección [sesion], con los mismos nombres):
      --engine=MOTOR          sqlite (predeterminado) o postgresql
  -d, --database=BASE         archivo SQLite (predeterminado: demo.db) o base PostgreSQL;
                              sin una base SQLite que usar, el programa ofrece abrir otra o
                              crear la de demostración, y recuerda la elección
      --server=HOST[:PUERTO]  servidor PostgreSQL (predeterminado: PGHOST/PGPORT)
      --db-user=USUARIO       usuario PostgreSQL (predeterminado: PGUSER)
  -u, --user-code=CODIGO      código de usuario (predeterminado: el nombre de ingreso)
  -c, --company=CODIGO        empresa (predeterminado: 1)
      --auditor               el usuario es auditor
      --params=TEXTO          parámetros adicionales
      --client-version=V;F    versión y fecha del cliente
      --library=RUTA          el módulo (predeterminado: el libCNmRplns.so instalado con
                              el programa, en su carpeta privada de bibliotecas)
      --settings=ARCHIVO      archivo de configuración (predeterminado:
                              ~/.config/znmrplns/anfitrion.ini si existe)
      --close-after=MS        termina tras MS milisegundos, con cualquier diálogo abierto
  -v, --verbose               cuenta lo que hace en la salida de errores
  -h, --help                  muestra esta ayuda

La clave de la base de datos nunca va en la línea de órdenes ni en el archivo: se toma
de PGPASSWORD o ~/.pgpass, y solo se pregunta cuando el servidor la pide.

Necesita una pantalla X11 (DISPLAY), o QT_QPA_PLATFORM=offscreen.
Códigos de salida: 0 correcto; 1 error; 2 uso incorrecto.
)";

namespace {

// Codes for options without a short letter start at 256, above any character value, so they cannot
// collide with 'd', 'u' or ':' in the switch.
enum {
  KOptMotor = 256,
  KOptServidor,
  KOptUsuarioBase,
  KOptAuditor,
  KOptParametros,
  KOptVersion,
  KOptBiblioteca,
  KOptConfiguracion,
  KOptCerrarTras
};

// With a null flag getopt_long returns the last field, so a long option with a short twin, such as
// --database and -d, lands in the same case. The row of zeros ends the table.
const option KLargas[] = {
    {"engine", required_argument, nullptr, KOptMotor},
    {"database", required_argument, nullptr, 'd'},
    {"server", required_argument, nullptr, KOptServidor},
    {"db-user", required_argument, nullptr, KOptUsuarioBase},
    {"user-code", required_argument, nullptr, 'u'},
    {"company", required_argument, nullptr, 'c'},
    {"auditor", no_argument, nullptr, KOptAuditor},
    {"params", required_argument, nullptr, KOptParametros},
    {"client-version", required_argument, nullptr, KOptVersion},
    {"library", required_argument, nullptr, KOptBiblioteca},
    {"settings", required_argument, nullptr, KOptConfiguracion},
    {"close-after", required_argument, nullptr, KOptCerrarTras},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};
// The leading colon makes getopt_long return ':' for a missing value instead of '?', which lets
// the two errors have their own messages. A colon after a letter means that it takes a value.
constexpr const char* KCortas = ":d:u:c:vh";

int Entero(const QString& pTexto, const char* pOpcion) {
  // toInt refuses empty text, trailing letters and numbers beyond int, so «12x» raises the error
  // rather than becoming 12. Negative numbers pass, and for --close-after they mean never.
  bool lValido = false;
  const int lValor = pTexto.toInt(&lValido);
  if (!lValido)
    throw EUsoAnfitrion(std::string("valor no válido para «") + pOpcion + "»: «" + pTexto.toStdString() + "»");
  return lValor;
}

QString Motor(const QString& pTexto) {
  // Lower-cased first, so «SQLite» is accepted and stored as «sqlite».
  QString lMotor = pTexto.toLower();
  if (lMotor != "sqlite" && lMotor != "postgresql")
    throw EUsoAnfitrion("valor no válido para «--engine»: «" + pTexto.toStdString() + "»");
  return lMotor;
}

void LeerConfiguracion(const QString& pArchivo, bool pExigido, TOpcionesAnfitrion& o) {
  const QFileInfo lArchivo(pArchivo);
  if (!lArchivo.exists()) {
    // A missing file is an error only when --settings named it; without the default one the
    // options keep their defaults.
    if (pExigido) throw EUsoAnfitrion("no existe el archivo de configuración «" + pArchivo.toStdString() + "»");
    return;
  }
  // A FIFO or a device would block the read, or never end it.
  if (!lArchivo.isFile())
    throw EUsoAnfitrion("el archivo de configuración «" + pArchivo.toStdString() + "» no es un archivo regular");
  QSettings lConfiguracion(pArchivo, QSettings::IniFormat);
  if (lConfiguracion.status() != QSettings::NoError)
    throw EUsoAnfitrion("no se pudo leer el archivo de configuración «" + pArchivo.toStdString() + "»");
  lConfiguracion.beginGroup("sesion");
  auto Texto = [&](const char* pClave, QString& pDestino) {
    // An absent key leaves the field as it was, which keeps the struct's default. A key present
    // but empty does overwrite it.
    if (lConfiguracion.contains(pClave)) pDestino = lConfiguracion.value(pClave).toString();
  };
  QString lMotor, lEmpresa;
  Texto("engine", lMotor);
  // engine and company go through a local string, so an empty value counts as absent instead of
  // failing the check.
  if (!lMotor.isEmpty()) o.Motor = Motor(lMotor);
  Texto("database", o.Base);
  Texto("server", o.Servidor);
  Texto("db-user", o.UsuarioBase);
  Texto("user-code", o.CodigoUsuario);
  Texto("company", lEmpresa);
  if (!lEmpresa.isEmpty()) o.Empresa = Entero(lEmpresa, "company");
  if (lConfiguracion.contains("auditor")) o.Auditor = lConfiguracion.value("auditor").toBool();
  Texto("params", o.Parametros);
  Texto("client-version", o.VersionFecha);
  Texto("library", o.Biblioteca);
}

QString ConfiguracionPredeterminada() {
  const QByteArray lXdg = qgetenv("XDG_CONFIG_HOME");
  const QString lBase = lXdg.isEmpty() ? QDir::homePath() + "/.config" : QString::fromLocal8Bit(lXdg);
  return lBase + "/znmrplns/anfitrion.ini";
}

}  // namespace

TOpcionesAnfitrion LeerOpcionesAnfitrion(int argc, char** argv) {
  TOpcionesAnfitrion o;
  // Stops getopt from printing its own messages; the errors are raised below.
  opterr = 0;
  // The file first, so that the command line overrides it.
  QString lArchivo = ConfiguracionPredeterminada();
  bool lExigido = false;
  optind = 1;
  // This pass looks only for --settings and ignores errors, which are left to the second pass.
  // When the option is given twice, the last one wins.
  for (int c; (c = getopt_long(argc, argv, KCortas, KLargas, nullptr)) != -1;) {
    if (c == KOptConfiguracion) {
      lArchivo = QString::fromLocal8Bit(optarg);
      lExigido = true;
    }
  }
  LeerConfiguracion(lArchivo, lExigido, o);
  o.Configuracion = lArchivo;

  // getopt keeps its position in a global, so it goes back to 1 to scan the arguments again.
  optind = 1;
  for (int c; (c = getopt_long(argc, argv, KCortas, KLargas, nullptr)) != -1;) {
    const QString lValor = optarg ? QString::fromLocal8Bit(optarg) : QString();
    switch (c) {
      case KOptMotor: o.Motor = Motor(lValor); break;
      case 'd': o.Base = lValor; break;
      case KOptServidor: o.Servidor = lValor; break;
      case KOptUsuarioBase: o.UsuarioBase = lValor; break;
      case 'u': o.CodigoUsuario = lValor; break;
      case 'c': o.Empresa = Entero(lValor, "--company"); break;
      case KOptAuditor: o.Auditor = true; break;
      case KOptParametros: o.Parametros = lValor; break;
      case KOptVersion: o.VersionFecha = lValor; break;
      case KOptBiblioteca: o.Biblioteca = lValor; break;
      case KOptConfiguracion: break;
      case KOptCerrarTras: o.CerrarTras = Entero(lValor, "--close-after"); break;
      case 'v': o.Detalle = true; break;
      // Returns at once, so the arguments after it are not checked.
      case 'h': o.Ayuda = true; return o;
      case ':': throw EUsoAnfitrion(std::string("falta el valor de «") + argv[optind - 1] + "»");
      default: throw EUsoAnfitrion(std::string("opción desconocida: «") + argv[optind - 1] + "»");
    }
  }
  // GNU getopt_long moves operands behind the options, so what is left from optind on is an
  // argument that no option took.
  if (optind < argc) throw EUsoAnfitrion(std::string("argumento de más: «") + argv[optind] + "»");
  return o;
}
