#pragma once
// Everything game code needs to build and drive an interface.
#include "engine/ui/controls.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_path.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/utf8.hpp"
