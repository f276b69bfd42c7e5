# Whole-game scenarios: every tests/scenarios/<name>.txt is a driver script run by the real
# game, headless, in a fresh data folder, as one ctest test. Lines at the top of the script:
#   # save: saves/<file>.json     written into the data folder as save.dat first (holdout-save write)
#   # after: <name>.txt           starts from the data folder that scenario left (its save and
#                                 settings): ctest runs that one first, and skips this one when
#                                 it failed; a chain of them plays a campaign in parts
#   # args: --lang RU             extra command-line options
# The script passes when every line ran, `expect` lines included; screenshots and dumps land in
# the test's own work folder under the build tree.
file(GLOB SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.txt)
set(scenario_predecessors "")
foreach(script ${SCENARIOS})
  get_filename_component(name ${script} NAME_WE)
  file(STRINGS "${script}" after_lines REGEX "^# after:")
  set(after "")
  foreach(line IN LISTS after_lines)
    if(NOT after STREQUAL "")
      message(FATAL_ERROR "${script}: more than one '# after:' line; a scenario starts from one place")
    endif()
    string(REGEX REPLACE "^# after: *" "" after "${line}")
    string(STRIP "${after}" after)
    get_filename_component(after "${after}" NAME_WE)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/${after}.txt")
      message(FATAL_ERROR "${script}: '# after: ${after}.txt' names no scenario in tests/scenarios")
    endif()
    if(after STREQUAL name)
      message(FATAL_ERROR "${script}: a scenario cannot start after itself")
    endif()
  endforeach()
  set(after_data "")
  if(NOT after STREQUAL "")
    set(after_data "${CMAKE_BINARY_DIR}/scenarios/${after}/data")
  endif()
  add_test(NAME scenario.${name}
           COMMAND ${CMAKE_COMMAND} -DHOLDOUT=$<TARGET_FILE:holdout> -DSAVE_TOOL=$<TARGET_FILE:holdout-save>
                   -DSCRIPT=${script} -DWORK=${CMAKE_BINARY_DIR}/scenarios/${name} "-DAFTER_DATA=${after_data}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/run_scenario.cmake)
  set_tests_properties(scenario.${name} PROPERTIES TIMEOUT 600 LABELS scenario)
  if(NOT after STREQUAL "")
    set_tests_properties(scenario.${name} PROPERTIES FIXTURES_REQUIRED scenario.${after})
    list(APPEND scenario_predecessors ${after})
  endif()
endforeach()
# A scenario another one starts after sets up that one's fixture: its own name.
list(REMOVE_DUPLICATES scenario_predecessors)
foreach(name IN LISTS scenario_predecessors)
  set_tests_properties(scenario.${name} PROPERTIES FIXTURES_SETUP scenario.${name})
endforeach()
