# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows build needs beside namesmith.exe to run: the Qt and ICU DLLs, the platform and
# style plugins, and the compiler's runtime DLLs. Every executable of the build goes to one
# folder, bin/, which gets copies of all of them, so that the program and the test suites start
# from the build tree as they will from the installed folder; the install rules put the same
# files beside the installed program.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
# Installed, the program is at the top of its folder, as Windows programs are. (Qt's project
# setup has given the cache entry its Unix default already.)
set(CMAKE_INSTALL_BINDIR .)

set(NAMESMITH_WINDOWS_DLLS)
foreach(module Core Gui Widgets)
    list(APPEND NAMESMITH_WINDOWS_DLLS $<TARGET_FILE:Qt6::${module}>)
endforeach()

# ICU's import libraries name DLLs that carry the major version: icuuc72.dll beside lib/.
string(REGEX MATCH "^[0-9]+" icu_major "${ICU_VERSION}")
get_filename_component(icu_lib_dir "${ICU_UC_LIBRARY}" DIRECTORY)
foreach(part uc in dt)
    find_file(NAMESMITH_ICU_${part}_DLL icu${part}${icu_major}.dll HINTS ${icu_lib_dir}/../bin
              NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    list(APPEND NAMESMITH_WINDOWS_DLLS ${NAMESMITH_ICU_${part}_DLL})
endforeach()

# The compiler's own runtime, as the compiler that builds the program finds it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    list(APPEND NAMESMITH_WINDOWS_DLLS ${path})
endforeach()

# Plugin targets and the folder under the program's that Qt looks for them in.
set(NAMESMITH_WINDOWS_PLUGINS
    Qt6::QWindowsIntegrationPlugin platforms Qt6::QOffscreenIntegrationPlugin platforms
    Qt6::QWindowsVistaStylePlugin styles)

function(namesmith_deploy_windows_runtime)
    set(commands)
    set(dlls ${NAMESMITH_WINDOWS_DLLS})
    if(NAMESMITH_BUILD_TESTS)
        list(APPEND dlls $<TARGET_FILE:Qt6::Test>)
    endif()
    # One command a line; cmake-format would give each word of them a line of its own.
    # cmake-format: off
    foreach(dll IN LISTS dlls)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll}
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endforeach()
    set(plugins ${NAMESMITH_WINDOWS_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins plugin folder)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}>
                ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder})
    endwhile()
    # cmake-format: on
    add_custom_target(
        namesmith_windows_runtime ALL ${commands}
        COMMENT "Copying the Qt, ICU and compiler runtime DLLs beside the executables")
    add_dependencies(namesmith namesmith_windows_runtime)

    install(FILES ${NAMESMITH_WINDOWS_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(plugins ${NAMESMITH_WINDOWS_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins plugin folder)
        install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
    endwhile()
endfunction()
