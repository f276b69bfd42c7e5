/*
 * Lays out sprites on texture pages and prepares the pixels and metadata that go with them.
 * groupByUse decides which sprites should share pages, packGroups packs each group on its own and
 * renumbers the pages, and pack does the placing through a free-rectangle packer. Grouping calls
 * pack too, to learn what a set of sprites would cost in memory. Packing works on sizes that
 * include padding on both sides, while the placements handed out point at the sprite itself,
 * inside its padding. The remaining functions extrude and bleed pixels, read hints from SVG text
 * and write the JSON description.
 */
#include "tools/atlas_pack/atlas_pack_lib.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace bake::atlas {
namespace {

struct Rect {
  int x, y, w, h;
  // Right and bottom are exclusive, so rectangles that only share an edge do not overlap: with x 0
  // and w 4 the right is 4, and a neighbour may start at x 4.
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool contains(const Rect& o) const {
    return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
  }
  bool overlaps(const Rect& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
};

// MaxRects with the best-short-side rule: tight, and deterministic for a given input order.
class MaxRects {
 public:
  MaxRects(int w, int h) { free_.push_back({0, 0, w, h}); }

  // Items are not rotated. For a 30x20 item, a free 40x100 leaves 10 and 80 while a free 35x60
  // leaves 5 and 40, so the second wins on its shorter leftover. The longer leftover breaks ties,
  // and after that the earlier rectangle stays. When nothing fits, the free list is left
  // untouched.
  std::optional<Rect> insert(int w, int h) {
    const Rect* best = nullptr;
    int bestShort = std::numeric_limits<int>::max();
    int bestLong = std::numeric_limits<int>::max();
    for (const Rect& f : free_) {
      if (f.w < w || f.h < h) continue;
      const int dw = f.w - w;
      const int dh = f.h - h;
      const int s = std::min(dw, dh);
      const int l = std::max(dw, dh);
      if (s < bestShort || (s == bestShort && l < bestLong)) {
        best = &f;
        bestShort = s;
        bestLong = l;
      }
    }
    if (!best) return std::nullopt;
    // Copied out before the split, because best points into free_, which split rebuilds.
    const Rect placed{best->x, best->y, w, h};
    split(placed);
    return placed;
  }

 private:
  // Free rectangles may overlap one another, so each one touching the used area has to be cut, not
  // just the chosen one. Each cut keeps up to four full-length strips: taking 30x20 from the
  // corner of a free 100x100 leaves 70x100 on the right and 100x80 below, which share their lower
  // right part.
  void split(const Rect& used) {
    std::vector<Rect> next;
    next.reserve(free_.size() + 4);
    for (const Rect& f : free_) {
      if (!f.overlaps(used)) {
        next.push_back(f);
        continue;
      }
      if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
      if (used.right() < f.right()) next.push_back({used.right(), f.y, f.right() - used.right(), f.h});
      if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
      if (used.bottom() < f.bottom()) next.push_back({f.x, used.bottom(), f.w, f.bottom() - used.bottom()});
    }
    // Drop free rectangles that lie inside another one; keep the first of exact duplicates.
    free_.clear();
    for (std::size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (std::size_t j = 0; j < next.size() && !inside; ++j) {
        if (i == j || !next[j].contains(next[i])) continue;
        // Equal rectangles contain each other, so without the index test both would be dropped and
        // their space lost.
        inside = !next[i].contains(next[j]) || j < i;
      }
      if (!inside) free_.push_back(next[i]);
    }
  }

