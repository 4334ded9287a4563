// "Reporte": the sheet of the current user in the chosen folder, loaded into
// CdsInforme for the preview and discarded however the preview ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FormaPrueba.h"
#include "runtime/Errors.h"
#include "support/CarpetaTemporal.h"

namespace znm {
namespace {

// Stands in for the two windows the click depends on. Hoja writes sheets into a temporary folder,
// Carpeta answers as the folder dialog, and Mostrar acts as the preview. What the preview saw has
// to be copied into FVistas while it is open, because the click closes and empties CdsInforme
// before it returns.
class Reporte : public FormaPrueba {
 protected:
  const TCarpetaTemporal FTemporal{"znm_rep"};
  const std::filesystem::path FCarpeta = FTemporal.Ruta();
  int FMostrado = 0;
  std::vector<std::string> FVistas;  // the lines the preview found in CdsInforme

  void SetUp() override { gStCodiUsua = "ADMIN"; }

  // Binary mode keeps the CR LF pairs and the bytes above 0x7F exactly as given. The stream is a
  // temporary, so the file is complete on disk when the statement ends, and writing the same name
  // again replaces the earlier sheet.
  void Hoja(const std::string& pNombre, const std::string& pBytes) {
    std::ofstream(FCarpeta / pNombre, std::ios::binary) << pBytes;
  }
  TElegirCarpeta Carpeta() {
    return [this] { return std::optional<std::string>(FCarpeta.string()); };
  }
  // FVistas is never cleared here, so the lines of successive previews pile up in order within a
  // test.
  TMostrarInforme Mostrar() {
    return [this] {
      ++FMostrado;
      SClientDataSet& c = FDtm.CdsInforme;
      EXPECT_TRUE(c.Active());
      for (c.First(); !c.Eof(); c.Next()) FVistas.push_back(FDtm.CdsInformeRegistro->AsString());
    };
  }
};

TEST_F(Reporte, MuestraLaHojaDelUsuarioLeidaEnWindows1252YLuegoLaCierra) {
  // The literal is split after \xF1 because a hex escape swallows every hex digit that follows,
  // and the next letter, a, is one. In Windows-1252 F1 is ñ, C1 is Á and 80 is €.
  Hoja("ADMINZNmRplns.txt",
       "@P L A N I L L A\r\nMu\xF1oz Pe\xF1"
       "a \xC1ngela \x80\r\n");
  // A second sheet in the same folder proves that the file is picked by the user code in
  // gStCodiUsua.
  Hoja("OTROZNmRplns.txt", "de otro usuario\r\n");
  FForma.BtBtnReporteClick(Carpeta(), Mostrar());
  EXPECT_EQ(FMostrado, 1);
  EXPECT_EQ(FVistas, (std::vector<std::string>{"@P L A N I L L A", "Muñoz Peña Ángela €"}));
  EXPECT_FALSE(FDtm.CdsInforme.Active());
  EXPECT_EQ(FDtm.CdsInforme.RecordCount(), 0);
}

TEST_F(Reporte, CadaVistaPreviaEmpiezaDeCero) {
  Hoja("ADMINZNmRplns.txt", "una\r\ndos\r\n");
  FForma.BtBtnReporteClick(Carpeta(), Mostrar());
  Hoja("ADMINZNmRplns.txt", "tres\r\n");
  FForma.BtBtnReporteClick(Carpeta(), Mostrar());
  // If the second load kept the first sheet's rows, this would read una, dos, una, dos, tres.
  EXPECT_EQ(FVistas, (std::vector<std::string>{"una", "dos", "tres"}));
}

TEST_F(Reporte, UnaHojaVaciaMuestraUnInformeSinLineas) {
  Hoja("ADMINZNmRplns.txt", "");
  FForma.BtBtnReporteClick(Carpeta(), Mostrar());
  EXPECT_EQ(FMostrado, 1);
  EXPECT_TRUE(FVistas.empty());
}

TEST_F(Reporte, SinHojaEnLaCarpetaDaElErrorDeArchivoSinTocarCdsInforme) {
  // Counts both state and row notifications. Zero at the end means the file was opened before
  // anything was done to the dataset, so its observers never notice the failed click.
  int lAvisos = 0;
  const TSuscripcion lEstado = FDtm.CdsInforme.SuscribirEstado([&] { ++lAvisos; });
  const TSuscripcion lFilas = FDtm.CdsInforme.SuscribirFilas([&] { ++lAvisos; });
  try {
    FForma.BtBtnReporteClick(Carpeta(), Mostrar());
    // FAIL returns from the test, so the checks after the catch run only when the expected error
    // came.
    FAIL() << "sin error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("No se pudo abrir el archivo"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find((FCarpeta / "ADMINZNmRplns.txt").string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(FMostrado, 0);
  EXPECT_EQ(lAvisos, 0);
}

TEST_F(Reporte, CancelarLaCarpetaNoHaceNada) {
  FForma.BtBtnReporteClick([] { return std::optional<std::string>(); }, Mostrar());
  EXPECT_EQ(FMostrado, 0);
  EXPECT_FALSE(FDtm.CdsInforme.Active());
}

TEST_F(Reporte, UnErrorDeLaVistaPreviaCierraCdsInformeIgual) {
  Hoja("ADMINZNmRplns.txt", "x\r\n");
  // The error is thrown once the sheet is loaded and the preview running, and it must still reach
  // the caller.
  EXPECT_THROW(FForma.BtBtnReporteClick(Carpeta(), [] { throw EInOutError("falla"); }), EInOutError);
  EXPECT_FALSE(FDtm.CdsInforme.Active());
}

TEST_F(Reporte, UnCodigoDeUsuarioConSeparadorNoLeeFueraDeLaCarpeta) {
  std::filesystem::create_directory(FCarpeta / "sub");
  // The sheet really exists under sub, so the error expected below cannot come from a missing
  // file.
  Hoja("sub/xZNmRplns.txt", "fuera\r\n");
  gStCodiUsua = "sub/x";
  EXPECT_THROW(FForma.BtBtnReporteClick(Carpeta(), Mostrar()), EInOutError);
  EXPECT_EQ(FMostrado, 0);
}

// The front end's message processing during a generation, pressing "Reporte".
class TClicReporte {
 public:
  TClicReporte(TModeloSolicitud& pForma, std::string pCarpeta) : FForma(pForma), FCarpeta(std::move(pCarpeta)) {
    Application().OnProcesarMensajes = [this] { Procesar(); };
  }
  // The hook captures this, so it must not outlive the object. Copying is deleted because a copy's
  // destructor would clear the hook still in use by the original.
  ~TClicReporte() { Application().OnProcesarMensajes = nullptr; }
  TClicReporte(const TClicReporte&) = delete;
  TClicReporte& operator=(const TClicReporte&) = delete;
  std::vector<std::string> Rechazos;
  int Mostrados = 0;

 private:
  TModeloSolicitud& FForma;
  std::string FCarpeta;

  // Runs inside the generation's own call stack. Only the refusal is caught and kept, so another
  // error would travel up through the generation and fail the test.
  void Procesar() {
    try {
      FForma.BtBtnReporteClick([this] { return std::optional<std::string>(FCarpeta); }, [this] { ++Mostrados; });
    } catch (const EGeneracionEnCurso& e) {
      Rechazos.push_back(e.what());
    }
  }
};

TEST_F(Reporte, NoEmpiezaMientrasCorreUnaGeneracion) {
  ParametrosValidos();
  FBase.Exec("delete from nm_preno");
  ASSERT_EQ(FForma.BtnDatosClick(), std::nullopt);
  {
    TClicReporte lClic(FForma, FCarpeta.string());
    FForma.BitBtnAceptaClick(FCarpeta.string());
    // Proves that messages were processed at least once even with nm_preno empty, and guards the
    // access to element 0 below.
    ASSERT_FALSE(lClic.Rechazos.empty());
    EXPECT_EQ(lClic.Rechazos[0], "Hay una generación de la planilla en curso; espere a que termine o deténgala");
    EXPECT_EQ(lClic.Mostrados, 0);
  }
  // No test line wrote a sheet here: the one previewed is what the generation left in the folder.
  FForma.BtBtnReporteClick(Carpeta(), Mostrar());
  EXPECT_EQ(FMostrado, 1) << "once the generation is over";
}

}  // namespace
}  // namespace znm
