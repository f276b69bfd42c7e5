/*
 * Turns a DrawList into geometry that a backend can submit as it is. Items are ordered through an
 * array of indices, so the list itself stays untouched; their vertices are then mapped to output
 * pixels, and neighbours with the same texture are merged into batches. Renderer::prepare does
 * this into the renderer's own frame and takes its statistics from the result. The view's
 * canvasRect has to fit the output beforehand, and letterbox computes such a rect.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eng {

// The smaller of the two scales wins, so the canvas fits both ways: 1280x720 in 1000x1000 gives s
// = 0.78125, a 1000x562.5 rect and y = floor(218.75) = 218. An empty canvas or output yields the
// whole output unscaled.
Rect letterbox(Vec2 canvas, Vec2 output) {
  if (canvas.x <= 0 || canvas.y <= 0 || output.x <= 0 || output.y <= 0) return {0, 0, output.x, output.y};
  float s = std::min(output.x / canvas.x, output.y / canvas.y);
  float w = canvas.x * s, h = canvas.y * s;
  // Whole pixels, so the bars do not shimmer by half a pixel as the window is dragged.
  float x = std::floor((output.x - w) * 0.5f), y = std::floor((output.y - h) * 0.5f);
  return {x, y, w, h};
}

void PreparedFrame::clear() {
  vertices.clear();
  indices.clear();
  batches.clear();
  order.clear();
}

namespace {

std::uint8_t channel(float v) { return std::uint8_t(clamp01(v) * 255.f + 0.5f); }

struct Affine {
  float ax, bx, ay, by;
};

}  // namespace

std::size_t prepareFrame(const DrawList& list, const FrameView& view, Textures& textures, PreparedFrame& out) {
  out.clear();
  const auto& items = list.items();
  const auto& verts = list.vertices();
  const auto& idx = list.indices();

  out.order.resize(items.size());
  std::iota(out.order.begin(), out.order.end(), 0u);
  // std::sort does not keep equal elements in order, so seq settles ties and overlapping items do
  // not swap between frames.
  std::sort(out.order.begin(), out.order.end(), [&](std::uint32_t ia, std::uint32_t ib) {
    const DrawList::Item& a = items[ia];
    const DrawList::Item& b = items[ib];
    if (a.space != b.space) return a.space < b.space;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // farther first
    return a.seq < b.seq;
  });

  const float sx = view.canvasSize.x > 0 ? view.canvasRect.w / view.canvasSize.x : 1.f;
  const float sy = view.canvasSize.y > 0 ? view.canvasRect.h / view.canvasSize.y : 1.f;
  const float k = view.pixelsPerUnit;
  // World y points up and output y down, hence the negative y scale. With 64 pixels per unit, an
  // unscaled 1280x720 canvas and the camera at the origin, world (1, 1) lands at (704, 296).
  const Affine world{sx * k, view.canvasRect.x + sx * (view.canvasSize.x * 0.5f - view.cameraPos.x * k), -sy * k,
                     view.canvasRect.y + sy * (view.canvasSize.y * 0.5f + view.cameraPos.y * k)};
  const Affine screen{sx, view.canvasRect.x, sy, view.canvasRect.y};

  out.vertices.reserve(verts.size());
  out.indices.reserve(idx.size());
  std::size_t drawn = 0;
  for (std::uint32_t i : out.order) {
    const DrawList::Item& it = items[i];
    const bool isWorld = it.space == DrawSpace::World;
    if (isWorld && !view.hasCamera) continue;
    // Indices outside the item would make the whole geometry call fail; such an item is dropped.
    bool ok = it.firstVertex + it.vertexCount <= verts.size() && it.firstIndex + it.indexCount <= idx.size();
    for (std::uint32_t n = 0; ok && n < it.indexCount; ++n) ok = idx[it.firstIndex + n] < it.vertexCount;
    if (!ok) continue;
    const bool grey = isWorld && view.greyscale;
    TextureId tex = grey && it.texture ? textures.greyVariant(it.texture) : it.texture;
    if (out.batches.empty() || out.batches.back().texture != tex)
      out.batches.push_back({tex, std::uint32_t(out.vertices.size()), 0, std::uint32_t(out.indices.size()), 0});
    DrawBatch& b = out.batches.back();
    // Indices count from the batch's first vertex: a second quad in the same batch gets base 4,
    // while a new batch starts again at 0.
    const int base = int(out.vertices.size() - b.firstVertex);
    const Affine& m = isWorld ? world : screen;
    // A quad's corners, and most of a figure's parts, share one colour: converted once.
    Color last{};
    std::uint8_t rgba[4] = {};
    bool converted = false;
    for (std::uint32_t n = 0; n < it.vertexCount; ++n) {
      const Vertex& v = verts[it.firstVertex + n];
      // The converted flag forces the first vertex through, since its colour may equal the initial
      // value of last while rgba is still zero.
      if (!converted || !(v.color == last)) {
        last = v.color;
        const Color c = grey ? greyOf(v.color) : v.color;
        rgba[0] = channel(c.r), rgba[1] = channel(c.g), rgba[2] = channel(c.b), rgba[3] = channel(c.a);
        converted = true;
      }
      out.vertices.push_back(
          {m.ax * v.pos.x + m.bx, m.ay * v.pos.y + m.by, rgba[0], rgba[1], rgba[2], rgba[3], v.uv.x, v.uv.y});
    }
    for (std::uint32_t n = 0; n < it.indexCount; ++n) out.indices.push_back(base + int(idx[it.firstIndex + n]));
    b.vertexCount += it.vertexCount;
    b.indexCount += it.indexCount;
    ++drawn;
  }
  return drawn;
}

void Renderer::prepare(const DrawList& list, const FrameView& view, Textures& textures) {
  stats_.items = prepareFrame(list, view, textures, frame_);
  stats_.batches = frame_.batches.size();
  stats_.vertices = frame_.vertices.size();
  stats_.triangles = frame_.indices.size() / 3;
}

}  // namespace eng