  std::vector<Rect> free_;
};

// Tries to put every item (padded sizes, in order) on one w x h page.
bool packAll(const std::vector<Size>& padded, const std::vector<std::size_t>& order, int w, int h,
             std::vector<Rect>& out) {
  // out[k] is the place of order[k]. After a false return it holds only the items placed before
  // the failure.
  MaxRects bin(w, h);
  out.clear();
  for (std::size_t i : order) {
    auto r = bin.insert(padded[i].w, padded[i].h);
    if (!r) return false;
    out.push_back(*r);
  }
  return true;
}

// Sides double from minSize, which must be above zero for the loops to end. With 64 to 256 the
// order starts 64x64, 128x64, 64x128, 128x128, 256x64.
std::vector<Size> candidatePages(const PackOptions& o) {
  std::vector<Size> c;
  for (int w = o.minSize; w <= o.maxSize; w *= 2)
    for (int h = o.minSize; h <= o.maxSize; h *= 2) c.push_back({w, h});
  // Smallest area first; among equal areas the squarest, then the wider one.
  std::stable_sort(c.begin(), c.end(), [](Size a, Size b) {
    // Areas are computed in 64 bits so that large sides cannot overflow an int.
    const long long aa = 1LL * a.w * a.h, ba = 1LL * b.w * b.h;
    if (aa != ba) return aa < ba;
    const int ad = std::abs(a.w - a.h), bd = std::abs(b.w - b.h);
    if (ad != bd) return ad < bd;
    return a.w > b.w;
  });
  return c;
}

// The smallest candidate page that holds every item, with where they go on it.
std::optional<Size> smallestPage(const std::vector<Size>& padded, const std::vector<std::size_t>& items,
                                 const std::vector<Size>& candidates, std::vector<Rect>& rects) {
  // Total area and the largest sides are cheap lower bounds that rule out pages before the costly
  // packing attempt. Candidates come sorted by area, so the first success is the smallest. rects
  // then follows the order of items, and after a failure its content means nothing.
  long long area = 0;
  int maxW = 0, maxH = 0;
  for (std::size_t i : items) {
    area += 1LL * padded[i].w * padded[i].h;
    maxW = std::max(maxW, padded[i].w);
    maxH = std::max(maxH, padded[i].h);
  }
  for (Size c : candidates) {
    if (1LL * c.w * c.h < area || c.w < maxW || c.h < maxH) continue;
    if (packAll(padded, items, c.w, c.h, rects)) return c;
  }
  return std::nullopt;
}

// Puts on one page of this size what fits, in order; the rest goes to `left`. False when
// nothing fits. Placements are written only when asked for.
bool fillPage(const std::vector<Size>& padded, const std::vector<std::size_t>& items, Size page,
              std::vector<std::size_t>& left, std::vector<Placement>* placements, int padding, int pageIndex) {
  MaxRects bin(page.w, page.h);
  left.clear();
  bool any = false;
  for (std::size_t i : items) {
    // An item that does not fit does not end the page; smaller ones later in the list can still
    // fill the gaps.
    if (auto r = bin.insert(padded[i].w, padded[i].h)) {
      any = true;
      // The packed rectangle includes the padding, so the sprite's own corner lies one padding
      // further in.
      if (placements) (*placements)[i] = {pageIndex, r->x + padding, r->y + padding};
    } else {
      left.push_back(i);
    }
  }
  return any;
}

// The whole text must be a number: "1.5px" is refused, and so is a leading space. from_chars
// ignores the locale, so the decimal sign is a point on any machine.
float parseFloat(std::string_view s, const char* what) {
  float v = 0;
  const auto* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end) throw std::runtime_error(std::string("cannot read ") + what + " \"" + std::string(s) + "\"");
  return v;
}

// Runs of separators collapse, so "0.5, 1" gives two parts and no empty one. The parts are views
// into s and must not outlive it.
std::vector<std::string_view> splitSpaces(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != ',' && s[j] != '\t') ++j;
    if (j > i) parts.push_back(s.substr(i, j - i));
    i = j;
  }
  return parts;
}

// The value of attribute `name` inside one start tag, if present.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  std::size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string_view::npos) {
    // Guards against finding the name inside a longer one: x-data-ppu fails here because a dash
    // precedes it, and data-ppu-x fails below because no equals sign follows.
    const bool startsWord = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' || tag[pos - 1] == '\r');
    std::size_t p = pos + name.size();
    while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\n' || tag[p] == '\t' || tag[p] == '\r')) ++p;
    if (startsWord && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\n' || tag[p] == '\t' || tag[p] == '\r')) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        const char q = tag[p];
        const std::size_t close = tag.find(q, p + 1);
        if (close == std::string_view::npos) throw std::runtime_error("unterminated attribute " + std::string(name));
        return tag.substr(p + 1, close - p - 1);
      }
    }
    pos += name.size();
  }
  return std::nullopt;
}

}  // namespace

