#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack, checks its control fields (the version,
# and a Depends that names the package of every shared library the program links), unpacks it with
# dpkg-deb into a temporary folder and runs the unpacked program headless from another folder: it
# must find its content beside itself, under the unpacked usr/share/covertake.
set -u
cpack_command=$1
build_dir=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack_command" -G DEB -B "$work/pack" --config "$build_dir/CPackConfig.cmake" >"$work/cpack.out" 2>&1 ||
    fail "cpack failed: $(tail -n 30 "$work/cpack.out")"
debs=("$work"/pack/covertake_*.deb)
[ -f "${debs[0]}" ] || fail "no covertake_*.deb: $(ls "$work/pack")"
deb=${debs[0]}
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = covertake ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for font in fonts-dejavu-core fonts-font-awesome; do
    grep -q "$font" <<<"$depends" || fail "Depends lacks $font: $depends"
done

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
program="$work/root/usr/bin/covertake"
[ -x "$program" ] || fail "no usr/bin/covertake in the package: $(dpkg-deb -c "$deb" | head -n 20)"

# Every library the program links comes from a package that Depends names, as dpkg-shlibdeps writes
# it (with the lowest version that has the symbols used, where the library's package says).
libraries=$(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
[ -n "$libraries" ] || fail "objdump found no linked libraries in the program"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in $libraries; do
    owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no installed package holds $library"
    tr ',' '\n' <<<"$depends" | sed 's/^ *//' | awk -v want="$owner" '$0 == want || index($0, want " (") == 1 {found = 1} END {exit !found}' ||
        fail "Depends lacks $owner (for $library): $depends"
done

[ "$("$program" --version)" = "covertake $version" ] || fail "the unpacked program says '$("$program" --version)'"
for file in usr/share/covertake/content/roster.json usr/share/applications/com.corvane.covertake.desktop \
    usr/share/metainfo/com.corvane.covertake.metainfo.xml \
    usr/share/icons/hicolor/256x256/apps/com.corvane.covertake.png \
    usr/share/icons/hicolor/scalable/apps/com.corvane.covertake.svg; do
    [ -f "$work/root/$file" ] || fail "the package lacks $file"
done

mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || fail "cannot enter $work/elsewhere"
"$program" --headless --scene bench-models --frames 5 --data-dir "$work/data" >"$work/out" 2>&1 ||
    fail "the unpacked program exited $?: $(tail -n 20 "$work/out")"
grep -q "Content from $work/root/usr/share/covertake/content" "$work/data/covertake.log" ||
    fail "the unpacked program did not read its own content: $(grep 'Content from' "$work/data/covertake.log")"
grep -q "Exited after 5 frames" "$work/data/covertake.log" || fail "the unpacked program did not run its frames"
! grep -q '^\[error\]' "$work/data/covertake.log" || fail "errors in the log: $(grep '^\[error\]' "$work/data/covertake.log")"
echo "deb package: $(basename "$deb"), Depends: $depends"
