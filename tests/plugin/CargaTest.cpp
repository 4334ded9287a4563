// The load, the resizes and the unload through the entry points, linked in, on the
// offscreen platform over a demo database.

#include <CNmRplns.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EntornoPlugin.h"
#include "framework/Sesion.h"
#include "plugin/UCrearProceso.h"
#include "request/ModeloSolicitud.h"
#include "support/Globales.h"

namespace znm {
namespace {

// A host's strings for one load; the module copies them and the test frees them.
class TBstrs {
 public:
  // Each length is given in UTF-16 units and taken from the string itself, so no terminator is
  // searched for. An empty text still gets its own entry, which keeps each index equal to the
  // text's place in the list.
  explicit TBstrs(std::initializer_list<std::u16string> pTextos) {
    for (const std::u16string& t : pTextos) FTextos.push_back(CNmRplnsBstrNueva(t.data(), uint32_t(t.size())));
  }
  ~TBstrs() {
    for (BSTR t : FTextos) CNmRplnsBstrLiberar(t);
  }
  // The destructor frees each string, so a copy would free them a second time.
  TBstrs(const TBstrs&) = delete;
  TBstrs& operator=(const TBstrs&) = delete;
  BSTR operator[](size_t i) const { return FTextos[i]; }

 private:
  std::vector<BSTR> FTextos;
};

class Carga : public testing::Test {
 protected:
  void SetUp() override {
    // The load creates a form, and Qt allows no widget before its application exists.
    AplicacionQt();
    FArchivo = CrearBaseDemo();
    // The path is widened byte by byte, so it must be plain ASCII to name the same file.
    FBase = std::u16string(FArchivo.begin(), FArchivo.end());
  }
  void TearDown() override {
    // The unload comes before the file is removed, because the loaded module works over that
    // database. It also runs after tests that have already unloaded or never loaded, so it relies
    // on a spare unload doing nothing.
    ZOpUnLoadDll();
    std::filesystem::remove(FArchivo);
  }

  uint32_t CargarW(const char16_t* pParametros = u"", const char16_t* pVersion = u"1.0;2026-12-01") {
    return ZOpLoadDllW(0, u"sqlite", FBase.c_str(), u"", u"", u"", u"1", pParametros, pVersion);
  }

