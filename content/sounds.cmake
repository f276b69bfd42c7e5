# Sound effects: content/sounds/<path>.json is a recipe for sfx_synth, baked to
# ${HOLDOUT_CONTENT_DIR}/SoundManager/Sounds/<path>.ogg, the resource path the game asks for.
# Names may hold spaces ("GameSounds/fallon auto"); every path below stays one quoted argument.
# Recipes whose file name starts with "_" are only bases for "extends" and are not baked.
function(holdout_bake_sounds)
  set(src "${CMAKE_CURRENT_LIST_DIR}/sounds")
  set(out_root "${HOLDOUT_CONTENT_DIR}/SoundManager/Sounds")
  set(dep_root "${CMAKE_BINARY_DIR}/content_work/sounds")
  add_custom_target(content_sounds)
  add_dependencies(content content_sounds)

  file(GLOB_RECURSE recipes CONFIGURE_DEPENDS "${src}/*.json")
  list(SORT recipes)
  set(outputs "")
  foreach(recipe IN LISTS recipes)
    get_filename_component(file_name "${recipe}" NAME)
    if(file_name MATCHES "^_")
      continue()
    endif()
    file(RELATIVE_PATH rel "${src}" "${recipe}")
    string(REGEX REPLACE "\\.json$" "" name "${rel}")
    set(ogg "${out_root}/${name}.ogg")
    set(dep "${dep_root}/${name}.d")
    add_custom_command(
      OUTPUT "${ogg}"
      COMMAND sfx_synth "${recipe}" "${ogg}" --depfile "${dep}"
      DEPENDS sfx_synth "${recipe}"
      DEPFILE "${dep}"
      COMMENT "Synthesising sound ${name}"
      VERBATIM)
    list(APPEND outputs "${ogg}")
  endforeach()
  if(outputs)
    add_custom_target(content_sounds_ogg DEPENDS ${outputs})
    add_dependencies(content_sounds content_sounds_ogg)
  endif()
endfunction()

holdout_bake_sounds()
