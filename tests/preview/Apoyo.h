#pragma once
// What the preview tests share: the Qt application on the offscreen platform, a data
// module with CdsInforme loaded, sheet files, pictures, the poppler tools, and a paint
// device that records what the report draws.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "datamodule/PaginasInforme.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "support/CarpetaTemporal.h"
#include "support/Globales.h"

namespace znm {

QApplication& Aplicacion();

// A folder of its own for each test, removed at the end.
class ConInforme : public testing::Test {
 public:
  ConInforme(const ConInforme&) = delete;
  ConInforme& operator=(const ConInforme&) = delete;

 protected:
  ConInforme();
  ~ConInforme() override;

  // The lines, as UTF-8, loaded into CdsInforme.
  void Cargar(const std::vector<std::string>& pLineas);
  // The lines written as a Windows-1252 sheet file with CR LF; its path.
  std::string Hoja(const std::string& pNombre, const std::vector<std::string>& pLineas);
  std::string Ruta(const std::string& pNombre) const { return (FCarpeta / pNombre).string(); }

  TGlobales FGlobales;
  TSDCOMConnection FConexion;  // never asked: CdsInforme lives in memory
  TDtmNmRplns FDtm{FConexion};
  const TCarpetaTemporal FTemporal{"znm_prev"};
  const std::filesystem::path FCarpeta = FTemporal.Ruta();
};

std::string BytesDe(const QImage& pImagen, const char* pFormato);
// A picture of pAncho x pAlto pixels, in colour.
QImage Dibujo(int pAncho, int pAlto);

// Standard output of a command; fails the test when it does not exit with 0.
std::string Salida(const std::string& pComando);
std::vector<std::string> Lineas(const std::string& pTexto);

// What the report drew: each text with its font and its box's top left corner in
// millimetres from the printable area's corner, and each picture's target in mm.
struct TTextoDibujado {
  std::string Texto;
  std::string Familia;
  double Puntos;
  bool Negrita;
  bool Cursiva;
  double X, Y;  // the baseline's start, mm
};

class TGrabadora : public QPaintDevice {
 public:
  TGrabadora();
  ~TGrabadora() override;
  TGrabadora(const TGrabadora&) = delete;
  TGrabadora& operator=(const TGrabadora&) = delete;
  QPaintEngine* paintEngine() const override;
  std::vector<TTextoDibujado> Textos;
  std::vector<QRectF> Imagenes;  // mm
  const TTextoDibujado* Buscar(const std::string& pTexto) const;

 protected:
  int metric(PaintDeviceMetric pMetrica) const override;

 private:
  class TMotor;
  std::unique_ptr<TMotor> FMotor;
};

}  // namespace znm
