# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows packages: a ZIP of the program folder and an NSIS installer (makensis from the
# Debian package nsis, or from NSIS on Windows). Both hold namesmith.exe with the Qt, ICU and
# compiler runtime DLLs and the plugins beside it (see WindowsRuntime.cmake). The installer
# puts them under Program Files\Namesmith, adds a Start-menu entry and an uninstaller, and the
# uninstaller takes all of it away again, the options Namesmith saved for that user included.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME "namesmith-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Namesmith")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Namesmith")
# The Start-menu entry: the executable's name without .exe, and its caption.
set(CPACK_PACKAGE_EXECUTABLES namesmith "Namesmith")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_PACKAGE_NAME "Namesmith")
set(CPACK_NSIS_DISPLAY_NAME "Namesmith")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${NAMESMITH_ICON_ICO})
set(CPACK_NSIS_MUI_UNIICON ${NAMESMITH_ICON_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME "namesmith.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "DeleteRegKey HKCU \\\"Software\\\\Namesmith\\\"")
# And the user's state folder, which holds the journal of the last run (its undo).
string(APPEND CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "\n  ReadEnvStr $0 LOCALAPPDATA"
       "\n  StrCmp $0 \\\"\\\" +2" "\n  RMDir /r \\\"$0\\\\Namesmith\\\"")
# CPack gets its own script template, CMake's with two lines added. The installer is itself a
# 64-bit program, as the one it installs: Wine without its 32-bit part (Debian's wine64) runs
# no other, and makensis makes 32-bit ones unless told otherwise. And the uninstaller removes
# the vendor's registry key, Software\<vendor>, once it has removed the one key in it.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
string(REPLACE "  RequestExecutionLevel admin"
               "  Target amd64-unicode\n  RequestExecutionLevel admin" nsis_template
               "${nsis_template}")
set(own_key
    [[  DeleteRegKey SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"]])
string(REPLACE "${own_key}"
               "${own_key}\n  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\""
               nsis_template "${nsis_template}")
if(NOT nsis_template MATCHES "Target amd64-unicode"
   OR NOT nsis_template MATCHES
      "DeleteRegKey /ifempty SHCTX \"Software\\\\@CPACK_PACKAGE_VENDOR@\"\n")
    message(FATAL_ERROR "CMake's NSIS template has changed; the installer would be 32-bit "
                        "or leave a registry key behind")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/generated/nsis/NSIS.template.in "${nsis_template}")
list(APPEND CMAKE_MODULE_PATH ${PROJECT_BINARY_DIR}/generated/nsis)
set(CPACK_MODULE_PATH ${CMAKE_MODULE_PATH})
