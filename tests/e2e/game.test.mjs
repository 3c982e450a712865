// The browser game on a phone: it starts clean, plays level 1 to a win by real taps, keeps the
// player's progress across reloads, ignores the board under the settings panel, plays offline
// after one visit and shows refused data on the page.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {sharedBrowser, forwarder, phone, openGame, state, waitForState, tapCell, tapControl, piece, root, artifacts} from './harness.mjs';

const shared = sharedBrowser();

// The recorded solution of layout 1 (the tutorial path): [column, row, taps] per piece.
const level1 = JSON.parse(readFileSync(path.join(root, 'data/levels/level001.json'), 'utf8'));
const solution = level1.solution.taps;

async function playLevel1(page) {
  for (const [x, y, taps] of solution) {
    for (let i = 0; i < taps; ++i) {
      await tapCell(page, [x, y]);
      // A turn takes 0.4 s; the next tap on the board waits for it.
      await page.waitForTimeout(450);
    }
  }
}

test('level 1 starts clean, its tutorial path wins it and level 2 follows', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const start = await waitForState(page, (s) => s.level_label === 'Level 1' && s.particles > 0);
    assert.equal(start.level_number, 1);
    assert.equal(start.win_status, 'Playing');
    assert.equal(await page.locator('#level').textContent(), 'Level 1');
    // The canvas fills the phone's screen at its pixel ratio.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(canvas, [390 * 3, 844 * 3, 390, 844]);
    await page.screenshot({path: path.join(artifacts, 'level1.png')});

    const first = piece(start, solution[0]);
    await playLevel1(page);
    const turned = piece(await state(page), solution[0]);
    assert.equal(turned.rotating_direction_destination, first.rotating_direction_destination + solution[0][2]);
    // The water reaches the screen: the frame's cut-out pass ran (without the renderer in the
    // game's own context the board was drawn without any water).
    const flowing = await waitForState(page, (s) => s.cut_out_passes === 1);
    assert.ok(flowing.particles > 0);
    await page.screenshot({path: path.join(artifacts, 'water_flowing.png')});

    // The win shows for a few seconds of game time; a slow machine may poll past it, and then
    // the next level having come is the proof of the win.
    const won = await waitForState(page, (s) => s.win_status === 'Win' || s.level_number === 2);
    if (won.win_status === 'Win') await page.screenshot({path: path.join(artifacts, 'win.png')});
    const next = await waitForState(page, (s) => s.level_label === 'Level 2');
    assert.equal(next.level_number, 2);
    assert.equal(next.settings.Level, 2);
    await page.waitForFunction(() => document.getElementById('level').textContent === 'Level 2');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the level and the sound choice survive a reload', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(context, shared.server.url);
    await playLevel1(page);
    await waitForState(page, (s) => s.level_number === 2);
    // The player's way: the settings button, the sound toggle, the close button.
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    await tapControl(page, 'Settings/SoundOn');
    await waitForState(page, (s) => s.settings.SoundOn === 1 && s.controls['Settings/SoundOff']);
    await tapControl(page, 'Settings/CloseButton');
    await waitForState(page, (s) => !s.settings_open);

    await page.reload();
    const back = await waitForState(page, (s) => s.pieces && s.pieces.length > 0 && s.level_label);
    assert.equal(back.level_label, 'Level 2');
    assert.equal(back.layout, 2);
    assert.equal(back.sound_on, false);
    assert.equal(back.vibration_on, true);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('aquaturn.settings')));
    assert.equal(stored.Level, 2);
    assert.equal(stored.SoundOn, 1);
  } finally {
    await context.close();
  }
});

test('while the settings panel is open a tap on the board turns nothing', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(context, shared.server.url);
    const cell = solution[1];
    const before = piece(await state(page), cell);
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    await tapCell(page, cell);
    await page.waitForTimeout(300);
    const during = piece(await state(page), cell);
    assert.equal(during.rotating_direction_destination, before.rotating_direction_destination);
    assert.equal(during.is_rotating, false);

    // Closed again, the same tap turns the piece: the tap above really reached the game.
    await tapControl(page, 'Settings/CloseButton');
    await waitForState(page, (s) => !s.settings_open);
    await tapCell(page, cell);
    await waitForState(page, (s) => piece(s, cell).rotating_direction_destination === before.rotating_direction_destination + 1);
  } finally {
    await context.close();
  }
});

