# Fonts: DejaVu Sans covers the game's Latin and Cyrillic texts; copied into
# ${HOLDOUT_CONTENT_DIR}/fonts/ so the game reads it like any other packaged file.
set(HOLDOUT_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVuSans.ttf is installed")

function(holdout_bake_fonts)
  add_custom_target(content_fonts)
  add_dependencies(content content_fonts)
  if(NOT EXISTS "${HOLDOUT_FONT_DIR}/DejaVuSans.ttf")
    message(FATAL_ERROR "fonts: no DejaVuSans.ttf in ${HOLDOUT_FONT_DIR} (scripts/deps.sh installs fonts-dejavu-core)")
  endif()
  set(outputs "")
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(EXISTS "${HOLDOUT_FONT_DIR}/${font}")
      set(out "${HOLDOUT_CONTENT_DIR}/fonts/${font}")
      add_custom_command(
        OUTPUT "${out}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${HOLDOUT_FONT_DIR}/${font}" "${out}"
        DEPENDS "${HOLDOUT_FONT_DIR}/${font}"
        COMMENT "Copying font ${font}"
        VERBATIM)
      list(APPEND outputs "${out}")
    endif()
  endforeach()
  add_custom_target(content_fonts_copy DEPENDS ${outputs})
  add_dependencies(content_fonts content_fonts_copy)
endfunction()

holdout_bake_fonts()
