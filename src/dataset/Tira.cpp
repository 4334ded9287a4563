/*
 * Resizes and frees raw blocks, taken from malloc below 256 KiB and from anonymous mappings from
 * there up. The capacity alone tells which kind a block is, so a caller must keep the value
 * written back and pass it unchanged to the next call.
 */
#include "dataset/Tira.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace znm {

namespace {

// Below this a block comes from malloc, so small lookups waste no pages.
constexpr size_t KUmbralMapeo = 256 * 1024;

size_t RedondearAPagina(size_t pBytes) {
  static const size_t lPagina = size_t(sysconf(_SC_PAGESIZE));
  return (pBytes + lPagina - 1) / lPagina * lPagina;
}

void* Mapear(size_t pBytes) {
  void* p = mmap(nullptr, pBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

}  // namespace

void* CambiarReserva(void* pDatos, size_t pUsados, size_t& pCapacidad, size_t pNueva) {
  const bool lMapeado = pCapacidad >= KUmbralMapeo;
  const bool lMapear = pNueva >= KUmbralMapeo;
  // Rounded before the comparison, so a request within the pages already reserved changes nothing:
  // with 4096-byte pages, 300000 becomes 303104.
  if (lMapear) pNueva = RedondearAPagina(pNueva);
  if (pNueva == pCapacidad) return pDatos;
  void* lNuevos = nullptr;
  if (pNueva == 0) {
    LiberarReserva(pDatos, pCapacidad);
  } else if (lMapeado && lMapear) {
    lNuevos = mremap(pDatos, pCapacidad, pNueva, MREMAP_MAYMOVE);
    if (lNuevos == MAP_FAILED) throw std::bad_alloc();
  } else if (!lMapeado && !lMapear) {
    lNuevos = std::realloc(pDatos, pNueva);
    if (lNuevos == nullptr) throw std::bad_alloc();
  } else {
    // Neither realloc nor mremap can turn one kind into the other. The old block is freed last, so
    // a failed reservation leaves it intact.
    lNuevos = lMapear ? Mapear(pNueva) : std::malloc(pNueva);
    if (lNuevos == nullptr) throw std::bad_alloc();
    if (pUsados > 0) std::memcpy(lNuevos, pDatos, pUsados);
    LiberarReserva(pDatos, pCapacidad);
  }
  pCapacidad = pNueva;
  return lNuevos;
}

void LiberarReserva(void* pDatos, size_t pCapacidad) {
  if (pDatos == nullptr) return;
  if (pCapacidad >= KUmbralMapeo)
    munmap(pDatos, pCapacidad);
  else
    std::free(pDatos);
}

}  // namespace znm
