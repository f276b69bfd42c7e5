# Plain data the game reads as it is: copied into ${HOLDOUT_CONTENT_DIR} under the same
# relative paths, except settings/, whose assets the game loads by bare name from the root
# ("SoundManagerSettings"). The folders may not exist yet; a new file or folder is picked up at
# the next build because the globs are re-checked (CONFIGURE_DEPENDS).
function(holdout_copy_data)
  add_custom_target(content_data)
  add_dependencies(content content_data)
  set(outputs "")
  foreach(folder data Localization maps rigs animators settings)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/${folder}/*")
    list(SORT files)
    foreach(file IN LISTS files)
      file(RELATIVE_PATH rel "${CMAKE_CURRENT_LIST_DIR}" "${file}")
      string(REGEX REPLACE "^settings/" "" rel "${rel}")
      set(out "${HOLDOUT_CONTENT_DIR}/${rel}")
      add_custom_command(
        OUTPUT "${out}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${file}" "${out}"
        DEPENDS "${file}"
        COMMENT "Copying ${rel}"
        VERBATIM)
      list(APPEND outputs "${out}")
    endforeach()
  endforeach()
  if(outputs)
    add_custom_target(content_data_copy DEPENDS ${outputs})
    add_dependencies(content_data content_data_copy)
  endif()
endfunction()

holdout_copy_data()
