# The help pages are files beside the executable (a web browser cannot open compiled-in resources):
# copied into the "pomoc" folder of the tool's folder in the build whenever a page changes or is
# missing there, and installed into the "pomoc" folder beside the executable. Included from
# src/CMakeLists.txt after the target zapasnik is defined.
file(GLOB zapasnik_strony_pomocy CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.html ${CMAKE_CURRENT_LIST_DIR}/*.css)
set(zapasnik_pomoc_w_narzedziu)
foreach(strona IN LISTS zapasnik_strony_pomocy)
  get_filename_component(nazwa ${strona} NAME)
  set(cel ${ZAPASNIK_KATALOG_NARZEDZIA}/pomoc/${nazwa})
  add_custom_command(OUTPUT ${cel}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAPASNIK_KATALOG_NARZEDZIA}/pomoc
    COMMAND ${CMAKE_COMMAND} -E copy ${strona} ${cel}
    DEPENDS ${strona}
    COMMENT "Copying the help page ${nazwa}"
    VERBATIM)
  list(APPEND zapasnik_pomoc_w_narzedziu ${cel})
endforeach()
add_custom_target(zapasnik_pomoc DEPENDS ${zapasnik_pomoc_w_narzedziu})
add_dependencies(zapasnik zapasnik_pomoc)
install(FILES ${zapasnik_strony_pomocy} DESTINATION pomoc)
