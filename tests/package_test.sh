#!/bin/bash
# The Debian package: cpack builds it from this build tree, then dpkg-deb shows what it holds
# and what it depends on, and the program unpacked from it runs.
# Usage: tests/package_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no .deb made"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/quorvane ./usr/bin/quorvane-sim ./usr/share/quorvane/lang_sm.bmp \
    ./usr/share/quorvane/elixir.bmp ./usr/share/applications/quorvane.desktop \
    ./usr/share/icons/hicolor/64x64/apps/quorvane.png ./usr/share/man/man1/quorvane.1 \
    ./usr/share/doc/quorvane/README.md; do
    grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done
# Nothing of the build tree or the tests.
grep -E 'test|gtest|/include/|\.a$' <<<"$contents" && fail "build or test files in the package"

# Each library the program links comes from its Debian package.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for package in libsdl2-2.0-0 libcups2 libpng16-16 libx11-6 libc6 libstdc++6; do
    grep -Fqx "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

# The unpacked program answers and finds its pictures beside itself.
dpkg-deb -x "$deb" "$work/root"
version=$("$work/root/usr/bin/quorvane" --version)
[ "$version" = "quorvane $(dpkg-deb -f "$deb" Version)" ] || fail "--version said '$version'"
located=$(cd "$work" && "$work/root/usr/bin/quorvane-sim" --locate lang_sm.bmp)
[ "$located" = "$work/root/usr/share/quorvane/lang_sm.bmp" ] || fail "--locate said '$located'"
grep -q '^Exec=quorvane$' "$work/root/usr/share/applications/quorvane.desktop" ||
    fail "desktop entry does not start quorvane"
grep -q '^Icon=quorvane$' "$work/root/usr/share/applications/quorvane.desktop" ||
    fail "desktop entry names no icon"
file_kind=$(file -b "$work/root/usr/share/icons/hicolor/64x64/apps/quorvane.png" 2>/dev/null)
case "$file_kind" in "" | *"PNG image data, 64 x 64"*) ;; *) fail "icon is $file_kind" ;; esac

[ "$failures" -eq 0 ] && echo "package $deb: contents and dependencies as expected"
exit $((failures > 0))