// Placements come back in the order of sizes, whatever order the packing used. A sprite that is
// empty or too large throws a PackError with its index, and an empty input gives no pages.
PackResult pack(const std::vector<Size>& sizes, const PackOptions& options) {
  const int pad2 = options.padding * 2;
  std::vector<Size> padded(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i].w <= 0 || sizes[i].h <= 0)
      throw PackError(i, "the sprite is empty");
    padded[i] = {sizes[i].w + pad2, sizes[i].h + pad2};
    if (padded[i].w > options.maxSize || padded[i].h > options.maxSize)
      throw PackError(i, std::to_string(sizes[i].w) + "x" + std::to_string(sizes[i].h) + " px does not fit a " +
                             std::to_string(options.maxSize) + " px page with its padding");
  }

  // Big things first: the classic order that keeps MaxRects tight.
  std::vector<std::size_t> remaining(sizes.size());
  std::iota(remaining.begin(), remaining.end(), 0);
  // Sorts by longer side, then by area. The stable sort keeps input order among equals, so the
  // same input gives the same pages.
  std::stable_sort(remaining.begin(), remaining.end(), [&](std::size_t a, std::size_t b) {
    const int am = std::max(padded[a].w, padded[a].h), bm = std::max(padded[b].w, padded[b].h);
    if (am != bm) return am > bm;
    return padded[a].w * padded[a].h > padded[b].w * padded[b].h;
  });

  PackResult result;
  result.placements.resize(sizes.size());
  const std::vector<Size> candidates = candidatePages(options);
  std::vector<Rect> rects;

  while (!remaining.empty()) {
    const int page = static_cast<int>(result.pages.size());
    std::optional<Size> single = smallestPage(padded, remaining, candidates, rects);
    // Page sides double, so a few sprites too many can double the page. If the rest beyond a
    // 1024x512 page fits 256x256, two pages take 589,824 pixels where a single 1024x1024 takes
    // 1,048,576. splitAbove is the pixel count above which this is tried, and zero or less turns
    // it off.
    if (single && 1LL * single->w * single->h > options.splitAbove && options.splitAbove > 0) {
      // Try filling each smaller page with what fits (big things first) and one page for the rest.
      std::optional<Size> bestFill;
      long long bestTotal = 1LL * single->w * single->h;
      for (Size c : candidates) {
        if (1LL * c.w * c.h >= bestTotal || c.w > options.maxSize || c.h > options.maxSize) continue;
        std::vector<std::size_t> left;
        // A trial run: with no placements to write, only the leftovers matter here.
        if (!fillPage(padded, remaining, c, left, nullptr, options.padding, page) || left.empty()) continue;
        std::vector<Rect> scratch;
        const std::optional<Size> rest = smallestPage(padded, left, candidates, scratch);
        // Strictly less, so a split that saves no pixels keeps the single page.
        if (rest && 1LL * c.w * c.h + 1LL * rest->w * rest->h < bestTotal) {
          bestTotal = 1LL * c.w * c.h + 1LL * rest->w * rest->h;
          bestFill = c;
        }
      }
      if (bestFill) {
        std::vector<std::size_t> left;
        // Repeats the winning trial, this time writing placements. The inputs are the same, so the
        // same sprites are left over; they go round the loop again and may be split further.
        fillPage(padded, remaining, *bestFill, left, &result.placements, options.padding, page);
        result.pages.push_back(*bestFill);
        remaining = std::move(left);
        continue;
      }
    }
    if (single) {
      // The split trials wrote into scratch, so rects still holds the layout of the single page,
      // entry k for remaining[k].
      for (std::size_t k = 0; k < remaining.size(); ++k)
        result.placements[remaining[k]] = {page, rects[k].x + options.padding, rects[k].y + options.padding};
      result.pages.push_back(*single);
      break;
    }

    // Too much for one page: fill a full-size page with what fits and carry the rest over.
    std::vector<std::size_t> left;
    // The size check at the top means the first sprite fits an empty page of this size, so
    // remaining shrinks with each round and the loop ends.
    fillPage(padded, remaining, {options.maxSize, options.maxSize}, left, &result.placements, options.padding, page);
    result.pages.push_back({options.maxSize, options.maxSize});
    remaining = std::move(left);
  }
  return result;
}

