#!/usr/bin/env bash
# Installs the game into a fresh prefix and checks its desktop side as a desktop and a software
# centre read it: the menu entry and the metainfo pass their validators, they name each other and
# the program, the icon is in the hicolor theme as SVG and as PNGs of the sizes their folders say,
# and the metainfo's newest release is the project's version.
set -u
cmake_command=$1
build_dir=$2
version=$3
app_id=com.corvane.covertake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake_command" --install "$build_dir" --prefix "$work/prefix" >"$work/install.out" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$work/install.out")"
share="$work/prefix/share"
desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry at share/applications/$app_id.desktop"
[ -f "$metainfo" ] || fail "no metainfo at share/metainfo/$app_id.metainfo.xml"

desktop-file-validate "$desktop" >"$work/out" 2>&1 || fail "desktop-file-validate: $(cat "$work/out")"
appstreamcli validate --no-net "$metainfo" >"$work/out" 2>&1 || fail "appstreamcli validate: $(cat "$work/out")"

# The entry starts the installed program by name and shows the installed icon.
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = covertake ] || fail "Exec is '$(key Exec)', not the installed program"
[ -x "$work/prefix/bin/$(key Exec)" ] || fail "the entry's program is not installed in bin/"
[ "$(key Icon)" = "$app_id" ] || fail "Icon is '$(key Icon)', expected $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
grep -q "<binary>$(key Exec)</binary>" "$metainfo" || fail "the metainfo does not provide the binary"
grep -q '<description>' "$metainfo" || fail "the metainfo has no description"
grep -qE '<image>https://[^<]+\.png</image>' "$metainfo" || fail "the metainfo has no screenshot"
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | sed 's/.*version="//; s/"$//')
[ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the project is $version"

hicolor="$share/icons/hicolor"
svg="$hicolor/scalable/apps/$app_id.svg"
file -b "$svg" | grep -q "SVG" || fail "the scalable icon is not an SVG: $(file -b "$svg" 2>&1)"
for size in 48 64 128 256 512; do
    png="$hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$png" ] || fail "no ${size}x${size} PNG icon"
    description=$(file -b "$png")
    case "$description" in
    "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
    *) fail "the ${size}x${size} icon is '$description'" ;;
    esac
done
echo "desktop files: entry and metainfo valid, icons at 48 to 512 px and scalable"
