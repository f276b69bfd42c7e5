/*
 * Carries riders by making them children of the platform and remembering them in riders_. A ride
 * counts only while both agree: the object is listed and its parent is this platform. A child put
 * there by other code is therefore no rider, and a rider reparented elsewhere stops being one even
 * while its entry remains. Deactivation, detach and tree destruction all end in releaseAll().
 */
#include "engine/physics/carrier.hpp"

#include <algorithm>

namespace eng {

Carrier& Carrier::on(GameObject& platform) {
  if (auto* c = platform.get<Carrier>()) return *c;
  return platform.add<Carrier>();
}

Carrier* Carrier::carrying(const GameObject& rider) {
  GameObject* p = rider.parent();
  if (!p) return nullptr;
  auto* c = p->get<Carrier>();
  return c && c->carries(rider) ? c : nullptr;
}

bool Carrier::carries(const GameObject& rider) const {
  if (!hasOwner() || rider.parent() != &gameObject()) return false;
  return std::any_of(riders_.begin(), riders_.end(), [&](const Ref<GameObject>& r) { return r.get() == &rider; });
}

std::size_t Carrier::riderCount() const {
  return std::size_t(std::count_if(riders_.begin(), riders_.end(), [&](const Ref<GameObject>& r) {
    return r && r->parent() == &gameObject();
  }));
}

void Carrier::board(GameObject& rider) {
  if (!hasOwner() || &rider == &gameObject() || carries(rider)) return;
  // Not onto a platform going away, and not under its own rider.
  if (gameObject().pendingDestroy() || !gameObject().activeInHierarchy() || gameObject().isChildOf(rider)) return;
  // The old carrier drops its entry too, which reparenting alone would not do.
  if (Carrier* other = carrying(rider)) other->release(rider);
  riders_.erase(std::remove_if(riders_.begin(), riders_.end(), [](const Ref<GameObject>& r) { return !r; }),
                riders_.end());
  rider.setParent(&gameObject(), true);
  // Listed only if the reparenting took effect.
  if (rider.parent() == &gameObject()) riders_.emplace_back(&rider);
}

void Carrier::release(GameObject& rider) {
  // Read before the erase, because carries() searches riders_.
  const bool rides = carries(rider);
  riders_.erase(std::remove_if(riders_.begin(), riders_.end(),
                               [&](const Ref<GameObject>& r) { return !r || r.get() == &rider; }),
                riders_.end());
  if (rides) rider.setParent(nullptr, true);
}

void Carrier::releaseAll() {
  // The list is moved out first, so a board or release triggered by setParent cannot disturb this
  // loop.
  auto riders = std::move(riders_);
  riders_.clear();
  if (!hasOwner()) return;
  for (auto& r : riders)
    if (GameObject* g = r.get(); g && g->parent() == &gameObject()) g->setParent(nullptr, true);
}

void Carrier::onActiveChanged(bool activeInHierarchy) {
  if (!activeInHierarchy) releaseAll();
}

void Carrier::onDetach() { releaseAll(); }

void Carrier::onTreeDestroying() { releaseAll(); }

}  // namespace eng
