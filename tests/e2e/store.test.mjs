// The browser's settings store at the edges of what localStorage holds: an entry that UTF-8
// cannot carry as it is (a lone surrogate, a NUL) is reported and kept aside exactly as the
// browser held it, a well-formed one of any script comes back unchanged, and a corrupt entry too
// big for a second copy in localStorage is kept in IndexedDB, so the progress is written again.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, phone, openGame, state, waitForState, tapControl} from './harness.mjs';

const shared = sharedBrowser();

// Texts cross into the page as UTF-16 units: the browser's protocol carries strings as UTF-8,
// which would change a lone surrogate on the way.
const units = (text) => Array.from({length: text.length}, (_, i) => text.charCodeAt(i));

// Puts the entry in place before the page's own scripts run, as it would be on a player's
// phone, and collects every console line (the store's reports are errors, its recoveries info).
async function openWithEntry(context, entryUnits) {
  await context.addInitScript((codes) => {
    if (sessionStorage.getItem('entry placed')) return;
    sessionStorage.setItem('entry placed', '1');
    localStorage.setItem('aquaturn.settings', String.fromCharCode(...codes));
  }, entryUnits);
  const {page, errors} = await openGame(context, shared.server.url);
  return {page, errors};
}

const keptAside = (page) => page.evaluate(() => Object.keys(localStorage)
  .filter((k) => k.startsWith('aquaturn.settings.corrupt.'))
  .map((k) => Array.from({length: localStorage.getItem(k).length}, (_, i) => localStorage.getItem(k).charCodeAt(i))));

const entries = [
  // Converted as a pair, the surrogate would swallow the "x" and the game would read another
  // name, with nothing said.
  {name: 'a lone high surrogate', stored: '{"Level": 4, "Name": "\uD800x"}', problem: 'lone high surrogate (U+D800) at UTF-16 offset 22'},
  {name: 'a lone low surrogate', stored: '{"Level": 4, "Name": "a\uDC00"}', problem: 'lone low surrogate (U+DC00) at UTF-16 offset 23'},
  // Read up to the NUL, the entry would be a whole store of level 4, and the game's next write
  // would drop the rest.
  {name: 'a NUL after a whole store', stored: '{"Level": 4}\u0000{"Level": 9}', problem: 'NUL character (U+0000) at UTF-16 offset 12'},
];
for (const entry of entries) {
  test(`an entry holding ${entry.name} is reported and kept aside as the browser held it`, async () => {
    const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
    try {
      const {page, errors} = await openWithEntry(context, units(entry.stored));
      assert.equal((await state(page)).level_number, 1, 'started from defaults');
      assert.ok(errors.some((e) => e.includes('aquaturn.settings') && e.includes(entry.problem) &&
                                   e.includes('moved aside to "aquaturn.settings.corrupt.')), errors.join('\n'));
      assert.deepEqual(await keptAside(page), [units(entry.stored)]);
      const written = await page.evaluate(() => localStorage.getItem('aquaturn.settings'));
      assert.equal(JSON.parse(written).StartedLevelAnalytics, 1);
    } finally {
      await context.close();
    }
  });
}

test('a well-formed entry in any script is read and written back unchanged', async () => {
  const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
  try {
    const name = 'é中\u{1F600}\u{10FFFF}';
    const {page, errors} = await openWithEntry(context, units(JSON.stringify({Level: 4, Name: name})));
    assert.equal((await state(page)).level_number, 4);
    // A change the game writes: the name goes back as it came.
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    await tapControl(page, 'Settings/SoundOn');
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('aquaturn.settings')).SoundOn === 1);
    const back = await page.evaluate(() => {
      const n = JSON.parse(localStorage.getItem('aquaturn.settings')).Name;
      return Array.from({length: n.length}, (_, i) => n.charCodeAt(i));
    });
    assert.deepEqual(back, units(name));
    assert.deepEqual(await keptAside(page), []);
    assert.deepEqual(errors.filter((e) => e.includes('aquaturn.settings')), []);
  } finally {
    await context.close();
  }
});

test('a corrupt entry too big for a second copy is kept in IndexedDB and the progress is written again', async () => {
  const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
  try {
    // The longest corrupt entry localStorage takes (an unclosed store): no second copy fits.
    await context.addInitScript(() => {
      if (sessionStorage.getItem('entry placed')) return;
      sessionStorage.setItem('entry placed', '1');
      const head = '{"Level": 7, "pad": "';
      let lo = 0, hi = 1 << 24;
      while (lo < hi) {
        const mid = Math.ceil((lo + hi) / 2);
        try {
          localStorage.setItem('aquaturn.settings', head + 'x'.repeat(mid));
          lo = mid;
        } catch {
          hi = mid - 1;
        }
      }
      localStorage.setItem('aquaturn.settings', head + 'x'.repeat(lo));
      window.entryLength = head.length + lo;
    });
    const messages = [];
    context.on('page', (p) => p.on('console', (m) => messages.push(m.text())));
    const {page, errors} = await openGame(context, shared.server.url, {waitForBoard: false});
    await waitForState(page, (s) => s.pieces && s.pieces.length > 0);
    const length = await page.evaluate(() => window.entryLength);
    assert.ok(length > 1000000, `the entry fills localStorage: ${length} characters`);
    assert.equal((await state(page)).level_number, 1);
    assert.ok(errors.some((e) => e.includes('aquaturn.settings') && e.includes('QuotaExceededError') &&
                                 e.includes('IndexedDB')), errors.join('\n').slice(0, 2000));
    // Once IndexedDB holds the copy, the original goes and the game's store is written.
    await page.waitForFunction(() => {
      const text = localStorage.getItem('aquaturn.settings');
      return text && text.length < 10000 && JSON.parse(text).StartedLevelAnalytics === 1;
    }, null, {timeout: 30000});
    const kept = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('aquaturn');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('kept-aside', 'readonly');
        const store = tx.objectStore('kept-aside');
        const keys = store.getAllKeys();
        const values = store.getAll();
        tx.oncomplete = () => resolve({keys: keys.result, lengths: values.result.map((v) => v.length),
                                       whole: values.result.map((v) => v.startsWith('{"Level": 7, "pad": "x') && /^x+$/.test(v.slice(21)))});
      };
    }));
    assert.equal(kept.keys.length, 1);
    assert.match(kept.keys[0], /^aquaturn\.settings\.corrupt\.\d+$/);
    assert.deepEqual(kept.lengths, [length]);
    assert.deepEqual(kept.whole, [true]);
    assert.ok(messages.some((m) => m.includes('kept aside to IndexedDB "aquaturn" (store "kept-aside", key "aquaturn.settings.corrupt.')), messages.join('\n').slice(0, 2000));
    // And a player's change is written from now on.
    await tapControl(page, 'UpperUI/SettingsButton');
    await waitForState(page, (s) => s.settings_open);
    await tapControl(page, 'Settings/SoundOn');
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('aquaturn.settings')).SoundOn === 1);
  } finally {
    await context.close();
  }
});
