#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs one Windows executable in place with an Authenticode signature (osslsigncode, SHA-256),
# when a certificate is given; without one it leaves the file as it is, so that a build
# without a certificate still makes its packages. The packaging runs it on namesmith.exe, the
# uninstaller and the installer.
#
#   sign-windows.sh FILE
#
# NAMESMITH_SIGN_CERT        the certificate: PEM or DER with its chain, or a PKCS#12 file
#                            (.p12, .pfx) that holds the key too
# NAMESMITH_SIGN_KEY         the private key (PEM or DER), unless the certificate is PKCS#12
# NAMESMITH_SIGN_PASSWORD_FILE  a file holding the password of the key or the PKCS#12 file
# NAMESMITH_SIGN_TIMESTAMP   an RFC 3161 time-stamp server, so that the signature outlives
#                            the certificate (a release wants one; a test has none)
set -euo pipefail

file=$1
cert=${NAMESMITH_SIGN_CERT:-}
[ -n "$cert" ] || exit 0

options=(sign -h sha256 -n "Namesmith" -in "$file" -out "$file.signed")
case $cert in
*.p12 | *.pfx) options+=(-pkcs12 "$cert") ;;
*)
    [ -n "${NAMESMITH_SIGN_KEY:-}" ] || {
        echo "sign-windows.sh: NAMESMITH_SIGN_KEY is not set for $cert" >&2
        exit 1
    }
    options+=(-certs "$cert" -key "$NAMESMITH_SIGN_KEY")
    ;;
esac
[ -z "${NAMESMITH_SIGN_PASSWORD_FILE:-}" ] || options+=(-readpass "$NAMESMITH_SIGN_PASSWORD_FILE")
[ -z "${NAMESMITH_SIGN_TIMESTAMP:-}" ] || options+=(-ts "$NAMESMITH_SIGN_TIMESTAMP")

rm -f "$file.signed"
osslsigncode "${options[@]}" >/dev/null
mv -f "$file.signed" "$file"
