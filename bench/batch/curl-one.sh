#!/usr/bin/env bash
# The Download command's job for one link, as a shell script around curl does
# it: the same request headers and trusted roots, og:image and og:title cut
# out of the page, the lowest free image<N>.jpg taken (at once, with
# noclobber, so that scripts running side by side never share one), and the
# picture saved whole under it. Prints the saved file's path.
#   curl-one.sh CA_FILE LINK
set -u
ca=$1
link=$2
get() {
  curl -sS --fail --ipv4 --cacert "$ca" -A "Mozilla/3.0 (compatible; Indy Library)" \
    -H "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8" "$@"
}
page=$(get "$link") || exit 1
image=$(printf '%s' "$page" | grep -o 'og:image" content="[^"]*' | head -n 1 | cut -d'"' -f3)
title=$(printf '%s' "$page" | grep -o 'og:title" content="[^"]*' | head -n 1 | cut -d'"' -f3)
[ -n "$image" ] || exit 1
: "$title"
set -o noclobber
n=1
until { : >"image$n.jpg"; } 2>/dev/null; do
  n=$((n + 1))
  [ "$n" -le 1000 ] || exit 1
done
if get -o "image$n.jpg.part" "$image" && mv -f "image$n.jpg.part" "image$n.jpg"; then
  echo "$PWD/image$n.jpg"
else
  rm -f "image$n.jpg" "image$n.jpg.part"
  exit 1
fi
