#pragma once
// Growable storage of trivially copyable values that does not copy its contents as
// it grows: a large one is an anonymous mapping that the kernel extends or moves
// (mremap), and pages not yet written take no memory. Internal to the dataset layer.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace znm {

// Changes the capacity (in bytes) of a block holding pUsados bytes; updates
// pCapacidad with what was really reserved. Raises std::bad_alloc.
void* CambiarReserva(void* pDatos, size_t pUsados, size_t& pCapacidad, size_t pNueva);
void LiberarReserva(void* pDatos, size_t pCapacidad);

template <typename T>
class TTira {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TTira() = default;
  TTira(TTira&& pOtra) noexcept
      : FDatos(std::exchange(pOtra.FDatos, nullptr)),
        FTamano(std::exchange(pOtra.FTamano, 0)),
        FCapacidad(std::exchange(pOtra.FCapacidad, 0)) {}
  TTira& operator=(TTira&& pOtra) noexcept {
    std::swap(FDatos, pOtra.FDatos);
    std::swap(FTamano, pOtra.FTamano);
    std::swap(FCapacidad, pOtra.FCapacidad);
    return *this;
  }
  TTira(const TTira&) = delete;
  TTira& operator=(const TTira&) = delete;
  ~TTira() { LiberarReserva(FDatos, FCapacidad); }

  size_t Tamano() const { return FTamano; }
  bool Vacia() const { return FTamano == 0; }
  const T* Datos() const { return FDatos; }
  T& operator[](size_t pIndice) { return FDatos[pIndice]; }
  const T& operator[](size_t pIndice) const { return FDatos[pIndice]; }
  T& Ultimo() { return FDatos[FTamano - 1]; }
  const T& Ultimo() const { return FDatos[FTamano - 1]; }

  // Room for pCuantos more values without growing.
  bool Cabe(size_t pCuantos = 1) const { return (FTamano + pCuantos) * sizeof(T) <= FCapacidad; }
  // Agregar and AgregarVarios where Cabe said there is room.
  void AgregarEnReserva(T pValor) { FDatos[FTamano++] = pValor; }
  void AgregarVariosEnReserva(const T* pValores, size_t pCuantos) {
    if (pCuantos > 0) std::memcpy(FDatos + FTamano, pValores, pCuantos * sizeof(T));
    FTamano += pCuantos;
  }
  void Agregar(T pValor) {
    if ((FTamano + 1) * sizeof(T) > FCapacidad) Crecer(1);
    FDatos[FTamano++] = pValor;
  }
  void AgregarVarios(const T* pValores, size_t pCuantos) {
    if ((FTamano + pCuantos) * sizeof(T) > FCapacidad) Crecer(pCuantos);
    if (pCuantos > 0) std::memcpy(FDatos + FTamano, pValores, pCuantos * sizeof(T));
    FTamano += pCuantos;
  }
  // Grows to pTamano values, the new ones zero.
  void Rellenar(size_t pTamano) {
    if (pTamano * sizeof(T) > FCapacidad) Crecer(pTamano - FTamano);
    std::memset(static_cast<void*>(FDatos + FTamano), 0, (pTamano - FTamano) * sizeof(T));
    FTamano = pTamano;
  }
  void QuitarUltimo() { --FTamano; }
  void Truncar(size_t pTamano) { FTamano = pTamano; }

  // Gives back what is reserved beyond the contents, unless it is too little to be
  // worth a reallocation: a small block kept for reuse stays as it is.
  void Ajustar() {
    if (FCapacidad - FTamano * sizeof(T) < KHolgura) return;
    FDatos = static_cast<T*>(CambiarReserva(FDatos, FTamano * sizeof(T), FCapacidad, FTamano * sizeof(T)));
  }
  size_t Memoria() const { return FCapacidad; }

 private:
  static constexpr size_t KInicial = 64;  // bytes; a one-row result takes no more
  static constexpr size_t KHolgura = 1024;

  void Crecer(size_t pCuantos) {
    size_t lNueva = FCapacidad < KInicial ? KInicial : FCapacidad * 2;
    while (lNueva < (FTamano + pCuantos) * sizeof(T)) lNueva *= 2;
    FDatos = static_cast<T*>(CambiarReserva(FDatos, FTamano * sizeof(T), FCapacidad, lNueva));
  }

  T* FDatos = nullptr;
  size_t FTamano = 0;
  size_t FCapacidad = 0;  // bytes
};

}  // namespace znm