// Groups never share a page. Each sprite must be in exactly one group: a repeated or out-of-range
// index is caught while walking the groups, a left-out one by the search at the end.
PackResult packGroups(const std::vector<Size>& sizes, const std::vector<std::vector<std::size_t>>& groups,
                      const PackOptions& options) {
  PackResult result;
  result.placements.resize(sizes.size());
  std::vector<int> seen(sizes.size(), 0);
  for (const auto& group : groups) {
    std::vector<Size> part;
    for (std::size_t i : group) {
      if (i >= sizes.size() || seen[i]++) throw std::invalid_argument("a sprite is in no set or in two");
      part.push_back(sizes[i]);
    }
    if (part.empty()) continue;
    PackResult one;
    try {
      one = pack(part, options);
    } catch (const PackError& e) {
      // pack counts within the group, so the index is translated back to the caller's numbering.
      throw PackError(group[e.index], e.what());
    }
    const int first = static_cast<int>(result.pages.size());
    for (std::size_t k = 0; k < group.size(); ++k) {
      Placement p = one.placements[k];
      // If earlier groups took 2 pages, page 0 of this group becomes page 2.
      p.page += first;
      result.placements[group[k]] = p;
    }
    result.pages.insert(result.pages.end(), one.pages.begin(), one.pages.end());
  }
  if (std::find(seen.begin(), seen.end(), 0) != seen.end()) throw std::invalid_argument("a sprite is in no set or in two");
  return result;
}

// "cave/p3" gives folder "cave" and piece 3. Names that do not end in a slash, a p and a plain
// non-negative number, such as "cave/p", "cave/p3a" or "cave/p-1", stay whole with piece -1, which
// groupByUse treats as not streamed.
User parseUser(const std::string& name) {
  User u{name, -1};
  const auto slash = name.rfind('/');
  if (slash == std::string::npos || slash + 2 > name.size() || name[slash + 1] != 'p') return u;
  int index = 0;
  const char* begin = name.data() + slash + 2;
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(begin, end, index);
  if (ec != std::errc() || p != end || begin == end || index < 0) return u;
  return {name.substr(0, slash), index};
}

// Looks through each string value at any depth, but not at object keys, and splits it at commas.
// For group "hero" the text "hero/run, ui/ok" adds "run". The result is a set, so the order of the
// walk does not show.
std::set<std::string> spritesNamed(const nlohmann::json& map, const std::string& group) {
  std::set<std::string> keys;
  const std::string prefix = group + "/";
  std::vector<const nlohmann::json*> stack{&map};
  while (!stack.empty()) {
    const nlohmann::json* j = stack.back();
    stack.pop_back();
    if (j->is_structured()) {
      for (const auto& child : *j) stack.push_back(&child);
      continue;
    }
    if (!j->is_string()) continue;
    const std::string& text = j->get_ref<const std::string&>();
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      std::string_view item(text.data() + start, comma - start);
      while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
      while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
      // Strictly longer than the prefix, so a bare "hero/" adds no empty name.
      if (item.size() > prefix.size() && item.substr(0, prefix.size()) == prefix) keys.emplace(item.substr(prefix.size()));
      start = comma + 1;
    }
  }
  return keys;
}

namespace {

// The bytes a set of pieces' sprites keeps decoded: a page is held while any piece that draws
// from it is among the `window` loaded around the survivor, and each page held costs its own
// share on top (a texture, a draw call more). The worst place in each streamed level counts,
// and so does every other place, since a page held where nothing on it is drawn is memory a
// phone could use.
struct PieceClusters {
  struct Cluster {
    std::vector<std::size_t> members;
    std::set<User> users;
    // Holds pageBytes of the members, kept here because cost reads it often. It must be recomputed
    // whenever members change.
    long long bytes = 0;
  };
  std::vector<Cluster> clusters;
  std::map<std::string, int> lastPiece;  // per streamed level
  GroupOptions options;
  // Borrowed from groupByUse's caller and set before the first call to pageBytes.
  const std::vector<Size>* sizes = nullptr;

