/*
 * Hands PlayMusic the set track, or one derived from the active scene's name.
 */
#include "game/frontend/sound_scene_music.hpp"

#include "engine/core/engine.hpp"
#include "game/frontend/sound_manager.hpp"

namespace holdout {

void SceneMusic::start() {
  SoundManager::PlayMusic(music.empty() ? MusicNameForScene(eng::scenes().activeName()) : music, volume);
}

}  // namespace holdout
