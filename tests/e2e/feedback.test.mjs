// What the player feels and hears, and several fingers at once: the browser's side of touches,
// vibration and Web Audio.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, phone, openGame, state, waitForState, tapCell, tapControl, piece} from './harness.mjs';

const shared = sharedBrowser();

async function withGame(options, body) {
  const context = await shared.browser.newContext({...phone, ...options});
  try {
    await body(context);
  } finally {
    await context.close();
  }
}

test('several fingers: a finger added while one is held waits, one put down again after a lift taps', async () => {
  await withGame({}, async (context) => {
    const {page} = await openGame(context, shared.server.url);
    const s = await state(page);
    const [a, b] = [piece(s, [0, 2]), piece(s, [1, 0])];
    const turns = async (p) => piece(await state(page), p.cell).rotating_direction_destination - p.rotating_direction_destination;
    const cdp = await context.newCDPSession(page);
    const point = (p, id) => ({x: p.page[0], y: p.page[1], id});
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});

    await touch('touchStart', [point(a, 0)]);
    await waitForState(page, (st) => piece(st, a.cell).rotating_direction_destination === a.rotating_direction_destination + 1);
    // A second finger while the first is held is no new tap.
    await touch('touchStart', [point(a, 0), point(b, 1)]);
    await page.waitForTimeout(400);
    assert.equal(await turns(b), 0);
    // Lifted and put down again, with the first finger still held: a tap where it lands.
    await touch('touchEnd', [point(a, 0)]);
    await page.waitForTimeout(200);
    await touch('touchStart', [point(a, 0), point(b, 2)]);
    await waitForState(page, (st) => piece(st, b.cell).rotating_direction_destination === b.rotating_direction_destination + 1);
    await touch('touchEnd', []);
    await page.waitForTimeout(400);
    assert.equal(await turns(a), 1);
    assert.equal(await turns(b), 1);
  });
});

test('a turn vibrates the phone, and not once vibration is switched off', async () => {
  await withGame({}, async (context) => {
    await context.addInitScript(() => {
      window.vibrations = [];
      navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
    });
    const {page} = await openGame(context, shared.server.url);
    await tapCell(page, [0, 2]);
    await page.waitForFunction(() => window.vibrations.includes(20));  // a medium impact

    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    await tapControl(page, 'Settings/VibrationOn');
    await waitForState(page, (s) => s.vibration_on === false);
    await tapControl(page, 'Settings/CloseButton');
    await waitForState(page, (s) => !s.settings_open);
    await page.waitForTimeout(200);
    await page.evaluate(() => { window.vibrations = []; });
    await tapCell(page, [1, 2]);
    await page.waitForTimeout(500);
    assert.deepEqual(await page.evaluate(() => window.vibrations), []);
  });
});

test('sound starts with the first touch', async () => {
  await withGame({}, async (context) => {
    const {page} = await openGame(context, shared.server.url);
    assert.equal(await page.evaluate(() => Module.aquaturnAudio.context), null);
    await tapCell(page, [0, 2]);
    await page.waitForFunction(() => Module.aquaturnAudio.context && Module.aquaturnAudio.context.state === 'running');
    // The clips are synthesised in the page, not downloaded: each is a buffer at the synthesis
    // rate whose samples are whole 16-bit steps (the same numbers as the native .wav files).
    const clips = await page.evaluate(() => Object.entries(Module.aquaturnAudio.buffers).map(([name, b]) => {
      const data = b.getChannelData(0);
      let whole = true, peak = 0;
      for (const v of data) {
        if (!Number.isInteger(v * 32768)) whole = false;
        peak = Math.max(peak, Math.abs(v));
      }
      return {name, rate: b.sampleRate, length: b.length, whole, peak};
    }));
    const names = clips.map((c) => c.name);
    for (const needed of ['button_click', 'balls_hit', 'fill_bowl', 'level_win', 'rotate_pipe', 'water_drop']) {
      assert.ok(names.includes(needed), `${needed} has no buffer (have ${names})`);
    }
    for (const c of clips) {
      assert.equal(c.rate, 22050, c.name);
      assert.ok(c.length > 0.03 * 22050 && c.length < 22050, `${c.name}: ${c.length} samples`);
      assert.ok(c.whole, `${c.name}: samples are not 16-bit steps`);
      assert.ok(c.peak > 0.25 && c.peak < 0.71, `${c.name}: peak ${c.peak}`);
    }
  });
});
