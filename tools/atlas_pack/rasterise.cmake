# Rasterises one SVG for the atlas packer:
#   cmake -DRSVG=rsvg-convert -DSVG=in.svg -DPNG=out.png -DZOOM=1 -P rasterise.cmake
# Runs through cmake rather than straight from the build rule so that a broken drawing fails
# the build with the drawing's own path, and never leaves a half-written PNG behind.
if(NOT EXISTS "${SVG}")
  message(FATAL_ERROR "art: missing SVG ${SVG}")
endif()
get_filename_component(out_dir "${PNG}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
execute_process(
  COMMAND "${RSVG}" --zoom "${ZOOM}" --output "${PNG}" "${SVG}"
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS "${PNG}")
  file(REMOVE "${PNG}")
  string(STRIP "${err}" err)
  message(FATAL_ERROR "art: cannot rasterise ${SVG}: ${err}")
endif()
file(SIZE "${PNG}" png_size)
if(png_size EQUAL 0)
  file(REMOVE "${PNG}")
  message(FATAL_ERROR "art: ${SVG} rasterised to an empty image")
endif()
