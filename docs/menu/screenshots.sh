#!/usr/bin/env bash
# Takes the menu screenshots of docs/menu at three window sizes: docs/menu/*.png at 1280x720 (the
# README's), docs/menu/800x600/ and docs/menu/1920x1080/ beside them. Needs xvfb-run; builds nothing:
# run ./dev build first (or set GAME to another gearbolt binary).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
game="${GAME:-$root/build/release/app/gearbolt}"
quiet="$root/tests/e2e/remote_quiet.json"
for size in ${SIZES:-800x600 1280x720 1920x1080}; do
  out="$root/docs/menu"
  [ "$size" = 1280x720 ] || out="$root/docs/menu/$size"
  mkdir -p "$out"
  for variant in main alternate; do
    script="$root/docs/menu/screenshots.gbs"
    [ "$variant" = alternate ] && script="$root/docs/menu/screenshots-alternate.gbs"
    data="$(mktemp -d)"
    (cd "$out" && SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 ${size}x24" "$game" --size "$size" \
       --menu "$variant" --data-dir "$data" --remote-config "$quiet" --script "$script")
    rm -rf "$data"
  done
done
