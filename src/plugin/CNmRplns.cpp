// The export table. The load's texts are copied into the session on entry; no entry
// point catches: a failure reaches the host as the exception that carries it.

#include <CNmRplns.h>

#include "plugin/TextosCarga.h"
#include "plugin/UCrearProceso.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/HostStrings.h"
#include "runtime/Text.h"

namespace znm {
namespace {

std::string TextoBstr(const char16_t* pTexto) { return Utf16ToUtf8(BstrToString(pTexto)); }

// Unlike a reference to text, the pointer may be null, which counts as an empty text; a
// string_view must not be built from null.
std::string TextoW(const char16_t* pTexto) {
  return pTexto == nullptr ? std::string() : Utf16ToUtf8(std::u16string_view(pTexto));
}

uint32_t Cargar(const TTextosCarga& pTextos) {
  // Comes before the session is overwritten: LiberarProceso throws while a sheet is being
  // generated, and that run then keeps its session values. CrearProceso comes last because it
  // reads them.
  LiberarProceso();  // at most one form at a time
  GuardarSesion(pTextos);
  CrearProceso();
  // winId() makes Qt create the native window if there is none yet, so the host receives a handle
  // even before the form is shown.
  return static_cast<uint32_t>(gFrmProceso->winId());
}

// A getter given no variable for its result.
class EResultadoNulo : public Exception {
 public:
  explicit EResultadoNulo(const char* pEntrada)
      : Exception(std::string("La variable del resultado de «") + pEntrada + "» es un puntero nulo") {}
};

void EntregarBstr(const char* pEntrada, BSTR* pResultado, std::u16string_view pTexto) {
  if (pResultado == nullptr) throw EResultadoNulo(pEntrada);
  const BSTR lNueva = SysAllocString(pTexto);
  // The caller's variable must hold null or a valid BSTR on entry, because its old string is freed
  // here. The new one belongs to the caller.
  SysFreeString(*pResultado);
  *pResultado = lNueva;
}

// Gives the same address through the variable and as the result. It points to a constant of the
// module, so the caller must not free it.
const char16_t* EntregarConstante(const char* pEntrada, const char16_t** pTexto, const char16_t* pConstante) {
  if (pTexto == nullptr) throw EResultadoNulo(pEntrada);
  *pTexto = pConstante;
  return pConstante;
}

// The reference CambiarTamanoW holds on an argument for the length of the call.
class TReferencia {
 public:
  // Paired with the release in the destructor, which also runs when Entero throws on a text that
  // is no integer. Copying is disabled because a copy would release without having added a
  // reference.
  explicit TReferencia(PUStr pTexto) : FTexto(pTexto) { UStrAddRef(FTexto); }
  ~TReferencia() { UStrRelease(FTexto); }
  TReferencia(const TReferencia&) = delete;
  TReferencia& operator=(const TReferencia&) = delete;
  int32_t Entero() const { return StrToInt(Utf16ToUtf8(UStrToString(FTexto))); }

 private:
  PUStr FTexto;
};

}  // namespace
}  // namespace znm

using namespace znm;

uint32_t ZOpLoadDll(uint32_t, BSTR pProtocolo, BSTR pAliasCnx, BSTR pServidor, BSTR pUsuario, BSTR pClave,
                    BSTR pEmpresa, BSTR pParametros, BSTR pVersionFecha) {
  // The values fill TTextosCarga by position. All eight are strings, so a swapped pair would still
  // compile and put, for instance, the user in the company's place.
  return Cargar({TextoBstr(pProtocolo), TextoBstr(pAliasCnx), TextoBstr(pServidor), TextoBstr(pUsuario),
                 TextoBstr(pClave), TextoBstr(pEmpresa), TextoBstr(pParametros), TextoBstr(pVersionFecha)});
}

uint32_t ZOpLoadDllW(uint32_t, const char16_t* pProtocolo, const char16_t* pAliasCnx, const char16_t* pServidor,
                     const char16_t* pUsuario, const char16_t* pClave, const char16_t* pEmpresa,
                     const char16_t* pParametros, const char16_t* pVersionFecha) {
  return Cargar({TextoW(pProtocolo), TextoW(pAliasCnx), TextoW(pServidor), TextoW(pUsuario), TextoW(pClave),
                 TextoW(pEmpresa), TextoW(pParametros), TextoW(pVersionFecha)});
}

void ZOpUnLoadDll() { LiberarProceso(); }

void getServerGuidNet(BSTR* pResultado) { EntregarBstr("getServerGuidNet", pResultado, KServerGUIDNet); }
void getServerNameNet(BSTR* pResultado) { EntregarBstr("getServerNameNet", pResultado, KServerNameNet); }
void getServerPublicT(BSTR* pResultado) { EntregarBstr("getServerPublicT", pResultado, KPublicKeyToken); }

const char16_t* getServerGuidNetW(const char16_t** pTexto) {
  return EntregarConstante("getServerGuidNetW", pTexto, KServerGUIDNet);
}
const char16_t* getServerNameNetW(const char16_t** pTexto) {
  return EntregarConstante("getServerNameNetW", pTexto, KServerNameNet);
}
const char16_t* getServerPublicTW(const char16_t** pTexto) {
  return EntregarConstante("getServerPublicTW", pTexto, KPublicKeyToken);
}

void CambiarAltura(int32_t pAltura) {
  // The guarded pointer turns null when the host's window destroys the form, so a late call does
  // nothing.
  if (gFrmProceso) gFrmProceso->CambiarAltura(pAltura);
}

void CambiarTamano(int32_t pA, int32_t pB) {
  if (gFrmProceso) gFrmProceso->CambiarTamano(pA, pB);
}

void CambiarTamanoW(CNmRplnsUStr pA, CNmRplnsUStr pB) {
  const TReferencia lA(pA), lB(pB);
  // Both texts are converted before the form is touched: if the second is no integer, the
  // exception leaves the size as it was.
  const int32_t lPrimero = lA.Entero();
  const int32_t lSegundo = lB.Entero();
  CambiarTamano(lPrimero, lSegundo);
}
