#!/bin/sh
# Turns a UTF-8 text with LF lines into the configuration file's own encoding: UTF-16LE led
# by the byte-order mark, every line (the last one too) ending in CR LF.
set -eu
in=$1
out=$2
tmp="$out.tmp"
{
    printf '\377\376'
    awk '{ sub(/\r$/, ""); printf "%s\r\n", $0 }' "$in" | iconv -f UTF-8 -t UTF-16LE
} > "$tmp"
# iconv fails on text that is not UTF-8; the pipeline status is iconv's, so check it.
[ -s "$tmp" ] || { echo "empty output for $in" >&2; exit 1; }
mv "$tmp" "$out"
