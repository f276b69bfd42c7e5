#pragma once
// Everything game code needs for 2D physics: bodies, colliders, layers, queries.
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/carrier.hpp"