  // The decoded bytes of the pages these sprites need, power-of-two waste and all.
  long long pageBytes(const std::vector<std::size_t>& members) const {
    std::vector<Size> part;
    for (std::size_t i : members) part.push_back((*sizes)[i]);
    PackResult packed;
    try {
      packed = pack(part, options.pages);
    } catch (const PackError& e) {
      throw PackError(members[e.index], e.what());
    }
    long long pixels = 0;
    for (const Size& p : packed.pages) pixels += 1LL * p.w * p.h;
    // Four bytes for each pixel of the page, used or not.
    return 4 * pixels;
  }

  long long cost(const std::vector<const Cluster*>& set) const {
    long long total = 0;
    for (const auto& [folder, last] : lastPiece) {
      long long worst = 0;
      // With last 5 and window 3 the starts run from 0 to 3, so the final window covers pieces 3
      // to 5. A level shorter than the window still gets one start, at 0.
      for (int start = 0; start <= std::max(0, last - options.window + 1); ++start) {
        long long held = 0;
        for (const Cluster* c : set) {
          // Relies on User sorting by folder and then by piece: the first user at or after start
          // decides whether the cluster is drawn in this window.
          auto it = c->users.lower_bound(User{folder, start});
          if (it != c->users.end() && it->folder == folder && it->piece < start + options.window)
            held += c->bytes + options.pageCost;
        }
        worst = std::max(worst, held);
        total += held;
      }
      // The worst place is added on top of the sum: windows holding 10, 30 and 20 cost 60 + 30 =
      // 90.
      total += worst;
    }
    return total;
  }

  // Joins the two sets whose sharing a page saves the most, while any join saves anything.
  void merge() {
    // Greedy: each round prices a join of every pair, repacking their sprites together, and
    // carries out the best one. A round either removes a cluster or returns, so the loop ends. On
    // equal savings the earlier pair wins.
    for (;;) {
      std::vector<const Cluster*> all;
      for (const Cluster& c : clusters) all.push_back(&c);
      const long long now = cost(all);
      long long bestSaving = 0;
      std::size_t ba = 0, bb = 0;
      for (std::size_t a = 0; a < clusters.size(); ++a)
        for (std::size_t b = a + 1; b < clusters.size(); ++b) {
          Cluster joined = clusters[a];
          joined.members.insert(joined.members.end(), clusters[b].members.begin(), clusters[b].members.end());
          joined.users.insert(clusters[b].users.begin(), clusters[b].users.end());
          joined.bytes = pageBytes(joined.members);
          std::vector<const Cluster*> next{&joined};
          for (std::size_t k = 0; k < clusters.size(); ++k)
            if (k != a && k != b) next.push_back(&clusters[k]);
          const long long saving = now - cost(next);
          if (saving > bestSaving) {
            bestSaving = saving;
            ba = a;
            bb = b;
          }
        }
      if (bestSaving <= 0) return;
      Cluster& a = clusters[ba];
      a.members.insert(a.members.end(), clusters[bb].members.begin(), clusters[bb].members.end());
      a.users.insert(clusters[bb].users.begin(), clusters[bb].users.end());
      a.bytes = pageBytes(a.members);
      // bb is greater than ba, so erasing it does not move the cluster just enlarged.
      clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(bb));
    }
  }
};

}  // namespace

