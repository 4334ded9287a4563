/*
 * Checks how the texts of one load become the session's global values. The parameter text is split
 * at blanks and quotes: the first item beginning with AND, in either case, goes to gStParHpv,
 * later ones are dropped and the rest form gSlParams. The version text is cut at its first
 * semicolon. Tables of cases go through GuardarSesion, while the long and the random texts call
 * SepararParametros directly, which reads its argument and leaves the AND item in it. All of this
 * writes globals, so the fixtures build on ConGlobales.
 */
#include "plugin/TextosCarga.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/Sesion.h"
#include "runtime/Text.h"
#include "support/Globales.h"

namespace znm {
namespace {

using TLista = std::vector<std::string>;

TTextosCarga ConParametros(const std::string& pParametros) {
  TTextosCarga lTextos;
  lTextos.Parametros = pParametros;
  return lTextos;
}

TTextosCarga ConVersionFecha(const std::string& pVersionFecha) {
  TTextosCarga lTextos;
  lTextos.VersionFecha = pVersionFecha;
  return lTextos;
}

// Every case starts from a list left by an earlier load, so "left as it was" shows.
class SesionPrevia : public ConGlobales {
 protected:
  void SetUp() override { gSlParams = {"previa"}; }
};

struct TCasoParametros {
  const char* Nombre;
  std::string Texto;
  TLista Lista;
  std::string Hpv;
};

void PrintTo(const TCasoParametros& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class SepararParametrosCaso : public SesionPrevia, public testing::WithParamInterface<TCasoParametros> {};

TEST_P(SepararParametrosCaso, DejaLaListaYElPrimerAnd) {
  // Going through GuardarSesion also covers texts that are empty or all blanks. They leave the
  // earlier list alone, and the text is stored as it came.
  GuardarSesion(ConParametros(GetParam().Texto));
  EXPECT_EQ(gSlParams, GetParam().Lista);
  EXPECT_EQ(gStParHpv, GetParam().Hpv);
}

// Blanks between words count as one separator, but a leading blank gives an empty first item: "
// abc" becomes "" and "abc". An unclosed quote does the same, so ab"cd gives "ab", "" and "cd".
// Only three letters decide an AND item, so "ANDES" is taken as one and leaves the list empty, not
// as it was.
INSTANTIATE_TEST_SUITE_P(
    Casos, SepararParametrosCaso,
    testing::Values(
        TCasoParametros{"Vacio", "", {"previa"}, ""}, TCasoParametros{"SoloEspacios", "   ", {"previa"}, "   "},
        TCasoParametros{"DosElementosUnEspacio", "uno dos", {"uno", "dos"}, ""},
        TCasoParametros{"DosElementosVariosEspacios", "uno    dos", {"uno", "dos"}, ""},
        TCasoParametros{"AndEntreComillasYElemento", "\"AND a = 1\" dos", {"dos"}, "AND a = 1"},
        TCasoParametros{"AndMinusculasAntesQueMayusculas", "uno \"and b = 2\" \"AND c = 3\"", {"uno"}, "and b = 2"},
        TCasoParametros{"AndEntreDosPalabras", "uno AND tres", {"uno", "tres"}, "AND"},
        TCasoParametros{"PalabraQueEmpiezaPorAnd", "ANDES", {}, "ANDES"},
        TCasoParametros{"PalabraPegadaAComillas", "\"a b\"c", {"a b", "c"}, ""},
        TCasoParametros{"DosComillas", "\"\"", {""}, ""}, TCasoParametros{"ComillaSinCierre", "\"abc", {"", "abc"}, ""},
        TCasoParametros{"EspacioInicial", " abc", {"", "abc"}, ""},
        TCasoParametros{"TabuladorNoSepara", "a\tb", {"a\tb"}, ""},
        TCasoParametros{"RepetidosYVaciosSeQuedan", "x x \"\" x", {"x", "x", "", "x"}, ""},
        TCasoParametros{"DosLetrasNoSonAnd", "AN an", {"AN", "an"}, ""},
        TCasoParametros{"ComillasInteriores", "ab\"c d\"e", {"ab", "c d", "e"}, ""},
        TCasoParametros{"ComillaInteriorSinCierre", "ab\"cd", {"ab", "", "cd"}, ""},
        TCasoParametros{"ElementoEntreComillasRecortado", "\"  a b  \"", {"a b"}, ""}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(SesionPrevia, UnTextoDeMasDe32767CaracteresSeParteIgual) {
  std::string lTexto;
  TLista lEsperada;
  // Each item is followed by two blanks, which must not produce empty items. The text passes
  // 32767, the largest signed 16-bit number, before the loop ends at 40000.
  for (int i = 0; lTexto.size() < 40000; ++i) {
    lEsperada.push_back("p" + std::to_string(i));
    lTexto += lEsperada.back() + "  ";
  }
  lTexto += "\"AND final = 1\" \"ultimo elemento\"";
  lEsperada.push_back("ultimo elemento");
  // The call changes its argument, so it gets a copy: the whole text goes in and only the AND item
  // comes out.
  std::string lHpv = lTexto;
  SepararParametros(lHpv);
  EXPECT_EQ(gSlParams, lEsperada);
  EXPECT_EQ(lHpv, "AND final = 1");
}

// Keeps only the characters that splitting must preserve. The cast matters where char is signed: a
// byte above 127 would be negative there and be dropped as a blank.
std::string SinBlancosNiComillas(std::string_view pTexto) {
  std::string lResultado;
  for (char c : pTexto)
    if (static_cast<unsigned char>(c) > ' ' && c != '"') lResultado += c;
  return lResultado;
}

// substr accepts a shorter text, so "AN" is compared as it is and does not match.
bool EsAnd(const std::string& pElemento) { return UpperCase(pElemento.substr(0, 3)) == "AND"; }

// Texts of blanks, quotes, tabs, AND words and letters: no text is lost or repeated,
// no item holds a quote or a blank at an end, and only the AND items leave the list.
TEST_F(SesionPrevia, TextosAlAzarNoPierdenTexto) {
  const std::vector<std::string> lPiezas = {" ", "  ", "\"", "\t", "AND", "and", "And", "a", "b", "Z", "x=1"};
  // The fixed seed repeats the same texts on each run. The standard defines this generator's
  // sequence but not the results of its distributions, hence the plain remainders below.
  std::mt19937 lAzar(20261223);
  for (int lCaso = 0; lCaso < 3000; ++lCaso) {
    std::string lTexto;
    // From 0 to 15 pieces are joined, so the empty text is among the cases.
    const int lLargo = int(lAzar() % 16);
    for (int i = 0; i < lLargo; ++i) lTexto += lPiezas[lAzar() % lPiezas.size()];
    SCOPED_TRACE("texto: [" + lTexto + "]");

    const TLista lElementos = PartirElementos(lTexto);
    std::string lUnidos;
    for (const std::string& e : lElementos) {
      EXPECT_EQ(e, Trim(e));
      EXPECT_EQ(e.find('"'), std::string::npos);
      lUnidos += e;
    }
    // Comparing the joined items with the text, both without blanks and quotes, catches lost,
    // repeated and reordered characters.
    EXPECT_EQ(SinBlancosNiComillas(lUnidos), SinBlancosNiComillas(lTexto));

    std::string lHpv = lTexto;
    // Called directly, the split also handles blank texts: it must replace the list and empty the
    // argument, whereas GuardarSesion keeps both.
    SepararParametros(lHpv);
    TLista lSinAnd;
    // Empty means that no AND item has been found yet. This works as a mark because such an item
    // has at least three characters.
    std::string lPrimerAnd;
    for (const std::string& e : lElementos) {
      if (!EsAnd(e))
        lSinAnd.push_back(e);
      else if (lPrimerAnd.empty())
        lPrimerAnd = e;
    }
    EXPECT_EQ(gSlParams, lSinAnd);
    EXPECT_EQ(lHpv, lPrimerAnd);
  }
}

TEST_F(SesionPrevia, GuardaCadaTextoYLaIdentidadFijaDelServidor) {
  // The texts are matched to the fields by position. The server's identifiers and names checked
  // below are not among them, so GuardarSesion must supply them itself.
  GuardarSesion(
      TTextosCarga{"sqlite", "demo.db", "servidor", "usuario", "clave", "1", "uno \"AND x\"", "3.2;2026-12-01"});
  EXPECT_EQ(gStProtocolo, "sqlite");
  EXPECT_EQ(gStAliasCnx, "demo.db");
  EXPECT_EQ(gStParSrv, "servidor");
  EXPECT_EQ(gStParUsu, "usuario");
  EXPECT_EQ(gStParPas, "clave");
  EXPECT_EQ(gStParEmp, "1");
  EXPECT_EQ(gStParHpv, "AND x");
  EXPECT_EQ(gSlParams, TLista{"uno"});
  EXPECT_EQ(gStServerGUID, "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}");
  EXPECT_EQ(gStServerName, "ZNmRplns.ZNmRplnsDmr");
  EXPECT_EQ(gStServerGUIDNet, "{7BD3ED75-5159-460C-88B5-DE005F129ACB}");
  EXPECT_EQ(gStServerNameNet, "ZNmRplnsBD.ZNmRplns");
  EXPECT_EQ(gStPublicKeyToken, "7ac0e35f9c1a0d47");
  EXPECT_EQ(gStVersionCliente, "3.2");
  EXPECT_EQ(gStFechaCliente, "2026-12-01");
}

struct TCasoVersion {
  const char* Nombre;
  std::string Texto, Version, Fecha;
};

void PrintTo(const TCasoVersion& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

class VersionFecha : public ConGlobales, public testing::WithParamInterface<TCasoVersion> {};

TEST_P(VersionFecha, SePartenEnElPrimerPuntoYComa) {
  GuardarSesion(ConVersionFecha(GetParam().Texto));
  EXPECT_EQ(gStVersionCliente, GetParam().Version);
  EXPECT_EQ(gStFechaCliente, GetParam().Fecha);
}

// Only the first semicolon separates: "3;4;5" gives "3" and "4;5". Without one, the whole text is
// the version and the date is empty.
INSTANTIATE_TEST_SUITE_P(Casos, VersionFecha,
                         testing::Values(TCasoVersion{"VersionYFecha", "3.2.1;01/12/2026", "3.2.1", "01/12/2026"},
                                         TCasoVersion{"SinVersion", ";01/12/2026", "", "01/12/2026"},
                                         TCasoVersion{"SinPuntoYComa", "3.2.1", "3.2.1", ""},
                                         TCasoVersion{"Vacio", "", "", ""},
                                         TCasoVersion{"DosPuntosYComa", "3;4;5", "3", "4;5"}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

}  // namespace
}  // namespace znm
