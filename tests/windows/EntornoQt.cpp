/*
 * Builds the one QApplication before the first test, deletes it after the last, and answers modal
 * windows by polling. A slot that opens a modal box blocks its caller, but the box's own event
 * loop still fires the timer of a TRespondedor made beforehand. Each tick looks for a new modal
 * widget, records its text and hands it to the next queued answer.
 */
#include "EntornoQt.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "support/CarpetaTemporal.h"
#include "windows/Espanol.h"

namespace znm::ventanas {

namespace {

// One application for the whole program, on the offscreen platform, its settings in
// a folder of its own that goes with it.
class TEntornoQt : public testing::Environment {
 public:
  void SetUp() override {
    // Both variables must be set before the QApplication is constructed, which picks its platform
    // plug-in then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FConfiguracion.emplace("znm-ventanas");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(FConfiguracion->Texto()));
    FAplicacion = new QApplication(FArgc, FArgv);
    InstalarEspanol();
  }
  void TearDown() override {
    delete FAplicacion;
    FConfiguracion.reset();
  }

 private:
  // QApplication keeps references to argc and argv, so they are members that outlive it, not
  // locals of SetUp.
  int FArgc = 1;
  char FNombre[16] = "test_windows";
  char* FArgv[2] = {FNombre, nullptr};
  QApplication* FAplicacion = nullptr;
  std::optional<TCarpetaTemporal> FConfiguracion;
};

[[maybe_unused]] testing::Environment* const KEntorno = testing::AddGlobalTestEnvironment(new TEntornoQt);

}  // namespace

TRespondedor::TRespondedor(std::vector<TRespuesta> pRespuestas)
    : FRespuestas(std::move(pRespuestas)), FTemporizador(new QTimer) {
  QObject::connect(FTemporizador, &QTimer::timeout, [this] { Revisar(); });
  FTemporizador->start(5);
}

TRespondedor::~TRespondedor() { delete FTemporizador; }

void TRespondedor::Revisar() {
  QWidget* lModal = QApplication::activeModalWidget();
  // A box still open at the next tick, 5 ms later, is the same widget and must not use up a second
  // answer.
  if (!lModal || lModal == FUltimo || FSiguiente == FRespuestas.size()) return;
  FUltimo = lModal;
  QString lTexto;
  if (auto* lCaja = qobject_cast<QMessageBox*>(lModal)) lTexto = lCaja->text();
  if (auto* lEtiqueta = lModal->findChild<QLabel*>("LblTexto")) lTexto = lEtiqueta->text();
  if (auto* lLista = lModal->findChild<QPlainTextEdit*>("LstErrores"); lLista && !lLista->toPlainText().isEmpty())
    lTexto += "\n" + lLista->toPlainText();
  FVistos.push_back(lModal->objectName() + ": " + lTexto);
  // The index moves before the call, because an answer that runs events can re-enter Revisar.
  FRespuestas[FSiguiente++](*lModal);
}

TRespondedor::TRespuesta AceptarCaja() {
  return [](QWidget& w) {
    if (auto* lCaja = qobject_cast<QMessageBox*>(&w))
      lCaja->button(QMessageBox::Ok)->click();
    else if (auto* lBotones = w.findChild<QDialogButtonBox*>())
      lBotones->button(QDialogButtonBox::Ok)->click();
  };
}

TRespondedor::TRespuesta ElegirCarpeta(const QString& pCarpeta) {
  return [pCarpeta](QWidget& w) {
    auto* lDialogo = qobject_cast<QFileDialog*>(&w);
    if (!lDialogo) return;
    lDialogo->setDirectory(pCarpeta);
    lDialogo->selectFile(pCarpeta);
    // accept() is protected in QFileDialog but public in QDialog; the virtual call still runs the
    // file dialog's own.
    static_cast<QDialog*>(lDialogo)->accept();
  };
}

TRespondedor::TRespuesta CancelarDialogo() {
  return [](QWidget& w) {
    if (auto* lDialogo = qobject_cast<QDialog*>(&w)) lDialogo->reject();
  };
}

}  // namespace znm::ventanas
