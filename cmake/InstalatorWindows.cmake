# The Windows installer: `cpack -G NSIS` in the Windows build folder (makensis from Debian's nsis
# package) makes zapasnik-<version>-setup.exe. It installs into Program Files\Zapasnik the tool's folder
# as the build lays it out in Zapasnik\ (cmake/BibliotekiWindows.cmake): zapasnik.exe, the DLLs and Qt
# plugins it loads, the help pages (src/ui/pomoc/pomoc.cmake) and gbak\gbak.exe; it adds a Start-menu
# shortcut and an uninstaller, registered in Add/Remove Programs. A second install removes the first
# one before it.
#
# The uninstaller removes the files it installed, the shortcuts, its registry keys and the "start with
# the system" entry of the uninstalling user when it starts the installed tool, and nothing else: the
# user's konfig.ini (beside the tool when its folder can be written, else in %APPDATA%\Zapasnik, see
# src/platform/KatalogUstawien.h) and the copy folders stay. Included from src/CMakeLists.txt after the
# target zapasnik is defined.

install(TARGETS zapasnik zapasnik_konsola RUNTIME DESTINATION .)
install(FILES ${ZAPASNIK_BIBLIOTEKI_WINDOWS} DESTINATION .)
foreach(plik IN LISTS ZAPASNIK_PLIKI_WTYCZEK)
  get_filename_component(rodzaj "${plik}" DIRECTORY)
  get_filename_component(rodzaj "${rodzaj}" NAME)
  install(FILES ${plik} DESTINATION ${rodzaj})
endforeach()
# Qt's own texts in Polish, as in the tool folder.
if(ZAPASNIK_TLUMACZENIE_QT)
  install(FILES ${ZAPASNIK_TLUMACZENIE_QT} DESTINATION translations)
endif()
# The gbak of the tool folder: a Windows gbak.exe given with -DFIREBIRD_GBAK, or the bridge to the
# host's Linux gbak, which only Wine can run (see cmake/BibliotekiWindows.cmake).
if(TARGET zapasnik_most_linuksa)
  install(PROGRAMS $<TARGET_FILE:zapasnik_most_linuksa> DESTINATION gbak RENAME gbak.exe)
elseif(FIREBIRD_GBAK)
  install(PROGRAMS ${FIREBIRD_GBAK} DESTINATION gbak RENAME gbak.exe)
else()
  message(WARNING "gbak not found: the installed tool cannot make database backups")
endif()

# A stripping install (cpack's) takes the debugging sections out of the DLLs too, as it does out of
# zapasnik.exe: mingw's C++ runtime carries megabytes of them.
set(zapasnik_dll_w_instalacji)
foreach(plik IN LISTS ZAPASNIK_BIBLIOTEKI_WINDOWS)
  get_filename_component(nazwa "${plik}" NAME)
  list(APPEND zapasnik_dll_w_instalacji "${nazwa}")
endforeach()
foreach(plik IN LISTS ZAPASNIK_PLIKI_WTYCZEK)
  get_filename_component(nazwa "${plik}" NAME)
  get_filename_component(rodzaj "${plik}" DIRECTORY)
  get_filename_component(rodzaj "${rodzaj}" NAME)
  list(APPEND zapasnik_dll_w_instalacji "${rodzaj}/${nazwa}")
endforeach()
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  foreach(dll ${zapasnik_dll_w_instalacji})
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dll}\"
                    RESULT_VARIABLE kod)
    if(NOT kod EQUAL 0)
      message(FATAL_ERROR \"${CMAKE_STRIP} failed on \${dll}\")
    endif()
  endforeach()
endif()")
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Zapasnik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zapasnik")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME zapasnik-${PROJECT_VERSION}-setup)
set(CPACK_STRIP_FILES ON)

# Program Files (the 64-bit one), the folder Zapasnik; the same name for the Start-menu folder, the
# uninstall entry and the installer's own registry key.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zapasnik)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zapasnik)
set(CPACK_NSIS_PACKAGE_NAME Zapasnik)
set(CPACK_NSIS_DISPLAY_NAME Zapasnik)
set(CPACK_NSIS_INSTALLED_ICON_NAME zapasnik.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer for a 64-bit tool: it runs where the tool runs (also a Wine without its 32-bit
# part), and its registry entries land in the system's own view, not under WOW6432Node.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# The Start-menu shortcut (beside the uninstaller's, which CPack makes).
set(CPACK_NSIS_CREATE_ICONS_EXTRA
  "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Zapasnik.lnk' '$INSTDIR\\zapasnik.exe'")
# The uninstaller runs these after it has deleted its own key under the vendor's; the vendor's key
# (HKLM\Software\Zapasnik), which holds nothing else, goes with it.
string(CONCAT CPACK_NSIS_DELETE_ICONS_EXTRA
  "Delete '$SMPROGRAMS\\$MUI_TEMP\\Zapasnik.lnk'\n"
  "  DeleteRegKey /ifempty SHCTX 'Software\\Zapasnik'")

# The uninstalling user's Run value (src/settings/PlikUstawien.cpp, NAZWA_WPISU_AUTOSTARTU) would start
# a tool that is gone: it goes when it names the installed zapasnik.exe.
string(CONCAT CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "ReadRegStr $0 HKCU 'Software\\Microsoft\\Windows\\CurrentVersion\\Run' 'Zapasnik'\n"
  "  Push $0\n"
  "  Push '$INSTDIR\\zapasnik.exe'\n"
  "  Call un.StrStr\n"
  "  Pop $1\n"
  "  StrCmp $1 '' +2\n"
  "  DeleteRegValue HKCU 'Software\\Microsoft\\Windows\\CurrentVersion\\Run' 'Zapasnik'")

include(CPack)
