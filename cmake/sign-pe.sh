#!/usr/bin/env bash
# Authenticode helpers of the build, for Windows programs and libraries.
#
#   sign-pe.sh sign CERTS KEY IN [OUT]   sign IN with SHA-256 into OUT (default: IN itself),
#                                        replacing any signature IN has
#   sign-pe.sh unsign IN OUT             copy IN to OUT without its signature, if any
#   sign-pe.sh flip IN OUT               copy a signed IN to OUT with one byte of the
#                                        signed content inverted, the signature untouched
#
# Signing writes a scratch file beside OUT and moves it over OUT only when
# osslsigncode succeeded, so OUT is never left half-written. There is no
# time-stamp server: the build has no network.
set -euo pipefail

die() { echo "sign-pe.sh: $*" >&2; exit 1; }

# u32 FILE OFFSET: the little-endian 32-bit number at OFFSET.
u32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }

sign() {
    [ $# -eq 3 ] || [ $# -eq 4 ] || die "usage: sign CERTS KEY IN [OUT]"
    local certs=$1 key=$2 in=$3 out=${4:-$3}
    local scratch="$out.signing"
    rm -f "$scratch"
    local log
    if ! log="$(osslsigncode sign -certs "$certs" -key "$key" -h sha256 \
                    -in "$in" -out "$scratch" 2>&1)"; then
        rm -f "$scratch"
        die "signing $in failed: $log"
    fi
    chmod --reference="$in" "$scratch"
    mv -f "$scratch" "$out"
}

# cert_table FILE: the file offset of the certificate table (the signature),
# 0 when the file has none.
cert_table() {
    local pe; pe=$(u32 "$1" 60)
    [ "$(u32 "$1" "$pe")" = 17744 ] || die "$1 is not a PE file"   # "PE\0\0"
    local entry
    case "$(u16 "$1" $((pe + 24)))" in
        267) entry=$((pe + 24 + 96 + 4 * 8)) ;;    # PE32: directory 4 of the optional header
        523) entry=$((pe + 24 + 112 + 4 * 8)) ;;   # PE32+
        *) die "$1 has an unknown optional header" ;;
    esac
    u32 "$1" "$entry"
}

unsign() {
    [ $# -eq 2 ] || die "usage: unsign IN OUT"
    local in=$1 out=$2
    local table; table=$(cert_table "$in")
    rm -f "$out.unsigning"
    if [ "$table" -gt 0 ]; then
        local log
        log="$(osslsigncode remove-signature -in "$in" -out "$out.unsigning" 2>&1)" ||
            { rm -f "$out.unsigning"; die "removing the signature of $in failed: $log"; }
        chmod --reference="$in" "$out.unsigning"
    else
        cp -f "$in" "$out.unsigning"
    fi
    mv -f "$out.unsigning" "$out"
}

# The certificate table of a PE file is not hashed, nor are the checksum and
# the table's directory entry in the headers. The middle of everything before
# the table is plain section data, which the signed digest covers.
flip() {
    [ $# -eq 2 ] || die "usage: flip IN OUT"
    local in=$1 out=$2
    local table; table=$(cert_table "$in")
    [ "$table" -gt 0 ] || die "$in is not signed"
    local at=$((table / 2))
    local byte; byte=$(od -An -tu1 -j "$at" -N 1 "$in" | tr -d ' ')
    cp -f "$in" "$out.flipping"
    printf "\\$(printf '%03o' $((byte ^ 0xFF)))" |
        dd of="$out.flipping" bs=1 seek="$at" conv=notrunc status=none
    mv -f "$out.flipping" "$out"
}

case "${1:-}" in
    sign) shift; sign "$@" ;;
    unsign) shift; unsign "$@" ;;
    flip) shift; flip "$@" ;;
    *) die "usage: sign-pe.sh sign|unsign|flip ..." ;;
esac
