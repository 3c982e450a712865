// Level links on a phone: a shared level plays apart from the player's progress, its win is
// shared as a link (with the play), the link opens in a fresh profile with the network cut and
// is won there, the shared play replays to the same win, broken and hostile links show their
// message and leave the stored level alone, and the daily puzzle is the native tool's layout.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {sharedBrowser, serve, phone, openGame, installed, state, waitForState, tapCell, root, artifacts} from './harness.mjs';

const shared = sharedBrowser();
const tool = path.join(root, 'build/release/aquaturn');

function layoutFile(n) {
  return path.join(root, 'data/levels', `level${String(n).padStart(3, '0')}.json`);
}

// Taps a recorded solution ([column, row, taps] per piece) in, one turn at a time.
async function tapSolution(page, taps) {
  for (const [x, y, n] of taps) {
    for (let i = 0; i < n; ++i) {
      await tapCell(page, [x, y]);
      await page.waitForTimeout(450);  // a turn takes 0.4 s
    }
  }
}

async function storedSettings(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('aquaturn.settings') || '{}'));
}

// Puts `settings` in the player's store before the first page of the context starts.
async function withStore(context, settings) {
  await context.addInitScript((s) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('aquaturn.settings', JSON.stringify(s));
  }, settings);
}

// Opens the page at `fragment`, collecting console and page errors.
async function openAt(context, url, fragment) {
  const {page, errors} = await openGame(context, url, {query: `test=1${fragment}`, waitForBoard: false});
  return {page, errors};
}

async function waitForCard(page) {
  await page.waitForFunction(() => !document.getElementById('guest-card').hidden, null, {timeout: 60000});
  return page.locator('#guest-result').textContent();
}

