# shellcheck shell=bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the package checks share: a failed check is counted and the checks go on; a failed
# command that a later check needs ends them. Sourced by the check scripts; needs $work.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

step() { echo "== $*"; }

# Runs a command with its output kept back, and shows that output only when it fails.
quiet() {
    local log=${work:?checksteps.sh needs \$work}/last-command.log
    "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        echo "FAIL: $*" >&2
        exit 1
    }
}

# Ends the checks: status 1 with the count when any failed, else the given line.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1"
}
