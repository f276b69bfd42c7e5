/*
 * Keeps the named physics layers and a symmetric matrix of which pairs collide, stored as one bit
 * mask per layer. Names and pairs are edited singly from code or together from JSON, where load()
 * stages the names and loadMatrix() the pairs. Matrix edits raise revision_ and collect in
 * changes_ until takeChanges() hands them over. Rejected JSON is logged and leaves names and
 * matrix as they were.
 */
#include "engine/physics/layers.hpp"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace eng {

namespace {
// Gives name() something lasting to return by reference for an index out of range.
const std::string kNoName;

std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '"').append(s).append(1, '"');
  return out;
}
}  // namespace

Layers::Layers() {
  for (auto& r : rows_) r = kAllLayers;
  names_[kDefault] = "Default";
  names_[kIgnoreRaycast] = "Ignore Raycast";
}

int Layers::index(std::string_view name) const {
  // Unnamed layers hold an empty string, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& Layers::name(int layer) const { return layer >= 0 && layer < kCount ? names_[layer] : kNoName; }

bool Layers::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    log::error("Physics layer " + std::to_string(layer) + " is out of range 0..31");
    return false;
  }
  // Giving a layer the name it already has is allowed. So is an empty name, which index() never
  // finds; it frees the layer for define().
  int other = index(name);
  if (other >= 0 && other != layer) {
    log::error("Physics layer name " + inQuotes(name) + " is already layer " + std::to_string(other));
    return false;
  }
  names_[layer] = std::move(name);
  return true;
}

int Layers::define(std::string_view name) {
  if (int i = index(name); i >= 0) return i;
  // An empty name would otherwise claim a slot that still counts as free.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i].empty()) {
      names_[i] = std::string(name);
      return i;
    }
  log::error("No free physics layer for " + inQuotes(name));
  return -1;
}

// Unknown names are warned about and skipped, so the mask may come back partial or 0. Names on
// layers 0 and 3 give 1 | 8 = 9.
LayerMask Layers::mask(std::initializer_list<std::string_view> names) const {
  LayerMask m = 0;
  for (auto n : names) {
    int i = index(n);
    if (i < 0)
      log::warn("Unknown physics layer " + inQuotes(n) + " in a mask");
    else
      m |= bit(i);
  }
  return m;
}

bool Layers::collides(int a, int b) const {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (rows_[a] >> b) & 1u;
}

void Layers::setCollides(int a, int b, bool on) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  // An edit that changes nothing must not raise the revision or queue a pair.
  if (collides(a, b) == on) return;
  if (on) {
    // Both rows are written to keep the matrix symmetric: for layers 1 and 3, row 1 gets bit 3 and
    // row 3 gets bit 1.
    rows_[a] |= bit(b);
    rows_[b] |= bit(a);
  } else {
    rows_[a] &= ~bit(b);
    rows_[b] &= ~bit(a);
  }
  ++revision_;
  // Once all is set, single pairs add nothing.
  if (!changes_.all) changes_.pairs.emplace_back(a, b);
}

LayerMask Layers::collisionMask(int layer) const { return layer >= 0 && layer < kCount ? rows_[layer] : 0; }

Layers::Changes Layers::takeChanges() {
  Changes c = std::move(changes_);
  changes_ = {};
  return c;
}

