# The save tool's tests (tests/game/core/holdout_save_tool_test.cpp) run the built tool.
if(TARGET holdout-save)
  add_dependencies(holdout_tests holdout-save)
  target_compile_definitions(holdout_tests PRIVATE HOLDOUT_SAVE_TOOL="$<TARGET_FILE:holdout-save>")
endif()
