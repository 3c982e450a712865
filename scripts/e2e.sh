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
exec node --test --test-concurrency=1 tests/e2e/
