#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built tree, checks it with lintian, installs it, checks
# what it installed, runs both programs as an ordinary user and the window as root, and
# removes the package again.
# Runs as root (it installs a package and creates a user); needs no standard input.
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
display=14
user=zembocalc-check
id=com.zemboware.zembocalc
. "$src/tests/package/window-session.sh"

fail() { echo "package-check: FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }
# It installs the package and creates a user: as root, like install-deps.sh through sudo.
[[ $(id -u) -eq 0 ]] || exec sudo "$src/scripts/package-check.sh" "$build"
exec </dev/null
export DEBIAN_FRONTEND=noninteractive
export LC_ALL=C.UTF-8

work=$(mktemp -d /tmp/zembocalc-package.XXXXXX)
chmod 0755 "$work"
installed_here=0
user_made=0
cleanup() {
  ws_stop
  if [[ $installed_here -eq 1 ]] && dpkg-query -W -f='${Status}' zembocalc 2>/dev/null | grep -q ' installed'; then
    apt-get remove -y -qq zembocalc >/dev/null 2>&1 || true
  fi
  [[ $user_made -eq 1 ]] && userdel -r "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

step "building the package"
rm -f "$build"/zembocalc_*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$build"/zembocalc_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one zembocalc_*.deb in $build"
# apt reads a local package as its own unprivileged user: give it a copy it can read.
deb="$work/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"
chmod 0644 "$deb"
version=$(dpkg-deb -f "$deb" Version)
# The program names the upstream version, without the Debian revision.
upstream=${version%-*}
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

step "dependencies are those of the binaries"
# Every library a shipped binary needs, by the Debian package that holds it; the package's
# Depends must name exactly these.
dpkg-deb -x "$deb" "$work/root"
needed=$(find "$work/root" -type f -perm -u+x -exec sh -c 'file -b "$1" | grep -q ^ELF' _ {} \; -print |
  xargs -r objdump -p | awk '/NEEDED/ {print $2}' | sort -u)
[[ -n "$needed" ]] || fail "no shared libraries found in the package's binaries"
# With /usr merged, dpkg knows a library by one of its two paths only.
# (awk reads to the end: an early exit would break the pipe under pipefail.)
owner() {
  local pkg
  pkg=$(dpkg -S "$1" 2>/dev/null | awk -F: '!/^diversion/ && p == "" {p = $1} END {print p}') || true
  [[ -n "$pkg" ]] && echo "$pkg"
}
from_libs=$(for lib in $needed; do
  path=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64/ && p == "" {p = $NF} END {print p}')
  [[ -n "$path" ]] || { echo "?$lib"; continue; }
  owner "$path" || owner "$(readlink -f "$path")" || echo "?$lib"
done | sort -u)
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/([^)]*)//g; s/|.*//; s/ //g' | grep -v '^$' | sort -u)
if [[ "$from_libs" != "$depends" ]]; then
  echo "libraries' packages: $(echo $from_libs)"
  echo "Depends:             $(echo $depends)"
  fail "Depends differs from the packages of the linked libraries"
fi
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
[[ "$(dpkg-deb -f "$deb" Recommends)" == "qt6-wayland" ]] || fail "Recommends is not qt6-wayland"
# A search path into the build tree would follow the binaries to every machine.
if objdump -p "$work/root/usr/bin/zembocalc" "$work/root/usr/bin/zembocalc-eval" | grep -E 'RPATH|RUNPATH'; then
  fail "an installed binary keeps a library search path"
fi

# The window's icon is built from PNGs: nothing at run time renders SVG.
if objdump -p "$work/root/usr/bin/zembocalc" | grep -i 'NEEDED.*svg'; then
  fail "zembocalc links an SVG library"
fi

step "contents"
for f in /usr/bin/zembocalc /usr/bin/zembocalc-eval /usr/share/applications/$id.desktop \
         /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/man/man1/zembocalc.1.gz /usr/share/man/man1/zembocalc-eval.1.gz \
         /usr/share/doc/zembocalc/copyright /usr/share/doc/zembocalc/changelog.Debian.gz; do
  [[ -f "$work/root$f" ]] || fail "the package does not ship $f"
done
# The theme's PNG sizes beside the SVG, each of the size its folder names.
for side in 16 22 24 32 48 64 128 256; do
  png="$work/root/usr/share/icons/hicolor/${side}x${side}/apps/$id.png"
  [[ -f "$png" ]] || fail "the package does not ship the ${side}x${side} icon"
  [[ $(file -b "$png") == "PNG image data, $side x $side,"* ]] || fail "$png is not a $side x $side PNG: $(file -b "$png")"
done
for page in zembocalc zembocalc-eval; do
  faults=$(man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || echo "man failed")
  [[ -z "$faults" ]] || fail "manual page $page: $faults"
done

step "lintian, copyright and changelog"
# Errors and warnings fail; what else it says is shown.
rc=0
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || rc=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[[ $rc -eq 0 ]] || fail "lintian reports errors or warnings (status $rc)"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$work/root/usr/share/doc/zembocalc/copyright" || fail "the copyright file is not machine-readable"
zcat "$work/root/usr/share/doc/zembocalc/changelog.Debian.gz" >"$work/changelog"
logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ "$logged" == "$version" ]] || fail "the changelog's last entry is $logged, the package $version"
echo "lintian: no errors or warnings; changelog: $logged"

