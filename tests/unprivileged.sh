#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Root writes in read-only folders and enters locked ones, so the cases that show a refusal
# cannot run as root. As root, a suite runs in two parts: every case but those as root, and
# those as a user made for the purpose. As anyone else, the first part runs the whole suite
# and the second runs those cases again. A case is named as Qt Test takes it on its command
# line: "function" or "function:row".
#
#   unprivileged.sh make-user                  creates the user (a CTest fixture, run first)
#   unprivileged.sh others SUITE CASE...       runs every case of SUITE but the CASEs
#   unprivileged.sh only SUITE CASE...         runs the CASEs, as that user when root
set -euo pipefail

user=namesmith-test

if [ "${1:-}" = make-user ]; then
    [ "$(id -u)" -eq 0 ] || exit 0
    getent passwd "$user" >/dev/null ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    exit 0
fi

if [ $# -lt 3 ]; then
    echo "usage: $0 make-user | others SUITE CASE... | only SUITE CASE..." >&2
    exit 2
fi
mode=$1
suite=$2
shift 2
cases=("$@")

if [ "$mode" = others ]; then
    [ "$(id -u)" -eq 0 ] || exec "$suite"
    # Qt Test lists each case as "Class function" or "Class function row". Listed first, so
    # that a suite that cannot list its cases fails here.
    listing=$("$suite" -datatags)
    selected=()
    while IFS=' ' read -r _ function tag; do
        one=$function${tag:+:$tag}
        for excluded in "${cases[@]}"; do
            if [ "$one" = "$excluded" ] || [ "$function" = "$excluded" ]; then
                continue 2
            fi
        done
        selected+=("$one")
    done <<<"$listing"
    if [ ${#selected[@]} -eq 0 ]; then
        echo "$0: every case of $suite runs unprivileged; nothing is left for root" >&2
        exit 1
    fi
    exec "$suite" "${selected[@]}"
fi

[ "$mode" = only ] || {
    echo "$0: unknown mode $mode" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || exec "$suite" "${cases[@]}"

if ! getent passwd "$user" >/dev/null; then
    echo "$0: no user $user; run '$0 make-user' first (the CTest fixture does)" >&2
    exit 1
fi
uid=$(id -u "$user")
gid=$(id -g "$user")
as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
# A home, a temporary folder and a settings folder of its own: the ones CTest sets up belong
# to root.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir "$home/config" "$home/tmp"
chmod 755 "$home"
# A build tree the user cannot reach (a clone in root's own home, say) is no reason to skip
# the cases: the suite, which needs nothing beside it, runs from a copy of its own.
if ! "${as_user[@]}" test -x "$suite"; then
    cp -- "$suite" "$home/$(basename -- "$suite")"
    suite=$home/$(basename -- "$suite")
fi
chown -R "$uid:$gid" "$home"
if ! "${as_user[@]}" test -x "$suite"; then
    echo "$0: $user cannot run $suite" >&2
    exit 1
fi
# Started in its home: the folder CTest starts it in may be out of its reach too.
cd "$home"
HOME=$home XDG_CONFIG_HOME=$home/config TMPDIR=$home/tmp "${as_user[@]}" "$suite" "${cases[@]}"
