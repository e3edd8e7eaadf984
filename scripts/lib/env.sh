# Shared settings of the project's scripts; sourced, never run.
# NORVAK_BUILD, NORVAK_CACHE, WINEPREFIX (the 64-bit prefix),
# NORVAK_WINEPREFIX32 (the 32-bit one), NORVAK_JOBS (parallel jobs of a
# build and a test run) and NORVAK_WINE_SHARDS (wineservers per prefix in a
# test run) may be set from outside.

NORVAK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
NORVAK_BUILD="${NORVAK_BUILD:-$NORVAK_ROOT/build}"
NORVAK_CACHE="${NORVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norvak-arpfw}"
NORVAK_LIBPNG="$NORVAK_CACHE/libpng-mingw-i686"
NORVAK_CA="$NORVAK_CACHE/test-ca"

export WINEPREFIX="${WINEPREFIX:-$NORVAK_BUILD/wineprefix}"
# Windows itself in 32 bits, where the page offers rows that 64-bit Windows
# lacks; the tests that depend on it run in both prefixes.
NORVAK_WINEPREFIX32="${NORVAK_WINEPREFIX32:-$NORVAK_BUILD/wineprefix32}"
NORVAK_JOBS="${NORVAK_JOBS:-$(nproc)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export NORVAK_ROOT NORVAK_BUILD NORVAK_CACHE NORVAK_LIBPNG NORVAK_CA NORVAK_WINEPREFIX32 NORVAK_JOBS

norvak_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the given Debian packages that are missing.
norvak_install_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "setup: installing ${missing[*]}"
    dpkg --print-foreign-architectures | grep -qx i386 || norvak_sudo dpkg --add-architecture i386
    norvak_sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive norvak_sudo apt-get install -y -q "${missing[@]}"
}

# Configures and builds the whole tree with NORVAK_JOBS jobs.
norvak_build() {
    cmake -S "$NORVAK_ROOT" -B "$NORVAK_BUILD" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$NORVAK_ROOT/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE="${NORVAK_BUILD_TYPE:-RelWithDebInfo}" \
        -DNORVAK_LIBPNG_DIR="$NORVAK_LIBPNG" -DNORVAK_TEST_CA_DIR="$NORVAK_CA" >/dev/null
    cmake --build "$NORVAK_BUILD" --parallel "$NORVAK_JOBS"
}

