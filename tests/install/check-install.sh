#!/bin/sh
# Installs the build into a scratch DESTDIR and checks the installed copy: the program folder's
# layout, the commands on PATH, the device tool's permissions and that every file stays under
# the prefix.
#   check-install.sh <build folder> <scratch folder>
set -eu
build=$1
scratch=$2
prefix=/usr
root=$scratch/root

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Nothing outside the prefix.
outside=$(cd "$root" && find . -mindepth 1 \( -path ".$prefix" -prune \) -o -print)
[ -z "$outside" ] || fail "installed outside $prefix: $outside"

program=$root$prefix/lib/tessel
for file in Tessel glyphrec-worker libglyphrec.so.1 config/config.cfg resDll/enResDll.rcc \
            skin/button_normal.bmp bin/usb-device-switch.sh ocr/Tracer_pc.cfg; do
  [ -e "$program/$file" ] || fail "missing from the program folder: $file"
done
[ -L "$program/ocr/tessdata" ] || fail "ocr/tessdata is not a link to the system's tessdata"
case $(readlink "$program/ocr/tessdata") in
  /*) ;;
  *) fail "ocr/tessdata must name the system's tessdata by absolute path" ;;
esac

# The command runs the program in its own folder, so it must be a relative link into it.
[ -L "$root$prefix/bin/tessel" ] || fail "bin/tessel is not a link"
[ "$(readlink -f "$root$prefix/bin/tessel")" = "$(readlink -f "$program/Tessel")" ] ||
  fail "bin/tessel does not lead to the program folder's Tessel"
[ -x "$root$prefix/bin/camctl" ] || fail "bin/camctl missing"
[ -L "$root$prefix/bin/tessel-batch" ] || fail "bin/tessel-batch is not a link"
[ "$(readlink -f "$root$prefix/bin/tessel-batch")" = "$(readlink -f "$program/tessel-batch")" ] ||
  fail "bin/tessel-batch does not lead to the program folder's tessel-batch"

# Only root may switch devices off.
mode=$(stat -c %a "$program/bin/usb-device-switch.sh")
[ "$mode" = 744 ] || fail "device tool mode $mode, expected 744"

# The engine library is found without LD_LIBRARY_PATH, and the information switches answer
# without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH "$root$prefix/bin/tessel" --version |
  grep -q '^tessel [0-9]' || fail "tessel --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root$prefix/bin/tessel" --help | grep -q '^Usage: tessel' ||
  fail "tessel --help"
env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH "$root$prefix/bin/tessel-batch" --version |
  grep -q '^tessel-batch [0-9]' || fail "tessel-batch --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root$prefix/bin/tessel-batch" --help | grep -q '^Usage: tessel-batch' ||
  fail "tessel-batch --help"
env -u DISPLAY -u WAYLAND_DISPLAY "$root$prefix/bin/camctl" --version | grep -q '^camctl [0-9]' ||
  fail "camctl --version"

# Desktop integration.
share=$root$prefix/share
for file in applications/org.tessel.Tessel.desktop applications/org.tessel.Tessel.camctl.desktop \
            metainfo/org.tessel.Tessel.metainfo.xml icons/hicolor/scalable/apps/tessel.svg \
            icons/hicolor/48x48/apps/tessel.png icons/hicolor/48x48/apps/camctl.png icons/hicolor/scalable/apps/camctl.svg \
            man/man1/tessel.1.gz man/man1/tessel-batch.1.gz man/man1/camctl.1.gz; do
  [ -e "$share/$file" ] || fail "missing: share/$file"
done
grep -q '^MimeType=.*image/jpeg' "$share/applications/org.tessel.Tessel.desktop" ||
  fail "the desktop entry does not offer Tessel for pictures"

# The desktop's own validators, where the machine has them.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share"/applications/*.desktop || fail "desktop entries"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/org.tessel.Tessel.metainfo.xml" >"$scratch/appstream.log" ||
    fail "AppStream metainfo: $(cat "$scratch/appstream.log")"
fi

echo "installed copy checked"
