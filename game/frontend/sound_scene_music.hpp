#pragma once
// A scene asks for its track by carrying one of these: at its first frame it hands the name to
// the sound manager, which keeps a track that is already playing and cross-fades to a new one.
// Without a name the scene's own name picks the track.
#include <string>

#include "engine/core/object.hpp"

namespace holdout {

class SceneMusic final : public eng::Behaviour {
  ENG_COMPONENT(SceneMusic)
 public:
  std::string music;
  float volume = 1;

  void start() override;
};

}  // namespace holdout
