# One static library per folder of src, named zapasnik_<folder>, with the folders it builds on declared.
#
#   zapasnik_podsystem(<folder> [ZALEZY <folders>...] [LINKI <targets>...] [PRYWATNE <targets>...])
#
# ZALEZY names the folders below this one; each must already be defined, so the folders form a stack
# with no cycle. Every `#include "<folder>/..."` in this folder's files must name the folder itself or
# one it reaches through ZALEZY: an include that goes up or sideways stops the configuration with the
# file, the include and the way to fix it.
#
#   zapasnik_sprawdz_wlaczenia(<target> [NA <folder>])
#
# The same check for a target outside src (a test executable, the tests' helper library, a benchmark):
# its .cpp files, and the headers of tests/ and of their own folder that they include, may include the
# folders that src/<folder> reaches (NA: the src folder whose tests these are) and those that the
# zapasnik_<folder> libraries the target links reach. So tests/<x> builds on what src/<x> builds on, a
# test that needs a folder above or beside it says so by linking that folder's library, and a helper of
# tests/support or tests/doubles that includes src/ui counts as an include of src/ui by each test that
# includes it. The libraries that the helpers' own library links do not count for the tests.

set(ZAPASNIK_KATALOGI_ZRODEL "")
file(GLOB _wpisy RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
foreach(_wpis IN LISTS _wpisy)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${_wpis})
    list(APPEND ZAPASNIK_KATALOGI_ZRODEL ${_wpis})
  endif()
endforeach()
# For the checks of tests/ and bench/, which are configured outside src/.
set_property(GLOBAL PROPERTY ZAPASNIK_KATALOGI_ZRODEL ${ZAPASNIK_KATALOGI_ZRODEL})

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

# The src folders that `plik` includes, directly or through the headers it includes from its own folder
# or from tests/ (support/, doubles/): one entry "<folder>|<how>" per include of a src folder, <how> being
# the chain of includes that leads to it. Each file is read once per configuration.
function(_zapasnik_wlaczenia_pliku plik wynik)
  get_property(znane GLOBAL PROPERTY "ZAPASNIK_WLACZENIA_${plik}" SET)
  if(znane)
    get_property(wpisy GLOBAL PROPERTY "ZAPASNIK_WLACZENIA_${plik}")
    set(${wynik} "${wpisy}" PARENT_SCOPE)
    return()
  endif()
  # A header that includes itself through others adds nothing while it is being read.
  set_property(GLOBAL PROPERTY "ZAPASNIK_WLACZENIA_${plik}" "")
  get_property(katalogi GLOBAL PROPERTY ZAPASNIK_KATALOGI_ZRODEL)
  get_filename_component(katalog_pliku ${plik} DIRECTORY)
  file(RELATIVE_PATH wzgledna ${PROJECT_SOURCE_DIR} ${plik})
  set(wpisy)
  file(STRINGS ${plik} wlaczenia REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(wlaczenie IN LISTS wlaczenia)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" sciezka "${wlaczenie}")
    string(STRIP "${wlaczenie}" wlaczenie)
    string(REGEX MATCH "^[A-Za-z0-9_]+/" pierwszy "${sciezka}")
    string(REGEX REPLACE "/$" "" pierwszy "${pierwszy}")
    if(pierwszy AND pierwszy IN_LIST katalogi)
      list(APPEND wpisy "${pierwszy}|${wzgledna}: ${wlaczenie}")
      continue()
    endif()
    set(naglowek)
    if(EXISTS ${katalog_pliku}/${sciezka} AND NOT IS_DIRECTORY ${katalog_pliku}/${sciezka})
      set(naglowek ${katalog_pliku}/${sciezka})
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/tests/${sciezka} AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${sciezka})
      set(naglowek ${PROJECT_SOURCE_DIR}/tests/${sciezka})
    endif()
    if(naglowek)
      get_filename_component(naglowek ${naglowek} ABSOLUTE)
      _zapasnik_wlaczenia_pliku(${naglowek} jego)
      foreach(wpis IN LISTS jego)
        string(REGEX REPLACE "^([^|]*)\\|(.*)$" "\\1|${wzgledna}: ${wlaczenie}\n    -> \\2" wpis "${wpis}")
        list(APPEND wpisy "${wpis}")
      endforeach()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "ZAPASNIK_WLACZENIA_${plik}" "${wpisy}")
  set(${wynik} "${wpisy}" PARENT_SCOPE)
endfunction()

function(zapasnik_sprawdz_wlaczenia cel)
  cmake_parse_arguments(P "" "NA" "" ${ARGN})
  set(dostepne)
  set(skad)
  if(P_NA)
    get_property(jego GLOBAL PROPERTY ZAPASNIK_DOSTEPNE_${P_NA})
    list(APPEND dostepne ${jego})
    set(skad " (tests of src/${P_NA})")
  endif()
  get_target_property(biblioteki ${cel} LINK_LIBRARIES)
  foreach(biblioteka IN LISTS biblioteki)
    if(biblioteka STREQUAL "zapasnik_platforma")
      list(APPEND dostepne platform)
    elseif(biblioteka MATCHES "^zapasnik_(.+)$")
      get_property(jego GLOBAL PROPERTY ZAPASNIK_DOSTEPNE_${CMAKE_MATCH_1})
      list(APPEND dostepne ${jego})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dostepne)

  get_target_property(zrodla ${cel} SOURCES)
  get_target_property(katalog_celu ${cel} SOURCE_DIR)
  foreach(zrodlo IN LISTS zrodla)
    if(NOT zrodlo MATCHES "\\.cpp$" OR zrodlo MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(zrodlo ${zrodlo} ABSOLUTE BASE_DIR ${katalog_celu})
    _zapasnik_wlaczenia_pliku(${zrodlo} wpisy)
    foreach(wpis IN LISTS wpisy)
      string(REGEX REPLACE "^([^|]*)\\|(.*)$" "\\1" katalog "${wpis}")
      string(REGEX REPLACE "^([^|]*)\\|(.*)$" "\\2" droga "${wpis}")
      if(NOT katalog IN_LIST dostepne)
        string(REPLACE ";" ", " lista "${dostepne}")
        message(FATAL_ERROR "${droga}\n  ${cel}${skad} does not build on src/${katalog} (it reaches: ${lista}). "
                            "Move the code that needs src/${katalog} where it is reached (the tests of a folder "
                            "above it), or, if ${cel} may build on it, link zapasnik_${katalog} to ${cel} in the "
                            "CMakeLists.txt that defines it.")
      endif()
    endforeach()
  endforeach()
endfunction()