test('a shared level is won apart from the progress, shared with its play, and won offline elsewhere', async () => {
  const level = JSON.parse(readFileSync(layoutFile(3), 'utf8'));
  const fragment = execFileSync(tool, ['link', layoutFile(3)], {encoding: 'utf8'}).trim();
  assert.match(fragment, /^#level=1\.[A-Za-z0-9_-]+$/);

  // The sharer: a player on level 5 opens the link, wins, shares the level with the play.
  const context = await shared.browser.newContext(phone);
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  let shareUrl;
  let sharedTaps;
  try {
    await withStore(context, {Level: 5, SoundOn: 0});
    const {page, errors} = await openAt(context, shared.server.url, fragment);
    const start = await waitForState(page, (s) => s.level_label === 'Shared level' && s.pieces.length === level.pieces.length);
    assert.equal(start.settings.Level, 1);  // the guest game's own store
    await page.waitForFunction(() => !document.getElementById('guest-bar').hidden);
    assert.match(await page.locator('#guest-bar-text').textContent(), /Shared level · par 7/);
    await page.screenshot({path: path.join(artifacts, 'shared_level_opened.png')});
    await tapSolution(page, level.solution.taps);
    const result = await waitForCard(page);
    assert.equal(result, '7 taps, par 7 ★★★');
    await page.screenshot({path: path.join(artifacts, 'shared_level_won.png')});
    await page.locator('#guest-share-play').tap();
    await page.waitForFunction(() => !document.getElementById('guest-link').hidden);
    shareUrl = await page.locator('#guest-link').inputValue();
    assert.match(shareUrl, /#level=1\.[A-Za-z0-9_-]+&play=1\.[A-Za-z0-9_-]+$/);
    assert.equal(new URL(shareUrl).hash.split('&')[0], fragment);
    await page.waitForFunction(() => document.getElementById('guest-status').textContent !== '');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.ok(copied.endsWith(shareUrl), copied);
    sharedTaps = 7;
    // The player's store is as it was: the level and the sound choice.
    const stored = await storedSettings(page);
    assert.equal(stored.Level, 5);
    assert.equal(stored.SoundOn, 0);
    // Back to the player's own game, on level 5.
    await page.locator('#guest-home').tap();
    const home = await waitForState(page, (s) => s.level_label === 'Level 5');
    assert.equal(home.settings.Level, 5);
    assert.equal(await page.evaluate(() => location.hash), '');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }

  // The friend: a fresh profile that has been to the game once, then has no network at all.
  const server = await serve();
  const friend = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(friend, server.url);
    await installed(page);
    await server.stop();
    const reachable = await page.evaluate(async (u) => {
      try { await fetch(u + 'not-cached.txt', {cache: 'no-store'}); return true; } catch { return false; }
    }, server.url);
    assert.equal(reachable, false);

    const hash = new URL(shareUrl).hash;
    const before = await storedSettings(page);
    // The level alone: played and won offline by the friend's own taps.
    await page.goto('about:blank');
    await page.goto(`${server.url}?test=1${hash.split('&')[0]}`);
    await waitForState(page, (s) => s.level_label === 'Shared level' && s.particles > 0);
    await tapSolution(page, level.solution.taps);
    assert.equal(await waitForCard(page), '7 taps, par 7 ★★★');

    // The play: the link replays it to the same win, tap for tap, with no touch from the friend.
    await page.goto('about:blank');
    await page.goto(`${server.url}?test=1${hash}`);
    await waitForState(page, (s) => s.level_label === 'Shared level');
    assert.match(await page.locator('#guest-bar-text').textContent(), /watching/);
    assert.equal(await waitForCard(page), `${sharedTaps} taps, par 7 ★★★`);
    assert.equal(await page.locator('#guest-title').textContent(), 'Solved, as shared');
    assert.deepEqual(await storedSettings(page), before);
  } finally {
    await friend.close();
  }
});

test('broken and hostile links show their message and the stored level stays', async () => {
  const cases = [
    ['#level=1.AA', 'This level link cannot be opened: link: level: 2 characters, too short for a board'],
    ['#level=9.AAAA', 'This level link cannot be opened: link: level: version 9 is not one this game reads (1)'],
    ['#<img src=x onerror=window.pwned=1>=1', 'This level link cannot be opened: link: unknown part "?3Cimg?20src"'],
    [`#level=1.${'A'.repeat(30000)}`, 'This level link cannot be opened: link: 30008 characters, longer than a level link can be (20000)'],
    ['#daily=2027-02-30', 'This level link cannot be opened: link: daily: 2027-02 has no day 30'],
  ];
  // A source and a bowl with nothing between them: a link the solver proves unsolvable.
  const dry = path.join(artifacts, 'unsolvable_level.json');
  writeFileSync(dry, JSON.stringify({pieces: [{type: 0, x: -2.5, y: 0, rotation: 180, kind: 1}, {type: 1, x: 2.5, y: 0}]}));
  const unsolvable = execFileSync(tool, ['link', dry], {encoding: 'utf8'}).trim();
  cases.push([unsolvable, 'This shared level has no solution, so it was not opened.']);
  const context = await shared.browser.newContext(phone);
  await withStore(context, {Level: 12});
  try {
    const {page} = await openAt(context, shared.server.url, '');
    for (const [hash, message] of cases) {
      await page.goto('about:blank');
      await page.goto(`${shared.server.url}?test=1${hash}`);
      const s = await waitForState(page, (st) => st.level_label === 'Level 12' && st.pieces.length > 0);
      assert.equal(s.level_number, 12);
      await page.waitForFunction(() => !document.getElementById('link-message').hidden);
      assert.equal(await page.locator('#link-message-text').textContent(), message);
      assert.equal(await page.evaluate(() => window.pwned), undefined);
      assert.equal(await page.locator('#link-message img').count(), 0);
      assert.equal((await storedSettings(page)).Level, 12);
      if (hash === '#level=1.AA') await page.screenshot({path: path.join(artifacts, 'broken_link.png')});
    }
  } finally {
    await context.close();
  }
});

test('the daily puzzle is the native tool\'s layout, and its win keeps a streak and shares no board', async () => {
  const date = '2027-01-04';
  const daily = JSON.parse(execFileSync(tool, ['daily', '--date', date], {encoding: 'utf8'}));
  const context = await shared.browser.newContext(phone);
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  try {
    await withStore(context, {Level: 3, DailyLast: '2027-01-03', DailyStreak: 4, DailyBest: 4});
    const {page, errors} = await openAt(context, shared.server.url, `#daily=${date}`);
    const s = await waitForState(page, (st) => st.level_label === `Daily ${date}` && st.pieces.length === daily.pieces.length);
    // Piece for piece the layout `aquaturn daily` writes: type, cell and start direction.
    const cellOf = (p) => {
      const xs = daily.pieces.map((q) => Math.abs(q.x)), ys = daily.pieces.map((q) => Math.abs(q.y));
      const columns = Math.round(Math.max(...xs) / 1.25) + 1, rows = Math.round(Math.max(...ys) / 1.25) + 1;
      return [Math.round((p.x + columns * 1.25) / 2.5 - 0.5), Math.round((p.y + rows * 1.25) / 2.5 - 0.5)];
    };
    const expected = daily.pieces.map((p) => [cellOf(p).join(','), p.type, ((360 - p.rotation) / 90) % 4]).sort();
    const shown = s.pieces.map((p) => [p.cell.join(','), p.type, p.direction]).sort();
    assert.deepEqual(shown, expected);
    await tapSolution(page, daily.solution.taps);
    const par = daily.solution.taps_needed;
    assert.equal(await waitForCard(page), `${par} taps, par ${par} ★★★ · streak 5`);
    const stored = await storedSettings(page);
    assert.equal(stored.Level, 3);
    assert.equal(stored.DailyLast, date);
    assert.equal(stored.DailyStreak, 5);
    assert.equal(stored.DailyBest, 5);
    await page.locator('#guest-share').tap();
    await page.waitForFunction(() => window.aquaturnLinks.lastShare !== null);
    const share = await page.evaluate(() => window.aquaturnLinks.lastShare);
    assert.equal(share.text, `Aquaturn daily ${date}: ${par} taps, par ${par} ★★★\nStreak: 5 days`);
    assert.ok(share.url.endsWith(`#daily=${date}`), share.url);
    await page.screenshot({path: path.join(artifacts, 'daily_won.png')});
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
