#pragma once
// The figure generator: bones and skins from a description, cycles (idle, run, walk) from a
// few numbers (stride, knee bend, bob, arm swing), keyed moves from hand-set keys, arms that
// reach a grip and a support point by two-bone solving, all baked into rig JSON.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace rig_gen {

using Json = nlohmann::ordered_json;

// Shoulder-to-hand solve: the upper arm's and forearm's angles (degrees, 0 hanging down,
// positive forward) that put the wrist at target (relative to the shoulder). A target out of
// reach gets the straight arm pointing at it.
std::pair<float, float> solveArm(float targetX, float targetY, float upper, float fore);

// One rig file from the figure description and a moves description ("survivor" or "zombie"
// moves; the survivor moves also lend their falls to the zombies).
Json buildRig(const Json& figure, const Json& rigEntry, const Json& survivorMoves, const Json& zombieMoves);

}  // namespace rig_gen
