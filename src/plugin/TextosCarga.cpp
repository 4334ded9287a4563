/*
 * Turns the texts of a load into session values. GuardarSesion copies them to the globals, has
 * SepararParametros divide the extra parameters between gStParHpv and gSlParams, and splits the
 * client's version from its date. It has to run before the data module is created, which takes its
 * server identity from these globals.
 */
#include "plugin/TextosCarga.h"

#include <algorithm>

#include "framework/Sesion.h"
#include "runtime/Text.h"

namespace znm {

namespace {

constexpr const char* KServerGUID = "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}";
constexpr const char* KServerName = "ZNmRplns.ZNmRplnsDmr";

// Only the first three characters count, in capitals or not, so "android" qualifies as much as
// "and x=1".
bool EmpiezaConAnd(std::string_view pElemento) {
  return pElemento.size() >= 3 && UpperCase(pElemento.substr(0, 3)) == "AND";
}

}  // namespace

// Positions are views into the text, so a long text splits in one pass.
std::vector<std::string> PartirElementos(std::string_view pTexto) {
  std::vector<std::string> lElementos;
  std::string_view lResto = pTexto;  // untrimmed at first: a leading space gives an empty item
  while (!RecortarBlancos(lResto).empty()) {
    if (lResto.front() == '"') {
      lResto.remove_prefix(1);
      const size_t lCierre = lResto.find('"');
      if (lCierre == std::string_view::npos) {
        // A quote that is never closed gives an empty item, and the text after it is read as
        // unquoted: "a b with only the opening quote yields an empty item, a and b.
        lElementos.emplace_back();
      } else {
        lElementos.emplace_back(RecortarBlancos(lResto.substr(0, lCierre)));
        lResto.remove_prefix(lCierre + 1);
      }
    } else {
      // Stops at a quote as well as at a space, so a"b c"d gives a, b c and d. With a leading
      // space the item has no length, and the trim below moves the loop on.
      const std::string_view lElemento = lResto.substr(0, lResto.find_first_of(" \""));
      lElementos.emplace_back(RecortarBlancos(lElemento));
      lResto.remove_prefix(lElemento.size());
    }
    lResto = RecortarBlancos(lResto);
  }
  return lElementos;
}

void SepararParametros(std::string& pS) {
  std::vector<std::string> lElementos = PartirElementos(pS);
  const auto lPrimerAnd = std::find_if(lElementos.begin(), lElementos.end(), EmpiezaConAnd);
  // Copied before the erase below, which removes every AND item from the list, including those
  // after the first.
  pS = lPrimerAnd == lElementos.end() ? std::string() : *lPrimerAnd;
  std::erase_if(lElementos, [](const std::string& e) { return EmpiezaConAnd(e); });
  gSlParams = std::move(lElementos);
}

void PartirVersionFecha(std::string_view pTexto, std::string& pVersion, std::string& pFecha) {
  const size_t lSeparador = pTexto.find(';');
  // Without a separator, substr up to npos takes the whole text. Only the first one splits:
  // "v;f;g" gives "v" and "f;g".
  pVersion = pTexto.substr(0, lSeparador);
  pFecha = lSeparador == std::string_view::npos ? std::string() : std::string(pTexto.substr(lSeparador + 1));
}

void GuardarSesion(const TTextosCarga& pTextos) {
  gStParSrv = pTextos.Servidor;
  gStParUsu = pTextos.Usuario;
  gStParPas = pTextos.Clave;
  gStParEmp = pTextos.Empresa;
  gStParHpv = pTextos.Parametros;
  gStAliasCnx = pTextos.AliasCnx;
  if (!RecortarBlancos(gStParHpv).empty()) SepararParametros(gStParHpv);
  gStProtocolo = pTextos.Protocolo;
  gStServerGUID = KServerGUID;
  gStServerName = KServerName;
  gStServerGUIDNet = Utf16ToUtf8(KServerGUIDNet);
  gStServerNameNet = Utf16ToUtf8(KServerNameNet);
  gStPublicKeyToken = Utf16ToUtf8(KPublicKeyToken);
  PartirVersionFecha(pTextos.VersionFecha, gStVersionCliente, gStFechaCliente);
}

}  // namespace znm