  TGlobales FGlobales;  // the session each load stores goes when the test ends
  std::string FArchivo;
  std::u16string FBase;
};

// The user and the audit flag come from the environment the host program leaves.
TEST_F(Carga, ZOpLoadDllDevuelveLaVentanaDelFormularioSobreLaConexionDelModuloDeDatos) {
  setenv("ZNM_CODIGO_USUARIO", "PRUEBA", 1);
  setenv("ZNM_USUARIO_AUDITOR", "1", 1);
  // The seventh text gives both the list item "uno" and the condition "AND a = 1", which loses its
  // quotes. The eighth is cut at its semicolon into "2.5" and "01/12/2026".
  const TBstrs lTextos{u"sqlite", FBase, u"srv", u"usr", u"pas", u"1", u"uno \"AND a = 1\"", u"2.5;01/12/2026"};
  const uint32_t lVentana =
      ZOpLoadDll(77, lTextos[0], lTextos[1], lTextos[2], lTextos[3], lTextos[4], lTextos[5], lTextos[6], lTextos[7]);
  ASSERT_TRUE(FrmNmRPlns);
  // The load returns a window identifier. QWidget::find turns it back into the widget, which works
  // because the module runs in this same process.
  EXPECT_EQ(QWidget::find(lVentana), FrmNmRPlns.data());
  EXPECT_EQ(gFrmProceso.data(), FrmNmRPlns.data());
  // Addresses are compared here and on the next line: the form and the query must use the data
  // module's own connection object, and an equal copy would not do.
  EXPECT_EQ(&FrmNmRPlns->DCOMCnction, &DtmNmRplns->DCOMCnction);
  EXPECT_EQ(DtmNmRplns->Dtm.QryNomina.RemoteServer, &DtmNmRplns->DCOMCnction);
  EXPECT_EQ(DtmNmRplns->parent(), QCoreApplication::instance());
  EXPECT_EQ(DtmNmRplns->DCOMCnction.ServerGUID, "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}");
  EXPECT_EQ(DtmNmRplns->DCOMCnction.ServerName, "ZNmRplns.ZNmRplnsDmr");
  EXPECT_EQ(gStAliasCnx, FArchivo);
  EXPECT_EQ(gStParSrv, "srv");
  EXPECT_EQ(gStParUsu, "usr");
  EXPECT_EQ(gStParPas, "pas");
  EXPECT_EQ(gSlParams, std::vector<std::string>{"uno"});
  EXPECT_EQ(gStParHpv, "AND a = 1");
  EXPECT_EQ(gStVersionCliente, "2.5");
  EXPECT_EQ(gStFechaCliente, "01/12/2026");
  EXPECT_EQ(Application().Tag, 1);
  EXPECT_EQ(gStCodiUsua, "PRUEBA");
  EXPECT_TRUE(gBoUsuaAudi);
}

TEST_F(Carga, ZOpLoadDllWLeeLosPunterosNulosComoTextosVacios) {
  // A text left from before lets the test tell a null pointer stored as an empty text from one
  // that was skipped.
  gStParSrv = gStParUsu = gStParPas = gStParEmp = gStParHpv = gStVersionCliente = "anterior";
  const uint32_t lVentana =
      ZOpLoadDllW(0, u"sqlite", FBase.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(QWidget::find(lVentana), FrmNmRPlns.data());
  for (const std::string* g :
       {&gStParSrv, &gStParUsu, &gStParPas, &gStParEmp, &gStParHpv, &gStVersionCliente, &gStFechaCliente})
    EXPECT_EQ(*g, "");
}

// The host's reference-counted strings for one call; the module must give back
// every reference it took.
class TUStrs {
 public:
  TUStrs(std::u16string_view pA, std::u16string_view pB)
      : A(CNmRplnsUStrNueva(pA.data(), int32_t(pA.size()))), B(CNmRplnsUStrNueva(pB.data(), int32_t(pB.size()))) {}
  ~TUStrs() {
    // This gives back the one reference that each string had when it was made.
    CNmRplnsUStrLiberar(A);
    CNmRplnsUStrLiberar(B);
  }
  TUStrs(const TUStrs&) = delete;
  TUStrs& operator=(const TUStrs&) = delete;
  bool SinReferenciasDeMas() const {
    // The count is read from the header in front of the text, so an empty text needs a real header
    // too; the case "Vacio" depends on it. A count of 1 means that this object is the only holder
    // left.
    return CNmRplnsUStrCabeza(A)->RefCount == 1 && CNmRplnsUStrCabeza(B)->RefCount == 1;
  }
  const CNmRplnsUStr A, B;
};

TEST_F(Carga, LasTresEntradasDeTamanoLlevanAlFormulario) {
  CargarW();
  CambiarTamano(640, 480);
  EXPECT_EQ(FrmNmRPlns->size(), QSize(640, 480));
  // Only the height changes: 640 by 480 becomes 640 by 300.
  CambiarAltura(300);
  EXPECT_EQ(FrmNmRPlns->size(), QSize(640, 300));
  // A plus sign and a leading zero are accepted, and the zero does not mean octal: "0450" must
  // give 450, where octal would give 296.
  const TUStrs lTextos(u"+700", u"0450");
  CambiarTamanoW(lTextos.A, lTextos.B);
  EXPECT_EQ(FrmNmRPlns->size(), QSize(700, 450));
  EXPECT_TRUE(lTextos.SinReferenciasDeMas());
}

struct TCasoTamano {
  const char* Nombre;
  std::u16string A, B;
};

// GoogleTest finds this overload through the namespace of the type. Without it, a failure would
// print the raw bytes of the case.
void PrintTo(const TCasoTamano& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class TamanoNoNumerico : public Carga, public testing::WithParamInterface<TCasoTamano> {};

TEST_P(TamanoNoNumerico, LanzaElErrorDeConversionSinCambiarNada) {
  CargarW();
  // The known size differs from the numbers in the cases, so a half-applied change shows. With
  // "700" and "x", setting the width before reading the height would leave 700 by 480.
  CambiarTamano(640, 480);
  const TUStrs lTextos(GetParam().A, GetParam().B);
  EXPECT_THROW(CambiarTamanoW(lTextos.A, lTextos.B), std::exception);
  EXPECT_EQ(FrmNmRPlns->size(), QSize(640, 480));
  // The throw leaves the call early, and the references taken must be given back on that path as
  // well.
  EXPECT_TRUE(lTextos.SinReferenciasDeMas());
}

// The blank in " 700" is refused although the sign in "+700" is accepted above. 2147483648 is
// 2^31, one more than the largest signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(Casos, TamanoNoNumerico,
                         testing::Values(TCasoTamano{"PrimeroNoNumerico", u"x", u"450"},
                                         TCasoTamano{"SegundoNoNumerico", u"700", u"x"},
                                         TCasoTamano{"Vacio", u"", u"450"}, TCasoTamano{"ConBlancos", u" 700", u"450"},
                                         TCasoTamano{"FueraDe32Bits", u"700", u"2147483648"}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(Carga, FueraDelEstadoCargadoTamanoYDescargaNoHacenNada) {
  // Nothing has been loaded yet, so the three resizes and the unload meet null pointers. The same
  // calls are repeated below after a load and two unloads.
  CambiarTamano(640, 480);
  CambiarAltura(300);
  const TUStrs lTextos(u"700", u"450");
  CambiarTamanoW(lTextos.A, lTextos.B);
  ZOpUnLoadDll();
  CargarW();
  ZOpUnLoadDll();
  ZOpUnLoadDll();
  CambiarTamano(640, 480);
  EXPECT_FALSE(FrmNmRPlns);
  EXPECT_FALSE(DtmNmRplns);
}

TEST_F(Carga, LaDescargaCierraYDestruyeElFormularioYLuegoElModuloDeDatos) {
  CargarW();
  bool lCerrado = false;
  // The flag becomes true only if the form's destroyed signal arrives while the data module's
  // pointer is still set. The opposite order, or no destruction at all, leaves it false.
  QObject::connect(FrmNmRPlns.data(), &QObject::destroyed, [&] { lCerrado = !DtmNmRplns.isNull(); });
  ZOpUnLoadDll();
  EXPECT_TRUE(lCerrado) << "el formulario debe irse antes que el módulo de datos";
  EXPECT_FALSE(FrmNmRPlns);
  EXPECT_FALSE(gFrmProceso);
  EXPECT_FALSE(DtmNmRplns);
}

// The host embeds the form in its window, and that window may go first.
TEST_F(Carga, LaDescargaTrasDestruirseLaVentanaDelAnfitrion) {
  auto* lVentanaAnfitrion = new QWidget;
  auto* lDisposicion = new QVBoxLayout(lVentanaAnfitrion);
  QWidget* lFormulario = QWidget::find(CargarW());
  ASSERT_NE(lFormulario, nullptr);
  // The layout hands the form over to the host's window as a child, so deleting that window
  // deletes the form too.
  lDisposicion->addWidget(lFormulario);
  EXPECT_EQ(lFormulario->parentWidget(), lVentanaAnfitrion);
  delete lVentanaAnfitrion;
  EXPECT_FALSE(FrmNmRPlns);
  // The unload finds the form already gone and must still destroy the data module.
  ZOpUnLoadDll();
  EXPECT_FALSE(DtmNmRplns);
}

TEST_F(Carga, UnaSegundaCargaLiberaLaPrimera) {
  CargarW(u"uno");
  // A QPointer becomes null when its object dies. Comparing raw addresses would prove nothing,
  // since the second form may be placed where the first one was.
  const QPointer<ventanas::TFrmNmRPlns> lPrimero = FrmNmRPlns;
  const QPointer<TModuloDatos> lPrimerModulo = DtmNmRplns;
  CargarW(u"dos");
  EXPECT_FALSE(lPrimero);
  EXPECT_FALSE(lPrimerModulo);
  EXPECT_TRUE(FrmNmRPlns);
  // The second load replaces the list; appending would give "uno" and "dos".
  EXPECT_EQ(gSlParams, std::vector<std::string>{"dos"});
}

// In the sanitizer build the leak check at the end of the process covers the first
// load's objects and the gSlParams list that the second load replaces.
TEST_F(Carga, CargarDescargarYCargarDeNuevoNoDejaNada) {
  CargarW(u"uno dos \"AND x = 1\"");
  ZOpUnLoadDll();
  CargarW(u"tres");
  EXPECT_TRUE(FrmNmRPlns);
  EXPECT_EQ(gSlParams, std::vector<std::string>{"tres"});
  ZOpUnLoadDll();
}

TEST_F(Carga, LaDescargaSeNiegaMientrasSeGeneraLaPlanilla) {
  CargarW();
  TModeloSolicitud& lSolicitud = FrmNmRPlns->Modelo();
  lSolicitud.RdGrpTablasItemIndex = 0;
  lSolicitud.RdGrpTablasClick();
  lSolicitud.RdGrpOrdenItemIndex = 0;
  lSolicitud.ChkBoxnom_norm = true;
  // The generation below needs this step to succeed, so the test stops here if an error comes
  // back.
  ASSERT_EQ(lSolicitud.BtnDatosClick(), std::nullopt);
  std::string lMensaje;
  // The generation calls this hook while it works, which is how a host's unload can arrive in the
  // middle of it. Only the first call tries, because lMensaje is filled afterwards whether the
  // unload returns or throws.
  Application().OnProcesarMensajes = [&] {
    if (!lMensaje.empty()) return;
    try {
      ZOpUnLoadDll();
      lMensaje = "(descargado)";
    } catch (const std::exception& e) {
      lMensaje = e.what();
    }
  };
  const std::filesystem::path lCarpeta =
      std::filesystem::temp_directory_path() / ("znm-plugin-" + std::to_string(getpid()));
  std::filesystem::create_directories(lCarpeta);
  lSolicitud.BitBtnAceptaClick(lCarpeta.string());
  // The hook holds references to this test's locals, so it is cleared before they go out of scope.
  Application().OnProcesarMensajes = nullptr;
  std::filesystem::remove_all(lCarpeta);
  EXPECT_EQ(lMensaje, "No se puede descargar el módulo mientras se genera la planilla; deténgala primero");
  EXPECT_TRUE(FrmNmRPlns);
}

struct TCasoCargaFallida {
  const char* Nombre;
  std::u16string Protocolo, Base, Servidor;
  const char* Mensaje;  // a part of what the exception says
};

void PrintTo(const TCasoCargaFallida& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class CargaFallida : public testing::TestWithParam<TCasoCargaFallida> {
 protected:
  void SetUp() override { AplicacionQt(); }
  TGlobales FGlobales;
};

// The host tells its user; inside the load no box may wait for an answer that a
// host without a user (a service, a test) never gives.
TEST_P(CargaFallida, LlegaAlAnfitrionComoExcepcionSinMostrarNada) {
  const TCasoCargaFallida& c = GetParam();
  // The watch starts before the load because a modal box would run its own event loop inside that
  // call, and only a timer already running could close it.
  const TVigiaModales lVigia;
  // This stays empty if nothing is thrown, and the search below then fails.
  std::string lMensaje;
  try {
    ZOpLoadDllW(0, c.Protocolo.c_str(), c.Base.c_str(), c.Servidor.c_str(), u"", u"", u"1", u"", u"");
  } catch (const std::exception& e) {
    lMensaje = e.what();
  }
  EXPECT_NE(lMensaje.find(c.Mensaje), std::string::npos) << lMensaje;
  // GoogleTest evaluates the text after << only when the check fails, and then the list has a
  // first element.
  EXPECT_TRUE(lVigia.Modales().empty()) << lVigia.Modales()[0].toStdString();
  EXPECT_FALSE(FrmNmRPlns);
  EXPECT_FALSE(DtmNmRplns) << "a failed load leaves nothing loaded";
  ZOpUnLoadDll();
}

// The protocol's name stops two of the cases, and the other two fail on opening the database. Port
// 1 on the loopback host normally has no listener, so that connection is refused without leaving
// the machine.
INSTANTIATE_TEST_SUITE_P(
    Casos, CargaFallida,
    testing::Values(TCasoCargaFallida{"BaseInexistente", u"sqlite", u"/no/existe/demo.db", u"", "/no/existe/demo.db"},
                    TCasoCargaFallida{"ProtocoloOracle", u"oracle", u"demo", u"",
                                      "Protocolo de conexión no soportado: «oracle»"},
                    TCasoCargaFallida{"ProtocoloVacio", u"", u"demo.db", u"", "Protocolo de conexión no soportado: «»"},
                    TCasoCargaFallida{"PuertoRechazado", u"postgresql", u"znm_demo", u"127.0.0.1:1", "127.0.0.1"}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// A child process of its own, in which no QApplication was ever made.
TEST(CargaSinAplicacion, LaCargaSinQApplicationLoDiceEnEspanol) {
  // The threadsafe style starts the test program again for this test alone. A plain fork would
  // inherit the application that earlier tests made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        try {
          ZOpLoadDllW(0, u"sqlite", u"demo.db", u"", u"", u"", u"1", u"", u"");
        } catch (const ESinAplicacion& e) {
          // EXPECT_EXIT compares its pattern with what the child writes to stderr.
          std::fprintf(stderr, "%s\n", e.what());
          // Exit code 0 means the right exception after the session was stored, 2 the exception
          // without the stored session, and 1 no exception. _Exit skips the destructors and exit
          // handlers.
          std::_Exit(gStAliasCnx == "demo.db" ? 0 : 2);  // the session was stored before
        }
        std::_Exit(1);
      },
      testing::ExitedWithCode(0), "aplicación Qt del programa anfitrión");
}

}  // namespace
}  // namespace znm
