/*
 * Builds an engine and runs one frame; surviving that is passing.
 */
#include <gtest/gtest.h>
#include "engine/core/engine.hpp"
TEST(Smoke, EngineStarts) { eng::Engine e; e.runFrame(1.f/60); SUCCEED(); }
