// What a player of the genre expects, on a phone: a hint that works without an ad service and
// shows the solver's way, undo, the level map with stars that survive a reload and a broken
// store, the win card within the win, and Hebrew and Arabic panels. Pictures for the docs go
// to build/artifacts/images (AQUATURN_DOC_IMAGES=1 draws the README's again); the
// undo's cost at 1,500 particles is printed.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {sharedBrowser, phone, openGame, state, waitForState, tapCell, tapControl, piece, root, artifacts} from './harness.mjs';

const shared = sharedBrowser();
// A test run never rewrites the committed pictures unless asked to.
// AQUATURN_DOC_IMAGES=1 draws them into docs/images; any other value names the folder.
const asked = process.env.AQUATURN_DOC_IMAGES;
const images = asked ? path.resolve(root, asked === '1' ? 'docs/images' : asked)
                     : path.join(artifacts, 'images');
mkdirSync(images, {recursive: true});

const level1 = JSON.parse(readFileSync(path.join(root, 'data/levels/level001.json'), 'utf8'));
const solution = level1.solution.taps;  // [column, row, taps], one solution only

async function turn(page, cell, times = 1) {
  for (let i = 0; i < times; ++i) {
    await tapCell(page, cell);
    await page.waitForTimeout(450);
  }
}

test('the hint works without an ad service and shows the solver\'s way after wrong turns', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const s0 = await state(page);
    assert.ok(s0.controls['LowerUI/HintButton'], 'the free hint button');
    assert.equal(s0.controls['LowerUI/AdButton'], undefined);
    // Two turns on the first piece of the solution where it needs one: now it needs three.
    const [x, y, taps] = solution[0];
    await turn(page, [x, y], 2);
    await tapControl(page, 'LowerUI/HintButton');
    const s = await waitForState(page, (s) => s.hint);
    assert.deepEqual(s.hint.cell, [x, y]);
    assert.equal(s.hint.quarter_turns, (taps - 2 + 8) % 4);
    // The way runs through every piece of the level's one solution, and nowhere else.
    const cells = new Set(s.hint.path.map(([c, r]) => `${c},${r}`));
    assert.deepEqual([...cells].sort(), solution.map(([c, r]) => `${c},${r}`).sort());
    await page.waitForTimeout(300);
    await page.screenshot({path: path.join(images, 'hint_path.png')});
    // Turned as told, the hint has done its work.
    await turn(page, [x, y], s.hint.quarter_turns);
    await waitForState(page, (s) => !s.hint);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('undo takes back turns one by one to the start, and costs little at 1,500 particles', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const start = await state(page);
    await turn(page, solution[1]);
    await turn(page, solution[2]);
    let s = await waitForState(page, (s) => s.undo_depth === 2 && s.taps === 2);
    await tapControl(page, 'LowerUI/UndoButton');
    s = await waitForState(page, (s) => s.undo_depth === 1 && s.taps === 1);
    assert.equal(piece(s, solution[2]).rotating_direction_destination,
                 piece(start, solution[2]).rotating_direction_destination);
    await tapControl(page, 'LowerUI/UndoButton');
    s = await waitForState(page, (s) => s.undo_depth === 0 && s.taps === 0);
    for (const p of start.pieces) {
      assert.equal(piece(s, p.cell).rotating_direction_destination, p.rotating_direction_destination);
    }
    // The cost: a snapshot kept (what the step of a tap adds) and put back (the undo), on the
    // full board with 1,500 particles; the median of 21 blocks of 50, in nanoseconds.
    assert.equal(await page.evaluate(() => window.aquaturnTest.call('FullBoard', 1500)), 1);
    const pair = await page.evaluate(() => window.aquaturnTest.call('TimeUndo', 21));
    console.log(`# undo at 1500 particles in the browser: a snapshot kept and put back in ` +
                `${(pair / 1000).toFixed(1)} us`);
    assert.ok(pair > 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the win card comes within the win and its tap brings the next level at once', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    for (const [x, y, taps] of solution) await turn(page, [x, y], taps);
    await waitForState(page, (s) => s.controls['Win/Card'], 10000);
    // Tapped at once, ahead of the water settling: the next level comes in the same moment.
    await tapControl(page, 'Win/Card');
    const next = await waitForState(page, (s) => s.level_number === 2, 2000);
    assert.equal(next.settings.Level, 2);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the map keeps stars and best across a reload and a broken entry', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    // A store from an earlier visit: level 2 reached, level 4's best broken.
    await context.addInitScript(() => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('aquaturn.settings',
                             JSON.stringify({Level: 1, LevelReached: 4, BestTaps_4: 'broken', BestTaps_3: 9}));
      }
    });
    const {page, errors} = await openGame(context, shared.server.url);
    for (const [x, y, taps] of solution) await turn(page, [x, y], taps);
    // The card shows within the win routine's own timing: from the win until the next level,
    // which on this small board comes soon after the water settles.
    const won = await waitForState(page, (s) => s.win_card || s.level_number === 2);
    assert.ok(won.win_card, 'the card shows before the next level');
    assert.equal(won.level_number, 1);
    assert.equal(won.win_card.title, 'COMPLETED!');
    assert.match(won.win_card.taps, /^Taps 5 · fewest 5/);
    await page.waitForTimeout(800);  // its rise into place and its stars' landing
    await page.screenshot({path: path.join(images, 'win_card.png')});
    const next = await waitForState(page, (s) => s.level_number === 2);
    assert.equal(next.settings.BestTaps_1, 5);
    assert.equal(next.settings.BestTaps_4, 'broken', 'kept until a win replaces it');

    // A new visit to the game's own address (a reload would keep any level link the page
    // put in its address, and open that level instead).
    await page.goto(`${shared.server.url}?test=1`);
    await waitForState(page, (s) => s.pieces && s.pieces.length > 0 && s.level_number === 2 &&
                                    s.controls['UpperUI/MapButton']);
    // A tap in the page's first frames after a reload can land before the game takes touches:
    // tapped again until the map shows.
    let shown = null;
    for (let i = 0; i < 5 && !shown; ++i) {
      await tapControl(page, 'UpperUI/MapButton');
      shown = await waitForState(page, (s) => s.map, 3000).catch(() => null);
    }
    assert.ok(shown, 'the map opens');
    const map = shown.map;
    assert.deepEqual(map.slice(0, 5).map((c) => [c.level, c.open, c.stars]),
                     [['1', true, 3], ['2', true, 0], ['3', true, 2], ['4', true, 0], ['5', false, 0]]);
    await page.waitForTimeout(300);
    await page.screenshot({path: path.join(images, 'level_map.png')});
    // Level 1 again, from the map.
    await tapControl(page, 'Map/Panel/Card/Cell0');
    const again = await waitForState(page, (s) => s.level_number === 1 && !s.map);
    assert.equal(again.settings.Level, 1);
    assert.equal(again.settings.LevelReached, 4);
    // The broken entry is reported, by name, and nothing else is.
    assert.ok(errors.length > 0);
    for (const e of errors) assert.match(e, /BestTaps_4|"aquaturn\.settings"/);
  } finally {
    await context.close();
  }
});

