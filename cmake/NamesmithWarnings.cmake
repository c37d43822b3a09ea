# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings are errors in our own targets only; Qt's and the system's headers come in as
# system includes and are not judged.
function(namesmith_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE QT_DISABLE_DEPRECATED_UP_TO=0x060400)
endfunction()
