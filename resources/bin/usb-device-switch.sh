#!/bin/sh
# Switches one USB device off or on through its sysfs "authorized" attribute.
#   usb-device-switch.sh -disable|-enable 'usb\vid_xxxx&pid_yyyy\<serial or port>'
# Exit code 0 only when the device was switched. Writing "authorized" needs root (or a udev
# rule that grants it); without it the write fails and so does the tool.
# The id comes from outside: it is only compared with what sysfs lists, never used as a path.
set -u

sysfs="${TESSEL_SYSFS_ROOT:-/sys}"

case "${1:-}" in
  -disable) value=0 ;;
  -enable) value=1 ;;
  *) echo "usage: $0 -disable|-enable <usb instance id>" >&2; exit 1 ;;
esac
[ $# -eq 2 ] || { echo "usage: $0 -disable|-enable <usb instance id>" >&2; exit 1; }

# grep matches line by line: an id with a line break in it would pass on its first line.
newline='
'
case "$2" in
  *"$newline"*) echo "not a USB device instance id" >&2; exit 1 ;;
esac
id=$(printf '%s' "$2" | tr 'A-Z' 'a-z')
# usb\vid_xxxx&pid_yyyy\rest, with a plain rest (letters, digits, dot, dash, underscore).
if ! printf '%s' "$id" | grep -Eq '^usb\\vid_[0-9a-f]{4}&pid_[0-9a-f]{4}\\[a-z0-9._-]{1,64}$'; then
  echo "not a USB device instance id: $2" >&2
  exit 1
fi
vid=$(printf '%s' "$id" | cut -c9-12)
pid=$(printf '%s' "$id" | cut -c18-21)
rest=${id#*\\*\\}

found=""
count=0
for dir in "$sysfs"/bus/usb/devices/*; do
  name=${dir##*/}
  # USB devices are named bus-port[.port...]; interfaces (with ':') and root hubs are not.
  case "$name" in
    *:*|usb*) continue ;;
  esac
  printf '%s' "$name" | grep -Eq '^[0-9]+-[0-9.]+$' || continue
  [ -r "$dir/idVendor" ] && [ -r "$dir/idProduct" ] || continue
  v=$(tr 'A-Z' 'a-z' < "$dir/idVendor")
  p=$(tr 'A-Z' 'a-z' < "$dir/idProduct")
  [ "$v" = "$vid" ] && [ "$p" = "$pid" ] || continue
  serial=""
  [ -r "$dir/serial" ] && serial=$(tr 'A-Z' 'a-z' < "$dir/serial")
  if [ "$rest" = "$name" ] || [ "$rest" = "$serial" ]; then
    found=$dir
    count=$((count + 1))
  fi
done

if [ "$count" -ne 1 ]; then
  echo "no single USB device with the id $2" >&2
  exit 2
fi
if ! (printf '%s\n' "$value" > "$found/authorized") 2>/dev/null; then
  echo "cannot switch $2 (no permission?)" >&2
  exit 3
fi
exit 0