test('a tap on a button never turns a piece, even where the button lies over one', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const start = await state(page);
    // Neighbouring pieces are one cell apart on the page: a control whose centre is within half
    // a cell of a piece's centre lies over that piece.
    const [a, b] = start.pieces;
    const cell = Math.max(Math.abs(a.page[0] - b.page[0]), Math.abs(a.page[1] - b.page[1]));
    const over = (control) => start.pieces.some((p) =>
      Math.abs(p.page[0] - control.center[0]) < cell / 2 && Math.abs(p.page[1] - control.center[1]) < cell / 2);
    const taps = [
      ['UpperUI/SettingsButton', (s) => s.settings_open],
      ['Settings/SoundOn', (s) => s.sound_on === false],
      ['Settings/SoundOff', (s) => s.sound_on === true],
      ['Settings/VibrationOn', (s) => s.vibration_on === false],
      ['Settings/VibrationOff', (s) => s.vibration_on === true],
      ['Settings/CloseButton', (s) => !s.settings_open],
    ];
    let overPieces = 0;
    for (const [name, done] of taps) {
      const s = await state(page);
      if (over(s.controls[name])) overPieces += 1;
      await tapControl(page, name);
      await waitForState(page, done);
    }
    assert.ok(overPieces > 0, 'at least one tapped button lies over a piece');
    // Longer than a turn (0.4 s): a tap that reached the board would show by now.
    await page.waitForTimeout(500);
    const end = await state(page);
    for (const p of start.pieces) {
      const now = piece(end, p.cell);
      assert.equal(now.rotating_direction_destination, p.rotating_direction_destination, `piece ${p.cell}`);
      assert.equal(now.is_rotating, false, `piece ${p.cell}`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The browser's language picks the game's: the system language's name, then the translation
// (Spanish and Portuguese have their own; every other language plays in English).
const languages = [
  {locale: 'es-ES', language: 'Spanish', translation: 'es'},
  {locale: 'pt-BR', language: 'Portuguese', translation: 'pt'},
  {locale: 'de-DE', language: 'German', translation: 'en'},
];
for (const {locale, language, translation} of languages) {
  test(`a browser in ${locale} gives the ${language} language and the ${translation} translation`, async () => {
    const context = await shared.browser.newContext({...phone, locale});
    try {
      const {page} = await openGame(context, shared.server.url);
      const s = await state(page);
      assert.equal(s.language, language);
      assert.equal(s.translation, translation);
    } finally {
      await context.close();
    }
  });
}

test('after one visit the game reloads and plays with the network cut', async () => {
  // The game's origin is a forwarder of this test's own, which the test closes: then the page
  // and its service worker alike can reach no server at all.
  const link = await forwarder(shared.server.url);
  const context = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(context, link.url);
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true}));
      }
      return registration.active.state;
    });
    // Online, a file the worker never kept comes from the server; cut, it cannot be fetched.
    const fetchUncached = () => page.evaluate(async () => {
      try {
        const response = await fetch(`manifest.webmanifest?uncached=${Date.now()}`, {cache: 'no-store'});
        return `status ${response.status}`;
      } catch (e) {
        return `failed: ${e.name}`;
      }
    });
    assert.equal(await fetchUncached(), 'status 200');
    await link.cut();
    assert.match(await fetchUncached(), /^failed/);
    await context.setOffline(true);
    await page.reload();
    const offline = await waitForState(page, (s) => s.pieces && s.pieces.length > 0 && s.particles > 0);
    assert.equal(offline.level_label, 'Level 1');
    const cell = solution[0];
    const before = piece(offline, cell);
    await tapCell(page, cell);
    await waitForState(page, (s) => piece(s, cell).rotating_direction_destination === before.rotating_direction_destination + 1);
    assert.equal(await page.evaluate(() => navigator.onLine), false);
  } finally {
    await context.close();
    await link.cut();
  }
});

// The same bytes with one level file damaged: "pieces" renamed, so layout 1 is refused.
function damagedPackage(bytes) {
  const text = bytes.toString('latin1');
  const at = text.indexOf('"name": "First turn"');
  assert.ok(at >= 0, 'layout 1 is in the data package');
  const field = text.indexOf('"pieces"', at);
  const out = Buffer.from(bytes);
  out.write('"piecez"', field, 'latin1');
  return out;
}

