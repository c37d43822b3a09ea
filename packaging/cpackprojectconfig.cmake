# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack itself before it makes a package. A sanitized binary needs the sanitizer
# runtimes and aborts on findings, so it must never be shipped. The source package holds no
# binary (it installs no CMake project), so it may come from any tree.
if(CPACK_NAMESMITH_SANITIZE AND CPACK_INSTALL_CMAKE_PROJECTS)
    message(FATAL_ERROR "This build tree uses sanitizers (NAMESMITH_SANITIZE=ON); make packages "
                        "from a Release tree configured with -DNAMESMITH_SANITIZE=OFF.")
endif()
# Two packages of one version are the same to the byte: cpack dates every file in them, the
# archives and their compression by SOURCE_DATE_EPOCH when it is set, and otherwise by the time
# of packaging. Unless the builder gives one, it is the release date of the version record.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_NAMESMITH_RELEASE_EPOCH}")
endif()