step "installing"
if dpkg-query -W -f='${Status}' zembocalc 2>/dev/null | grep -q ' installed'; then
  apt-get remove -y -qq -o DPkg::Lock::Timeout=120 zembocalc >/dev/null
fi
installed_here=1
dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort >"$work/before"
apt-get install -y -qq -o DPkg::Lock::Timeout=120 --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort >"$work/after"
echo "installed: $(comm -13 "$work/before" "$work/after" | tr '\n' ' ')"
dpkg -L zembocalc | while read -r f; do if [[ -f "$f" ]]; then echo "$f"; fi; done | sort >"$work/files"
dpkg -L zembocalc | while read -r f; do [[ -e "$f" ]] || echo "$f"; done >"$work/missing"
[[ ! -s "$work/missing" ]] || fail "listed but not installed: $(cat "$work/missing")"
cat "$work/files"

step "desktop entry and metainfo"
desktop-file-validate /usr/share/applications/$id.desktop || fail "desktop-file-validate"
# --no-net: the check must not depend on the web addresses being reachable from here.
appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml || fail "appstreamcli validate"
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/$id.desktop)
[[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "the desktop entry's icon '$icon' is not installed"
# The tree check also finds the desktop entry that the metainfo launches.
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli validate-tree"
grep -q "<release version=\"$upstream\"" /usr/share/metainfo/$id.metainfo.xml ||
  fail "the metainfo names another release than $upstream"

step "the installed evaluator"
out=$(/usr/bin/zembocalc-eval 2+3) || fail "zembocalc-eval 2+3 failed"
[[ "$out" == "5" ]] || fail "zembocalc-eval 2+3 printed '$out'"
eval_version=$(/usr/bin/zembocalc-eval --version) || fail "zembocalc-eval --version failed"
[[ "$eval_version" == "zemboCalc $upstream" ]] || fail "zembocalc-eval --version printed '$eval_version', package is $version"
echo "2+3 -> 5; --version: $eval_version"

step "the installed window, run by an ordinary user"
if ! id "$user" >/dev/null 2>&1; then
  useradd -m -s /bin/sh "$user"
  user_made=1
fi
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.config/zembocalc"
runtime="$work/runtime"
install -d -m 0700 -o "$user" "$runtime"
ws_start_display "$display" || fail "no X display of our own"
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 zembocalc >"$work/window.log" 2>&1 &
app=$!
ws_pids+=("$app")
wid=$(ws_wait_window "^zemboCalc - zemboWare$") || { cat "$work/window.log"; fail "no zemboCalc window appeared"; }
# Docks match the window to its desktop entry by the class of WM_CLASS.
wm_class=$(xprop -id "$wid" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[[ "$wm_class" == "$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/$id.desktop)" ]] ||
  fail "the window's class '$wm_class' is not the desktop entry's StartupWMClass"
xprop -id "$wid" _NET_WM_ICON >"$work/icon.txt" 2>&1 || true
grep -q '_NET_WM_ICON(CARDINAL) =' "$work/icon.txt" || fail "the window has no icon: $(head -c 200 "$work/icon.txt")"
# Neither the program nor a plug-in it loaded for its icon renders SVG.
window_pid=$(xdotool getwindowpid "$wid")
if grep -E 'libQt6Svg|/imageformats/' "/proc/$window_pid/maps"; then
  fail "the running window loaded an SVG renderer or an image plug-in"
fi
ws_type_line "$wid" "2+3"
# "about" is the last item of the pad's menu; its dialog is captioned with the version.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH * 2 / 3)) $((HEIGHT / 3)) click 3
sleep 0.5
xdotool key Up Return
about=$(ws_wait_window "^$eval_version\$" 10) || fail "no about dialog captioned '$eval_version'"
xdotool windowactivate --sync "$about" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
sleep 0.5
rc=0
ws_close_window "$wid" "$app" || rc=$?
[[ $rc -eq 0 ]] || { cat "$work/window.log"; fail "the window did not close cleanly (status $rc)"; }
for f in zembocalc.ini zembocalc.wrk; do
  [[ -s "$home/.config/zembocalc/$f" ]] || fail "$f is not in $home/.config/zembocalc/"
  [[ $(stat -c %U "$home/.config/zembocalc/$f") == "$user" ]] || fail "$f does not belong to $user"
  [[ ! -e "/usr/bin/$f" ]] || fail "/usr/bin/$f was written"
done
grep -q '2+3' "$home/.config/zembocalc/zembocalc.wrk" || fail "the workspace lacks the typed line"
ls -l "$home/.config/zembocalc/"

step "the installed window, run by root"
# Root may write /usr/bin, but the installed program keeps its files in the configuration folder.
root_config="$work/root-config"
root_runtime="$work/root-runtime"
install -d -m 0700 "$root_runtime"
env -i HOME=/root USER=root LOGNAME=root PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$root_runtime" \
  XDG_CONFIG_HOME="$root_config" LANG=C.UTF-8 zembocalc >"$work/root-window.log" 2>&1 &
app=$!
ws_pids+=("$app")
wid=$(ws_wait_window "^zemboCalc - zemboWare$") || { cat "$work/root-window.log"; fail "no zemboCalc window appeared for root"; }
ws_type_line "$wid" "3*4"
rc=0
ws_close_window "$wid" "$app" || rc=$?
[[ $rc -eq 0 ]] || { cat "$work/root-window.log"; fail "root's window did not close cleanly (status $rc)"; }
for f in zembocalc.ini zembocalc.wrk; do
  [[ -s "$root_config/zembocalc/$f" ]] || fail "$f is not in root's configuration folder"
done
grep -q '3\*4' "$root_config/zembocalc/zembocalc.wrk" || fail "root's workspace lacks the typed line"
# Nothing of its own beside the executable: no settings, workspace, lock or temporary file.
beside=$(find /usr/bin -maxdepth 1 -name 'zembocalc*' ! -name zembocalc ! -name zembocalc-eval)
[[ -z "$beside" ]] || fail "root's run wrote into /usr/bin: $beside"
ls -l "$root_config/zembocalc/"

step "removing"
apt-get remove -y -qq -o DPkg::Lock::Timeout=120 zembocalc >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
installed_here=0
status=$(dpkg-query -W -f='${Status}' zembocalc 2>/dev/null || true)
[[ "$status" != *" installed" ]] || fail "zembocalc is still installed"
while read -r f; do
  [[ ! -e "$f" ]] || fail "$f is left after removal"
done <"$work/files"
echo "package-check: all passed"
