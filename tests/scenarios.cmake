# Whole-game scenarios: every tests/scenarios/<name>.txt is a driver script run by the real
# game, headless, in a fresh data folder, as one ctest test. Lines at the top of the script:
#   # save: saves/<file>.json     written into the data folder as save.dat first (holdout-save write)
#   # args: --lang RU             extra command-line options
# The script passes when every line ran, `expect` lines included; screenshots and dumps land in
# the test's own work folder under the build tree.
file(GLOB SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.txt)
foreach(script ${SCENARIOS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME scenario.${name}
           COMMAND ${CMAKE_COMMAND} -DHOLDOUT=$<TARGET_FILE:holdout> -DSAVE_TOOL=$<TARGET_FILE:holdout-save>
                   -DSCRIPT=${script} -DWORK=${CMAKE_BINARY_DIR}/scenarios/${name}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/run_scenario.cmake)
  set_tests_properties(scenario.${name} PROPERTIES TIMEOUT 600 LABELS scenario)
endforeach()
