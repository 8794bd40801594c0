# The help pages are files beside the executable (a web browser cannot open compiled-in resources):
# copied into the "pomoc" folder of the tool's folder in the build whenever a page changes, and
# installed into the "pomoc" folder beside the executable. Included from src/CMakeLists.txt after the
# target zapasnik is defined.
file(GLOB zapasnik_strony_pomocy CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.html ${CMAKE_CURRENT_LIST_DIR}/*.css)
set(zapasnik_pomoc_znacznik ${CMAKE_CURRENT_BINARY_DIR}/pomoc_skopiowana.stamp)
add_custom_command(OUTPUT ${zapasnik_pomoc_znacznik}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAPASNIK_KATALOG_NARZEDZIA}/pomoc
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${zapasnik_strony_pomocy} ${ZAPASNIK_KATALOG_NARZEDZIA}/pomoc
  COMMAND ${CMAKE_COMMAND} -E touch ${zapasnik_pomoc_znacznik}
  DEPENDS ${zapasnik_strony_pomocy}
  COMMENT "Copying the help pages"
  VERBATIM)
add_custom_target(zapasnik_pomoc DEPENDS ${zapasnik_pomoc_znacznik})
add_dependencies(zapasnik zapasnik_pomoc)
install(FILES ${zapasnik_strony_pomocy} DESTINATION pomoc)
