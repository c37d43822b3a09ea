# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows build needs beside namesmith.exe to run: the Qt and ICU DLLs, the platform and
# style plugins, and the compiler's runtime DLLs. Every executable of the build goes to one
# folder, bin/, which gets copies of all of them, so that the program and the test suites start
# from the build tree as they will from the installed folder; the install rules put the same
# files beside the installed program, bar the offscreen platform, which only the tests use.
#
# What is shipped is made lean here, from the kit as it is: every DLL and plugin is stripped of
# its symbols and debug information (the compiler's libstdc++-6.dll is 24 MB with them, 2 MB
# without), and ICU's data DLL is rebuilt with the root collation order alone, the one item of
# ICU's data that the program reads (the case mappings are built into icuuc). Both the tests
# and the packages get these copies.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
# Installed, the program is at the top of its folder, as Windows programs are. (Qt's project
# setup has given the cache entry its Unix default already.)
set(CMAKE_INSTALL_BINDIR .)

# The file of an imported target of the kit (a Release build).
function(namesmith_imported_file out target)
    get_target_property(location ${target} IMPORTED_LOCATION_RELEASE)
    if(NOT location)
        get_target_property(location ${target} IMPORTED_LOCATION)
    endif()
    if(NOT location)
        message(FATAL_ERROR "no file for ${target}")
    endif()
    set(${out} ${location} PARENT_SCOPE)
endfunction()

set(NAMESMITH_WINDOWS_DLLS)
foreach(module Core Gui Widgets)
    namesmith_imported_file(dll Qt6::${module})
    list(APPEND NAMESMITH_WINDOWS_DLLS ${dll})
endforeach()

# ICU's import libraries name DLLs that carry the major version: icuuc72.dll beside lib/.
string(REGEX MATCH "^[0-9]+" icu_major "${ICU_VERSION}")
get_filename_component(icu_lib_dir "${ICU_UC_LIBRARY}" DIRECTORY)
foreach(part uc in dt)
    find_file(NAMESMITH_ICU_${part}_DLL icu${part}${icu_major}.dll HINTS ${icu_lib_dir}/../bin
              NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endforeach()
list(APPEND NAMESMITH_WINDOWS_DLLS ${NAMESMITH_ICU_uc_DLL} ${NAMESMITH_ICU_in_DLL})

# The compiler's own runtime, as the compiler that builds the program finds it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    list(APPEND NAMESMITH_WINDOWS_DLLS ${path})
endforeach()

# Plugin targets, the folder under the program's that Qt looks for them in, and whether they
# are shipped.
set(NAMESMITH_WINDOWS_PLUGINS
    Qt6::QWindowsIntegrationPlugin
    platforms
    shipped
    Qt6::QOffscreenIntegrationPlugin
    platforms
    tests
    Qt6::QWindowsVistaStylePlugin
    styles
    shipped)

# The items of ICU's data package that stay: the root collation and its rules.
set(NAMESMITH_ICU_DATA_ITEMS coll/ucadata.icu coll/root.res)
# ICU's own package tools from the host (Debian's icu-devtools); the data format is the same
# on every platform of one ICU version.
find_program(NAMESMITH_ICUPKG icupkg PATHS /usr/sbin REQUIRED)
find_program(NAMESMITH_GENCCODE genccode PATHS /usr/sbin REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(NAMESMITH_WINDOWS_STAGE ${PROJECT_BINARY_DIR}/generated/windows-runtime)

# Makes the stripped copy of `source` at `stage`/`name` and adds it to the list `outputs`.
function(namesmith_stripped_copy outputs source stage name)
    set(copy ${stage}/${name})
    add_custom_command(
        OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
        COMMAND ${CMAKE_STRIP} --strip-all -o ${copy} ${source}
        DEPENDS ${source}
        COMMENT "Stripping ${name}"
        VERBATIM)
    set(${outputs} ${${outputs}} ${copy} PARENT_SCOPE)
endfunction()

function(namesmith_deploy_windows_runtime)
    set(stage ${NAMESMITH_WINDOWS_STAGE})
    set(staged)
    set(shipped)
    set(dlls ${NAMESMITH_WINDOWS_DLLS})
    if(NAMESMITH_BUILD_TESTS)
        namesmith_imported_file(test_dll Qt6::Test)
        list(APPEND dlls ${test_dll})
    endif()
    foreach(dll IN LISTS dlls)
        get_filename_component(name ${dll} NAME)
        namesmith_stripped_copy(staged ${dll} ${stage} ${name})
    endforeach()
    foreach(dll IN LISTS NAMESMITH_WINDOWS_DLLS)
        get_filename_component(name ${dll} NAME)
        list(APPEND shipped ${name})
    endforeach()

    set(icu_data ${stage}/icudt${icu_major}.dll)
    add_custom_command(
        OUTPUT ${icu_data}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
        COMMAND
            ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/trim-icu-data.py --dll
            ${NAMESMITH_ICU_dt_DLL} --out ${icu_data} --work
            ${PROJECT_BINARY_DIR}/generated/icu-data --compiler ${CMAKE_CXX_COMPILER} --icupkg
            ${NAMESMITH_ICUPKG} --genccode ${NAMESMITH_GENCCODE} ${NAMESMITH_ICU_DATA_ITEMS}
        DEPENDS ${NAMESMITH_ICU_dt_DLL} ${PROJECT_SOURCE_DIR}/packaging/windows/trim-icu-data.py
        COMMENT "Rebuilding ICU's data DLL with the root collation alone"
        VERBATIM)
    list(APPEND staged ${icu_data})
    list(APPEND shipped icudt${icu_major}.dll)

    set(plugins ${NAMESMITH_WINDOWS_PLUGINS})
    set(shipped_plugins)
    while(plugins)
        list(POP_FRONT plugins plugin folder use)
        namesmith_imported_file(location ${plugin})
        get_filename_component(name ${location} NAME)
        namesmith_stripped_copy(staged ${location} ${stage}/${folder} ${name})
        if(use STREQUAL "shipped")
            list(APPEND shipped_plugins ${folder}/${name})
        endif()
    endwhile()

    # bin/ gets everything staged, the test-only plugin included.
    set(commands)
    foreach(file IN LISTS staged)
        file(RELATIVE_PATH relative ${stage} ${file})
        get_filename_component(folder ${relative} DIRECTORY)
        list(
            APPEND
            commands
            COMMAND
            ${CMAKE_COMMAND}
            -E
            make_directory
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}
            COMMAND
            ${CMAKE_COMMAND}
            -E
            copy_if_different
            ${file}
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder})
    endforeach()
    add_custom_target(
        namesmith_windows_runtime ALL
        ${commands}
        DEPENDS ${staged}
        COMMENT "Copying the Qt, ICU and compiler runtime DLLs beside the executables")
    add_dependencies(namesmith namesmith_windows_runtime)

    # namesmith.com beside namesmith.exe: what a console starts for "namesmith", a console
    # program that waits for the windowed one and hands its exit status back.
    add_executable(namesmith_console ${PROJECT_SOURCE_DIR}/src/runtime/windows/consolelauncher.cpp)
    set_target_properties(namesmith_console PROPERTIES OUTPUT_NAME namesmith SUFFIX .com)
    namesmith_warnings(namesmith_console)
    add_dependencies(namesmith namesmith_console)
    install(TARGETS namesmith_console RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    foreach(name IN LISTS shipped)
        install(FILES ${stage}/${name} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endforeach()
    foreach(relative IN LISTS shipped_plugins)
        get_filename_component(folder ${relative} DIRECTORY)
        install(FILES ${stage}/${relative} DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
    endforeach()
endfunction()