bool Layers::loadMatrix(const nlohmann::json& m, std::string_view source) {
  auto fail = [&](const std::string& why) {
    log::error("Layer matrix " + inQuotes(source) + ": " + why);
    return false;
  };
  if (!m.is_object()) return fail("expected an object of layer name to list of layer names");
  // Entries are gathered locally, so a bad one can still be refused with rows_ untouched.
  LayerMask listed[kCount] = {};
  bool hasEntry[kCount] = {};
  for (auto it = m.begin(); it != m.end(); ++it) {
    int a = index(it.key());
    if (a < 0) return fail("unknown layer " + inQuotes(it.key()));
    if (!it.value().is_array()) return fail("the entry of " + inQuotes(it.key()) + " is not a list");
    hasEntry[a] = true;
    for (auto& v : it.value()) {
      if (!v.is_string()) return fail("the entry of " + inQuotes(it.key()) + " holds a non-name");
      int b = index(v.get<std::string>());
      if (b < 0) return fail("unknown layer " + inQuotes(v.get<std::string>()) + " listed by " + inQuotes(it.key()));
      listed[a] |= bit(b);
    }
  }
  // When both layers have an entry, one listing the other is enough; when one has an entry, its
  // list decides; when neither has, they meet. Say 1 lists 2, 2 has an empty list, and 3 and 4
  // have no entry: 1 meets 2, 3 meets 4, but 3 meets neither 1 nor 2. A layer with an entry meets
  // itself only if it lists itself.
  for (int a = 0; a < kCount; ++a) {
    LayerMask row = 0;
    for (int b = 0; b < kCount; ++b) {
      bool meets;
      if (hasEntry[a] && hasEntry[b])
        meets = ((listed[a] >> b) & 1u) || ((listed[b] >> a) & 1u);
      else if (hasEntry[a])
        meets = (listed[a] >> b) & 1u;
      else if (hasEntry[b])
        meets = (listed[b] >> a) & 1u;
      else
        meets = true;
      if (meets) row |= bit(b);
    }
    rows_[a] = row;
  }
  ++revision_;
  changes_.all = true;
  changes_.pairs.clear();
  return true;
}

bool Layers::load(const nlohmann::json& doc, std::string_view source) {
  auto fail = [&](const std::string& why) {
    log::error("Layer table " + inQuotes(source) + ": " + why);
    return false;
  };
  if (!doc.is_object()) return fail("expected an object with \"names\" and \"collide\"");
  std::string staged[kCount];
  // Starting from the current names lets layers the document does not mention keep theirs.
  for (int i = 0; i < kCount; ++i) staged[i] = names_[i];
  if (auto n = doc.find("names"); n != doc.end()) {
    auto put = [&](int i, const nlohmann::json& v) -> bool {
      if (i < 0 || i >= kCount) return fail("layer index " + std::to_string(i) + " is out of range 0..31");
      if (!v.is_string()) return fail("the name of layer " + std::to_string(i) + " is not a string");
      staged[i] = v.get<std::string>();
      return true;
    };
    if (n->is_array()) {
      if (n->size() > std::size_t(kCount)) return fail("more than 32 layer names");
      for (std::size_t i = 0; i < n->size(); ++i)
        if (!put(int(i), (*n)[i])) return false;
    } else if (n->is_object()) {
      for (auto it = n->begin(); it != n->end(); ++it) {
        char* end = nullptr;
        long i = std::strtol(it.key().c_str(), &end, 10);
        // An empty key needs its own test, since strtol then stops at the terminator just as after
        // a full number; *end catches keys such as "3x".
        if (it.key().empty() || *end) return fail("layer index " + inQuotes(it.key()) + " is not a number");
        if (!put(int(i), it.value())) return false;
      }
    } else {
      return fail("\"names\" must be a list or an object of index to name");
    }
    // Checked on the finished set, so one document can swap the names of two layers.
    for (int i = 0; i < kCount; ++i)
      for (int j = i + 1; j < kCount; ++j)
        if (!staged[i].empty() && staged[i] == staged[j])
          return fail("the name " + inQuotes(staged[i]) + " is used by layers " + std::to_string(i) + " and " +
                      std::to_string(j));
  }
  std::string previous[kCount];
  for (int i = 0; i < kCount; ++i) {
    previous[i] = std::move(names_[i]);
    // The new names must be in place before loadMatrix, which resolves its keys through index().
    names_[i] = staged[i];
  }
  if (auto c = doc.find("collide"); c != doc.end() && !loadMatrix(*c, source)) {
    // A failed loadMatrix has not touched the rows, so only the names need restoring.
    for (int i = 0; i < kCount; ++i) names_[i] = std::move(previous[i]);
    return false;
  }
  return true;
}

}  // namespace eng
