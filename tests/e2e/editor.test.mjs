// The level editor on a phone: reached from the level map, a small level drawn by taps, the
// solver's verdict, the water's proof, the creator's own win, the share link opened and won in
// a fresh profile with the network cut; and the solver's time on the largest boards.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {sharedBrowser, serve, phone, openGame, installed, state, waitForState, tapCell, tapControl, root, artifacts} from './harness.mjs';

const shared = sharedBrowser();

async function openEditor(page) {
  await tapControl(page, 'UpperUI/MapButton');
  const s = await waitForState(page, (st) => st.controls['Map/Panel/Card/Entries/Editor']);
  assert.ok(s.controls['Map/Panel/Card/Entries/Daily'], 'the map carries the daily puzzle too');
  await tapControl(page, 'Map/Panel/Card/Entries/Editor');
  await page.waitForFunction(() => document.getElementById('editor') && !document.getElementById('editor').hidden);
}

async function tapButton(page, selector) {
  await page.locator(selector).tap();
}

async function verdict(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('editor-verdict').textContent),
                             pattern.source, {timeout: 120000});
  return page.locator('#editor-verdict').textContent();
}

test('a level drawn by taps is proven, won, shared and won again offline in a fresh profile', async () => {
  const context = await shared.browser.newContext(phone);
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  let link;
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    await openEditor(page);
    // A row of three: 4 x 5 becomes 3 x 1.
    await tapButton(page, '[data-size="c-"]');
    for (let i = 0; i < 4; ++i) await tapButton(page, '[data-size="r-"]');
    assert.equal(await page.locator('.editor-cell').count(), 3);
    // The source, turned twice to face right; the straight, turned once to stand upright (one
    // tap from the way through); the bowl, facing left.
    await tapButton(page, '[data-tool="0"]');
    for (let i = 0; i < 3; ++i) await tapButton(page, '[data-cell="0,0"]');
    await tapButton(page, '[data-tool="3"]');
    for (let i = 0; i < 2; ++i) await tapButton(page, '[data-cell="1,0"]');
    await tapButton(page, '[data-tool="1"]');
    await tapButton(page, '[data-cell="2,0"]');
    assert.equal(await page.locator('#editor-notes li').count(), 0);
    assert.equal(await verdict(page, /^Solvable/), 'Solvable · 1 solution · fewest 1 tap');
    assert.equal(await page.locator('#editor-share').isDisabled(), true);  // not before the proof
    await page.screenshot({path: path.join(artifacts, 'editor.png')});

    // The proof: the water wins it off screen, in the worker's own game.
    await tapButton(page, '#editor-prove');
    assert.match(await verdict(page, /^The water won it/), /^The water won it in [0-9.]+ s: ready to share$/);
    await tapButton(page, '#editor-share');
    await page.waitForFunction(() => !document.getElementById('editor-link').hidden);
    link = await page.locator('#editor-link').inputValue();
    assert.match(link, /#level=1\.[A-Za-z0-9_-]+$/);

    // A rule broken shows beside its cell, and the verdict waits for it.
    await tapButton(page, '[data-tool="erase"]');
    await tapButton(page, '[data-cell="2,0"]');
    await page.waitForFunction(() => document.querySelectorAll('#editor-notes li').length === 1);
    assert.match(await page.locator('#editor-notes li').textContent(), /no destination/);
    await tapButton(page, '[data-tool="1"]');
    await tapButton(page, '[data-cell="2,0"]');
    await verdict(page, /^Solvable/);

    // The creator plays it on screen and wins it by a tap, in a game apart from the player's.
    const before = await page.evaluate(() => localStorage.getItem('aquaturn.settings'));
    await tapButton(page, '#editor-play');
    await waitForState(page, (s) => s.level_label === 'My level' && s.pieces.length === 3 && s.particles > 0);
    await tapCell(page, [1, 0]);
    await page.waitForFunction(() => !document.getElementById('guest-card').hidden, null, {timeout: 60000});
    assert.match(await page.locator('#guest-result').textContent(), /^1 tap, par 1/);
    assert.equal(await page.locator('#guest-edit').isVisible(), true);
    // Nothing of this reached the player's store, nor did the editor save a thing unasked.
    assert.equal(await page.evaluate(() => localStorage.getItem('aquaturn.settings')), before);
    assert.equal(await page.evaluate(() => localStorage.getItem('aquaturn.editor')), null);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }

  const server = await serve();
  const friend = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(friend, server.url);
    await installed(page);
    await server.stop();
    await page.goto('about:blank');
    await page.goto(`${server.url}?test=1${new URL(link).hash}`);
    await waitForState(page, (s) => s.level_label === 'Shared level' && s.pieces.length === 3 && s.particles > 0);
    await page.screenshot({path: path.join(artifacts, 'shared_level.png')});
    await tapCell(page, [1, 0]);
    await page.waitForFunction(() => !document.getElementById('guest-card').hidden, null, {timeout: 60000});
    assert.match(await page.locator('#guest-result').textContent(), /^1 tap, par 1/);
  } finally {
    await friend.close();
  }
});

test('the solver\'s verdict on the largest boards comes from the worker while the page goes on', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(context, shared.server.url);
    await openEditor(page);
    const times = {};
    for (const n of [89, 98, 99]) {
      const text = readFileSync(path.join(root, 'data/levels', `level0${n}.json`), 'utf8');
      await tapButton(page, '#editor-import');
      await page.locator('#editor-json').fill(text);
      await tapButton(page, '#editor-import');
      const v = await verdict(page, /^(Solvable|No solution|Too large)/);
      assert.match(v, /^Solvable · 1 solution · fewest \d+ taps$/);
      times[n] = await page.evaluate(() => window.aquaturnEditor.lastSolveMs);
      // The page's own frames went on meanwhile: the search ran in the worker.
      const frames = await page.evaluate(() => new Promise((resolve) => {
        let n = 0;
        const tick = () => { if (++n < 5) requestAnimationFrame(tick); else resolve(n); };
        requestAnimationFrame(tick);
      }));
      assert.equal(frames, 5);
    }
    console.log(`# solver in the browser's worker, ms: ${JSON.stringify(times)}`);
  } finally {
    await context.close();
  }
});
