#pragma once
// Geometry reshaped for SDL's software renderer (2.26), which headless screenshots and every
// offscreen capture draw with.
//
// Its triangle rasteriser multiplies a vertex's texel coordinate by the triangle's doubled
// area in 1/2-pixel fixed point (eight times the area in pixels) in 32-bit ints, so a textured
// triangle whose area in output pixels times its largest texel coordinate reaches 2^28
// overflows: the triangle samples from elsewhere on the page, shifted by hundreds of texels,
// or reads outside it and crashes. Half of a 1280x720 picture reaches that wherever it sits on
// its page; half of a 1920x1080 one is several times past it.
//
// Upright rectangles do not go through the rasteriser at all when SDL recognises them as a
// copy, so every axis-aligned quad is handed over in the one shape it recognises, whichever
// diagonal it was split along and however far a mirroring turn left its corners from exact.
// Other textured triangles too large to be safe are cut into quarters until they are.
#include <cstdint>
#include <vector>

#include "engine/render/renderer.hpp"

namespace eng::software_geometry {

// Area in output pixels times texel coordinate below which a triangle is left whole: a
// quarter of the overflow point, as SDL rounds corners outward to its 1/2-pixel grid.
inline constexpr double kSafeProduct = double(1 << 26);

// One geometry call's triangles (indices relative to vertices) made safe for the software
// rasteriser. textureSize is in texels, {0, 0} for flat colour; triangles cut into pieces drop
// the pieces wholly outside the output.
void fit(const OutVertex* vertices, std::uint32_t vertexCount, const int* indices, std::uint32_t indexCount,
         Vec2 textureSize, Vec2 outputSize, std::vector<OutVertex>& outVertices, std::vector<int>& outIndices);

}  // namespace eng::software_geometry
