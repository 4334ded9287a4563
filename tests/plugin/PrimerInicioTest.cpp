// The host program's first start without a database, in this process: the question,
// the demo database created by the program, the choice remembered, and --close-after
// whatever is open.

#include "PrimerInicio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "CierreProgramado.h"
#include "EntornoPlugin.h"
#include "OpcionesAnfitrion.h"

namespace znm {
namespace {

namespace fs = std::filesystem;

// Answers the host's dialogs in order, each as it opens.
class TRespuestas {
 public:
  using TRespuesta = std::function<void(QWidget&)>;
  // A dialog's exec blocks the test but runs an event loop, and this timer fires inside it every 5
  // ms. The object must therefore exist before the call that opens the dialog.
  explicit TRespuestas(std::vector<TRespuesta> pRespuestas) : FRespuestas(std::move(pRespuestas)) {
    QObject::connect(&FVigia, &QTimer::timeout, [this] {
      QWidget* lModal = QApplication::activeModalWidget();
      // A dialog already answered is not answered again while it closes. Once the answers run out,
      // a further dialog stays open until something else ends it.
      if (!lModal || lModal == FUltimo || FSiguiente == FRespuestas.size()) return;
      FUltimo = lModal;
      // Only message boxes leave a text. A file dialog uses up an answer without adding one, so
      // Textos can be shorter than the list of answers.
      if (auto* lCaja = qobject_cast<QMessageBox*>(lModal)) Textos.push_back(lCaja->text());
      // The index moves on before the answer runs. An answer may open another dialog within its
      // own call, and the timer then comes back here and needs the next one.
      FRespuestas[FSiguiente++](*lModal);
    });
    FVigia.start(5);
  }
  std::vector<QString> Textos;  // of the boxes answered

 private:
  std::vector<TRespuesta> FRespuestas;
  size_t FSiguiente = 0;
  QPointer<QWidget> FUltimo;  // a new dialog may take the address of a closed one
  QTimer FVigia;
};

// The button is looked up by its object name and used without a check, so the dialog must contain
// it.
TRespuestas::TRespuesta Pulsar(const char* pBoton) {
  return [pBoton](QWidget& w) { w.findChild<QPushButton*>(pBoton)->click(); };
}

class PrimerInicio : public testing::Test {
 protected:
  void SetUp() override {
    AplicacionQt();
    fs::create_directories(FCarpeta);
    // The folder "datos" is named but not created, so a test can tell whether the code under test
    // made it. The demo database goes there and not to the user's data folder.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((FCarpeta / "datos").string()));
  }
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    fs::remove_all(FCarpeta);
  }

