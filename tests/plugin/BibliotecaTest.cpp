// The built library as a host sees it: its dynamic symbols and the getters, which need
// no load.

#include <CNmRplns.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr std::array<const char*, 12> KExportes = {"ZOpLoadDll",        "ZOpLoadDllW",       "ZOpUnLoadDll",
                                                   "getServerGuidNet",  "getServerNameNet",  "getServerPublicT",
                                                   "getServerGuidNetW", "getServerNameNetW", "getServerPublicTW",
                                                   "CambiarAltura",     "CambiarTamano",     "CambiarTamanoW"};

class Biblioteca : public testing::Test {
 protected:
  static void SetUpTestSuite() { FModulo = dlopen(ZNM_BIBLIOTECA, RTLD_NOW | RTLD_LOCAL); }
  void SetUp() override { ASSERT_NE(FModulo, nullptr) << dlerror(); }

  template <typename TFuncion>
  static TFuncion* Exportada(const char* pNombre) {
    return reinterpret_cast<TFuncion*>(dlsym(FModulo, pNombre));
  }
  static inline void* FModulo = nullptr;
};

std::u16string Texto(const char16_t* pTexto) { return std::u16string(pTexto, CNmRplnsBstrLongitud(pTexto)); }

TEST_F(Biblioteca, ExportaLasDoceEntradasYNadaMas) {
  for (const char* lNombre : KExportes) EXPECT_NE(dlsym(FModulo, lNombre), nullptr) << lNombre;

  FILE* lSalida = popen("nm -D --defined-only '" ZNM_BIBLIOTECA "'", "r");
  ASSERT_NE(lSalida, nullptr);
  std::set<std::string> lDefinidos;
  char lDireccion[64], lTipo[8], lNombre[512];
  while (std::fscanf(lSalida, "%63s %7s %511s", lDireccion, lTipo, lNombre) == 3) lDefinidos.insert(lNombre);
  ASSERT_EQ(pclose(lSalida), 0);
  EXPECT_EQ(lDefinidos, std::set<std::string>(KExportes.begin(), KExportes.end()));
}

TEST_F(Biblioteca, LosGettersWEntreganSiempreLaMismaConstante) {
  struct TCaso {
    const char* Nombre;
    std::u16string Valor;
  };
  for (const TCaso& c :
       {TCaso{"getServerGuidNetW", u"{7BD3ED75-5159-460C-88B5-DE005F129ACB}"},
        TCaso{"getServerNameNetW", u"ZNmRplnsBD.ZNmRplns"}, TCaso{"getServerPublicTW", u"7ac0e35f9c1a0d47"}}) {
    SCOPED_TRACE(c.Nombre);
    auto* lGetter = Exportada<decltype(getServerGuidNetW)>(c.Nombre);
    const char16_t* lPrimera = nullptr;
    const char16_t* lSegunda = nullptr;
    EXPECT_EQ(lGetter(&lPrimera), lPrimera);
    EXPECT_EQ(lGetter(&lSegunda), lPrimera);
    EXPECT_EQ(lSegunda, lPrimera);
    EXPECT_EQ(std::u16string(lPrimera), c.Valor);
  }
}

// The string the variable held is freed by the module (the sanitizer build reports a
// leak or a wrong free), and each call hands out a string of its own.
TEST_F(Biblioteca, LosGettersBstrEntreganUnaCopiaNuevaYLiberanLaAnterior) {
  struct TCaso {
    const char* Nombre;
    std::u16string Valor;
  };
  for (const TCaso& c :
       {TCaso{"getServerGuidNet", u"{7BD3ED75-5159-460C-88B5-DE005F129ACB}"},
        TCaso{"getServerNameNet", u"ZNmRplnsBD.ZNmRplns"}, TCaso{"getServerPublicT", u"7ac0e35f9c1a0d47"}}) {
    SCOPED_TRACE(c.Nombre);
    auto* lGetter = Exportada<decltype(getServerGuidNet)>(c.Nombre);
    BSTR lVariable = CNmRplnsBstrNueva(u"del anfitrión", 13);
    lGetter(&lVariable);
    ASSERT_NE(lVariable, nullptr);
    EXPECT_EQ(Texto(lVariable), c.Valor);
    BSTR lOtra = nullptr;
    lGetter(&lOtra);
    EXPECT_NE(lOtra, lVariable);
    EXPECT_EQ(Texto(lOtra), c.Valor);
    lGetter(&lVariable);
    EXPECT_EQ(Texto(lVariable), c.Valor);
    CNmRplnsBstrLiberar(lVariable);
    CNmRplnsBstrLiberar(lOtra);
  }
}

