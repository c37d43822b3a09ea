# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installation, desktop integration and packages. Every version number below is derived from
# the project version, so a release changes one line in the top-level CMakeLists.txt (and the
# release date here).

include(GNUInstallDirs)

# Reverse-DNS identity of the application for AppStream and the macOS bundle. example.org is a
# reserved domain: it claims no one's name until the project has a domain of its own.
set(NAMESMITH_APP_ID "org.example.namesmith")
# The About window gives the same address for problems (src/ui/aboutwindow.cpp); the package
# test checks that the two agree.
set(NAMESMITH_MAINTAINER "Namesmith maintainers <maintainers@namesmith.example>")
# The day this version was released, as seconds since 1970 (noon UTC), so that the AppStream
# release, the Debian changelog and the copyright year cannot disagree.
set(NAMESMITH_RELEASE_EPOCH 1797595200)

set(NAMESMITH_ICON_DIR ${PROJECT_SOURCE_DIR}/src/ui/icons)
set(NAMESMITH_ICON_ICO ${NAMESMITH_ICON_DIR}/namesmith.ico)
set(NAMESMITH_PACKAGING_DIR ${PROJECT_BINARY_DIR}/generated/packaging)

# Left-pads a number with zeros to the given width ("15", 4 -> "0015").
function(namesmith_zero_pad out number width)
    string(LENGTH "${number}" length)
    set(padded "${number}")
    if(length LESS width)
        math(EXPR missing "${width} - ${length}")
        string(REPEAT "0" ${missing} zeros)
        set(padded "${zeros}${number}")
    endif()
    set(${out} "${padded}" PARENT_SCOPE)
endfunction()

