#!/bin/sh
# Rebuilds the committed pictures of the language modules from IconGenerator.cpp.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$work/IconGenerator" "$here/IconGenerator.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/IconGenerator" "$here/../common"
