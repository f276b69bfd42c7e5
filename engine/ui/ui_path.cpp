/*
 * Converts between elements and their text paths. uiPath climbs from an element to its nearest
 * canvas and joins the segments top down; findUiPath starts at a matching canvas and descends one
 * segment at a time. Both number siblings in the same order, so a path leads back to its element
 * while names and order stay unchanged.
 */
#include "engine/ui/ui_path.hpp"

#include <charconv>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {
namespace {

std::vector<GameObject*> siblingsOf(const GameObject& go) {
  std::vector<GameObject*> out;
  if (GameObject* p = go.parent()) {
    for (std::size_t i = 0; i < p->childCount(); ++i) out.push_back(p->child(i));
  } else {
    out = go.world().roots();
  }
  return out;
}

std::string segment(const GameObject& go) {
  int same = 0;
  for (GameObject* s : siblingsOf(go)) {
    if (s == &go) break;
    if (s->name() == go.name()) ++same;
  }
  // The third sibling called Row has two before it, giving "Row#3"; the first stays "Row".
  return same == 0 ? go.name() : go.name() + "#" + std::to_string(same + 1);
}

GameObject* childBySegment(const GameObject& parent, std::string_view seg) {
  // A literal match goes first, so a child really named "Row#2" wins over the second Row.
  for (std::size_t i = 0; i < parent.childCount(); ++i)
    if (parent.child(i)->name() == seg) return parent.child(i);
  auto hash = seg.rfind('#');
  if (hash == std::string_view::npos) return nullptr;
  int n = 0;
  auto digits = seg.substr(hash + 1);
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Trailing characters after the number are refused, and so are numbers below 2, since the first
  // sibling carries no suffix.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n < 2) return nullptr;
  std::string_view name = seg.substr(0, hash);
  for (std::size_t i = 0; i < parent.childCount(); ++i)
    if (parent.child(i)->name() == name && --n == 0) return parent.child(i);
  return nullptr;
}

}  // namespace

std::string uiPath(const GameObject& go) {
  std::vector<const GameObject*> chain;
  for (const GameObject* g = &go; g; g = g->parent()) {
    chain.push_back(g);
    if (g->get<Canvas>()) break;
  }
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += segment(**it);
  }
  return out;
}

GameObject* findUiPath(const World& world, std::string_view path) {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Canvas* c : canvasesOf(world)) {
    GameObject& root = c->gameObject();
    // The root may be given by its bare name as well; if the descent fails there, the next
    // matching canvas is tried.
    if (segment(root) != first && root.name() != first) continue;
    GameObject* cur = &root;
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (cur && !rest.empty()) {
      auto s = rest.find('/');
      cur = childBySegment(*cur, rest.substr(0, s));
      rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
    }
    if (cur) return cur;
  }
  return nullptr;
}

}  // namespace eng