// A data package the game cannot use shows what is wrong on the page, naming the file.
const badPackages = [
  {name: 'a broken layout in the data package shows its error on the page', shot: 'broken_layout.png',
   answer: async (route) => {
     const response = await route.fetch();
     await route.fulfill({response, body: damagedPackage(await response.body())});
   },
   says: [/level001\.json/, /pieces/]},
  {name: 'a data package cut short shows which file it cuts', shot: 'cut_package.png',
   answer: async (route) => {
     const response = await route.fetch();
     const body = await response.body();
     await route.fulfill({response, body: body.subarray(0, body.length - 1000)});
   },
   says: [/The game data is damaged: aquaturn\.data: .+ runs past the end of the package/]},
  {name: 'a data package the server refuses says it could not be fetched', shot: 'no_package.png',
   answer: (route) => route.fulfill({status: 404, body: 'not here'}),
   says: [/The game's data could not be fetched \(the server answered 404\)/]},
];
for (const c of badPackages) {
  test(c.name, async () => {
    const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
    try {
      await context.route('**/aquaturn.data', c.answer);
      const {page} = await openGame(context, shared.server.url, {waitForBoard: false});
      const message = page.locator('#message');
      await message.waitFor({state: 'visible', timeout: 30000});
      const text = await message.textContent();
      for (const pattern of c.says) assert.match(text, pattern);
      await page.screenshot({path: path.join(artifacts, c.shot)});
    } finally {
      await context.close();
    }
  });
}

// A stored entry the game cannot use as it is. It is in place before the page's own scripts
// run, as it would be on a player's phone: corrupting it under a running game races that
// game, which reads it or writes it first depending on how fast the data package loads.
const unusableEntries = [
  {name: 'a corrupt settings entry is reported and kept aside, and the game starts from defaults',
   stored: '{"Level": 7, "SoundOn', level: 1},
  {name: 'a settings entry with a value of no usable type is kept aside, and its other values are used',
   stored: '{"Level": 3, "SoundOn": [1]}', level: 3},
];
for (const entry of unusableEntries) {
  test(entry.name, async () => {
    const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
    try {
      await context.addInitScript((text) => {
        try { localStorage.setItem('aquaturn.settings', text); } catch { /* a document with no storage */ }
      }, entry.stored);
      const {page, errors} = await openGame(context, shared.server.url);
      const s = await state(page);
      assert.equal(s.level_number, entry.level);
      assert.ok(errors.some((e) => e.includes('aquaturn.settings') && e.includes('corrupt')), errors.join('\n'));
      const aside = await page.evaluate(() => {
        const keys = Object.keys(localStorage).filter((k) => k.startsWith('aquaturn.settings.corrupt.'));
        return keys.map((k) => localStorage.getItem(k));
      });
      assert.deepEqual(aside, [entry.stored]);
      // What the game writes back is a whole store again.
      const written = await page.evaluate(() => localStorage.getItem('aquaturn.settings'));
      assert.equal(JSON.parse(written).StartedLevelAnalytics, entry.level);
    } finally {
      await context.close();
    }
  });
}

// Moved aside when it cannot be read, copied aside when some values cannot be used.
const noRoomCases = [
  {name: 'a corrupt entry', stored: '{"Level": 7, "SoundOn', level: 1},
  {name: 'an entry with a value the store cannot hold', stored: '{"Level": 7, "big": 1e99}', level: 7},
];
for (const c of noRoomCases) {
  test(`${c.name} that cannot be kept aside is never written over, and is kept once there is room`, async () => {
    const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
    try {
      const stored = c.stored;
      await context.addInitScript((text) => {
        try { localStorage.setItem('aquaturn.settings', text); } catch { /* a document with no storage */ }
        // The storage has no room for a copy until the test makes some, and IndexedDB, where
        // a copy too big for localStorage goes, refuses it too.
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (...args) {
          if (!window.roomAgain) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          return open.apply(this, args);
        };
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (key.startsWith('aquaturn.settings.corrupt.') && !window.roomAgain) {
            throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          }
          return setItem.call(this, key, value);
        };
      }, stored);
      const {page, errors} = await openGame(context, shared.server.url);
      assert.equal((await state(page)).level_number, c.level);
      assert.ok(errors.some((e) => e.includes('aquaturn.settings') && e.includes('QuotaExceededError')), errors.join('\n'));
      // A change the game would write: the only copy of the player's entry stays.
      await tapControl(page, 'UpperUI/SettingsButton');
      await waitForState(page, (s) => s.settings_open);
      await tapControl(page, 'Settings/SoundOn');
      await waitForState(page, (s) => s.settings.SoundOn === 1);
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => localStorage.getItem('aquaturn.settings')), stored);
      // Room again: the retried write keeps the entry aside first, then writes the change.
      await page.evaluate(() => { window.roomAgain = true; });
      await page.waitForFunction(() => (localStorage.getItem('aquaturn.settings') || '').includes('"SoundOn":1'),
                                 null, {timeout: 15000});
      const aside = await page.evaluate(() => Object.keys(localStorage)
        .filter((k) => k.startsWith('aquaturn.settings.corrupt.')).map((k) => localStorage.getItem(k)));
      assert.deepEqual(aside, [stored]);
    } finally {
      await context.close();
    }
  });
}

