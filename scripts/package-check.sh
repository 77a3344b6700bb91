#!/usr/bin/env bash
# Installs the Debian package, checks that it works from the PATH, and removes it again:
# lintian finds no errors in it; every program answers --version with the package's version;
# its menu entry, started as the desktop starts it, asks for the game's disks;
# every program in it has a manual page that man shows; the installed install_vga installs
# the demo disk set headless and the files come out equal to the originals; extract_arj,
# mkdisks, formtool and setkit do their work; after purging, none of its files is left.
# Needs root (it installs the package).
# A machine that has the package installed already gets it back as it was: before the
# check, the installed version is packed again from what dpkg keeps of it (its control
# fields and scripts, its files, checked first against dpkg's own checksums, so that what is
# packed is what was installed) into a .deb in the check's scratch folder; after the check,
# also one that fails, that .deb is installed again and apt's automatic mark restored. An
# installed package whose files were changed since is left alone and the check refused.
# Usage: scripts/package-check.sh DEB   (from scripts/package.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
installed=0
kept=""  # the version that was installed before, packed again
auto=0   # whether apt had it marked as installed automatically
# A check that fails after the install still removes the package, and puts back the
# version that was installed before.
cleanup() {
  [ "$installed" -eq 0 ] || apt-get purge -y -qq "$name" </dev/null >/dev/null 2>&1 || true
  if [ -n "$kept" ]; then
    if dpkg -i "$kept" </dev/null >"$work/restore.log" 2>&1; then
      [ "$auto" -eq 0 ] || apt-mark auto "$name" >/dev/null
    else
      cat "$work/restore.log" >&2
      echo "package-check: could not install the former $name again; it is kept in $kept" >&2
      trap - EXIT
      exit 1
    fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

# Packs the installed package again as $work/installed.deb from dpkg's records: the
# control fields (less the install status), the control scripts and checksums, and the
# files it lists, with their modes.
repack_installed() {
  local root=$work/installed
  dpkg --verify "$name" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log" >&2; fail "the installed $name was changed since it was installed; remove it first"; }
  mkdir -p "$root/DEBIAN"
  dpkg-query -s "$name" | grep -v -e '^Status:' -e '^Conffiles:' -e '^ /.* [0-9a-f]\{32\}' >"$root/DEBIAN/control"
  dpkg-query --control-list "$name" | while read -r member; do
    cp -p "$(dpkg-query --control-path "$name" "$member")" "$root/DEBIAN/$member"
  done
  dpkg-query -L "$name" | sed -e 's|^/||' -e '/^\.$/d' |
    (cd / && tar -cf - --no-recursion -T -) | tar -xpf - -C "$root"
  dpkg-deb -b --root-owner-group "$root" "$work/installed.deb" >/dev/null
}

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
if dpkg -s "$name" >/dev/null 2>&1; then
  repack_installed
  apt-mark showauto "$name" | grep -qx "$name" && auto=1
  apt-get purge -y -qq "$name" </dev/null >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "the installed $name does not remove"; }
  kept=$work/installed.deb
fi

lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports errors"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" </dev/null >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "it does not install"; }
installed=1
dpkg -L "$name" >"$work/files"
# Everything below runs the installed programs, found on the PATH.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

programs=$(grep '^/usr/bin/.' "$work/files" | xargs -n1 basename)
[ -n "$programs" ] || fail "no programs in /usr/bin"
for p in $programs; do
  man -w "$p" >/dev/null 2>&1 || fail "$p has no manual page"
  MANWIDTH=80 man "$p" 2>/dev/null | grep -q "^NAME" || fail "man $p shows no page"
done
for p in install_vga install_ega; do
  [ "$(command -v "$p")" = /usr/bin/$p ] || fail "$p is not on the PATH"
done
for p in $programs; do
  [ "$($p --version)" = "$p $version" ] || fail "$p --version does not say $version"
done

# A menu entry for each installer, with the icon it names, and AppStream metadata that
# names both entries; all of them valid.
for p in install_vga install_ega; do
  entry=/usr/share/applications/$p.desktop
  [ -f "$entry" ] || fail "$p has no desktop entry"
  desktop-file-validate "$entry" || fail "$entry is not valid"
  grep -qx "Exec=$p %F" "$entry" || fail "$entry does not run $p"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "/usr/share/icons/hicolor/128x128/apps/$icon.png" ] || fail "the icon $icon of $entry is missing"
  grep -q "<launchable type=\"desktop-id\">$p.desktop</launchable>" /usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream metadata does not name $p.desktop"
