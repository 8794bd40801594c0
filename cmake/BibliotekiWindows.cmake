# The Windows build's tool folder laid out as it is installed: beside zapasnik.exe the DLLs it loads
# (Qt, libzip, zlib, mingw's C++ runtime), the Qt plugins it needs (platforms, styles, imageformats)
# and gbak\gbak.exe (a Windows gbak given as FIREBIRD_GBAK, or under Wine a bridge to the host's). The test executables find the same DLLs and plugins there (WINEPATH and
# QT_PLUGIN_PATH in scripts/test-windows.sh).
#
# The Qt prefix is the one the build found Qt in; libzip and zlib come from the same prefix or mingw's
# root. The lists are also what the installer takes (see cmake/InstalatorWindows.cmake).

get_filename_component(zapasnik_prefiks_qt "${Qt6_DIR}/../../.." ABSOLUTE)
set(ZAPASNIK_DLL_QT Qt6Core Qt6Gui Qt6Widgets Qt6Network)
set(ZAPASNIK_WTYCZKI_QT platforms/qwindows styles/qwindowsvistastyle imageformats/qico)

set(ZAPASNIK_BIBLIOTEKI_WINDOWS)
foreach(dll IN LISTS ZAPASNIK_DLL_QT)
  list(APPEND ZAPASNIK_BIBLIOTEKI_WINDOWS "${zapasnik_prefiks_qt}/bin/${dll}.dll")
endforeach()
foreach(dll zip.dll libzip.dll zlib1.dll)
  find_file(zapasnik_dll_${dll} ${dll} PATHS "${zapasnik_prefiks_qt}/bin" ${CMAKE_PREFIX_PATH} PATH_SUFFIXES bin
            NO_DEFAULT_PATH)
  if(zapasnik_dll_${dll})
    list(APPEND ZAPASNIK_BIBLIOTEKI_WINDOWS "${zapasnik_dll_${dll}}")
  endif()
endforeach()
# mingw's runtime, which the Qt DLLs link.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE zapasnik_dll
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${zapasnik_dll}" AND EXISTS "${zapasnik_dll}")
    get_filename_component(zapasnik_dll "${zapasnik_dll}" REALPATH)
    list(APPEND ZAPASNIK_BIBLIOTEKI_WINDOWS "${zapasnik_dll}")
  elseif(dll STREQUAL "libwinpthread-1.dll" AND EXISTS "${CMAKE_FIND_ROOT_PATH}/lib/${dll}")
    list(APPEND ZAPASNIK_BIBLIOTEKI_WINDOWS "${CMAKE_FIND_ROOT_PATH}/lib/${dll}")
  else()
    message(FATAL_ERROR "mingw's ${dll} not found")
  endif()
endforeach()

set(ZAPASNIK_PLIKI_WTYCZEK)
foreach(wtyczka IN LISTS ZAPASNIK_WTYCZKI_QT)
  list(APPEND ZAPASNIK_PLIKI_WTYCZEK "${zapasnik_prefiks_qt}/plugins/${wtyczka}.dll")
endforeach()

# Under Wine on Linux: the bridge that runs a Linux program of the host as if it were a Windows one
# (gbak for the tool; isql-fb and fbsvcmgr for the tests).
if(CMAKE_HOST_UNIX AND FIREBIRD_GBAK AND NOT FIREBIRD_GBAK MATCHES "\\.[eE][xX][eE]$")
  get_filename_component(zapasnik_programy_linuksa "${FIREBIRD_GBAK}" DIRECTORY)
  add_executable(zapasnik_most_linuksa ${PROJECT_SOURCE_DIR}/cmake/wine/MostDoLinuksa.cpp)
  target_compile_definitions(zapasnik_most_linuksa PRIVATE ZAPASNIK_PROGRAMY_LINUKSA="${zapasnik_programy_linuksa}")
  target_link_options(zapasnik_most_linuksa PRIVATE -municode)
endif()

# Qt's own texts in Polish (the Yes and No of the message boxes, the file dialogs): Debian's translation
# of the same Qt version, which the tool loads from the translations subfolder of its folder.
find_file(ZAPASNIK_TLUMACZENIE_QT qtbase_pl.qm PATHS ${QT_HOST_PATH}/share/qt6/translations /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# Copies the DLLs, the plugins and gbak into the tool folder `katalog` after `cel` is built.
function(zapasnik_uloz_folder_windows cel katalog)
  set(polecenia COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZAPASNIK_BIBLIOTEKI_WINDOWS} ${katalog})
  foreach(plik IN LISTS ZAPASNIK_PLIKI_WTYCZEK)
    get_filename_component(rodzaj "${plik}" DIRECTORY)
    get_filename_component(rodzaj "${rodzaj}" NAME)
    list(APPEND polecenia COMMAND ${CMAKE_COMMAND} -E make_directory ${katalog}/${rodzaj}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${plik} ${katalog}/${rodzaj})
  endforeach()
  if(TARGET zapasnik_most_linuksa)
    # The host's Linux gbak, for the tests and demonstrations under Wine: behind a bridge that Wine runs
    # as gbak.exe (see wine/MostDoLinuksa.cpp).
    add_dependencies(${cel} zapasnik_most_linuksa)
    list(APPEND polecenia COMMAND ${CMAKE_COMMAND} -E make_directory ${katalog}/gbak
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zapasnik_most_linuksa> ${katalog}/gbak/gbak.exe)
  elseif(FIREBIRD_GBAK)
    list(APPEND polecenia COMMAND ${CMAKE_COMMAND} -E make_directory ${katalog}/gbak
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FIREBIRD_GBAK} ${katalog}/gbak/gbak.exe)
  endif()
  if(ZAPASNIK_TLUMACZENIE_QT)
    list(APPEND polecenia COMMAND ${CMAKE_COMMAND} -E make_directory ${katalog}/translations
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZAPASNIK_TLUMACZENIE_QT} ${katalog}/translations)
  else()
    message(WARNING "qtbase_pl.qm not found (package qt6-translations-l10n): the Windows build's message boxes "
                    "will say Yes and No in English")
  endif()
  add_custom_command(TARGET ${cel} POST_BUILD ${polecenia} VERBATIM)
endfunction()
