# Maps: every content/maps/*.tmj is checked by map_check against the game's prefabs, as the
# level loader would read it; a bad map fails the build. (data.cmake copies the maps.)
function(holdout_check_maps)
  add_custom_target(content_maps)
  add_dependencies(content content_maps)
  file(GLOB maps CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/maps/*.tmj")
  if(NOT maps)
    return()
  endif()
  list(SORT maps)
  set(stamp "${CMAKE_BINARY_DIR}/content_work/maps.checked")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND map_check --level ${maps}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS map_check ${maps}
    COMMENT "Checking maps"
    VERBATIM)
  add_custom_target(content_maps_check DEPENDS "${stamp}")
  add_dependencies(content_maps content_maps_check)
endfunction()

holdout_check_maps()

# Every story level "LevelNN" gets its streamed variant "LevelNN0" and its pieces, cut from the
# same map at build time.
function(holdout_cut_maps)
  file(GLOB levels CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/maps/Level[0-9][0-9].tmj")
  set(outputs "")
  foreach(map IN LISTS levels)
    get_filename_component(name "${map}" NAME_WE)
    set(out "${HOLDOUT_CONTENT_DIR}/maps/${name}0.tmj")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND map_cut "${map}" "${HOLDOUT_CONTENT_DIR}/maps"
      DEPENDS map_cut "${map}"
      COMMENT "Cutting ${name} into pieces"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  if(outputs)
    add_custom_target(content_maps_cut DEPENDS ${outputs})
    add_dependencies(content_maps content_maps_cut)
  endif()
endfunction()

holdout_cut_maps()
