/*
 * Gives the preview tests their shared support: one Qt application, a report fixture with fixed
 * session values and clock, small helpers for files, images and commands, and a paint device that
 * records. A painter opened on TGrabadora sends its calls to TMotor, which draws nothing. It
 * stores each text and image rectangle in the recorder, converted from device dots to millimetres,
 * so a test can check positions without reading pixels. The application exists only between the
 * environment's SetUp and TearDown, so nothing here may use it from a static initializer.
 */
#include "Apoyo.h"

#include <QTextItem>
#include <cstdlib>
#include <optional>

#include "runtime/TextFile.h"
#include "support/CarpetaTemporal.h"
#include "support/Salida.h"

namespace znm {

namespace {

constexpr int KDpi = 1200;
// Dots per millimetre: 1200 / 25.4 is about 47.24. Dividing a device coordinate by it gives
// millimetres.
constexpr double KMm = KDpi / 25.4;

// One application for the whole program, on the offscreen platform, destroyed before
// the program ends so that the toolkit frees what it holds; its settings in a folder
// of its own that goes with it.
class TEntornoQt : public testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FConfiguracion.emplace("znm-preview");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(FConfiguracion->Texto()));
    FAplicacion = std::make_unique<QApplication>(FArgc, FArgv);
  }
  void TearDown() override {
    // The application goes before its settings folder. Left to the destructor, the members would
    // go in the reverse order, the folder first.
    FAplicacion.reset();
    FConfiguracion.reset();
  }
  QApplication& Aplicacion() { return *FAplicacion; }

 private:
  // QApplication keeps references to the count and the argument array, so they are members that
  // outlive it.
  int FArgc = 1;
  // Twelve letters and the closing null.
  char FNombre[13] = "test_preview";
  char* FArgv[2] = {FNombre, nullptr};
  std::unique_ptr<QApplication> FAplicacion;
  std::optional<TCarpetaTemporal> FConfiguracion;
};

// GoogleTest takes ownership of the environment, so this pointer is never deleted here.
// Registering it during static initialization puts it in place before the tests start.
TEntornoQt* const gEntornoQt = static_cast<TEntornoQt*>(testing::AddGlobalTestEnvironment(new TEntornoQt));

}  // namespace

QApplication& Aplicacion() { return gEntornoQt->Aplicacion(); }

ConInforme::ConInforme() {
  Aplicacion();
  gStCodiUsua = "ADMIN";
  gStNombProg = "ZNmRplns";
  FDtm.Formato = TFormatSettings::Colombia();
  // A fixed clock makes the printed date and time the same on each run: 15 February 2024,
  // 10:30:05.
  FDtm.Reloj = [] { return EncodeDateTime(2024, 2, 15, 10, 30, 5, 0); };
}

ConInforme::~ConInforme() = default;

void ConInforme::Cargar(const std::vector<std::string>& pLineas) {
  CargarInforme(FDtm.CdsInforme, Hoja("carga.txt", pLineas));
}

std::string ConInforme::Hoja(const std::string& pNombre, const std::vector<std::string>& pLineas) {
  std::string lRuta = Ruta(pNombre);
  TTextWriter lEscritor(CreateFileSink(lRuta));
  for (const std::string& l : pLineas) lEscritor.WriteLine(l);
  // The file is closed before its path is returned, so the caller can read all of it.
  lEscritor.Close();
  return lRuta;
}

std::string BytesDe(const QImage& pImagen, const char* pFormato) {
  QByteArray lBytes;
  QBuffer lBuffer(&lBytes);
  lBuffer.open(QIODevice::WriteOnly);
  // The format must be named because a buffer has no file extension to derive it from.
  pImagen.save(&lBuffer, pFormato);
  return lBytes.toStdString();
}

QImage Dibujo(int pAncho, int pAlto) {
  QImage lImagen(pAncho, pAlto, QImage::Format_RGB32);
  lImagen.fill(QColor(20, 110, 60));
  // The remainder keeps the diagonal inside the image: at a height of 40, column 45 is painted in
  // row 5. The height must not be zero.
  for (int x = 0; x < pAncho; ++x) lImagen.setPixel(x, x % pAlto, qRgb(230, 190, 30));
  return lImagen;
}

