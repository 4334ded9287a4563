/*
 * Sets up the fonts, default locale and Qt translation once per application object. The font
 * substitutions come before the test for an existing translation, so they apply even when the host
 * has translated Qt itself.
 */
#include "windows/Espanol.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace znm::ventanas {

namespace {

// Whether some translation of Qt's own texts is already in force: the host's, or ours.
bool QtYaTraducido() { return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"); }

}  // namespace

// The mark is a property of the application, not a static variable, so a new QCoreApplication
// starts unmarked.
void InstalarEspanol() {
  QCoreApplication* lAplicacion = QCoreApplication::instance();
  if (!lAplicacion || lAplicacion->property("znmEspanol").toBool()) return;
  lAplicacion->setProperty("znmEspanol", true);
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("MS Serif", "Liberation Serif");
  if (QtYaTraducido()) return;
  const QLocale lEspanol(QLocale::Spanish, QLocale::Colombia);
  QLocale::setDefault(lEspanol);
  auto* lTraductor = new QTranslator(lAplicacion);
  // Only a loaded translator is installed; it then lives as long as the application.
  if (lTraductor->load(lEspanol, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(lTraductor);
  else
    delete lTraductor;
}

}  // namespace znm::ventanas
