# The Firebird pieces of a Windows build made on Linux.
#
# ibase.h is the same header on every system (its types follow the target's own); the host's copy is
# taken into the build folder, so that the cross compiler sees that one header and none of the host's.
# The tool loads fbclient.dll at run time and links nothing of Firebird.
#
# gbak: a Windows gbak.exe given with -DFIREBIRD_GBAK=... goes into the tool's gbak folder; without one,
# the host's Linux gbak is run there through a bridge named gbak.exe (see BibliotekiWindows.cmake), so
# that the tests and the demonstrations under Wine back up and restore real databases.
find_path(ZAPASNIK_IBASE_HOSTA ibase.h PATHS /usr/include /usr/include/firebird NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT ZAPASNIK_IBASE_HOSTA)
  message(FATAL_ERROR "ibase.h not found (the firebird-dev package)")
endif()
set(FIREBIRD_INCLUDE_DIR "${CMAKE_BINARY_DIR}/firebird-include")
file(COPY "${ZAPASNIK_IBASE_HOSTA}/ibase.h" DESTINATION "${FIREBIRD_INCLUDE_DIR}")

if(NOT FIREBIRD_GBAK)
  find_program(ZAPASNIK_GBAK_HOSTA gbak NO_CMAKE_FIND_ROOT_PATH)
  if(ZAPASNIK_GBAK_HOSTA)
    set(FIREBIRD_GBAK "${ZAPASNIK_GBAK_HOSTA}")
  endif()
endif()
