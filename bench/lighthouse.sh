#!/usr/bin/env bash
# Lighthouse 11 scores of the built web game (performance, accessibility, best practices,
# installable app), on loopback with the system's chromium. Lighthouse is installed on first
# use into build/lighthouse (it is a measuring tool, not a dependency of the game).
#   bash bench/lighthouse.sh [--runs N]      (after bash scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1
if [ "${1:-}" = "--runs" ]; then runs="${2:?--runs needs a number}"; fi
if [ ! -x build/lighthouse/node_modules/.bin/lighthouse ]; then
  mkdir -p build/lighthouse
  (cd build/lighthouse && npm install --no-audit --no-fund --loglevel=error lighthouse@11 >/dev/null)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash scripts/serve.sh --port "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
export CHROME_PATH=${CHROME_PATH:-/usr/bin/chromium}
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
for i in $(seq "$runs"); do
  profile=$(mktemp -d)
  build/lighthouse/node_modules/.bin/lighthouse "http://127.0.0.1:$port/" --quiet \
    --only-categories=performance,accessibility,best-practices,pwa \
    --output=json --output-path="build/lighthouse/report_$i.json" \
    --chrome-flags="--headless=new --disable-gpu $sandbox --disable-background-networking --user-data-dir=$profile"
  rm -rf "$profile"
  python3 - "build/lighthouse/report_$i.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
scores = " ".join(f"{k}={c['score']}" for k, c in r["categories"].items())
a = r["audits"]
timings = " ".join(f"{k}={a[k]['displayValue']}" for k in
                   ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time"])
print(f"lighthouse {r['lighthouseVersion']}: {scores}  ({timings})".replace("\xa0", " "))
PY
done
