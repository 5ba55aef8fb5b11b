#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package from the build tree, unpacks it into a throwaway root (it is
# never installed here) and checks what a fresh system would get: the control fields,
# that every library the programs load is a declared dependency, and the files.
#   package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/lettrix_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one lettrix_*.deb, got ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == lettrix ]] || fail "Package: $(field Package)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
version=$(field Version)
upstream=${version%-*}
[[ $upstream =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version: $version"

# Package names of Depends, without versions; alternatives count each.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | sed '/^$/d')
depends_on() { grep -qxF "$1" <<<"$depends"; }

# Loaded by name, so no library scan finds them: the platform plugins (X11 in libqt6gui6,
# Wayland in qt6-wayland), the SVG icon engine, and every Tesseract model.
needed=(libqt6gui6 qt6-wayland libqt6svg6)
# Those the build alone needs come last, in build_only.
mapfile -t models < <(sed '/^build_only=(/,$d' "$source/scripts/install-deps" |
  grep -oE 'tesseract-ocr-[a-z0-9_-]+' | sort -u)
[[ " ${models[*]} " == *" tesseract-ocr-eng "* ]] || fail "no models found in scripts/install-deps"
for p in "${needed[@]}" "${models[@]}"; do
  depends_on "$p" || fail "Depends lacks $p: $(field Depends)"
done

# Optional, so Recommends: what reads TIFF and WebP for lettrix-ocr.
field Recommends | grep -qw qt6-image-formats-plugins || fail "Recommends: $(field Recommends)"
# Someone to write to: a name and an address.
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
stray=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '^\./usr/' | grep -vx '\./' || true)
[[ -z $stray ]] || fail "files outside /usr: $stray"

# Every library the programs link is found on this system and comes from a Debian
# package, and the package holding each one they name directly is a dependency.
declare -A holder
for exe in "$root/usr/bin/lettrix" "$root/usr/bin/lettrix-ocr"; do
  [[ -x $exe ]] || fail "${exe#"$root"} is not installed"
  file -b "$exe" | grep -q ', stripped' || fail "${exe#"$root"} is not stripped"
  linked=$(ldd "$exe")
  ! grep -q 'not found' <<<"$linked" || fail "${exe#"$root"}: $(grep 'not found' <<<"$linked")"
  paths=$(awk '$2 == "=>" { print $3 } $1 ~ /^\// { print $1 }' <<<"$linked")
  # dpkg knows a file by the path its package ships: one side of a merged /usr, or the
  # target of an alternative's link. One query asks for every spelling of every path.
  declare -A spelling=()
  for path in $paths; do
    for p in "$path" "/usr${path#/usr}" "${path#/usr}" "$(realpath "$path")"; do
      spelling[$p]=$path
    done
  done
  while IFS= read -r line; do
    p=${line#*: }
    if [[ -n ${spelling[$p]:-} ]]; then holder[${spelling[$p]}]=${line%%:*}; fi
  done < <(dpkg -S "${!spelling[@]}" 2>/dev/null || true)
  for path in $paths; do
    [[ -n ${holder[$path]:-} ]] || fail "$path, loaded by ${exe#"$root"}, belongs to no Debian package"
  done
  for lib in $(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(grep -m1 -e "/$lib\$" <<<"$paths" || true)
    [[ -n $path ]] || fail "${exe#"$root"} needs $lib, which ldd did not resolve"
    depends_on "${holder[$path]}" || fail "Depends lacks ${holder[$path]}, which holds $lib for ${exe#"$root"}"
  done
done

entry="$root/usr/share/applications/com.lx.lettrix.desktop"
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qxF 'Exec="/usr/bin/lettrix"' "$entry" || fail "Exec: $(grep ^Exec= "$entry")"
grep -qx 'Actions=capture;settings;quit;' "$entry" || fail "$(grep ^Actions= "$entry" || echo no Actions)"
for action in capture settings quit; do
  # The action's group, up to the next one.
  group=$(sed -n "/^\[Desktop Action $action\]/,/^\[/p" "$entry")
  grep -qxF "Exec=\"/usr/bin/lettrix\" --$action" <<<"$group" || fail "action $action: $group"
  grep -q '^Name=.' <<<"$group" || fail "action $action has no name"
done

[[ -f $root/usr/share/icons/hicolor/scalable/apps/com.lx.lettrix.svg ]] || fail "no icon"
# The Latin model Lettrix ships, with its notice, where the installed programs look.
for f in Latin.traineddata NOTICE; do
  [[ -s $root/usr/share/lettrix/tessdata/$f ]] || fail "no share/lettrix/tessdata/$f"
done

doc="$root/usr/share/doc/lettrix"
[[ $(zcat "$doc/changelog.Debian.gz" | head -1) == "lettrix ($version) "* ]] ||
  fail "changelog: $(zcat "$doc/changelog.Debian.gz" | head -1)"
licence=$(sed -n 's/^License: //p' "$doc/copyright" | sort -u)
[[ -n $licence && -f /usr/share/common-licenses/$licence ]] || fail "copyright names no licence Debian ships"
grep -q '^Files: usr/share/lettrix/tessdata/' "$doc/copyright" || fail "copyright says nothing of the model"

metainfo="$root/usr/share/metainfo/com.lx.lettrix.metainfo.xml"
[[ -f $metainfo ]] || fail "no metainfo"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/validate.log" 2>&1 ||
  fail "metainfo: $(cat "$work/validate.log")"
grep -qF '<launchable type="desktop-id">com.lx.lettrix.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the installed entry"
# The newest release in the metainfo is the one being packaged.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest == "$upstream" ]] || fail "the metainfo's newest release is $newest, the package $upstream"
grep -qxF "  <project_license>$licence</project_license>" "$metainfo" || fail "the metainfo's licence is not $licence"

# The manual pages render, are for this version, and explain every option --help shows.
for program in lettrix lettrix-ocr; do
  gz="$root/usr/share/man/man1/$program.1.gz"
  [[ -f $gz ]] || fail "no manual page for $program"
  page="$work/$program.txt"
  MANWIDTH=80 man -l "$gz" >"$page" 2>"$work/man.log" || fail "man $program: $(cat "$work/man.log")"
  ! grep -q '[[:space:]]W:\|warning' "$work/man.log" || fail "man $program: $(cat "$work/man.log")"
  grep -q "^NAME" "$page" || fail "$program(1) has no NAME section"
  grep -qF "Lettrix $upstream" "$page" || fail "$program(1) is not for $upstream"
  "$root/usr/bin/$program" --version | grep -qF "$program $upstream" || fail "$program is not version $upstream"
  options=$("$root/usr/bin/$program" --help | grep -o '^ *-[^ ].*' | grep -o -- '--\?[A-Za-z-]*')
  [[ -n $options ]] || fail "$program --help shows no options"
  for option in $options; do
    grep -qE -- "(^ *|, )$option(,|=|[[:space:]]|\$)" "$page" || fail "$program(1) does not explain $option"
  done
done

echo "package $(basename "$deb"): ok"
