#!/bin/sh
# The video recorder of one user-interface language (installed once per language as
# bin/<code>Filmet): starts the first camera recorder found on the search path, in that
# language. With --check it only says, by its exit status, whether one is there.
case "${0##*/}" in
  chFilmet) lang=zh_CN ;;
  chtFilmet) lang=zh_TW ;;
  poFilmet) lang=pt ;;
  jpFilmet) lang=ja ;;
  freFilmet) lang=fr ;;
  gerFilmet) lang=de ;;
  koFilmet) lang=ko ;;
  spFilmet) lang=es ;;
  basFilmet) lang=eu ;;
  cataFilmet) lang=ca ;;
  poliFilmet) lang=pl ;;
  *) lang=en ;;
esac

for recorder in guvcview cheese webcamoid; do
  if command -v "$recorder" >/dev/null 2>&1; then
    if [ "$1" = --check ]; then
      exit 0
    fi
    LANGUAGE=$lang
    export LANGUAGE
    exec "$recorder"
  fi
done
echo "${0##*/}: no camera recorder found (guvcview, cheese or webcamoid)" >&2
exit 127
