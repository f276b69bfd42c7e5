# The humanoid rigs (survivors, zombies) are generated from content/rigsrc by tools/rig_gen;
# hand-written rigs in content/rigs are copied as they are by data.cmake.
function(holdout_generate_rigs)
  set(src "${CMAKE_CURRENT_LIST_DIR}/rigsrc")
  set(out "${HOLDOUT_CONTENT_DIR}/rigs")
  file(GLOB sources CONFIGURE_DEPENDS "${src}/*.json")
  set(outputs "${out}/survivor.json" "${out}/zombie.json" "${out}/tramp.json" "${out}/shooter.json"
              "${out}/zombie_woman.json" "${out}/zombie_tank.json")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND rig_gen "${src}" "${out}"
    DEPENDS rig_gen ${sources}
    COMMENT "Generating the humanoid rigs"
    VERBATIM)
  add_custom_target(content_rigs DEPENDS ${outputs})
  add_dependencies(content content_rigs)
endfunction()

holdout_generate_rigs()