// Returns sprites with a user outside the streamed pieces first, then the clusters by first use,
// then sprites without users. Each index lands in exactly one group, as packGroups demands.
std::vector<std::vector<std::size_t>> groupByUse(const std::vector<Size>& sizes,
                                                 const std::vector<std::set<User>>& usersOf,
                                                 const GroupOptions& options) {
  if (usersOf.size() != sizes.size()) throw std::invalid_argument("one list of users per sprite");
  std::vector<std::size_t> scene, rest;
  PieceClusters pieces;
  pieces.options = options;
  // Maps a set of users to its cluster's index. Sprites with identical users start out together,
  // which leaves fewer pairs to try. The indexes no longer hold once merge has erased clusters.
  std::map<std::set<User>, std::size_t> byUsers;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::set<User>& users = usersOf[i];
    if (users.empty()) {
      rest.push_back(i);
      continue;
    }
    if (std::any_of(users.begin(), users.end(), [](const User& u) { return u.piece < 0; })) {
      scene.push_back(i);
      continue;
    }
    for (const User& u : users) pieces.lastPiece[u.folder] = std::max(pieces.lastPiece[u.folder], u.piece);
    auto [it, fresh] = byUsers.emplace(users, pieces.clusters.size());
    if (fresh) pieces.clusters.push_back({{}, users, 0});
    auto& c = pieces.clusters[it->second];
    c.members.push_back(i);
  }
  pieces.sizes = &sizes;
  // Sizes first, then bytes, then merge: each step reads what the one before has set.
  for (auto& c : pieces.clusters) c.bytes = pieces.pageBytes(c.members);
  pieces.merge();
  // Pages in the order the survivor meets them.
  std::stable_sort(pieces.clusters.begin(), pieces.clusters.end(),
                   [](const auto& a, const auto& b) { return *a.users.begin() < *b.users.begin(); });
  std::vector<std::vector<std::size_t>> groups;
  if (!scene.empty()) groups.push_back(scene);
  for (auto& c : pieces.clusters) {
    // Merging appended members cluster by cluster; sorting restores input order, which decides
    // ties in pack.
    std::sort(c.members.begin(), c.members.end());
    groups.push_back(c.members);
  }
  if (!rest.empty()) groups.push_back(rest);
  return groups;
}

// Gives transparent pixels near the drawing the colour of their neighbours, one pixel further per
// pass. Alpha is left at zero, so nothing new becomes visible, but filtering across an edge no
// longer mixes in an unrelated colour.
void bleedColour(Image& image, int passes) {
  static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  const int w = image.w, h = image.h;
  const auto index = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
  // 1 = has a colour to lend; 2 = transparent and waiting in the frontier.
  std::vector<std::uint8_t> state(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) state[index(x, y)] = image.at(x, y)[3] > 0 ? 1 : 0;

  // Only the ring of transparent pixels next to coloured ones changes in a pass; walking just
  // that ring keeps a page that is mostly empty space cheap.
  std::vector<std::pair<int, int>> frontier;
  auto enqueueAround = [&](int x, int y) {
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kDx[k], ny = y + kDy[k];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h || state[index(nx, ny)] != 0) continue;
      // Marked on entry so that a pixel with several coloured neighbours is queued once.
      state[index(nx, ny)] = 2;
      frontier.emplace_back(nx, ny);
    }
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (state[index(x, y)] == 1) enqueueAround(x, y);

  for (int pass = 0; pass < passes && !frontier.empty(); ++pass) {
    const std::vector<std::pair<int, int>> ring = std::move(frontier);
    // A moved-from vector has no guaranteed content, so it is emptied before the next ring is
    // collected.
    frontier.clear();
    for (const auto& [x, y] : ring) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int k = 0; k < 8; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || state[index(nx, ny)] != 1) continue;
        const std::uint8_t* p = image.at(nx, ny);
        r += p[0];
        g += p[1];
        b += p[2];
        ++n;
      }
      std::uint8_t* p = image.at(x, y);
      // n is at least 1: a pixel is queued only beside one in state 1, and that state is not taken
      // back. Neighbours of 200 and 100 give 150.
      p[0] = static_cast<std::uint8_t>(r / n);
      p[1] = static_cast<std::uint8_t>(g / n);
      p[2] = static_cast<std::uint8_t>(b / n);
    }
    // Lend only after the whole ring is coloured, so a pass reaches exactly one pixel further.
    for (const auto& [x, y] : ring) state[index(x, y)] = 1;
    if (pass + 1 < passes)
      for (const auto& [x, y] : ring) enqueueAround(x, y);
  }
}

