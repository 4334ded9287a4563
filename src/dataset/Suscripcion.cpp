/*
 * Keeps callbacks in a shared list that its owner holds strongly and each handle weakly, so either
 * may be destroyed first. Subscribing appends an entry under a fresh id, and ending a handle
 * erases that id. Notifying walks a copy of the ids and looks each one up again just before its
 * call.
 */
#include "dataset/Suscripcion.h"

#include <algorithm>
#include <utility>

namespace znm {

struct TSuscripcion::TLista {
  struct TOyente {
    uint64_t Id;
    // Shared, so that a listener runs to its end even if it ends its own subscription.
    std::shared_ptr<const std::function<void()>> Funcion;
  };
  std::vector<TOyente> Oyentes;
  uint64_t UltimoId = 0;

  const TOyente* Buscar(uint64_t pId) const {
    auto lOyente = std::find_if(Oyentes.begin(), Oyentes.end(), [&](const TOyente& o) { return o.Id == pId; });
    return lOyente == Oyentes.end() ? nullptr : &*lOyente;
  }
};

TSuscripcion::TSuscripcion(TSuscripcion&& pOtra) noexcept
    : FLista(std::move(pOtra.FLista)), FId(std::exchange(pOtra.FId, 0)) {}

TSuscripcion& TSuscripcion::operator=(TSuscripcion&& pOtra) noexcept {
  if (this != &pOtra) {
    // Without this, the listener held so far would stay in the list with no handle left to remove
    // it.
    Terminar();
    FLista = std::move(pOtra.FLista);
    FId = std::exchange(pOtra.FId, 0);
  }
  return *this;
}

TSuscripcion::~TSuscripcion() { Terminar(); }

void TSuscripcion::Terminar() noexcept {
  if (std::shared_ptr<TLista> lLista = FLista.lock())
    std::erase_if(lLista->Oyentes, [&](const TLista::TOyente& o) { return o.Id == FId; });
  FLista.reset();
  FId = 0;
}

TOyentes::TOyentes() : FLista(std::make_shared<TSuscripcion::TLista>()) {}

TSuscripcion TOyentes::Suscribir(std::function<void()> pOyente) {
  const uint64_t lId = ++FLista->UltimoId;
  FLista->Oyentes.push_back({lId, std::make_shared<const std::function<void()>>(std::move(pOyente))});
  return TSuscripcion(FLista, lId);
}

void TOyentes::Notificar() const {
  // A listener may subscribe or end others while it runs, which would invalidate iterators into
  // Oyentes. With ids 1, 2 and 3, if 1 ends 2, Buscar(2) gives nullptr and 3 comes next.
  std::vector<uint64_t> lIds;
  for (const auto& lOyente : FLista->Oyentes) lIds.push_back(lOyente.Id);
  for (uint64_t lId : lIds) {
    const auto* lOyente = FLista->Buscar(lId);
    if (lOyente == nullptr) continue;
    std::shared_ptr<const std::function<void()>> lFuncion = lOyente->Funcion;
    (*lFuncion)();
  }
}

}  // namespace znm
