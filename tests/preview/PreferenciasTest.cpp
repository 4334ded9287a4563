/*
 * Exercises GuardarPreferencia and LeerPreferencia on the ZNmRplns.conf file, with QSettings as
 * the independent reader and writer of the same keys. Values saved by one side are read back by
 * the other, then a symbolic link and a FIFO take the file's place. The fixture deletes the whole
 * folder before and after a test, so both start with no settings.
 */
#include "preview/Preferencias.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

namespace znm {
namespace {

class Preferencias : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove_all(FCarpeta); }
  void TearDown() override { std::filesystem::remove_all(FCarpeta); }

  // Has to be the folder QSettings uses for this organization and application, or the cleanup
  // would miss the file.
  const std::filesystem::path FCarpeta =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/ZNmRplns";
  const std::filesystem::path FArchivo = FCarpeta / "ZNmRplns.conf";
};

// Qt reads back what is written, in the file it keeps for the module, whatever the
// value holds; the other keys stay.
TEST_F(Preferencias, QtLeeLoGuardadoYLasDemasClavesQuedan) {
  QSettings("ZNmRplns", "ZNmRplns").setValue("Otra", "se queda");
  GuardarPreferencia("vistaPrevia/omitirEnBlanco", true);
  // The last value is joined from two pieces because \x010 in one literal would be read as a
  // single escape; this way a digit follows the control character.
  const QString lValores[] = {"/home/ana/planillas", "/tmp/a, b; c=d", "@Variant(x)", "C:\\\\Nómina \"2026\"",
                              QString("dos\nlíneas\t\x01") + "0"};
  for (const QString& lValor : lValores) {
    GuardarPreferencia("DirectorioCliente", lValor);
    EXPECT_EQ(QSettings("ZNmRplns", "ZNmRplns").value("DirectorioCliente").toString(), lValor);
    EXPECT_EQ(LeerPreferencia("DirectorioCliente", "no").toString(), lValor);
  }
  EXPECT_EQ(QSettings("ZNmRplns", "ZNmRplns").value("Otra").toString(), "se queda");
  EXPECT_TRUE(LeerPreferencia("vistaPrevia/omitirEnBlanco", false).toBool());
  EXPECT_EQ(LeerPreferencia("Falta", "predeterminada").toString(), "predeterminada");
}

// A link at the file's name is replaced, never followed; a FIFO neither blocks the
// reading nor takes the writing.
TEST_F(Preferencias, UnEnlaceOUnaFifoConSuNombreSeReemplaza) {
  std::filesystem::create_directories(FCarpeta);
  const std::filesystem::path lVictima = FCarpeta / "victima";
  std::ofstream(lVictima) << "no es suya";
  std::filesystem::create_symlink(lVictima, FArchivo);
  GuardarPreferencia("DirectorioCliente", "/enlace");
  // symlink_status looks at the name itself; status would follow a link and report its regular
  // target.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(FArchivo)));
  EXPECT_EQ(LeerPreferencia("DirectorioCliente", "no").toString(), "/enlace");
  std::ifstream lLeida(lVictima);
  std::string lContenido;
  std::getline(lLeida, lContenido);
  EXPECT_EQ(lContenido, "no es suya");

  std::filesystem::remove(FArchivo);
  ASSERT_EQ(mkfifo(FArchivo.c_str(), 0600), 0);
  // No process has the FIFO open for writing, so an ordinary blocking open for reading would hang
  // here.
  EXPECT_EQ(LeerPreferencia("DirectorioCliente", "predeterminada").toString(), "predeterminada");
  GuardarPreferencia("DirectorioCliente", "/fifo");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(FArchivo)));
  EXPECT_EQ(LeerPreferencia("DirectorioCliente", "no").toString(), "/fifo");
}

}  // namespace
}  // namespace znm
