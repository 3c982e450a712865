// The two builds of the game: a browser whose WebAssembly validates the vector instructions and
// its own exceptions runs the vector build, one with the exceptions only the plain one; each
// plays, each fetches only its own files, and the service worker keeps the one the page runs.
// A browser without WebAssembly's exceptions is told it is too old, and fetches neither. The
// tests' page (?test=1) runs each build's test build, a player's page the player's build.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, phone, openGame, state, waitForState, tapCell, piece} from './harness.mjs';

const shared = sharedBrowser();

const playerFiles = {simd: ['aquaturn-simd.js', 'aquaturn-simd.wasm'], plain: ['aquaturn.js', 'aquaturn.wasm']};
const buildFiles = {simd: ['aquaturn-simd-test.js', 'aquaturn-simd-test.wasm'], plain: ['aquaturn-test.js', 'aquaturn-test.wasm']};
const everyBuild = [...Object.values(playerFiles), ...Object.values(buildFiles)].flat();
const fileName = (url) => new URL(url).pathname.split('/').pop();

// Browsers without what the vector build needs, as chromium is made to look: modules using the
// vector instructions (the 0xfd prefix), or a try block (WebAssembly's own exceptions), fail to
// validate. The game's own loading never validates, it compiles.
function refuseVectors() {
  const validate = WebAssembly.validate;
  WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0xfd) && validate(bytes);
}
function refuseExceptions() {
  const validate = WebAssembly.validate;
  WebAssembly.validate = (bytes) => {
    const b = new Uint8Array(bytes);
    for (let i = 0; i + 1 < b.length; ++i) if (b[i] === 0x06 && b[i + 1] === 0x40) return false;
    return validate(bytes);
  };
}

const cases = [
  {name: 'chromium runs the vector build', build: 'simd', other: 'plain'},
  {name: 'a browser without the vector instructions runs the plain build', build: 'plain', other: 'simd',
   init: refuseVectors},
];
for (const c of cases) {
  test(c.name, async () => {
    // No worker: every request seen is the page's own.
    const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
    try {
      if (c.init) await context.addInitScript(c.init);
      const fetched = [];
      context.on('request', (r) => fetched.push(fileName(r.url())));
      const {page, errors} = await openGame(context, shared.server.url);
      assert.equal(await page.evaluate(() => window.aquaturnBuild), c.build);
      const s = await state(page);
      assert.equal(s.build, c.build, 'the WebAssembly that runs was compiled as that build');
      for (const f of buildFiles[c.build]) assert.ok(fetched.includes(f), `${f} fetched: ${fetched}`);
      for (const f of everyBuild.filter((f) => !buildFiles[c.build].includes(f)))
        assert.ok(!fetched.includes(f), `${f} not fetched: ${fetched}`);
      assert.ok(fetched.includes('aquaturn.data'), 'the one data package');
      // It plays: a tap turns a piece and the water runs.
      const cell = s.pieces[0].cell;
      const before = piece(s, cell);
      await tapCell(page, cell);
      await waitForState(page, (n) => piece(n, cell).rotating_direction_destination === before.rotating_direction_destination + 1 &&
                                      n.particles > 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('a browser without WebAssembly\'s exceptions is told it is too old, and fetches neither build', async () => {
  const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
  try {
    await context.addInitScript(refuseExceptions);
    const fetched = [];
    context.on('request', (r) => fetched.push(fileName(r.url())));
    const page = await context.newPage();
    await page.goto(shared.server.url + '?test=1');
    const message = page.locator('#message');
    await message.waitFor({state: 'visible'});
    assert.match(await message.textContent(), /too old.*Chrome or Edge 95, Firefox 100, Safari 15\.2/);
    assert.equal(await page.evaluate(() => window.aquaturnBuild), '');
    await page.waitForTimeout(500);
    for (const f of [...everyBuild, 'aquaturn.data'])
      assert.ok(!fetched.includes(f), `${f} not fetched: ${fetched}`);
  } finally {
    await context.close();
  }
});

// A player's page: the player's build, without the test hooks, and only that is fetched and kept.
// (The worker probes in a scope of its own, which the page's made-up browser does not reach, so
// what it keeps is checked where the page and the worker agree.)
for (const c of [{name: 'vector', build: 'simd'}, {name: 'plain', build: 'plain', init: refuseVectors}]) {
  test(`a player's page runs the player's ${c.name} build, and fetches and keeps no other`, async () => {
    const context = await shared.browser.newContext(phone);
    try {
      if (c.init) await context.addInitScript(c.init);
      const fetched = [];
      context.on('request', (r) => fetched.push(fileName(r.url())));
      const {page, errors} = await openGame(context, shared.server.url, {query: '', waitForBoard: false});
      assert.equal(await page.evaluate(() => window.aquaturnBuild), c.build);
      // The game runs: the level's name is said for screen readers, and no test hooks are there.
      await page.waitForFunction(() => document.getElementById('level').textContent === 'Level 1');
      assert.equal(await page.evaluate(() => typeof window.aquaturnTest), 'undefined');
      const kept = await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const keys = (await caches.keys()).filter((k) => k.startsWith('aquaturn-'));
        const cache = await caches.open(keys[0]);
        return (await cache.keys()).map((r) => new URL(r.url).pathname.split('/').pop());
      });
      for (const f of [...playerFiles[c.build], 'aquaturn.data'])
        assert.ok(fetched.includes(f), `${f} fetched: ${fetched}`);
      for (const f of everyBuild.filter((f) => !playerFiles[c.build].includes(f)))
        assert.ok(!fetched.includes(f), `${f} not fetched: ${fetched}`);
      if (c.build === 'simd') {
        for (const f of [...playerFiles.simd, 'aquaturn.data', 'index.html']) assert.ok(kept.includes(f), `${f} kept: ${kept}`);
        for (const f of everyBuild.filter((f) => !playerFiles.simd.includes(f)))
          assert.ok(!kept.includes(f), `${f} not kept: ${kept}`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}
