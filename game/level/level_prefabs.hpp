#pragma once
// The level kit a map places by class, and the properties each takes:
//
//   Ground          polygon, rectangle (a solid face) or polyline (a walking line, solid above
//                   when it runs left to right): surface (Rock|Metall|Wood), look (asphalt, dirt,
//                   concrete, rubble, pit), edge, details, solid (false: drawn only), friction,
//                   order, atlas. Layer "Ground", tagged with its surface.
//   Platform        rectangle, one-way: look (scaffold, container, balcony), surface, support
//                   (metres of scaffold or containers drawn below), drop (an area that lets the
//                   survivor drop through), atlas.
//   Prop            point or rectangle (anchored on the middle of its bottom edge): sprite,
//                   order, flipX, scale, front (drawn before the characters), tint, surface (a
//                   rectangle prop with a surface is solid).
//   Sky             point: sprite, stretched over the view.
//   ParallaxScript  rectangle covered with tiles: sprites (a comma list, cycled), ParallaxValue,
//                   tileWidth, order, CameraObject.
//   FrontPlane      rectangle whose bottom is the strip's: sprites (four tiles, cycled), vel.
//   CameraScript    polyline, the floor line: CameraXOffset, CameraYOffset, defaultTarget,
//                   orthographicSize, background.
//   CameraTargetTrigger  rectangle: cameraTarget, backToDefaultTargetTimer, isOneShot,
//                   targetChangeEv, targetChangeEv2 (what listens: the camera's ChangeTarget,
//                   or a boss's OnCameraChange).
//   BoxController   rectangle on the ground (the area where it is kicked open): Type (0
//                   ammunition, 1 provision) and the portion counts of the box.
//   Marker          anything: an empty object to point at (camera targets, patrol points).
//   EndLevelTrigger, Mission00  rectangles: the plain exits.
//   MTPlayer, Mission01/02/04/05, the props and the scripted triggers: game/level/mission_prefabs.cpp.
//
// Draw order of a level, back to front: the sky and city layers, scenery behind the street
// (buildings, containers, cars), the ground and platforms, the characters (sorting layer 0),
// props in front, and the foreground strip.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace holdout::level_draw {
inline constexpr int kBackdrop = -10;  // sky, city layers
inline constexpr int kScenery = -5;    // behind the street
inline constexpr int kGround = -1;     // ground, edges, platforms
inline constexpr int kFront = 5;       // props in front of the characters
inline constexpr int kForeground = 10; // the sliding strip at the bottom
}  // namespace holdout::level_draw

namespace holdout {

// The three surfaces bullets tell apart; a "look" picks the colours and edge art of ground.
bool isSurface(std::string_view tag);
std::vector<std::string> splitNames(const std::string& list);  // "a, b,c" -> {"a", "b", "c"}

// A polygon's edges whose outside faces up (normal within 60 degrees of straight up), as
// pairs of points running left to right; where walking surfaces get their edge strip.
std::vector<std::pair<eng::Vec2, eng::Vec2>> upperEdges(const std::vector<eng::Vec2>& polygon);

}  // namespace holdout
