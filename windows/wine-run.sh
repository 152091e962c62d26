#!/bin/sh
# Runs a Windows program of the cross build under Wine:
#   windows/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# The Wine prefix is a throw-away of our own (never ~/.wine): $METAFILTER_WINEPREFIX, or
# metafilter-wine-<uid> in $TMPDIR (or /tmp). It is set up once, headless: wineboot with
# Mono and Gecko switched off, Wine's own TrueType fonts copied into C:\windows\Fonts,
# and the font replacements the reference pictures were drawn with. A prefix made by
# another Wine version is made again. Delete the folder to start afresh, or run
#   windows/wine-run.sh --setup            (made again now)
#   windows/wine-run.sh --setup-if-needed  (made when missing; checks that Wine runs)
#
# The program's exit code is passed on. When Wine itself cannot start, the script says so
# on stderr and exits with 125, so that a broken Wine never looks like a failing test.
set -eu

prefix=${METAFILTER_WINEPREFIX:-${TMPDIR:-/tmp}/metafilter-wine-$(id -u)}
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# mscoree and mshtml off: no Mono or Gecko installer dialogs, no downloads. No debugger
# either: a crash ends the program at once (Wine then says "starting debugger" on stderr).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

die() {
    echo "wine-run: $*" >&2
    exit 125
}

command -v wine >/dev/null 2>&1 || die "wine is not installed (apt-get install wine wine32:i386)"
wine_version=$(wine --version 2>/dev/null) || die "wine does not start: 'wine --version' failed"
stamp="$prefix/.metafilter-prefix"

write_font_replacements() {
    # Metric-compatible stand-ins for the faces metafiles ask for most.
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for pair in "Arial=Liberation Sans" "Helvetica=Liberation Sans" \
            "Arial Narrow=Liberation Sans Narrow" \
            "Times New Roman=Liberation Serif" "Times=Liberation Serif" \
            "Courier New=Liberation Mono" "Courier=Liberation Mono" \
            "Calibri=Carlito" "Calibri Light=Carlito" "Cambria=Caladea" \
            "Verdana=DejaVu Sans"; do
            printf '"%s"="%s"\r\n' "${pair%%=*}" "${pair#*=}"
        done
    } >"$1"
}

set_up_prefix() {
    rm -rf "$prefix"
    mkdir -p "$prefix" || die "cannot make the Wine prefix $prefix"
    wineboot -i >"$prefix/.wineboot.log" 2>&1 || die "wineboot failed in $prefix (see $prefix/.wineboot.log)"
    wineserver -w || true
    [ -d "$prefix/drive_c/windows" ] || die "wineboot made no C:\\windows in $prefix"
    fonts="$prefix/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    for dir in /usr/share/wine/fonts /usr/lib/wine/fonts; do
        [ -d "$dir" ] && cp -f "$dir"/*.ttf "$fonts"/ 2>/dev/null || true
    done
    write_font_replacements "$prefix/.fonts.reg"
    wine reg import 'Z:'"$(printf '%s' "$prefix/.fonts.reg" | tr / '\\')" >/dev/null 2>&1 ||
        die "could not import the font replacements into $prefix"
    wineserver -w || true
    printf '%s\n' "$wine_version" >"$stamp"
}

ensure_prefix() {
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wine_version" ]; then return 0; fi
    mkdir -p "$(dirname "$prefix")" || die "cannot make the Wine prefix $prefix"
    # One set-up at a time: parallel tests share the prefix.
    exec 9>"$prefix.lock" || die "cannot lock $prefix.lock"
    if command -v flock >/dev/null 2>&1; then flock 9; fi
    if ! [ -f "$stamp" ] || [ "$(cat "$stamp")" != "$wine_version" ]; then
        set_up_prefix
    fi
    exec 9>&-
}

case "${1:-}" in
--setup | --setup-if-needed)
    [ "$1" = "--setup" ] && rm -f "$stamp"
    ensure_prefix
    wine cmd /c exit 0 >/dev/null 2>&1 || die "Wine does not run programs in $prefix"
    echo "wine-run: prefix $prefix ready ($wine_version)"
    exit 0
    ;;
esac
[ $# -ge 1 ] || { echo "usage: wine-run.sh PROGRAM.exe [ARGUMENTS...] | --setup | --setup-if-needed" >&2; exit 2; }
[ -f "$1" ] || die "no program $1"
[ "$(head -c 2 "$1")" = "MZ" ] || die "$1 is not a Windows program"

ensure_prefix
status=0
wine "$@" || status=$?
# Wine's own loader reports these when the program never ran (missing DLL, bad image).
if [ "$status" -eq 53 ] || [ "$status" -eq 193 ]; then
    die "Wine could not start $1 (exit $status): a DLL missing beside it, or not a Win32 image"
fi
exit "$status"
