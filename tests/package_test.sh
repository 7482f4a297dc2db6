#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a player gets it: built, its files, dependencies,
# hardening, desktop entry, AppStream data, copyright and manual pages
# checked, lintian run on it, built a second time elsewhere to show it comes
# out the same, built once more with the publishing variables set, then
# installed with apt into a fresh minimal Debian 12 and played there without
# a window, so a missing dependency shows. Also checks that the gallery comes
# out the same twice, with the pixels of docs/gallery. Needs root
# (debootstrap, chroot), Debian's package servers, lintian, hardening-check
# and ImageMagick (tools/install-deps test package).
# Usage: bash tests/package_test.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: bash tests/package_test.sh BUILD_DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
mirror=${LUMBO4_DEBIAN_MIRROR:-http://deb.debian.org/debian}
id=io.github.lumbo4.Lumbo4
started=$SECONDS

fail() { echo "package_test: FAIL: $*" >&2; exit 1; }
step() { echo "== $* ($((SECONDS - started)) s)"; }
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

[ "$(id -u)" -eq 0 ] || fail "needs root, for debootstrap and chroot"
for tool in lintian hardening-check convert; do
  command -v $tool >/dev/null || fail "needs $tool: bash tools/install-deps test package"
done

work=$(mktemp -d /tmp/lumbo4-package.XXXXXX)
root=$work/root
child=
# Runs a command for at most $1 seconds. In the background, so that a signal
# to this script is acted on at once rather than after the command.
bounded() {
  timeout -k 10 "$@" &
  child=$!
  wait "$child"
}
cleanup() {
  set +e
  [ -z "$child" ] || { kill "$child" 2>/dev/null; wait "$child" 2>/dev/null; }
  # debootstrap mounts /proc and /sys inside the new system while it runs;
  # a run cut short can leave them there.
  if [ -d "$root" ]; then
    findmnt -R -n -l -o TARGET "$root" 2>/dev/null | sort -r | while read -r m; do umount -l "$m" || true; done
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

step "building the package"
if ! cmake --build "$build" --target package >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "the package did not build"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/lumbo4_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

step "files"
dpkg-deb -x "$deb" "$work/pkg"
actual=$(cd "$work/pkg" && find . ! -type d | sed 's|^\./|/|' | sort)
expected=$(sort <<EOF
/usr/games/lumbo4
/usr/games/lumbo4-replay
/usr/share/applications/$id.desktop
/usr/share/metainfo/$id.metainfo.xml
/usr/share/icons/hicolor/16x16/apps/$id.png
/usr/share/icons/hicolor/22x22/apps/$id.png
/usr/share/icons/hicolor/24x24/apps/$id.png
/usr/share/icons/hicolor/32x32/apps/$id.png
/usr/share/icons/hicolor/48x48/apps/$id.png
/usr/share/icons/hicolor/64x64/apps/$id.png
/usr/share/icons/hicolor/128x128/apps/$id.png
/usr/share/icons/hicolor/256x256/apps/$id.png
/usr/share/man/man6/lumbo4.6.gz
/usr/share/man/man6/lumbo4-replay.6.gz
/usr/share/man/it/man6/lumbo4.6.gz
/usr/share/doc/lumbo4/copyright
/usr/share/doc/lumbo4/changelog.gz
EOF
)
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the package holds other files than it should (< missing, > unexpected)"
fi
bad_owner=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$bad_owner" ] || fail "files not owned by root: $bad_owner"
for program in lumbo4 lumbo4-replay; do
  file "$work/pkg/usr/games/$program" | grep -q 'ELF 64-bit.*, stripped' || fail "$program is not a stripped program"
done
for size in 16 22 24 32 48 64 128 256; do
  file "$work/pkg/usr/share/icons/hicolor/${size}x$size/apps/$id.png" |
    grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "the $size-pixel icon is not a $size x $size RGBA PNG"
done

step "hardening"
# Every compile command carries the control flow protection that
# hardening-check cannot see in programs linked with Debian 12's start-up
# files, which lack its marking; hardening-check checks all the rest.
compiles=$(grep '"command": ".* -c ' "$build/compile_commands.json") || fail "$build/compile_commands.json lists no compiles"
unprotected=$(echo "$compiles" | grep -v -- ' -fcf-protection ' || true)
[ -z "$unprotected" ] || fail "compiled without -fcf-protection: $unprotected"
echo "$(echo "$compiles" | wc -l) compile commands, all with -fcf-protection"
hardening-check --nocfprotection "$work"/pkg/usr/games/* || fail "hardening-check finds a program unhardened"

step "dependencies"
# The package must depend on exactly the packages that hold the libraries
# its programs load, as this system resolves them.
needed_packages() {
  objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }' | while read -r lib; do
    dpkg -S "x86_64-linux-gnu/$lib" 2>/dev/null | awk -v end="/x86_64-linux-gnu/$lib" -F': ' \
      'substr($2, length($2) - length(end) + 1) == end { sub(/:amd64$/, "", $1); print $1 }' | sort -u | grep . ||
      fail "no package on this system holds $lib, which $(basename "$1") needs"
  done
}
game_needs=$(needed_packages "$build/lumbo4" | sort -u)
replay_needs=$(needed_packages "$build/lumbo4-replay" | sort -u)
depends=$(dpkg-deb -f "$deb" Depends)
declared=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
echo "Depends: $depends"
echo "lumbo4 loads libraries of: $(echo $game_needs)"
echo "lumbo4-replay loads libraries of: $(echo $replay_needs)"
[ "$declared" = "$(printf '%s\n' $game_needs $replay_needs | sort -u)" ] ||
  fail "Depends does not match what the programs load"
for package in libc6 libgcc-s1 libstdc++6 libsdl2-2.0-0; do
  echo "$game_needs" | grep -qx "$package" || fail "the game does not load $package's library"
done
# PrintScreen writes its pictures with libpng, as the replay tool does.
echo "$game_needs" | grep -q libpng || fail "the game does not load libpng for PrintScreen"
suggests=$(dpkg-deb -f "$deb" Suggests)
[ "$suggests" = speech-dispatcher ] || fail "Suggests '$suggests', not speech-dispatcher (for --speech)"

step "desktop entry, AppStream data, copyright"
desktop=$work/pkg/usr/share/applications/$id.desktop
metainfo=$work/pkg/usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Exec=/usr/games/lumbo4' "$desktop" || fail "the desktop entry does not start /usr/games/lumbo4"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
# One name for the AppStream id, the desktop entry and the icon.
for element in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
               "<icon type=\"stock\">$id</icon>" "<project_license>MIT</project_license>"; do
  grep -qF "$element" "$metainfo" || fail "the AppStream data lacks $element"
done
# Checks the AppStream data against the publishing variables of build $1:
# a field whose variable is empty is left out, one that is set carries it.
check_published_fields() {
  local metainfo=$1 deb=$2 cache=$3 url field
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the AppStream data"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream data has no release $version"
  for field in homepage:LUMBO4_HOMEPAGE bugtracker:LUMBO4_BUG_TRACKER; do
    url=$(cache_value "$cache" "${field#*:}")
    if [ -z "$url" ]; then
      ! grep -q "<url type=\"${field%%:*}\"" "$metainfo" || fail "${field#*:} is empty, yet the AppStream data has a ${field%%:*}"
    else
      grep -qF "<url type=\"${field%%:*}\">$url</url>" "$metainfo" || fail "the AppStream data lacks the ${field%%:*} $url"
    fi
  done
  url=$(cache_value "$cache" LUMBO4_HOMEPAGE)
  [ "$(dpkg-deb -f "$deb" Homepage)" = "$url" ] || fail "the package's Homepage is not \"$url\""
  url=$(cache_value "$cache" LUMBO4_SCREENSHOT_URL)
  if [ -z "$url" ]; then
    ! grep -q "<screenshot" "$metainfo" || fail "LUMBO4_SCREENSHOT_URL is empty, yet the AppStream data shows screenshots"
  else
    [ "$(grep -c '<image type="source"' "$metainfo")" -gt 0 ] || fail "the AppStream data shows no screenshots"
    for picture in $(sed -n 's|.*<image type="source"[^>]*>\(.*\)</image>|\1|p' "$metainfo"); do
      [ "${picture%/*}" = "${url%/}" ] || fail "the screenshot $picture is not under $url"
      [ -f "docs/gallery/${picture##*/}" ] || fail "the AppStream data shows ${picture##*/}, which docs/gallery lacks"
    done
  fi
}
check_published_fields "$metainfo" "$deb" "$build"
copyright=$work/pkg/usr/share/doc/lumbo4/copyright
for line in "Files: * Copyright: 2026 The Lumbo 4 developers License: Expat" \
            "Permission is hereby granted, free of charge, to any person obtaining a copy" \
            "The Hershey Fonts were originally created by Dr. A. V. Hershey" \
            "James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821"; do
  tr -s ' \n' ' ' <"$copyright" | grep -qF "$line" || fail "the copyright file lacks \"$line\""
done
# The licence's own paragraph is the text of LICENSE.
expat=$(awk 'on && !/^ / { exit } on { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
             previous == "" && /^License: Expat$/ { on = 1 } { previous = $0 }' "$copyright")
[ "$expat" = "$(sed -n '/^Permission/,$p' LICENSE)" ] || fail "the copyright file's Expat text is not that of LICENSE"

step "manual pages"
for page in man6/lumbo4.6.gz it/man6/lumbo4.6.gz man6/lumbo4-replay.6.gz; do
  warnings=$(zcat "$work/pkg/usr/share/man/$page" | LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
done

step "lintian"
# Runs lintian on package $1 and fails on any error or warning, save those
# about the maintainer's address when $2 is "local": a package built with no
# maintainer set names whoever built it, perhaps at a machine with no domain
# or as root.
check_lintian() {
  local maintainer address findings
  maintainer=$(dpkg-deb -f "$1" Maintainer)
  address=$(echo "$maintainer" | sed 's/.*<\(.*\)>.*/\1/')
  lintian --tag-display-limit 0 "$1" 2>&1 | grep -v '^running with root privileges' | tee "$work/lintian.log" || true
  findings=$(grep -E '^[EW]: ' "$work/lintian.log" || true)
  if [ "$2" = local ]; then
    findings=$(echo "$findings" | grep -vE "^[EW]: lumbo4: (bogus-mail-host|bogus-mail-host-in-debian-changelog|root-in-contact) .*$address" || true)
  fi
  [ -z "$findings" ] || fail "lintian reports, for a package by $maintainer: $findings"
}
published=""
for variable in LUMBO4_MAINTAINER LUMBO4_HOMEPAGE LUMBO4_BUG_TRACKER LUMBO4_SCREENSHOT_URL; do
  published+=$(cache_value "$build" $variable)
done
if [ -z "$published" ]; then check_lintian "$deb" local; else check_lintian "$deb" published; fi

step "the package again, in another folder"
# The same options, another folder, a later time: the same bytes. Every file
# carries the time of the last commit.
options=()
while IFS= read -r line; do options+=("-D$line"); done < <(
  grep -E '^(LUMBO4_[A-Z_]+|CMAKE_BUILD_TYPE|CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS|HERSHEY_DIR):' "$build/CMakeCache.txt")
again=$work/build-again
if ! { cmake -S . -B "$again" -G Ninja "${options[@]}" && cmake --build "$again" --target package; } >"$work/again.log" 2>&1; then
  tail -n 30 "$work/again.log" >&2
  fail "the package did not build in a second folder"
fi
sha256sum "$deb" "$again/$(basename "$deb")"
cmp "$deb" "$again/$(basename "$deb")" || fail "two builds of the same source gave different packages"
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
if [ -n "$epoch" ]; then
  stamp=$(date -u -d "@$epoch" '+%F %T')
  other=$( { dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time; dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time; } |
          grep -vF " $stamp " || true)
  [ -z "$other" ] || fail "files not dated $stamp, the last commit: $other"
fi

step "the package with the publishing variables set"
if ! { cmake "$again" -DLUMBO4_MAINTAINER="Ada Rossi <ada.rossi@lumbo4.example.org>" \
         -DLUMBO4_HOMEPAGE=https://lumbo4.example.org/ -DLUMBO4_BUG_TRACKER=https://lumbo4.example.org/bugs \
         -DLUMBO4_SCREENSHOT_URL=https://lumbo4.example.org/docs/gallery && cmake --build "$again" --target package; } >"$work/published.log" 2>&1; then
  tail -n 30 "$work/published.log" >&2
  fail "the package did not build with the publishing variables set"
fi
dpkg-deb -x "$again/$(basename "$deb")" "$work/published"
[ "$(dpkg-deb -f "$again/$(basename "$deb")" Maintainer)" = "Ada Rossi <ada.rossi@lumbo4.example.org>" ] ||
  fail "the package does not name the maintainer set"
zcat "$work/published/usr/share/doc/lumbo4/changelog.gz" | grep -qF -- " -- Ada Rossi <ada.rossi@lumbo4.example.org>  " ||
  fail "the changelog does not name the maintainer set"
grep -qx 'Source: https://lumbo4.example.org/' "$work/published/usr/share/doc/lumbo4/copyright" ||
  fail "the copyright file does not name the home page as the source"
check_published_fields "$work/published/usr/share/metainfo/$id.metainfo.xml" "$again/$(basename "$deb")" "$again"
check_lintian "$again/$(basename "$deb")" published

step "the gallery twice, and as docs/gallery holds it"
for run in 1 2; do bash tools/make-gallery "$build" "$work/gallery$run"; done
diff -r "$work/gallery1" "$work/gallery2" || fail "two runs of make-gallery gave different pictures"
diff <(ls "$work/gallery1") <(ls docs/gallery) >&2 ||
  fail "make-gallery makes other pictures than docs/gallery holds (< drawn, > in docs/gallery)"
# The pixels, not the bytes: the same picture may pack differently with
# another zlib, but the same game draws the same pixels.
drifted=()
for picture in "$work"/gallery1/*.png; do
  name=$(basename "$picture")
  cmp -s "$picture" "docs/gallery/$name" && continue
  cmp -s <(convert "$picture" -depth 8 rgba:-) <(convert "docs/gallery/$name" -depth 8 rgba:-) ||
    drifted+=("$name")
done
[ ${#drifted[@]} -eq 0 ] ||
  fail "the game draws other pictures than docs/gallery holds: ${drifted[*]} (look at them, then run tools/make-gallery)"

step "a fresh Debian 12"
if ! bounded 900 debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 30 "$work/debootstrap.log" >&2
  fail "debootstrap failed"
fi
cp "$deb" "$root/tmp/lumbo4.deb"
step "installing the package there with apt"
in_root() { bounded "$1" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "${@:2}"; }
if ! in_root 600 sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/lumbo4.deb' >"$work/apt.log" 2>&1; then
  tail -n 30 "$work/apt.log" >&2
  fail "apt could not install the package"
fi
grep -E '^(Unpacking|Setting up) lumbo4 ' "$work/apt.log" || fail "apt did not install lumbo4"
step "playing there"
for program in lumbo4 lumbo4-replay; do
  missing=$(in_root 30 ldd "/usr/games/$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$program lacks libraries there: $missing"
done
out=$(in_root 60 /usr/games/lumbo4-replay space E Y) || fail "lumbo4-replay failed there"
last=$(echo "$out" | tail -n 1)
echo "lumbo4-replay space E Y: $last"
[ "${last#* }" = "exit 0" ] || fail "lumbo4-replay space E Y ended with \"$last\", not exit 0"
# Without a display the game itself says so and ends with exit code 0: it
# loads and starts there, too.
game=$(in_root 30 sh -c '/usr/games/lumbo4 </dev/null 2>/dev/null') || fail "lumbo4 failed there (exit code $?)"
echo "lumbo4 without a display: $(echo $game)"
echo "$game" | grep -qx ' *Errore grafico: premi INVIO per uscire' || fail "lumbo4 did not report the missing display there"
step "passed"
