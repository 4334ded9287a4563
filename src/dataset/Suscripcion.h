#pragma once
// Listeners that end with their handle: a window or a data source subscribes for as
// long as it lives, in whatever order it and the dataset are destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace znm {

class TOyentes;

// Ends its subscription when destroyed or reset; moves, never copies.
class TSuscripcion {
 public:
  TSuscripcion() = default;
  TSuscripcion(TSuscripcion&& pOtra) noexcept;
  TSuscripcion& operator=(TSuscripcion&& pOtra) noexcept;
  TSuscripcion(const TSuscripcion&) = delete;
  TSuscripcion& operator=(const TSuscripcion&) = delete;
  ~TSuscripcion();

  void Terminar() noexcept;

 private:
  friend class TOyentes;
  struct TLista;
  TSuscripcion(std::weak_ptr<TLista> pLista, uint64_t pId) : FLista(std::move(pLista)), FId(pId) {}

  std::weak_ptr<TLista> FLista;
  uint64_t FId = 0;
};

class TOyentes {
 public:
  TOyentes();
  [[nodiscard]] TSuscripcion Suscribir(std::function<void()> pOyente);
  // Calls those subscribed when it starts, in the order they subscribed; one that
  // ends meanwhile is not called.
  void Notificar() const;

 private:
  std::shared_ptr<TSuscripcion::TLista> FLista;
};

}  // namespace znm
