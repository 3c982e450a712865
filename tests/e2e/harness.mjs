// Shared set-up of the browser tests: the site on a loopback server, chromium on a phone.
import {before, after} from 'node:test';
import {spawn} from 'node:child_process';
import {mkdirSync, existsSync} from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.AQUATURN_SITE || path.join(root, 'build/web/site');
export const artifacts = process.env.AQUATURN_ARTIFACTS || path.join(root, 'build/artifacts');
mkdirSync(artifacts, {recursive: true});

export const phone = {
  viewport: {width: 390, height: 844},
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

async function waitForPort(port, child, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (child.exitCode !== null) throw new Error(`server exited with ${child.exitCode}`);
    const ok = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.on('error', () => resolve(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`server on port ${port} did not start`);
}

// Serves `dir` with the project's static server (scripts/serve.sh) on a free loopback port.
export async function serve(dir = site) {
  if (!existsSync(path.join(dir, 'index.html'))) {
    throw new Error(`${dir}/index.html is missing: build the web game first (bash scripts/web.sh)`);
  }
  const port = await freePort();
  const child = spawn('bash', [path.join(root, 'scripts/serve.sh'), '--port', String(port), '--dir', dir],
                      {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  await waitForPort(port, child);
  return {
    url: `http://127.0.0.1:${port}/`,
    log: () => log,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.on('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

// A loopback forwarder to `url`'s server, on a port of its own: the browser reaches the game
// through it, and `cut()` closes it and every connection through it, so from then on nothing
// of that origin can be fetched from the network (a browser's offline switch does not stop a
// service worker's own requests; this does).
export async function forwarder(url) {
  const target = new URL(url);
  const sockets = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(target.port), target.hostname);
    for (const s of [client, upstream]) {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
      s.on('error', () => { client.destroy(); upstream.destroy(); });
    }
    client.pipe(upstream);
    upstream.pipe(client);
  });
  const port = await freePort();
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    cut: () => new Promise((resolve) => {
      server.close(() => resolve());
      for (const s of sockets) s.destroy();
    }),
  };
}

export async function launch() {
  const args = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath: process.env.CHROME_PATH || '/usr/bin/chromium', headless: true, args});
}

// Opens the game in test mode and collects console errors and page errors.
// Serves the site and launches the browser before a test file's tests, and closes both after
// them. The handles are filled in by the time the tests run.
export function sharedBrowser() {
  const shared = {server: undefined, browser: undefined};
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.stop();
  });
  return shared;
}

export async function openGame(context, url, {query = 'test=1', waitForBoard = true} = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${url}?${query}`);
  if (waitForBoard) await waitForState(page, (s) => s && s.pieces && s.pieces.length > 0);
  return {page, errors};
}

// Waits until the service worker is installed and controls the page: from then on the game
// plays with no network.
export async function installed(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true}));
    }
  });
}

export async function state(page) {
  return page.evaluate(() => window.aquaturnTest && window.aquaturnTest.state);
}

export async function waitForState(page, predicate, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    let done = false;
    try {
      done = last != null && predicate(last);
    } catch {
      done = false;  // the state is not complete yet
    }
    if (done) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for the game state; last: ${JSON.stringify(last)?.slice(0, 400)}`);
}

// Taps the piece in `cell` where the page draws it.
export async function tapCell(page, cell) {
  const s = await state(page);
  const piece = s.pieces.find((p) => p.cell[0] === cell[0] && p.cell[1] === cell[1]);
  if (!piece) throw new Error(`no piece at ${cell}`);
  await page.touchscreen.tap(piece.page[0], piece.page[1]);
}

export function piece(s, cell) {
  return s.pieces.find((p) => p.cell[0] === cell[0] && p.cell[1] === cell[1]);
}

// Taps the interface control at `name` (its path under the canvas, as the state lists the
// shown controls: "UpperUI/SettingsButton", "Settings/CloseButton") where the page draws it.
export async function tapControl(page, name) {
  const s = await state(page);
  const control = s.controls && s.controls[name];
  if (!control) throw new Error(`control ${name} is not shown; shown: ${Object.keys(s.controls || {})}`);
  await page.touchscreen.tap(control.center[0], control.center[1]);
}
