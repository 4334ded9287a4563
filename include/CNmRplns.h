#ifndef CNMRPLNS_H
#define CNMRPLNS_H
/*
 * The export table of libCNmRplns.so, the payroll sheet module ("Reporte Planilla de
 * Nómina"), for the host that loads it with dlopen and dlsym.
 *
 * Calling order: one load, then any number of resize calls, then one unload. The
 * getters may be called at any time, also before a load. Every entry point runs on
 * the host's user-interface thread, the thread of the host's QApplication: the module
 * shares the host's Qt and creates no application of its own.
 *
 * What the host must do:
 *   - Embed the window the load returns (QWidget::find on the returned id) and connect
 *     to the form's Qt signal CerrarSolicitado(), SIGNAL("CerrarSolicitado()"), which
 *     "Cancelar" emits: the host then closes its window and unloads.
 *   - Unload only from its event loop (a queued call, a timer), never from inside a
 *     handler of the form, a signal it emits or a dialog it shows: the unload destroys
 *     the form whose code would still be running. An unload while a sheet is being
 *     generated is refused (see Failures); the form's own close is refused then too.
 *   - Be C++, built against the same shared libstdc++ (see Failures).
 *
 * Texts are UTF-16 (char16_t; wchar_t is 4 bytes here). Two string types cross the
 * table, laid out as the host runtime lays them and allocated with malloc and free,
 * so the host's strings and the module's are interchangeable. The static inline
 * functions below make, count and free them on the host's side.
 *
 *   BSTR: points at the first character; a 32-bit byte length stands in front of it
 *   and a zero character after it. A null BSTR reads as empty.
 *
 *   Reference-counted string (CNmRplnsUStr): points at the first character; a 16-byte
 *   header in front of it holds the code page (1200), the element size (2), the
 *   reference count (-1 marks a constant, never freed) and the length in characters;
 *   the characters end with a zero character.
 *
 * Ownership:
 *   - ZOpLoadDll takes its BSTRs by value: the module copies them on entry and the
 *     caller keeps, and frees, its own strings. ZOpLoadDllW reads its texts during the
 *     call only.
 *   - getServerGuidNet, getServerNameNet and getServerPublicT assign a new BSTR to the
 *     caller's variable, freeing (SysFreeString-like, with free) the string it held:
 *     initialise the variable to null or to a BSTR of this layout. The caller owns the
 *     new string.
 *   - The W getters store in the caller's variable, and return, the address of a text
 *     constant of the module: valid while the module is loaded, never freed.
 *   - CambiarTamanoW adds a reference to each argument on entry and drops it on exit;
 *     the caller's references are untouched.
 *
 * Null arguments:
 *   - A null text of ZOpLoadDll (a null BSTR) or of ZOpLoadDllW reads as an empty text.
 *   - A null result pointer of any getter (the address of the caller's variable)
 *     raises the module's error, naming the getter; nothing is allocated or stored.
 *   - A null argument of CambiarTamanoW reads as an empty text, which is no integer:
 *     the conversion error is raised and nothing is resized.
 *
 * Failures: no entry point catches exceptions, and none returns an error code. A
 * failure reaches the host as a C++ exception derived from std::exception whose what()
 * is the Spanish message; it crosses the table as C++ exceptions do, so the host must
 * be C++, use the same shared libstdc++ and catch it around every call. A C host cannot
 * catch it: the process ends. The module shows nothing for these failures; the host
 * tells its user. They are: a load without the host's QApplication; a load whose
 * request form cannot be created (a database that cannot be opened, an unknown or empty
 * protocol, a server that refuses), after which nothing stays loaded; an unload while a
 * sheet is being generated; a text of CambiarTamanoW that is not a decimal integer; a
 * null result pointer of a getter.
 */

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#define CNMRPLNS_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef char16_t* BSTR;
typedef char16_t* CNmRplnsUStr;

/* Stores the session, creates the data module and the request form, and returns the
   request form's native window id (an X11 window id: the host runs on the xcb or the
   offscreen platform). pIgnorado is not read. pVersionFecha is "version;date". A load
   while loaded first does what ZOpUnLoadDll does. */
CNMRPLNS_EXPORT uint32_t ZOpLoadDll(uint32_t pIgnorado, BSTR pProtocolo, BSTR pAliasCnx, BSTR pServidor, BSTR pUsuario,
                                    BSTR pClave, BSTR pEmpresa, BSTR pParametros, BSTR pVersionFecha);
CNMRPLNS_EXPORT uint32_t ZOpLoadDllW(uint32_t pIgnorado, const char16_t* pProtocolo, const char16_t* pAliasCnx,
                                     const char16_t* pServidor, const char16_t* pUsuario, const char16_t* pClave,
                                     const char16_t* pEmpresa, const char16_t* pParametros,
                                     const char16_t* pVersionFecha);
/* Closes and destroys the request form (when the host's window has not already
   destroyed it), then the data module. Without a load it does nothing. */
CNMRPLNS_EXPORT void ZOpUnLoadDll(void);

