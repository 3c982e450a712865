#!/usr/bin/env bash
# Runs the browser tests (tests/e2e) against build/web/site with the system's chromium:
# installs playwright-core from the committed lock file, then node's test runner.
# Screenshots go to build/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d tests/e2e/node_modules/playwright-core ]; then
  (cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
fi
# Never `npx playwright install`: the tests drive the system's browser.
export CHROME_PATH=${CHROME_PATH:-/usr/bin/chromium}
# Each test file serves the site on a port of its own and starts its own browser, so the files
# run at once (AQUATURN_E2E_JOBS of them; default all).
files=(tests/e2e/*.test.mjs)
exec node --test --test-concurrency="${AQUATURN_E2E_JOBS:-${#files[@]}}" "${files[@]}"