test('Hebrew and Arabic panels draw their own letters, right to left, fetched when chosen', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const fetched = [];
    page.on('request', (r) => { if (r.url().includes('/font/')) fetched.push(path.basename(new URL(r.url()).pathname)); });
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open && s.controls['Settings/Languages/he']);
    for (const code of ['he', 'ar']) {
      await tapControl(page, `Settings/Languages/${code}`);
      const s = await waitForState(page, (s) => s.translation === code);
      assert.equal(s.settings.Language, code);
      await page.waitForTimeout(600);
      await page.screenshot({path: path.join(images, `settings_${code}.png`)});
    }
    assert.deepEqual(fetched.sort(), ['font_ar.atlas', 'font_he.atlas'], 'each language\'s glyphs when chosen');
    await tapControl(page, 'Settings/Languages/en');
    const s = await waitForState(page, (s) => s.translation === 'en');
    assert.equal(s.level_label, 'Level 1');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the keyboard plays the board: arrows move the focus, space turns, u undoes', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const start = await state(page);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Space');
    const turned = await waitForState(page, (s) => s.taps === 1);
    const moved = turned.pieces.filter((p) => p.rotating_direction_destination !==
                                             piece(start, p.cell).rotating_direction_destination);
    assert.equal(moved.length, 1, 'one piece turned');
    await page.waitForTimeout(500);
    await page.keyboard.press('u');
    const back = await waitForState(page, (s) => s.taps === 0);
    assert.equal(piece(back, moved[0].cell).rotating_direction_destination,
                 piece(start, moved[0].cell).rotating_direction_destination);
    // The page's controls are labelled buttons a screen reader offers.
    const labels = await page.$$eval('#controls button', (bs) => bs.map((b) => b.textContent));
    assert.ok(labels.includes('Undo the last turn') && labels.includes('Settings'));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A window that changes shape (a desktop window made narrow, a phone turned) fits the board
// again: a quarter cell free at each side, as when a level loads, and the bars on the screen.
test('a window of another shape fits the board and its bars again', async () => {
  const context = await shared.browser.newContext({viewport: {width: 1280, height: 720}});
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const fits = (s, width, height) => {
      const xs = s.pieces.map((p) => p.page[0]);
      const columns = s.pieces.map((p) => p.cell[0]);
      const cell = (Math.max(...xs) - Math.min(...xs)) / (Math.max(...columns) - Math.min(...columns));
      const inside = Object.values(s.controls).every(({page: [l, t, w, h]}) =>
        l >= 0 && t >= 0 && l + w <= width && t + h <= height);
      return inside && Math.min(...xs) - cell / 2 >= cell / 4 - 2 && Math.max(...xs) + cell / 2 <= width - cell / 4 + 2;
    };
    await waitForState(page, (s) => fits(s, 1280, 720));
    await page.setViewportSize({width: 390, height: 844});
    await waitForState(page, (s) => fits(s, 390, 844), 5000);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The system's theme and motion choice reach the game; a picture of the board in each theme.
for (const {colorScheme, reducedMotion, picture} of [
  {colorScheme: 'light', reducedMotion: 'reduce', picture: 'light_theme.png'},
  {colorScheme: 'dark', reducedMotion: 'no-preference', picture: 'dark_theme.png'},
]) {
  test(`a ${colorScheme} system theme and ${reducedMotion} motion reach the game`, async () => {
    const context = await shared.browser.newContext({...phone, colorScheme, reducedMotion});
    try {
      const {page, errors} = await openGame(context, shared.server.url);
      const s = await waitForState(page, (s) => s.light_theme === (colorScheme === 'light'));
      assert.equal(s.reduced_motion, reducedMotion === 'reduce');
      await page.waitForTimeout(300);
      await page.screenshot({path: path.join(images, picture)});
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}
