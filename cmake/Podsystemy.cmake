# One static library per folder of src, named zapasnik_<folder>, with the folders it builds on declared.
#
#   zapasnik_podsystem(<folder> [ZALEZY <folders>...] [LINKI <targets>...] [PRYWATNE <targets>...])
#
# ZALEZY names the folders below this one; each must already be defined, so the folders form a stack
# with no cycle. Every `#include "<folder>/..."` in this folder's files must name the folder itself or
# one it reaches through ZALEZY: an include that goes up or sideways stops the configuration with the
# file, the include and the way to fix it.

set(ZAPASNIK_KATALOGI_ZRODEL "")
file(GLOB _wpisy RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
foreach(_wpis IN LISTS _wpisy)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${_wpis})
    list(APPEND ZAPASNIK_KATALOGI_ZRODEL ${_wpis})
  endif()
endforeach()

# The platform layer is defined by its own CMakeLists (it also builds alone with mingw-w64).
set_property(GLOBAL PROPERTY ZAPASNIK_DOSTEPNE_platform platform)

function(zapasnik_podsystem katalog)
  cmake_parse_arguments(P "" "" "ZALEZY;LINKI;PRYWATNE" ${ARGN})
  set(cel zapasnik_${katalog})
  set(dostepne ${katalog})
  set(cele_zaleznosci)
  foreach(zalezny IN LISTS P_ZALEZY)
    get_property(jego GLOBAL PROPERTY ZAPASNIK_DOSTEPNE_${zalezny})
    if(NOT jego)
      message(FATAL_ERROR "src/${katalog} builds on src/${zalezny}, which is not defined before it "
                          "(the folders must form a stack without cycles)")
    endif()
    list(APPEND dostepne ${jego})
    if(zalezny STREQUAL "platform")
      list(APPEND cele_zaleznosci zapasnik_platforma)
    else()
      list(APPEND cele_zaleznosci zapasnik_${zalezny})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dostepne)
  set_property(GLOBAL PROPERTY ZAPASNIK_DOSTEPNE_${katalog} ${dostepne})

  file(GLOB zrodla CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER zrodla EXCLUDE REGEX "/main\\.cpp$")

  foreach(plik IN LISTS zrodla)
    if(NOT plik MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    file(STRINGS ${plik} wlaczenia REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
    foreach(wlaczenie IN LISTS wlaczenia)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z0-9_]+)/.*" "\\1" cel_wlaczenia "${wlaczenie}")
      if(cel_wlaczenia IN_LIST ZAPASNIK_KATALOGI_ZRODEL AND NOT cel_wlaczenia IN_LIST dostepne)
        file(RELATIVE_PATH wzgledna ${PROJECT_SOURCE_DIR} ${plik})
        message(FATAL_ERROR "${wzgledna}: ${wlaczenie}\n  src/${katalog} does not build on src/${cel_wlaczenia} "
                            "(it reaches: ${dostepne}). Move the shared part down, or declare the dependency "
                            "in src/${katalog}/CMakeLists.txt if it goes down the stack.")
      endif()
    endforeach()
  endforeach()

  add_library(${cel} STATIC ${zrodla})
  set_target_properties(${cel} PROPERTIES AUTOMOC ON)
  target_include_directories(${cel} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${cel} PUBLIC ${cele_zaleznosci} ${P_LINKI} PRIVATE ${P_PRYWATNE})
endfunction()
