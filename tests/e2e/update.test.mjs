// A new build reaches a player who has the old one cached: the service worker installs it as
// a whole, drops the old cache, and the next start runs the new version.
// The update is looked for while the game is hidden (a player who switched away): with the
// game drawing every frame on the test's software renderer, Chromium answers the page's
// registration.update() only after about a minute, where a paused game's takes a second.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {serve, launch, phone, openGame, site} from './harness.mjs';

test('a new version replaces the cached one cleanly', async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'aquaturn-site-'));
  cpSync(site, dir, {recursive: true});
  // The cached build was published an hour ago: the server answers "not modified" by the
  // second, so the next build's files must not carry the same second as the cached ones.
  const published = new Date(Date.now() - 3600 * 1000);
  for (const f of readdirSync(dir, {recursive: true})) utimesSync(path.join(dir, f), published, published);
  const server = await serve(dir);
  const browser = await launch();
  try {
    const context = await browser.newContext(phone);
    const {page, errors} = await openGame(context, server.url);
    const cachesNow = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return (await caches.keys()).filter((k) => k.startsWith('aquaturn-'));
    });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const [oldCache] = await cachesNow();
    assert.ok(oldCache, 'the first visit cached the game');

    // The next build: a changed page, and so a worker with a new version.
    const page1 = readFileSync(path.join(dir, 'index.html'), 'utf8');
    writeFileSync(path.join(dir, 'index.html'), page1.replace('<title>Aquaturn</title>', '<title>Aquaturn 2</title>'));
    const worker = readFileSync(path.join(dir, 'sw.js'), 'utf8');
    writeFileSync(path.join(dir, 'sw.js'), worker.replace(/const VERSION = "([^"]*)"/, 'const VERSION = "$1-next"'));

    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    // The new worker has installed, activated and dropped the old cache.
    const end = Date.now() + 30000;
    let keys = await cachesNow();
    while (!(keys.length === 1 && keys[0].endsWith('-next'))) {
      assert.ok(Date.now() < end, `the new version was never cached alone; the caches: ${keys}`);
      await page.waitForTimeout(100);
      keys = await cachesNow();
    }
    await page.reload();
    assert.equal(await page.title(), 'Aquaturn 2');
    assert.deepEqual(await cachesNow(), [`${oldCache}-next`]);
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
    rmSync(dir, {recursive: true, force: true});
  }
});
