# The Debian package: `cpack -G DEB` in the build folder makes zapasnik_<version>_amd64.deb, installed
# as Linux users expect software to be:
#   /opt/zapasnik                    the tool's folder (the executable, gbak/gbak linked to Debian's gbak,
#                                    the help pages, the icon)
#   /usr/bin/zapasnik                the command, a link to the executable
#   /usr/share/applications          the desktop entry, for the applications menu
#   /usr/share/icons/hicolor         the icon at the sizes desktops use
#   /usr/share/man/man1/zapasnik.1.gz the manual page
# The tool's folder comes from the install rules of src/CMakeLists.txt, installed with the prefix
# /opt/zapasnik; the files outside it are added to the package's tree by cmake/pakiet/Systemowe.cmake
# before the package is made. Each user's konfig.ini then lives in that user's configuration folder
# (the tool's folder is root's). Included from src/CMakeLists.txt after the install rules.

set(ZAPASNIK_KATALOG_PAKIETU /opt/zapasnik)
set(ZAPASNIK_ROZMIARY_IKON 16 22 24 32 48 64)

# The icon at the theme's sizes, scaled at build time from the tray icon.
add_executable(zapasnik_skaluj_ikone ${CMAKE_CURRENT_LIST_DIR}/pakiet/SkalujIkone.cpp)
target_link_libraries(zapasnik_skaluj_ikone PRIVATE Qt6::Gui)
set(zapasnik_katalog_ikon ${CMAKE_BINARY_DIR}/pakiet/ikony)
set(zapasnik_ikony)
foreach(rozmiar IN LISTS ZAPASNIK_ROZMIARY_IKON)
  list(APPEND zapasnik_ikony ${zapasnik_katalog_ikon}/${rozmiar}.png)
endforeach()
add_custom_command(OUTPUT ${zapasnik_ikony}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zapasnik_katalog_ikon}
  COMMAND zapasnik_skaluj_ikone ${PROJECT_SOURCE_DIR}/src/ui/ikony/tray.png ${zapasnik_katalog_ikon}
          ${ZAPASNIK_ROZMIARY_IKON}
  DEPENDS zapasnik_skaluj_ikone ${PROJECT_SOURCE_DIR}/src/ui/ikony/tray.png
  COMMENT "Scaling the icon for the icon theme"
  VERBATIM)
add_custom_target(zapasnik_ikony_pakietu ALL DEPENDS ${zapasnik_ikony})

# The manual page, with the project's version.
configure_file(${PROJECT_SOURCE_DIR}/docs/zapasnik.1.in ${CMAKE_BINARY_DIR}/pakiet/zapasnik.1 @ONLY)

# The desktop entry of the package: the executable in /opt/zapasnik, the icon by its theme name.
set(ZAPASNIK_PROGRAM_PO_INSTALACJI ${ZAPASNIK_KATALOG_PAKIETU}/zapasnik)
set(ZAPASNIK_IKONA_PO_INSTALACJI zapasnik)
configure_file(${PROJECT_SOURCE_DIR}/src/app/zapasnik.desktop.in ${CMAKE_BINARY_DIR}/pakiet/zapasnik.desktop @ONLY)

# What Systemowe.cmake needs, handed through the CPack configuration (it takes every CPACK_ variable).
set(CPACK_ZAPASNIK_KATALOG ${ZAPASNIK_KATALOG_PAKIETU})
set(CPACK_ZAPASNIK_IKONY ${zapasnik_katalog_ikon})
set(CPACK_ZAPASNIK_ROZMIARY_IKON ${ZAPASNIK_ROZMIARY_IKON})
set(CPACK_ZAPASNIK_IKONA_SVG ${PROJECT_SOURCE_DIR}/src/ui/ikony/tray.svg)
set(CPACK_ZAPASNIK_WPIS ${CMAKE_BINARY_DIR}/pakiet/zapasnik.desktop)
set(CPACK_ZAPASNIK_PODRECZNIK ${CMAKE_BINARY_DIR}/pakiet/zapasnik.1)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/pakiet/Systemowe.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zapasnik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zapasnik")
set(CPACK_PACKAGE_CONTACT "Zapasnik <zapasnik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Zapasnik makes time-stamped backups of the databases, reports and files of a family of Polish office "
  "programs on chosen days and times or on demand, from the notification area or from the command line "
  "(zapasnik --archiwizuj, for cron). It runs Firebird's gbak against the Firebird server.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${ZAPASNIK_KATALOG_PAKIETU})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# The libraries the executable links (Qt 6, libzip, the C++ runtime) as dpkg-shlibdeps finds them;
# the Firebird client, which the tool loads at run time, and gbak, which it runs, by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2 (>= 3.0), firebird3.0-utils (>= 3.0)")
# Qt's own texts (Yes, No, the file dialogs) in Polish; a browser for the help pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# A local Firebird server, for offices whose databases live on this machine.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server")
include(CPack)
