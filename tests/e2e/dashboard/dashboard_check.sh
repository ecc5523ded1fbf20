#!/usr/bin/env bash
# The services dashboard end to end: gearbolt-services on a free loopback port; the pacing values
# set to 0 through the dashboard's edit endpoint (the game's next fetch must serve them); a headless
# game played against it; then the page loaded in headless Chromium and its contents checked.
#   dashboard_check.sh SERVICES_BINARY GAME_BINARY WORK_DIR [SCREENSHOT.png]
set -euo pipefail
services_bin=$1 game=$2 work=$3 screenshot=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "dashboard e2e: $*" >&2; exit 1; }

browser=$(command -v chromium || true)
[ -n "$browser" ] || fail "chromium is not installed (./dev setup installs it)"
rm -rf "$work"
mkdir -p "$work"

coproc SERVICES { exec "$services_bin" --port 0 --remote-config "$here/../../../content/config/remote_config.json" 2>"$work/services.err"; }
services_pid=$SERVICES_PID
trap 'kill "$services_pid" 2>/dev/null || true; wait "$services_pid" 2>/dev/null || true' EXIT
read -r url <&"${SERVICES[0]}" || fail "gearbolt-services printed no address"
read -r dashboard_line <&"${SERVICES[0]}" || fail "gearbolt-services printed no dashboard address"
[ "$dashboard_line" = "dashboard: $url/" ] || fail "expected \"dashboard: $url/\", found \"$dashboard_line\""
port=${url##*:}

# One POST to the emulator over bash's own TCP redirection; prints the status line.
post() {
  local path=$1 body=$2
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
    "$path" "${#body}" "$body" >&3
  local status
  read -r status <&3
  exec 3<&-
  echo "$status"
}
for key in FullScreenAdMinIntervalSeconds FullScreenAdSessionCap FirstSessionGraceSeconds AfterRewardedMinIntervalSeconds; do
  status=$(post /dashboard/remote-config "{\"key\": \"$key\", \"value\": 0}")
  [[ $status == "HTTP/1.1 200"* ]] || fail "setting $key answered $status"
done
status=$(post /dashboard/remote-config '{"value": 1}')
[[ $status == "HTTP/1.1 400"* ]] || fail "a value without a key answered $status"

DISPLAY= "$game" --headless --data-dir "$work/data" --services "$url" --network lan \
  --script "$here/dashboard_play.gbs" >"$work/game.out" 2>&1 || { cat "$work/game.out"; fail "the game's script failed"; }

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync "--user-data-dir=$work/profile")
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)  # Chromium refuses to run as root with its sandbox
"$browser" "${flags[@]}" --virtual-time-budget=4000 --dump-dom "$url/" >"$work/dom.html" 2>"$work/browser.err" ||
  { cat "$work/browser.err"; fail "chromium failed"; }

dom=$(cat "$work/dom.html")
expect() {  # expect DESCRIPTION REGEX
  grep -Eq "$2" <<<"$dom" || fail "the page shows no $1 (looked for /$2/ in $work/dom.html)"
}
expect "live status" 'class="status live">live<'
expect "Game_Version count" '<tr><td class="name">Game_Version</td><td>[1-9][0-9]*</td><td>0</td></tr>'
expect "Ads_Analysis row in red" '<tr class="invalid"[^>]*><td class="name">Ads_Analysis</td>'
expect "Ads_Analysis in the stream" '<td>Ads_Analysis</td>'
expect "app-open revenue" '<tr class="revenue-row"><td>kind: OPEN AD</td><td>1</td><td>0\.[0-9]{6} USD</td></tr>'
expect "interstitial revenue" '<tr class="revenue-row"><td>kind: INTERSTITIAL</td><td>1</td>'
expect "revenue per adapter" '<td>adapter: com\.gearbolt\.ads\.mediation\.[A-Za-z]+Adapter</td>'
expect "revenue chart" '<polyline fill="none" stroke="#[0-9a-f]{6}" stroke-width="2" points="[0-9., ]+"'
expect "session milestone" '<li><span class="when">\+[0-9.]+ s</span>Game_Version \(Version=V_'
expect "edited remote value" '<td class="key">FullScreenAdMinIntervalSeconds</td><td><input value="0" data-key="FullScreenAdMinIntervalSeconds"'
expect "remote switch" '<td class="key">AppOpen_Ad_Active</td><td><input value="true"'

if [ -n "$screenshot" ]; then
  "$browser" "${flags[@]}" --virtual-time-budget=4000 --hide-scrollbars --window-size=1280,1180 \
    "--screenshot=$screenshot" "$url/" 2>>"$work/browser.err" || fail "no screenshot"
fi
echo "dashboard e2e: passed ($url)"