// A host that passes no variable gets the module's error, never a crash.
TEST_F(Biblioteca, UnPunteroDeResultadoNuloEsElErrorDelModulo) {
  for (const char* lNombre : {"getServerGuidNet", "getServerNameNet", "getServerPublicT"}) {
    std::string lMensaje;
    try {
      Exportada<decltype(getServerGuidNet)>(lNombre)(nullptr);
    } catch (const std::exception& e) {
      lMensaje = e.what();
    }
    EXPECT_EQ(lMensaje, std::string("La variable del resultado de «") + lNombre + "» es un puntero nulo");
  }
  for (const char* lNombre : {"getServerGuidNetW", "getServerNameNetW", "getServerPublicTW"}) {
    std::string lMensaje;
    try {
      Exportada<decltype(getServerGuidNetW)>(lNombre)(nullptr);
    } catch (const std::exception& e) {
      lMensaje = e.what();
    }
    EXPECT_EQ(lMensaje, std::string("La variable del resultado de «") + lNombre + "» es un puntero nulo");
  }
}

// Beyond the largest length a BSTR's 32-bit byte count can hold, the helper gives NULL
// instead of a short block written past its end; it reads nothing before it refuses.
TEST(AyudasDeTexto, RechazanLasLongitudesQueNoCaben) {
  const char16_t lTexto[] = u"abc";
  EXPECT_EQ(CNmRplnsBstrNueva(lTexto, 0x80000000u), nullptr);
  EXPECT_EQ(CNmRplnsBstrNueva(lTexto, CNMRPLNS_BSTR_MAXIMO + 1), nullptr);
  EXPECT_EQ(CNmRplnsBstrNueva(nullptr, 3), nullptr);
  EXPECT_EQ(CNmRplnsUStrNueva(lTexto, -1), nullptr);
  EXPECT_EQ(CNmRplnsUStrNueva(nullptr, 3), nullptr);
  const BSTR lVacia = CNmRplnsBstrNueva(nullptr, 0);
  ASSERT_NE(lVacia, nullptr);
  EXPECT_EQ(CNmRplnsBstrLongitud(lVacia), 0u);
  CNmRplnsBstrLiberar(lVacia);
}

// A C++ host catches the module's failures as std::exception across the library's
// hidden symbols, with the Spanish message.
TEST_F(Biblioteca, UnFalloDeUnaEntradaLlegaComoStdException) {
  auto* lCambiarTamanoW = Exportada<decltype(CambiarTamanoW)>("CambiarTamanoW");
  const CNmRplnsUStr lAncho = CNmRplnsUStrNueva(u"x", 1), lAlto = CNmRplnsUStrNueva(u"480", 3);
  std::string lMensaje;
  try {
    lCambiarTamanoW(lAncho, lAlto);
  } catch (const std::exception& e) {
    lMensaje = e.what();
  }
  EXPECT_NE(lMensaje.find("«x»"), std::string::npos) << lMensaje;
  EXPECT_EQ(CNmRplnsUStrCabeza(lAncho)->RefCount, 1);
  CNmRplnsUStrLiberar(lAncho);
  CNmRplnsUStrLiberar(lAlto);
}

}  // namespace