std::string Salida(const std::string& pComando) {
  const TSalida lSalida = SalidaDe(pComando);
  // A failed command marks the test as failed but does not stop it, and the output is still
  // returned.
  EXPECT_EQ(lSalida.Codigo, 0) << pComando;
  return lSalida.Texto;
}

std::vector<std::string> Lineas(const std::string& pTexto) {
  std::vector<std::string> lLineas;
  size_t i = 0;
  // A final line break adds no empty line: "a\n" gives one line, "a\n\nb" gives three with an
  // empty one in the middle, and an empty text gives none.
  for (size_t f; (f = pTexto.find('\n', i)) != std::string::npos; i = f + 1) lLineas.push_back(pTexto.substr(i, f - i));
  if (i < pTexto.size()) lLineas.push_back(pTexto.substr(i));
  return lLineas;
}

class TGrabadora::TMotor : public QPaintEngine {
 public:
  // Declaring all features keeps QPainter from emulating what an engine lacks, which could turn
  // text into other shapes before it gets here.
  explicit TMotor(TGrabadora& pGrabadora) : QPaintEngine(QPaintEngine::AllFeatures), FGrabadora(pGrabadora) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& pEstado) override {
    // The state's transform is meaningful only when its flag is set, so the last one is kept for
    // the draws that follow.
    if (pEstado.state() & DirtyTransform) FTransformacion = pEstado.transform();
  }
  void drawPixmap(const QRectF& pDestino, const QPixmap&, const QRectF&) override { Imagen(pDestino); }
  void drawImage(const QRectF& pDestino, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    Imagen(pDestino);
  }
  void drawTextItem(const QPointF& pPunto, const QTextItem& pTexto) override {
    const QPointF p = FTransformacion.map(pPunto);
    const QFont f = pTexto.font();
    FGrabadora.Textos.push_back({pTexto.text().toStdString(), f.family().toStdString(), f.pointSizeF(), f.bold(),
                                 f.italic(), p.x() / KMm, p.y() / KMm});
  }
  Type type() const override { return QPaintEngine::User; }

 private:
  TGrabadora& FGrabadora;
  QTransform FTransformacion;
  void Imagen(const QRectF& pDestino) {
    // mapRect returns the upright rectangle around the result, so a rotated image is recorded by
    // its bounds.
    const QRectF r = FTransformacion.mapRect(pDestino);
    FGrabadora.Imagenes.push_back(QRectF(r.x() / KMm, r.y() / KMm, r.width() / KMm, r.height() / KMm));
  }
};

TGrabadora::TGrabadora() : FMotor(std::make_unique<TMotor>(*this)) {}
// Defined here, where TMotor is complete, because unique_ptr needs the whole type in order to
// delete it.
TGrabadora::~TGrabadora() = default;
QPaintEngine* TGrabadora::paintEngine() const { return FMotor.get(); }

int TGrabadora::metric(PaintDeviceMetric pMetrica) const {
  switch (pMetrica) {
    // 259.4 mm at 1200 dots per inch is 12255 dots, and the 195.9 mm height is 9255. The
    // millimetre metrics are whole numbers, so they are rounded to 259 and 196.
    case PdmWidth: return int(259.4 * KMm);
    case PdmHeight: return int(195.9 * KMm);
    case PdmWidthMM: return 259;
    case PdmHeightMM: return 196;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return KDpi;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    // Qt expects this ratio multiplied by its own fixed scale, so a ratio of 1 is the scale
    // itself.
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
  }
}

// Returns the first text that matches in full, or null. The pointer leads into Textos, so it
// should be used before anything more is drawn.
const TTextoDibujado* TGrabadora::Buscar(const std::string& pTexto) const {
  for (const TTextoDibujado& t : Textos)
    if (t.Texto == pTexto) return &t;
  return nullptr;
}

}  // namespace znm
