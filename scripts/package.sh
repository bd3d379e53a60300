#!/usr/bin/env bash
# Builds the Debian package in a Release build, checks it with lintian, installs it with apt,
# walks the installed Tessel through a short session as an ordinary user (simulated camera,
# headless: take a photograph, open it, recognise it, save it as PDF, quit), checks
# that the user's own folder received the configuration, the photograph and the searchable PDF,
# then purges the package and checks that nothing of it is left.
#   bash scripts/package.sh [build folder, already built]   (needs root or sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
launchers=()
if command -v ccache >/dev/null; then
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

build=${1:-}
if [ -z "$build" ]; then
  build=build-release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCHMARKS=OFF "${launchers[@]}"
  cmake --build "$build"
fi
rm -f "$build"/tessel_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/tessel_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
else
  echo "lintian is not installed: the package is not checked by it" >&2
fi
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# The smoke driver, a plugin the toolkit loads into the installed program on request.
cmake -S tests/install/smoke -B "$build/smoke" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launchers[@]}"
cmake --build "$build/smoke"

$sudo apt-get install -y "./$deb"
tessel --version
tessel-batch --version
camctl --version
installed=$(dpkg -L tessel)

# An ordinary user, whose program folder is not writable: the configuration and the
# photographs go to its home.
home=$(mktemp -d)
mkdir -p "$home/plugins/generic" "$home/run"
cp "$build/smoke/generic/libtesselsmoke.so" "$home/plugins/generic/"
cp tests/picture/data/formats/png_rgb.png "$home/page.png"
chmod 755 "$home"
chmod 700 "$home/run"
$sudo chown -R nobody "$home"
rc=0
$sudo runuser -u nobody -- env HOME="$home" XDG_RUNTIME_DIR="$home/run" \
  QT_PLUGIN_PATH="$home/plugins" QT_QPA_GENERIC_PLUGINS=tesselsmoke TESSEL_SMOKE_LOG="$home/smoke.log" \
  QT_QPA_PLATFORM=offscreen timeout 300 tessel --simulated-camera "$home/page.png" || rc=$?
cat "$home/smoke.log" >&2 || true
[ "$rc" = 0 ] || { echo "the installed Tessel's session failed (exit $rc)" >&2; exit 1; }
[ "$(tail -n 1 "$home/smoke.log")" = done ] || { echo "the session did not finish" >&2; exit 1; }
config="$home/.local/share/Local AppWizard-Generated Applications/Tessel/config/config.cfg"
[ -s "$config" ] || { echo "no configuration in the user's folder" >&2; exit 1; }
photos=$(find "$home/Documents/Tessel" -type f -size +0 2>/dev/null | wc -l)
[ "$photos" -ge 1 ] || { echo "no photograph in the user's documents folder" >&2; exit 1; }
# The exported page carries the recognised text as its invisible layer.
[ -s "$home/export.pdf" ] || { echo "no exported PDF in the user's folder" >&2; exit 1; }
qpdf --check "$home/export.pdf" >/dev/null || { echo "the exported PDF is damaged" >&2; exit 1; }
# A word of the simulated camera's page.
pdftotext "$home/export.pdf" - | grep -qw quartz || { echo "the exported PDF holds no recognised text" >&2; exit 1; }
# The command line on the same photographs, as the same user: the page and its text again,
# and the user's configuration left as it was.
before=$(sha256sum "$config")
$sudo runuser -u nobody -- env HOME="$home" timeout 300 \
  tessel-batch --pdf "$home/batch.pdf" --text-folder "$home/texts" "$home/Documents/Tessel" ||
  { echo "the installed tessel-batch failed" >&2; exit 1; }
pdftotext "$home/batch.pdf" - | grep -qw quartz || { echo "tessel-batch's PDF holds no recognised text" >&2; exit 1; }
[ "$(sha256sum "$config")" = "$before" ] || { echo "tessel-batch changed the configuration" >&2; exit 1; }
man -w tessel-batch >/dev/null || { echo "no man page of tessel-batch" >&2; exit 1; }
$sudo rm -rf "$home"

$sudo apt-get purge -y tessel
left=""
while IFS= read -r path; do
  # Folders such as /usr/share stay for other packages; every file and link must go.
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ -d "$path" ] && [ ! -L "$path" ] || left="$left $path"
  fi
done <<<"$installed"
[ ! -e /usr/lib/tessel ] || left="$left /usr/lib/tessel"
[ -z "$left" ] || { echo "left behind by the purge:$left" >&2; exit 1; }
echo "package built, installed, run and purged cleanly: $deb"
