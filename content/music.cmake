# Music: content/music/<Name>.json (note patterns) is rendered through fluidsynth and a General
# MIDI soundfont into the loop ${HOLDOUT_CONTENT_DIR}/SoundManager/Music/<Name>.ogg.
set(HOLDOUT_SOUNDFONT "/usr/share/sounds/sf2/FluidR3_GM.sf2" CACHE FILEPATH "General MIDI soundfont for the music")
set(HOLDOUT_MUSIC_QUALITY "4" CACHE STRING "Vorbis quality of the music, -1..10")

function(holdout_bake_music)
  set(src "${CMAKE_CURRENT_LIST_DIR}/music")
  set(out_root "${HOLDOUT_CONTENT_DIR}/SoundManager/Music")
  set(work "${CMAKE_BINARY_DIR}/content_work/music")
  set(script "${PROJECT_SOURCE_DIR}/tools/music_render/bake_music.cmake")
  add_custom_target(content_music)
  add_dependencies(content content_music)

  file(GLOB scores CONFIGURE_DEPENDS "${src}/*.json")
  list(SORT scores)
  if(NOT scores)
    return()
  endif()
  find_program(HOLDOUT_FLUIDSYNTH fluidsynth)
  find_program(HOLDOUT_SOX sox)
  if(NOT HOLDOUT_FLUIDSYNTH OR NOT HOLDOUT_SOX)
    message(FATAL_ERROR "music: fluidsynth and sox are needed to bake content/music (scripts/deps.sh installs them)")
  endif()
  if(NOT EXISTS "${HOLDOUT_SOUNDFONT}")
    message(FATAL_ERROR "music: no soundfont at ${HOLDOUT_SOUNDFONT} (scripts/deps.sh installs fluid-soundfont-gm)")
  endif()

  set(outputs "")
  foreach(score IN LISTS scores)
    get_filename_component(name "${score}" NAME_WE)
    set(ogg "${out_root}/${name}.ogg")
    add_custom_command(
      OUTPUT "${ogg}"
      COMMAND "${CMAKE_COMMAND}" "-DMUSIC_RENDER=$<TARGET_FILE:music_render>" "-DFLUIDSYNTH=${HOLDOUT_FLUIDSYNTH}"
              "-DSOX=${HOLDOUT_SOX}" "-DSOUNDFONT=${HOLDOUT_SOUNDFONT}" "-DSCORE=${score}" "-DWORK=${work}"
              "-DOUT=${ogg}" "-DQUALITY=${HOLDOUT_MUSIC_QUALITY}" -P "${script}"
      DEPENDS music_render "${score}" "${script}" "${HOLDOUT_SOUNDFONT}"
      COMMENT "Rendering music ${name}"
      VERBATIM)
    list(APPEND outputs "${ogg}")
  endforeach()
  add_custom_target(content_music_ogg DEPENDS ${outputs})
  add_dependencies(content_music content_music_ogg)
endfunction()

holdout_bake_music()