done
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream metadata is not valid"; }

# The system's type database names the floppy images the entries take, and "Open with"
# offers the installers for them.
printf 'IMD 1.18: 01/01/1995 00:00:00\r\n\032' >"$work/disk1.imd"
[ "$(gio info -a standard::content-type "$work/disk1.imd" | sed -n 's/.*content-type: //p')" = \
  application/x-imagedisk-image ] || fail "the ImageDisk type is not in the system's type database"
gio mime application/x-teledisk-image | grep -q install_vga.desktop || fail "TeleDisk images are not offered to install_vga"

# From the desktop's menu, in a home folder with no disk in sight: the entry that the
# desktop starts (gio launch) shows the window, which asks for the game's disks.
mkdir "$work/home"
cat >"$work/menu.sh" <<'MENU'
cd "$HOME" && gio launch /usr/share/applications/install_vga.desktop
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^install_vga - Drop the game' | head -1)
[ -n "$window" ] || exit 1
pid=$(xdotool getwindowpid "$window")
kill -TERM "$pid"
MENU
HOME=$work/home xvfb-run -a sh "$work/menu.sh" >"$work/menu.log" 2>&1 ||
  { cat "$work/menu.log" >&2; fail "started from the menu, install_vga does not ask for the disks"; }

# The demo disk set, made by the build beside the package; installed by the packaged
# install_vga: F1, a key at the prompts for disks 2 and 3, a key at the closing message.
BUILD_DIR=${PACKAGE_BUILD_DIR:-$top/build-package} "$top/scripts/make-demo-disks.sh" "$work/demo" >/dev/null
mkdir "$work/C"
echo "F1 Enter Enter Enter" >"$work/keys.txt"
install_vga --headless --keys "$work/keys.txt" --drive "A=$work/demo/A/disk1.img" \
  --drive "A=$work/demo/A/disk2.img" --drive "A=$work/demo/A/disk3.img" --drive "C=$work/C" --start-drive A \
  2>"$work/install.log" || { cat "$work/install.log" >&2; fail "install_vga did not install the demo set"; }
diff -r "$work/demo/files" "$work/C/VEXO" || fail "the installed files differ from the originals"

mkdir "$work/x"
extract_arj "$work/demo/demo.arj" "$work/x" >/dev/null || fail "extract_arj failed"
diff -r "$work/demo/files" "$work/x" || fail "extract_arj's files differ from the originals"
mkdir "$work/disks"
mkdisks "$work/demo/demo.arj" "$work/disks" --form "/usr/share/$name/INSTALL.FRM" --archive-size 3493000 |
  grep -q '^disks 3$' || fail "mkdisks did not make 3 disks"
cmp "$work/demo/disks/SOURCE.001" "$work/disks/Source.001" || fail "mkdisks made another disk 1"
formtool info "/usr/share/$name/INSTALL.FRM" >/dev/null || fail "formtool cannot read the installed form file"
# setkit makes a set of floppy images with the installed demo form, and finds it sound.
setkit make "$work/demo/files" "$work/set" >"$work/setkit.log" 2>&1 || { cat "$work/setkit.log" >&2; fail "setkit make failed"; }
setkit check --program "$work/set/install_vga" "$work/set/disks/"disk*.img >"$work/setkit.log" 2>&1 ||
  { cat "$work/setkit.log" >&2; fail "setkit check does not find the set sound"; }

apt-get purge -y -qq "$name" </dev/null >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "it does not remove"; }
installed=0
if dpkg -s "$name" >/dev/null 2>&1; then fail "$name is still known to dpkg after purging"; fi
left=0
while read -r f; do
  # Folders the system shares (/usr/bin, /usr/share/man/man1, ...) stay; the package's own go.
  if [ -d "$f" ] && [ "$f" != "/usr/share/$name" ] && [ "$f" != "/usr/share/doc/$name" ]; then continue; fi
  if [ -e "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; left=1; fi
done <"$work/files"
[ "$left" -eq 0 ] || fail "files are left after purging"
echo "package-check: $(basename "$deb") installs, works and removes cleanly"
[ -z "$kept" ] || echo "package-check: the $name installed before is installed again"