test('a storage that refuses writes is reported once, the game plays on and writes once it can', async () => {
  const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
  try {
    // A full storage (or a private window's): every write of the settings throws, as a
    // browser's quota does, until the test lets it through.
    await context.addInitScript(() => {
      window.refuseWrites = true;
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (window.refuseWrites && key === 'aquaturn.settings') {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        }
        return setItem.call(this, key, value);
      };
    });
    const {page, errors} = await openGame(context, shared.server.url);
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    await tapControl(page, 'Settings/SoundOn');
    await waitForState(page, (s) => s.settings.SoundOn === 1 && s.controls['Settings/SoundOff']);
    await tapControl(page, 'Settings/VibrationOn');
    await waitForState(page, (s) => s.settings.VibrationOn === 1);
    const refused = errors.filter((e) => e.includes('aquaturn.settings') && e.includes('could not be written'));
    assert.equal(refused.length, 1, errors.join('\n'));
    assert.match(refused[0], /QuotaExceededError/);
    assert.equal(await page.evaluate(() => localStorage.getItem('aquaturn.settings')), null);

    await page.evaluate(() => { window.refuseWrites = false; });
    await page.waitForFunction(() => {
      const text = localStorage.getItem('aquaturn.settings');
      return text && JSON.parse(text).SoundOn === 1 && JSON.parse(text).VibrationOn === 1;
    }, null, {timeout: 30000});
  } finally {
    await context.close();
  }
});

test('a rotation refits the canvas and taps still land on the pieces', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(context, shared.server.url);
    await page.setViewportSize({width: 844, height: 390});
    await page.waitForFunction(() => document.getElementById('canvas').width === 844 * 3);
    assert.equal(await page.evaluate(() => document.getElementById('canvas').height), 390 * 3);
    const cell = solution[1];
    const s = await waitForState(page, (st) => piece(st, cell).page[0] > 390);
    const before = piece(s, cell);
    assert.ok(before.page[1] > 0 && before.page[1] < 390, `piece on screen: ${before.page}`);
    await tapCell(page, cell);
    await waitForState(page, (st) => piece(st, cell).rotating_direction_destination === before.rotating_direction_destination + 1);
  } finally {
    await context.close();
  }
});

test('a hidden tab pauses the game and its return carries on from where it stopped', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page} = await openGame(context, shared.server.url);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {value: h, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const paused = (await state(page)).frame;
    await page.waitForTimeout(1500);
    assert.ok((await state(page)).frame - paused <= 1, 'no fixed steps while hidden');
    await page.evaluate(() => { window.aquaturnTest.frameCosts = []; });
    await setHidden(false);
    await page.waitForFunction(() => window.aquaturnTest.frameCosts.length > 0);
    // The first frame back is an ordinary frame, not a second and a half of fixed steps at once.
    const [[, stepsInFirstFrame]] = await page.evaluate(() => window.aquaturnTest.frameCosts.slice(0, 1));
    assert.ok(stepsInFirstFrame <= 1, `fixed steps in the first frame back: ${stepsInFirstFrame}`);
    await waitForState(page, (s) => s.frame > paused + 5);
  } finally {
    await context.close();
  }
});

test('a mouse click turns a piece like a tap', async () => {
  const context = await shared.browser.newContext({viewport: {width: 600, height: 900}});
  try {
    const {page} = await openGame(context, shared.server.url);
    const cell = solution[0];
    const before = piece(await state(page), cell);
    await page.mouse.click(before.page[0], before.page[1]);
    await waitForState(page, (s) => piece(s, cell).rotating_direction_destination === before.rotating_direction_destination + 1);
  } finally {
    await context.close();
  }
});

test('the policy pages open in a new tab on the studio site', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    await context.route('https://www.aquaturn.example/**', (route) =>
      route.fulfill({contentType: 'text/html', body: '<title>policy</title>'}));
    const {page} = await openGame(context, shared.server.url);
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    for (const [button, file] of [['Settings/PrivacyButton', 'privacy_policy.html'], ['Settings/TermsButton', 'terms_of_service.html']]) {
      const opened = context.waitForEvent('page');
      await tapControl(page, button);
      const tab = await opened;
      await tab.waitForLoadState();
      assert.equal(tab.url(), `https://www.aquaturn.example/${file}`);
      await tab.close();
    }
  } finally {
    await context.close();
  }
});
