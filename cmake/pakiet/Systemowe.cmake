# Run by CPack after it has installed the tool's folder into the package's tree and before it makes
# the package: adds what lives outside the tool's folder (the command, the desktop entry, the icons,
# the manual page) and points gbak/gbak at Debian's gbak. Everything it needs comes in CPACK_ZAPASNIK_*
# variables from cmake/Pakiet.cmake.

# The package's tree: the root of the future file system (the tool's folder is <root>/opt/zapasnik).
set(korzen "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${korzen}${CPACK_ZAPASNIK_KATALOG}")
  message(FATAL_ERROR "The tool's folder is not in the package's tree: ${korzen}${CPACK_ZAPASNIK_KATALOG}")
endif()
set(narzedzie "${korzen}${CPACK_ZAPASNIK_KATALOG}")

# gbak is Debian's, from firebird3.0-utils, whatever gbak the build machine found.
file(REMOVE "${narzedzie}/gbak/gbak")
file(MAKE_DIRECTORY "${narzedzie}/gbak")
file(CREATE_LINK /usr/bin/gbak "${narzedzie}/gbak/gbak" SYMBOLIC)

# The desktop entry of a tool folder laid out by hand is replaced by the one in the applications menu.
file(REMOVE "${narzedzie}/zapasnik.desktop")

# The command in the PATH. The tool finds its folder from its executable's real path, so a link does.
file(MAKE_DIRECTORY "${korzen}/usr/bin")
file(CREATE_LINK "${CPACK_ZAPASNIK_KATALOG}/zapasnik" "${korzen}/usr/bin/zapasnik" SYMBOLIC)

file(MAKE_DIRECTORY "${korzen}/usr/share/applications")
file(COPY_FILE "${CPACK_ZAPASNIK_WPIS}" "${korzen}/usr/share/applications/zapasnik.desktop")

foreach(rozmiar IN LISTS CPACK_ZAPASNIK_ROZMIARY_IKON)
  set(katalog "${korzen}/usr/share/icons/hicolor/${rozmiar}x${rozmiar}/apps")
  file(MAKE_DIRECTORY "${katalog}")
  file(COPY_FILE "${CPACK_ZAPASNIK_IKONY}/${rozmiar}.png" "${katalog}/zapasnik.png")
endforeach()
file(MAKE_DIRECTORY "${korzen}/usr/share/icons/hicolor/scalable/apps")
file(COPY_FILE "${CPACK_ZAPASNIK_IKONA_SVG}" "${korzen}/usr/share/icons/hicolor/scalable/apps/zapasnik.svg")

# The manual page, compressed as Debian keeps them (no name or time in the gzip header).
file(MAKE_DIRECTORY "${korzen}/usr/share/man/man1")
execute_process(COMMAND gzip -9nc "${CPACK_ZAPASNIK_PODRECZNIK}"
  OUTPUT_FILE "${korzen}/usr/share/man/man1/zapasnik.1.gz" RESULT_VARIABLE wynik)
if(NOT wynik EQUAL 0)
  message(FATAL_ERROR "Could not compress the manual page ${CPACK_ZAPASNIK_PODRECZNIK}: ${wynik}")
endif()

# Files readable by everyone, folders enterable by everyone, whatever umask the build ran with.
file(GLOB_RECURSE wpisy LIST_DIRECTORIES true "${korzen}/usr/*")
foreach(wpis IN LISTS wpisy)
  if(IS_SYMLINK "${wpis}")
    continue()
  elseif(IS_DIRECTORY "${wpis}")
    file(CHMOD "${wpis}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${wpis}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