  const fs::path FCarpeta = fs::temp_directory_path() / ("znm-primer-inicio-" + std::to_string(getpid()));
  // This is passed where the prepared answers, and not a time limit, have to end the question.
  const TCierreProgramado FNunca{-1};
};

TEST_F(PrimerInicio, CreaLaBaseDeDemostracionYLaRecuerda) {
  const QString lDemostracion = QString::fromStdString((FCarpeta / "datos" / "znmrplns" / "demo.db").string());
  EXPECT_EQ(BaseDemostracion(), lDemostracion);
  const QString lAusente = QString::fromStdString((FCarpeta / "demo.db").string());
  const std::optional<QString> lMotivo = MotivoSinBase(lAusente);
  ASSERT_TRUE(lMotivo);
  // The answers are ready before ElegirBase is called, because that call returns only when the
  // question has ended.
  TRespuestas lRespuestas({Pulsar("BtnBaseDemostracion")});
  EXPECT_EQ(ElegirBase(*lMotivo, ZNM_PROGRAMA, FNunca), lDemostracion);
  ASSERT_EQ(lRespuestas.Textos.size(), 1u);
  EXPECT_EQ(lRespuestas.Textos[0], "No hay una base de datos que usar: no existe «" + lAusente + "».");
  EXPECT_EQ(MotivoSinBase(lDemostracion), std::nullopt) << "written by the program";

  // The folder "config" does not exist yet, so RecordarBase has to create it in order to succeed.
  const QString lConfiguracion = QString::fromStdString((FCarpeta / "config" / "anfitrion.ini").string());
  ASSERT_TRUE(RecordarBase(lConfiguracion, lDemostracion));
  const std::string lOpcion = "--settings=" + lConfiguracion.toStdString();
  char lPrograma[] = "znmrplns-host";
  // The arguments have the shape main receives: two entries, which is the count passed, and a
  // closing null that is not counted.
  char* lArgumentos[] = {lPrograma, const_cast<char*>(lOpcion.c_str()), nullptr};
  const TOpcionesAnfitrion o = LeerOpcionesAnfitrion(2, lArgumentos);
  EXPECT_EQ(o.Base, lDemostracion) << "the next start takes it from its settings";
  EXPECT_EQ(o.Motor, "sqlite");
}

// The settings file is written as every file of the module: a link at its name is
// replaced, not followed, and its other keys stay.
TEST_F(PrimerInicio, RecordarLaBaseReemplazaUnEnlaceSinSeguirlo) {
  fs::create_directories(FCarpeta / "config");
  const fs::path lVictima = FCarpeta / "victima.ini";
  // The file behind the link holds a key that RecordarBase does not set, so both the kept key and
  // the untouched target can be checked.
  std::ofstream(lVictima) << "[sesion]\nuser-code=OTRO\n";
  const fs::path lConfiguracion = FCarpeta / "config" / "anfitrion.ini";
  fs::create_symlink(lVictima, lConfiguracion);
  ASSERT_TRUE(RecordarBase(QString::fromStdString(lConfiguracion.string()), "/datos/demo.db"));
  // symlink_status looks at the name itself. Plain status would follow a link and report a regular
  // file even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lConfiguracion)));
  const QSettings lLeida(QString::fromStdString(lConfiguracion.string()), QSettings::IniFormat);
  EXPECT_EQ(lLeida.value("sesion/database").toString(), "/datos/demo.db");
  EXPECT_EQ(lLeida.value("sesion/user-code").toString(), "OTRO");
  std::ifstream lLeidaVictima(lVictima);
  const std::string lVictimaTexto((std::istreambuf_iterator<char>(lLeidaVictima)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lVictimaTexto, "[sesion]\nuser-code=OTRO\n");
}

TEST_F(PrimerInicio, AbrirUnaBaseLaEligeYCancelarVuelveAPreguntar) {
  const QString lBase = QString::fromStdString(CrearBaseDemo((FCarpeta / "otra.db").string()));
  // There are four answers for four dialogs: open, cancel the file dialog, open again, choose the
  // file. The casts to references throw if a dialog of another kind appears.
  TRespuestas lRespuestas({Pulsar("BtnAbrirBase"), [](QWidget& w) { dynamic_cast<QDialog&>(w).reject(); },
                           Pulsar("BtnAbrirBase"),
                           [&](QWidget& w) {
                             auto& lDialogo = dynamic_cast<QFileDialog&>(w);
                             lDialogo.selectFile(lBase);
                             // QFileDialog declares accept as protected, while in QDialog it is
                             // public. The call is virtual, so the file dialog's own version still
                             // runs.
                             static_cast<QDialog&>(lDialogo).accept();
                           }});
  EXPECT_EQ(ElegirBase("no existe «demo.db»", ZNM_PROGRAMA, FNunca), lBase);
  // Four dialogs were answered, but only the two questions are message boxes and leave a text.
  EXPECT_EQ(lRespuestas.Textos.size(), 2u) << "asked again after the cancel";
}

TEST(MotivoSinBase, DiceQueNoEsUnArchivoRegular) {
  // A FIFO exists but is not a regular file, so a check for existence alone would let it through.
  const fs::path lTubo = fs::temp_directory_path() / ("znm-tubo-" + std::to_string(getpid()) + ".db");
  ASSERT_EQ(mkfifo(lTubo.c_str(), 0600), 0);
  EXPECT_EQ(MotivoSinBase(QString::fromStdString(lTubo.string())),
            "«" + QString::fromStdString(lTubo.string()) + "» no es un archivo regular")
      << "reading a FIFO would hang the host";
  fs::remove(lTubo);
  EXPECT_EQ(MotivoSinBase("/nonexistent.db"), "no existe «/nonexistent.db»");
}

TEST_F(PrimerInicio, SalirNoEligeNadaYNoCreaNada) {
  TRespuestas lRespuestas({Pulsar("BtnSalir")});
  EXPECT_EQ(ElegirBase("no existe «demo.db»", ZNM_PROGRAMA, FNunca), std::nullopt);
  EXPECT_FALSE(fs::exists(FCarpeta / "datos"));
}

TEST_F(PrimerInicio, SinElProgramaLoDiceYVuelveAPreguntar) {
  // The three boxes are the question, the error, which is closed, and the question again. That is
  // why the error is the text at index 1.
  TRespuestas lRespuestas({Pulsar("BtnBaseDemostracion"), [](QWidget& w) { w.close(); }, Pulsar("BtnSalir")});
  EXPECT_EQ(ElegirBase("no existe «demo.db»", "/no/existe/znmrplns", FNunca), std::nullopt);
  ASSERT_EQ(lRespuestas.Textos.size(), 3u);
  EXPECT_EQ(lRespuestas.Textos[1].toStdString(),
            "No se pudo crear la base de demostración: no se encontró el programa «/no/existe/znmrplns», que la crea");
}

// The question waits for a user the desktop may not have: the time given ends it.
TEST_F(PrimerInicio, CerrarTrasTerminaLaPreguntaAbierta) {
  // No answer is prepared, so only the 100 ms limit can end the question. The bound of 3000 ms
  // below leaves room for a slow machine.
  const TCierreProgramado lCierre(100);
  QElapsedTimer lReloj;
  lReloj.start();
  EXPECT_EQ(ElegirBase("no existe «demo.db»", ZNM_PROGRAMA, lCierre), std::nullopt);
  EXPECT_TRUE(lCierre.Vencido());
  EXPECT_LT(lReloj.elapsed(), 3000);
}

}  // namespace
}  // namespace znm
