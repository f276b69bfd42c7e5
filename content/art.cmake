# Art: every content/art/<group>/**/*.svg becomes a region of the atlas
# ${HOLDOUT_CONTENT_DIR}/atlases/<group>.json (+ <group>.png, <group>_2.png, ...).
# Each drawing is rasterised by its own build step, so editing one SVG redoes one PNG and one pack.
set(HOLDOUT_ART_SCALE "1" CACHE STRING "Zoom for rasterising art: 1 is the reference 64 px per metre")
set(HOLDOUT_ATLAS_MAX_SIZE "4096" CACHE STRING "Largest atlas page side in pixels")
set(HOLDOUT_ATLAS_PADDING "2" CACHE STRING "Pixels of extruded edge around every atlas region")
set(HOLDOUT_ATLAS_SPLIT_ABOVE "4194304" CACHE STRING "Pixels above which an atlas page may be split into smaller ones that hold the same for less")

function(holdout_bake_art)
  set(art_root "${CMAKE_CURRENT_LIST_DIR}/art")
  set(work "${CMAKE_BINARY_DIR}/content_work/art")
  set(out_dir "${HOLDOUT_CONTENT_DIR}/atlases")
  set(rasterise "${PROJECT_SOURCE_DIR}/tools/atlas_pack/rasterise.cmake")

  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS "${art_root}/*")
  set(groups "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}")
      list(APPEND groups "${entry}")
    elseif(entry MATCHES "\\.svg$")
      message(WARNING "art: ${entry} is not in a group folder (content/art/<group>/...) and is not baked")
    endif()
  endforeach()
  add_custom_target(content_art)
  add_dependencies(content content_art)
  if(NOT groups)
    return()
  endif()

  find_program(HOLDOUT_RSVG_CONVERT rsvg-convert)
  if(NOT HOLDOUT_RSVG_CONVERT)
    message(FATAL_ERROR "art: rsvg-convert is needed to bake content/art (scripts/deps.sh installs librsvg2-bin)")
  endif()

  # The streamed levels the cutter makes (maps.cmake): what their scenes and pieces draw decides
  # which sprites share a page, so a streamed level holds only the pages around the survivor.
  file(GLOB levels CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/maps/Level[0-9][0-9].tmj")
  set(streamed_maps "")
  foreach(map IN LISTS levels)
    get_filename_component(level "${map}" NAME_WE)
    list(APPEND streamed_maps "${HOLDOUT_CONTENT_DIR}/maps/${level}0.tmj")
  endforeach()

  set(atlases "")
  foreach(group_dir IN LISTS groups)
    get_filename_component(group "${group_dir}" NAME)
    file(GLOB_RECURSE svgs CONFIGURE_DEPENDS "${group_dir}/*.svg")
    if(NOT svgs)
      continue()
    endif()
    list(SORT svgs)

    set(pngs "")
    set(list_text "")
    foreach(svg IN LISTS svgs)
      file(RELATIVE_PATH rel "${group_dir}" "${svg}")
      string(REGEX REPLACE "\\.svg$" "" key "${rel}")
      set(png "${work}/${group}/${key}.png")
      add_custom_command(
        OUTPUT "${png}"
        COMMAND "${CMAKE_COMMAND}" "-DRSVG=${HOLDOUT_RSVG_CONVERT}" "-DSVG=${svg}" "-DPNG=${png}"
                "-DZOOM=${HOLDOUT_ART_SCALE}" -P "${rasterise}"
        DEPENDS "${svg}" "${rasterise}"
        COMMENT "Rasterising art/${group}/${rel}"
        VERBATIM)
      list(APPEND pngs "${png}")
      string(APPEND list_text "${key}\t${png}\t${svg}\n")
    endforeach()

    # Written only when it changes, so a reconfigure alone does not repack every atlas.
    set(list_file "${work}/${group}.list")
    file(WRITE "${list_file}.new" "${list_text}")
    configure_file("${list_file}.new" "${list_file}" COPYONLY)

    # Rewritten only when what the maps draw from this group changes, so editing a map repacks
    # only the atlases it draws from.
    set(uses_file "${work}/${group}.uses")
    add_custom_command(
      OUTPUT "${uses_file}"
      COMMAND atlas_pack --name "${group}" --scan-uses "${HOLDOUT_CONTENT_DIR}/maps" --out "${uses_file}"
      DEPENDS atlas_pack ${streamed_maps}
      COMMENT "Finding what the streamed levels draw from ${group}"
      VERBATIM)

    list(LENGTH svgs count)
    set(json "${out_dir}/${group}.json")
    add_custom_command(
      OUTPUT "${json}"
      BYPRODUCTS "${out_dir}/${group}.png"
      COMMAND atlas_pack --name "${group}" --list "${list_file}" --out-dir "${out_dir}"
              --padding "${HOLDOUT_ATLAS_PADDING}" --max-size "${HOLDOUT_ATLAS_MAX_SIZE}" --scale "${HOLDOUT_ART_SCALE}"
              --split-above "${HOLDOUT_ATLAS_SPLIT_ABOVE}" --uses "${uses_file}"
      DEPENDS atlas_pack "${list_file}" "${uses_file}" ${pngs} ${svgs}
      COMMENT "Packing atlas ${group} (${count} sprites)"
      VERBATIM)
    list(APPEND atlases "${json}")
  endforeach()

  add_custom_target(content_art_atlases DEPENDS ${atlases})
  add_dependencies(content_art content_art_atlases)
endfunction()

holdout_bake_art()
