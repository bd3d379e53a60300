#!/usr/bin/env bash
# Builds the Debian package in a Release build, installs it with apt, starts the installed
# Tessel headless as an ordinary user (simulated camera), checks that the user's own folder
# received the configuration, then purges the package and checks that nothing is left.
#   bash scripts/package.sh [build folder, already built]   (needs root or sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo

build=${1:-}
if [ -z "$build" ]; then
  build=build-release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCHMARKS=OFF
  cmake --build "$build"
fi
rm -f "$build"/tessel_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/tessel_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi

$sudo apt-get install -y "./$deb"
tessel --version
camctl --version

# An ordinary user, whose program folder is not writable: the configuration goes to its home.
home=$(mktemp -d)
chmod 755 "$home"
$sudo chown nobody "$home"
rc=0
timeout 15 $sudo runuser -u nobody -- env HOME="$home" QT_QPA_PLATFORM=offscreen \
  tessel --simulated-camera || rc=$?
[ "$rc" = 124 ] || { echo "the installed Tessel ended early (exit $rc)" >&2; exit 1; }
config="$home/.local/share/Local AppWizard-Generated Applications/Tessel/config/config.cfg"
[ -s "$config" ] || { echo "no configuration in the user's folder" >&2; exit 1; }
$sudo rm -rf "$home"

$sudo apt-get purge -y tessel
left=$(ls -d /usr/lib/tessel /usr/bin/tessel /usr/bin/camctl /usr/share/doc/tessel \
  /usr/share/applications/org.tessel.Tessel*.desktop 2>/dev/null || true)
[ -z "$left" ] || { echo "left behind by the purge: $left" >&2; exit 1; }
echo "package built, installed, started and purged cleanly: $deb"