/* pResultado and pTexto: the address of the caller's variable; never null. */
CNMRPLNS_EXPORT void getServerGuidNet(BSTR* pResultado);
CNMRPLNS_EXPORT void getServerNameNet(BSTR* pResultado);
CNMRPLNS_EXPORT void getServerPublicT(BSTR* pResultado);
CNMRPLNS_EXPORT const char16_t* getServerGuidNetW(const char16_t** pTexto);
CNMRPLNS_EXPORT const char16_t* getServerNameNetW(const char16_t** pTexto);
CNMRPLNS_EXPORT const char16_t* getServerPublicTW(const char16_t** pTexto);

/* The request form's resize operations; outside the loaded state they do nothing. */
CNMRPLNS_EXPORT void CambiarAltura(int32_t pAltura);
CNMRPLNS_EXPORT void CambiarTamano(int32_t pA, int32_t pB);
/* pA and pB hold decimal integers (an optional sign and digits, within 32 bits). */
CNMRPLNS_EXPORT void CambiarTamanoW(CNmRplnsUStr pA, CNmRplnsUStr pB);

/* The host's side of the two string types; none of these is exported. */

/* The longest texts the module takes and the helpers make, in characters: a BSTR's
   byte length must fit its 32 bits with room for the final zero, and a reference-counted
   string's length its signed 32 bits. */
#define CNMRPLNS_BSTR_MAXIMO 0x7FFFFFFEu
#define CNMRPLNS_USTR_MAXIMO 0x7FFFFFFE

/* A new BSTR of pLongitud characters copied from pTexto (which may be NULL only when
   pLongitud is 0). NULL when pLongitud is beyond CNMRPLNS_BSTR_MAXIMO or memory runs
   out. */
static inline BSTR CNmRplnsBstrNueva(const char16_t* pTexto, uint32_t pLongitud) {
  if (pLongitud > CNMRPLNS_BSTR_MAXIMO || (pTexto == NULL && pLongitud > 0)) return NULL;
  const uint32_t lBytes = pLongitud * (uint32_t)sizeof(char16_t);
  char* lBloque = (char*)malloc(sizeof lBytes + (size_t)lBytes + sizeof(char16_t));
  if (lBloque == NULL) return NULL;
  memcpy(lBloque, &lBytes, sizeof lBytes);
  char16_t* lTexto = (char16_t*)(lBloque + sizeof lBytes);
  if (pLongitud > 0) memcpy(lTexto, pTexto, lBytes);
  lTexto[pLongitud] = 0;
  return lTexto;
}

static inline uint32_t CNmRplnsBstrLongitud(const char16_t* pTexto) {
  uint32_t lBytes = 0;
  if (pTexto != NULL) memcpy(&lBytes, (const char*)pTexto - sizeof lBytes, sizeof lBytes);
  return lBytes / (uint32_t)sizeof(char16_t);
}

static inline void CNmRplnsBstrLiberar(BSTR pTexto) {
  if (pTexto != NULL) free((char*)pTexto - sizeof(uint32_t));
}

struct CNmRplnsUStrEncabezado {
  uint32_t Relleno;
  uint16_t CodePage;
  uint16_t ElemSize;
  int32_t RefCount;
  int32_t Length;
};

static inline struct CNmRplnsUStrEncabezado* CNmRplnsUStrCabeza(CNmRplnsUStr pTexto) {
  return (struct CNmRplnsUStrEncabezado*)((char*)pTexto - sizeof(struct CNmRplnsUStrEncabezado));
}

/* A new string with one reference, the caller's, of pLongitud characters copied from
   pTexto (which may be NULL only when pLongitud is 0). NULL for a negative length, one
   beyond CNMRPLNS_USTR_MAXIMO, or when memory runs out. */
static inline CNmRplnsUStr CNmRplnsUStrNueva(const char16_t* pTexto, int32_t pLongitud) {
  if (pLongitud < 0 || pLongitud > CNMRPLNS_USTR_MAXIMO || (pTexto == NULL && pLongitud > 0)) return NULL;
  char* lBloque = (char*)malloc(sizeof(struct CNmRplnsUStrEncabezado) + ((size_t)pLongitud + 1) * sizeof(char16_t));
  if (lBloque == NULL) return NULL;
  struct CNmRplnsUStrEncabezado lCabeza = {0, 1200, 2, 1, pLongitud};
  memcpy(lBloque, &lCabeza, sizeof lCabeza);
  char16_t* lTexto = (char16_t*)(lBloque + sizeof lCabeza);
  if (pLongitud > 0) memcpy(lTexto, pTexto, (size_t)pLongitud * sizeof(char16_t));
  lTexto[pLongitud] = 0;
  return lTexto;
}

/* Drops one reference; the last one frees the string. Constants are never freed. */
static inline void CNmRplnsUStrLiberar(CNmRplnsUStr pTexto) {
  if (pTexto == NULL) return;
  struct CNmRplnsUStrEncabezado* lCabeza = CNmRplnsUStrCabeza(pTexto);
  if (lCabeza->RefCount == -1) return;
  if (--lCabeza->RefCount == 0) free(lCabeza);
}

#ifdef __cplusplus
}
#endif

#endif