# string(TIMESTAMP) reads SOURCE_DATE_EPOCH, which turns it into a formatter for a fixed date.
function(namesmith_release_date out format)
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${NAMESMITH_RELEASE_EPOCH})
    string(TIMESTAMP text "${format}" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

namesmith_release_date(NAMESMITH_RELEASE_DATE "%Y-%m-%d")
namesmith_release_date(NAMESMITH_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000")
namesmith_release_date(NAMESMITH_RELEASE_YEAR "%Y")

# The text form of the version in the Windows resource: minor with two digits, revision with
# four ("1.00.0015"); the numeric fields carry all four numbers as they are.
namesmith_zero_pad(minor_text ${PROJECT_VERSION_MINOR} 2)
namesmith_zero_pad(revision_text ${PROJECT_VERSION_TWEAK} 4)
set(NAMESMITH_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${minor_text}.${revision_text}")

# Generated on every platform so that its content can be checked where we build.
set(NAMESMITH_MANIFEST ${NAMESMITH_PACKAGING_DIR}/namesmith.exe.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/namesmith.exe.manifest.in
               ${NAMESMITH_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/namesmith.rc.in
               ${NAMESMITH_PACKAGING_DIR}/namesmith.rc @ONLY)
if(WIN32)
    target_sources(namesmith PRIVATE ${NAMESMITH_PACKAGING_DIR}/namesmith.rc)
    # The resource compiler reads these too; the build does not see that by itself.
    set_source_files_properties(
        ${NAMESMITH_PACKAGING_DIR}/namesmith.rc
        PROPERTIES OBJECT_DEPENDS "${NAMESMITH_MANIFEST};${NAMESMITH_ICON_ICO}")
endif()

set_target_properties(
    namesmith
    PROPERTIES
        MACOSX_BUNDLE_BUNDLE_NAME "Namesmith"
        MACOSX_BUNDLE_GUI_IDENTIFIER "${NAMESMITH_APP_ID}"
        MACOSX_BUNDLE_BUNDLE_VERSION "${PROJECT_VERSION}"
        # The version as the About window shows it: major, minor, revision.
        MACOSX_BUNDLE_SHORT_VERSION_STRING
        "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_TWEAK}"
        MACOSX_BUNDLE_COPYRIGHT "Copyright ${NAMESMITH_RELEASE_YEAR} The Namesmith developers"
        # The program links only the system's Qt, so the installed binary needs no search path of
        # its own (Qt's project setup would add $ORIGIN-based ones).
        INSTALL_RPATH "")

install(TARGETS namesmith RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)

if(UNIX AND NOT APPLE)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/namesmith.metainfo.xml.in
                   ${NAMESMITH_PACKAGING_DIR}/${NAMESMITH_APP_ID}.metainfo.xml @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
                   ${NAMESMITH_PACKAGING_DIR}/changelog @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
                   ${NAMESMITH_PACKAGING_DIR}/copyright @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/namesmith.1.in
                   ${NAMESMITH_PACKAGING_DIR}/namesmith.1 @ONLY)

    install(FILES ${PROJECT_SOURCE_DIR}/packaging/namesmith.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The right-click entries on folders of Dolphin (a service menu) and Nemo (an action).
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/filemanagers/namesmith-dolphin.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME namesmith.desktop)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/filemanagers/namesmith.nemo_action
            DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
    install(FILES ${NAMESMITH_PACKAGING_DIR}/${NAMESMITH_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 32)
        install(FILES ${NAMESMITH_ICON_DIR}/namesmith-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME namesmith.png)
    endforeach()
    install(FILES ${NAMESMITH_ICON_DIR}/namesmith.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

    # Debian wants the changelog and the manual page compressed, and reproducibly so (no name,
    # no time stamp in the gzip header).
    find_program(NAMESMITH_GZIP gzip REQUIRED)
    set(compressed)
    foreach(name changelog namesmith.1)
        set(plain ${NAMESMITH_PACKAGING_DIR}/${name})
        add_custom_command(
            OUTPUT ${plain}.gz
            COMMAND ${NAMESMITH_GZIP} -9 -n -c ${plain} > ${plain}.gz
            DEPENDS ${plain}
            COMMENT "Compressing ${name}")
        list(APPEND compressed ${plain}.gz)
    endforeach()
    add_custom_target(namesmith_compressed_docs ALL DEPENDS ${compressed})
    # So that building just the program is enough for a later install.
    add_dependencies(namesmith namesmith_compressed_docs)
    install(FILES ${NAMESMITH_PACKAGING_DIR}/changelog.gz ${NAMESMITH_PACKAGING_DIR}/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/namesmith)
    install(FILES ${NAMESMITH_PACKAGING_DIR}/namesmith.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # Where bash-completion looks for a command's completion when it is first completed.
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/namesmith.bash-completion
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME namesmith)
endif()

set(CPACK_PACKAGE_NAME "namesmith")
set(CPACK_PACKAGE_VENDOR "The Namesmith developers")
set(CPACK_PACKAGE_CONTACT "${NAMESMITH_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gives the names in a folder a uniform letter case")
# Debian shows the description as it stands, so it is wrapped here.
string(
    JOIN
    "\n"
    CPACK_PACKAGE_DESCRIPTION
    "Namesmith renames the plain files of one folder, its immediate subfolders,"
    "or both, to the lower-case or the upper-case form of their own names."
    "A name that is already taken is never overwritten: each failed rename is"
    "reported and the run goes on. The options are kept from one session to"
    "the next.")
# The licence: the full text for every generator that shows or ships one; the Debian package
# carries it in its copyright file (DEP-5, GPL-3+).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ
    OWNER_WRITE
    OWNER_EXECUTE
    GROUP_READ
    GROUP_EXECUTE
    WORLD_READ
    WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps names the exact runtime packages of the libraries the binary links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window icon's scalable image is read by Qt's SVG plugins, which are loaded at run time
# and so are invisible to shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_NAMESMITH_SANITIZE ${NAMESMITH_SANITIZE})
set(CPACK_NAMESMITH_RELEASE_EPOCH ${NAMESMITH_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpackprojectconfig.cmake)
# The source package holds what git tracks: no build trees, no .git (a folder in a clone, a file
# in a worktree), no editor caches.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_PACKAGE_FILE_NAME "namesmith-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/\\\\.cache/"
                              "/compile_commands\\\\.json$" "\\\\.swp$")
if(WIN32)
    include(${PROJECT_SOURCE_DIR}/cmake/WindowsPackaging.cmake)
endif()
include(CPack)
