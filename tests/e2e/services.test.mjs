// The browser's player services: reminders through the page's Notification API (granted,
// denied, missing) and the developer panel over the canvas.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {sharedBrowser, phone, openGame, state, waitForState, tapCell, piece, root, artifacts} from './harness.mjs';

const shared = sharedBrowser();

// Watches the page's Notification API: the prompts asked and the notifications made.
function spyOnNotifications() {
  window.prompts = 0;
  window.shown = [];
  if (typeof Notification !== 'function') return;
  window.Notification = new Proxy(Notification, {
    construct(target, args) {
      window.shown.push(args[0]);
      return Reflect.construct(target, args);
    },
    get(target, key) {
      if (key === 'requestPermission') {
        return (...args) => {
          window.prompts += 1;
          return target.requestPermission(...args);
        };
      }
      const value = target[key];
      return typeof value === 'function' ? value.bind(target) : value;
    },
  });
}

async function call(page, name, argument) {
  return page.evaluate(([n, a]) => window.aquaturnTest.call(n, a), [name, argument]);
}

async function withGame(options, setup, body) {
  const context = await shared.browser.newContext({...phone, ...options});
  try {
    await setup(context);
    const {page, errors} = await openGame(context, shared.server.url);
    await body(page);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

const cases = [
  {name: 'granted', permissions: ['notifications'], prompts: 0, shows: true, id: 1},
  {name: 'denied', permissions: [], prompts: 1, shows: false, id: 1},
  {name: 'no Notification API', permissions: [], prompts: 0, shows: false, id: -1, missing: true},
];

for (const c of cases) {
  test(`notifications, ${c.name}: the permission is asked at most once and the game goes on`, async () => {
    await withGame({permissions: c.permissions}, async (context) => {
      if (c.missing) await context.addInitScript(() => { delete window.Notification; });
      await context.addInitScript(spyOnNotifications);
    }, async (page) => {
      assert.equal(await call(page, 'RequestNotifications'), 1);
      assert.equal(await call(page, 'RequestNotifications'), 1);
      let s = await waitForState(page, (st) => st.settings.notification_asked === 1);
      assert.equal(await page.evaluate(() => window.prompts), c.prompts);

      assert.equal(await call(page, 'SendNotification', '0'), 1);
      s = await waitForState(page, (st) => st.last_notification !== 0);
      assert.equal(s.last_notification, c.id);
      if (c.shows) {
        await page.waitForFunction(() => window.shown.length === 1, null, {timeout: 5000});
        assert.deepEqual(await page.evaluate(() => window.shown), ['Aquaturn']);
      } else {
        await page.waitForTimeout(500);
        assert.deepEqual(await page.evaluate(() => window.shown), []);
      }
      if (!c.missing) {
        // A reminder an hour away waits as a timer; registering the channel clears it.
        await call(page, 'SendNotification', '3600');
        assert.equal(await page.evaluate(() => window.aquaturnNotifications.timers.size), 1);
        await call(page, 'RegisterNotification');
        assert.equal(await page.evaluate(() => window.aquaturnNotifications.timers.size), 0);
      }
      // Whatever the browser answered, the game still runs.
      const frames = (await page.evaluate(() => window.aquaturnTest.frameCosts.length));
      await page.waitForFunction((n) => window.aquaturnTest.frameCosts.length > n + 5, frames);
    });
  });
}

test('the developer panel shows the start\'s service events and the level start\'s stored mark, and its toggle hides it', async () => {
  const context = await shared.browser.newContext({...phone});
  try {
    const {page, errors} = await openGame(context, shared.server.url, {query: 'test=1&dev=1'});
    const panel = page.locator('#dev-panel');
    await page.waitForFunction(() => {
      const p = document.getElementById('dev-panel');
      return p && /progression\s*Initialize/.test(p.innerText) && /events\s*CheckAndFixDependencies/.test(p.innerText) &&
             /StartedLevelAnalytics = 1\b/.test(p.innerText);
    }, null, {timeout: 10000});
    // Refreshed from the log while the page runs: a new event appears without a reload.
    await page.evaluate(() => window.aquaturnTest.call('RequestNotifications', ''));
    await page.waitForFunction(() => /notifications\s*RequestPermission/.test(document.getElementById('dev-panel').innerText),
                               null, {timeout: 5000});
    await page.screenshot({path: path.join(artifacts, 'dev-panel.png')});
    await page.locator('#dev-toggle').click();
    assert.equal(await panel.isHidden(), true);
    await page.locator('#dev-toggle').click();
    assert.equal(await panel.isVisible(), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A player's bug report: the play saved from the panel replays in the native game, the same
// pieces turned at the same fixed step.
test('the developer panel saves the play, and the native game replays it', async () => {
  const context = await shared.browser.newContext({...phone, acceptDownloads: true});
  try {
    const {page, errors} = await openGame(context, shared.server.url, {query: 'test=1&dev=1'});
    const start = await waitForState(page, (s) => s.level_number === 1 && s.particles > 0);
    const cell = start.pieces[1].cell;
    await tapCell(page, cell);
    await waitForState(page, (s) => piece(s, cell).rotating_direction_destination ===
                                    piece(start, cell).rotating_direction_destination + 1);
    await page.waitForTimeout(600);  // the turn ends
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          page.locator('#dev-save-play').click()]);
    const saved = path.join(artifacts, 'browser_play.rec');
    await download.saveAs(saved);
    const lines = readFileSync(saved, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
    assert.equal(lines[0].aquaturn_record, 1);
    assert.equal(lines[0].level, 1);
    assert.ok(lines.some((l) => l.input && l.input.some((i) => 'down' in i)), 'the tap is in it');
    const end = lines[lines.length - 1].end_step;
    assert.ok(end > 0);

    const native = path.join(root, 'build/release/aquaturn');
    const out = execFileSync(native, ['run', '--replay', saved, '--interval', '0'], {encoding: 'utf8'});
    const replayed = JSON.parse(out.trim().split('\n').pop());
    assert.equal(replayed.frame, end);
    assert.equal(piece(replayed, cell).direction, (piece(start, cell).direction + 1) % 4);
    for (const p of replayed.pieces) {
      if (p.cell[0] !== cell[0] || p.cell[1] !== cell[1])
        assert.equal(p.direction, piece(start, p.cell).direction, `piece ${p.cell} untouched`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('without the developer switch there is no panel', async () => {
  const context = await shared.browser.newContext({...phone});
  try {
    const {page} = await openGame(context, shared.server.url);
    assert.equal(await page.locator('#dev-panel').count(), 0);
    assert.equal(await page.locator('#dev-toggle').count(), 0);
  } finally {
    await context.close();
  }
});
