#!/usr/bin/env bash
# The Debian package as a player gets it: built by CPack, unpacked into a scratch
# root (no root rights needed, nothing outside it touched) and run from there with
# no --resources: it knows its version, its content checks clean and a level's
# solution wins. Arguments: the build folder and the source folder.
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/inkloop-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "deb-test: $*" >&2
    exit 1
}

# gzip rather than xz: a sanitizer build's binary is large and CI is short of time.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
deb=${debs[0]}

version=$(dpkg-deb --field "$deb" Version)
depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 libsqlite3-0; do
    grep -q "$library" <<<"$depends" || fail "Depends does not name $library: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
game=$root/usr/bin/inkloop
[ -x "$game" ] || fail "no /usr/bin/inkloop in the package"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/inkloop.svg" ] || fail "no icon in the package"
desktop-file-validate "$root/usr/share/applications/inkloop.desktop"

# Somewhere without a resources folder, so only the installed content can be found.
cd "$scratch"
[ "$("$game" --version)" = "inkloop $version" ] || fail "--version says '$("$game" --version)', the package $version"
"$game" --check-content | tail -1 | grep -qx "content ok" || fail "the installed content does not check clean"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$game" --headless --level 1 --replay "$source/tests/solutions/1.replay" --expect win >/dev/null \
    || fail "the installed game does not win level 1 with its solution"
echo "deb-test: $(basename "$deb") installs and runs"