# Starts one Xvfb (unless a display is given) and a persistent wineserver for
# each of the two prefixes. All are stopped by norvak_stop_wine, which
# callers hook to EXIT. The demo and the benchmarks use that display; a test
# case gets a display and a desktop of its own from cmake/wine-run, and only
# the set-up below runs on the shared one.
norvak_start_wine() {
    NORVAK_XVFB_PID=""
    if [ -z "${DISPLAY:-}" ] || [ "${NORVAK_FORCE_XVFB:-0}" = 1 ]; then
        local n
        for n in $(seq 90 140); do
            [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            NORVAK_XVFB_PID=$!
            local i
            for i in $(seq 1 100); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                kill -0 "$NORVAK_XVFB_PID" 2>/dev/null || break
                sleep 0.05
            done
            if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
            NORVAK_XVFB_PID=""
        done
        [ -n "$NORVAK_XVFB_PID" ] || { echo "no free display for Xvfb" >&2; return 1; }
    fi
    norvak_start_prefix "$WINEPREFIX"
    norvak_start_prefix "$NORVAK_WINEPREFIX32"
}

# The wineserver of one prefix, kept running, and the settings the runs need.
norvak_start_prefix() {
    local WINEPREFIX="$1"
    export WINEPREFIX
    # A server left by a run that was stopped still serves the prefix (it
    # exits 2 when one is running): the runs use that one.
    wineserver -p || echo "a wineserver already runs for $WINEPREFIX; the runs use it" >&2
    # Under Xvfb there is no window manager, and Wine waits two seconds for
    # one whenever a framed window is hidden; on a real desktop the window
    # manager should frame the demo's windows. NORVAK_WINDOW_MANAGER=Y says
    # there is one.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ \
        /d "${NORVAK_WINDOW_MANAGER:-N}" /f >/dev/null 2>&1 || true
    # A program that faults prints its backtrace and ends at once, instead
    # of waiting for someone to close the crash dialog on a display nobody
    # looks at.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
        /d 0 /f >/dev/null 2>&1 || true
    # Trust the test CA in this prefix (adding it again replaces it).
    wine "$NORVAK_BUILD/bin/trust_test_ca.exe" "$(winepath -w "$NORVAK_CA/ca.der")"
}

# The shards of a prefix: copies of it beside it, each served by a wineserver
# of its own (a wineserver serves one prefix folder), over which
# cmake/wine-run spreads the runs of a test phase; one wineserver for all
# runs of a prefix would make them wait on it while cores stand idle.
# Shard I of a prefix is the folder "PREFIX.shardI".
norvak_shard_numbers() {
    seq 1 "${NORVAK_WINE_SHARDS:-0}"
}

# The number of shards per prefix for NORVAK_JOBS runs at once: one for
# each, since the long cases run fastest with a wineserver to themselves.
norvak_default_shards() {
    echo "$NORVAK_JOBS"
}

# Makes one shard afresh from its prefix, whose wineserver has stopped and
# saved the registry. The files Wine only reads (programs, libraries, fonts,
# code pages) are hard links to the prefix's; every other file is a copy of
# its own, since Wine writes some in place (the wineserver rewrites the
# registry files without replacing them). What earlier runs left in the
# user's temporary folder is not taken over.
norvak_make_shard() {
    local prefix="$1" shard="$2"
    WINEPREFIX="$shard" norvak_end_wineserver
    rm -rf "$shard"
    if ! cp -al "$prefix" "$shard" 2>/dev/null; then
        # Hard links need one file system; a full copy does the same.
        rm -rf "$shard"
        cp -a "$prefix" "$shard"
    fi
    find "$shard"/drive_c/users/*/Temp -mindepth 1 -maxdepth 1 -exec rm -rf {} + 2>/dev/null || true
    local file
    (cd "$shard" && find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' \
            -o -iname '*.drv' -o -iname '*.sys' -o -iname '*.vxd' -o -iname '*.ocx' -o -iname '*.cpl' \
            -o -iname '*.acm' -o -iname '*.tlb' -o -iname '*.com' -o -iname '*.ax' -o -iname '*.ttf' \
            -o -iname '*.ttc' -o -iname '*.msstyles' \) -print0) \
        | while IFS= read -r -d '' file; do
            cp -a --remove-destination "$prefix/$file" "$shard/$file"
        done
}

# Stops the wineserver of WINEPREFIX, if one runs, once it has saved the
# registry.
norvak_end_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

# For a test phase: the settings of norvak_start_wine in both prefixes,
# saved, then NORVAK_WINE_SHARDS shards of each (norvak_default_shards
# unless set), each with a persistent wineserver. Exports what
# cmake/wine-run needs to pick a shard for each run. With 0 shards the runs
# use the prefixes and their wineservers.
norvak_start_wine_shards() {
    local shards="${NORVAK_WINE_SHARDS:-$(norvak_default_shards)}"
    export NORVAK_WINE_SHARDS=0
    norvak_start_wine
    [ "$shards" -gt 0 ] || return 0
    local prefix shard i
    for prefix in "$WINEPREFIX" "$NORVAK_WINEPREFIX32"; do
        WINEPREFIX="$prefix" norvak_end_wineserver
    done
    export NORVAK_WINE_SHARDS="$shards"
    local made=() pid
    for prefix in "$WINEPREFIX" "$NORVAK_WINEPREFIX32"; do
        # Shards of an earlier run that asked for more are not used.
        for shard in "$prefix".shard*; do
            [ -d "$shard" ] && [ "${shard##*.shard}" -gt "$shards" ] 2>/dev/null || continue
            WINEPREFIX="$shard" norvak_end_wineserver
            rm -rf "$shard"
        done
        for i in $(norvak_shard_numbers); do
            norvak_make_shard "$prefix" "$prefix.shard$i" &
            made+=($!)
        done
    done
    for pid in "${made[@]}"; do
        wait "$pid" || { echo "test: a shard of a Wine prefix could not be made" >&2; return 1; }
    done
    for prefix in "$WINEPREFIX" "$NORVAK_WINEPREFIX32"; do
        for i in $(norvak_shard_numbers); do WINEPREFIX="$prefix.shard$i" wineserver -p; done
    done
    echo "test: $NORVAK_WINE_SHARDS wineservers for each of the two prefixes"
}

norvak_stop_wine() {
    local i
    for i in $(norvak_shard_numbers); do
        WINEPREFIX="$WINEPREFIX.shard$i" wineserver -k 2>/dev/null || true
        WINEPREFIX="$NORVAK_WINEPREFIX32.shard$i" wineserver -k 2>/dev/null || true
    done
    WINEPREFIX="$NORVAK_WINEPREFIX32" wineserver -k 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    if [ -n "${NORVAK_XVFB_PID:-}" ]; then
        kill "$NORVAK_XVFB_PID" 2>/dev/null || true
        wait "$NORVAK_XVFB_PID" 2>/dev/null || true
    fi
}
