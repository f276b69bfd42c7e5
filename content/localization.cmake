# Texts: content/texts/*.tsv (one row per key, a column per language) become
# ${HOLDOUT_CONTENT_DIR}/Localization/LocalizationTexts/<code>, and the language packs in
# content/texts/packs/ go to Localization/LocalizationPacks/. texts_gen fails the build when a
# key listed in content/texts/required*.txt is missing or empty in any language.
function(holdout_bake_texts)
  set(src "${CMAKE_CURRENT_LIST_DIR}/texts")
  set(out_root "${HOLDOUT_CONTENT_DIR}/Localization")
  add_custom_target(content_texts)
  add_dependencies(content content_texts)

  file(GLOB packs CONFIGURE_DEPENDS "${src}/packs/*.json")
  file(GLOB tables CONFIGURE_DEPENDS "${src}/*.tsv" "${src}/required*.txt")
  list(SORT packs)
  set(outputs "${out_root}/LocalizationTexts/EN" "${out_root}/LocalizationTexts/RU")
  foreach(pack IN LISTS packs)
    get_filename_component(name "${pack}" NAME)
    list(APPEND outputs "${out_root}/LocalizationPacks/${name}")
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND texts_gen "${src}" "${src}" "${out_root}" ${packs}
    # The outputs are only rewritten when they change; touching them keeps the rule satisfied.
    COMMAND "${CMAKE_COMMAND}" -E touch ${outputs}
    DEPENDS texts_gen ${tables} ${packs}
    COMMENT "Generating localisation texts"
    VERBATIM)
  add_custom_target(content_texts_gen DEPENDS ${outputs})
  add_dependencies(content_texts content_texts_gen)
endfunction()

holdout_bake_texts()