// x and y are the sprite's own corner, as in a Placement, and writing starts one padding before
// it, so dst needs that room on each side. Clamping repeats the edge pixels: with padding 2,
// columns -2 and -1 both copy column 0. src must not be empty, since clamp needs a valid range.
void blitExtruded(const Image& src, Image& dst, int x, int y, int padding) {
  for (int dy = -padding; dy < src.h + padding; ++dy) {
    const int sy = std::clamp(dy, 0, src.h - 1);
    for (int dx = -padding; dx < src.w + padding; ++dx) {
      const int sx = std::clamp(dx, 0, src.w - 1);
      const std::uint8_t* s = src.at(sx, sy);
      std::uint8_t* d = dst.at(x + dx, y + dy);
      std::copy(s, s + 4, d);
    }
  }
}

// Reads only the opening tag of the root element. Hints whose attributes are absent stay unset,
// while malformed values throw.
SvgHints readSvgHints(std::string_view text) {
  // Skip the prolog, comments and doctype to reach the first element, which must be <svg>.
  std::size_t pos = 0;
  for (;;) {
    pos = text.find('<', pos);
    if (pos == std::string_view::npos) throw std::runtime_error("no <svg> element");
    if (text.substr(pos, 4) == "<!--") {
      const std::size_t end = text.find("-->", pos + 4);
      if (end == std::string_view::npos) throw std::runtime_error("unterminated comment");
      pos = end + 3;
      continue;
    }
    if (text.substr(pos, 2) == "<?" || text.substr(pos, 2) == "<!") {
      pos = text.find('>', pos);
      if (pos == std::string_view::npos) throw std::runtime_error("no <svg> element");
      continue;
    }
    break;
  }
  const std::string_view tagName = text.substr(pos + 1, 3);
  // The character after the name is checked too, so an element such as <svgfoo> is not taken for
  // the root.
  if (tagName != "svg" || pos + 4 >= text.size() ||
      !(text[pos + 4] == ' ' || text[pos + 4] == '>' || text[pos + 4] == '\n' || text[pos + 4] == '\t' || text[pos + 4] == '\r'))
    throw std::runtime_error("the root element is not <svg>");
  const std::size_t close = text.find('>', pos);
  if (close == std::string_view::npos) throw std::runtime_error("unterminated <svg> tag");
  const std::string_view tag = text.substr(pos, close - pos);

  SvgHints hints;
  if (auto pivot = attribute(tag, "data-pivot")) {
    const auto parts = splitSpaces(*pivot);
    if (parts.size() != 2) throw std::runtime_error("data-pivot needs two numbers, \"x y\"");
    hints.pivotX = parseFloat(parts[0], "data-pivot");
    hints.pivotY = parseFloat(parts[1], "data-pivot");
  }
  if (auto ppu = attribute(tag, "data-ppu")) {
    hints.ppu = parseFloat(*ppu, "data-ppu");
    if (*hints.ppu <= 0) throw std::runtime_error("data-ppu must be positive");
  }
  return hints;
}

// The first page has no number and the second is number 2: "main.png", then "main_2.png".
std::string pageFileName(const std::string& name, int page) {
  return page == 0 ? name + ".png" : name + "_" + std::to_string(page + 1) + ".png";
}

// The ordered JSON type keeps keys in the order they are added, so regions appear in the order
// given. Their x, y, w and h leave out the padding, which is stated once for the atlas.
nlohmann::ordered_json atlasJson(const std::string& name, const std::vector<Size>& pages,
                                 const std::vector<Region>& regions, int padding) {
  nlohmann::ordered_json j;
  j["name"] = name;
  j["image"] = pageFileName(name, 0);
  j["padding"] = padding;
  auto& pj = j["pages"] = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < pages.size(); ++i)
    pj.push_back({{"image", pageFileName(name, static_cast<int>(i))}, {"w", pages[i].w}, {"h", pages[i].h}});
  // pj must not be used from here on: the ordered object stores its entries in a vector, so adding
  // a key can move them.
  auto& rj = j["regions"] = nlohmann::ordered_json::object();
  for (const Region& r : regions) {
    // A repeated key overwrites the earlier region, so keys should be unique.
    rj[r.key] = {{"page", r.place.page}, {"x", r.place.x}, {"y", r.place.y}, {"w", r.size.w}, {"h", r.size.h},
                 {"pivot", {r.pivotX, r.pivotY}}, {"ppu", r.ppu}};
  }
  return j;
}

}  // namespace bake::atlas
