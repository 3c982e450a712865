// A new build reaches a player who has the old one cached: the service worker installs it as
// a whole, drops the old cache, and the next start runs the new version.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {serve, launch, phone, openGame, site} from './harness.mjs';

test('a new version replaces the cached one cleanly', async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'aquaturn-site-'));
  cpSync(site, dir, {recursive: true});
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

    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0].endsWith('-next');
    }, null, {timeout: 30000});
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
