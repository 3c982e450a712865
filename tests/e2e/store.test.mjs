// The browser's settings store at the edges of what localStorage holds: an entry that UTF-8
// cannot carry as it is (a lone surrogate, a NUL) is reported and kept aside exactly as the
// browser held it, a well-formed one of any script comes back unchanged, and a corrupt entry too
// big for a second copy in localStorage is kept in IndexedDB, so the progress is written again;
// each place keeps the two newest copies of the entry at most.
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

// Runs in the page: stores the longest corrupt entry localStorage takes (an unclosed store), so
// that no second copy of it fits; with `once`, only on the first load of the session. Its length
// goes to window.entryLength.
function storeLongestCorruptEntry({once}) {
  if (once) {
    if (sessionStorage.getItem('entry placed')) return;
    sessionStorage.setItem('entry placed', '1');
  }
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
    await context.addInitScript(storeLongestCorruptEntry, {once: true});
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

// A corrupt entry found again and again: each place keeps the newest two copies, deletes the
// older ones and says which; keys that only look like copies stay.
const copies = (n) => n.map((k) => 'aquaturn.settings.corrupt.' + k);
const others = ['aquaturn.settings.corrupt.x', 'aquaturn.settings.corrupt.5_1', 'aquaturn.editor', 'aquaturn.settings.corrupt'];
const pruning = [
  {name: 'none before', before: [], kept: [], deleted: []},
  {name: 'one before', before: copies(['5']), kept: copies(['5']), deleted: []},
  // 2000_ was made after 2000 (the same millisecond), and a later time beats more "_".
  {name: 'three before', before: copies(['1000', '2000', '2000_', '999__']),
   kept: copies(['2000_']), deleted: copies(['2000', '1000', '999__'])},
];
for (const c of pruning) {
  test(`a corrupt entry kept aside with ${c.name}: the two newest copies stay, the older go`, async () => {
    const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
    try {
      await context.addInitScript((keys) => {
        if (sessionStorage.getItem('entry placed')) return;
        sessionStorage.setItem('entry placed', '1');
        for (const k of keys) localStorage.setItem(k, 'copy ' + k);
        localStorage.setItem('aquaturn.settings', '{"Level": 4');
      }, [...c.before, ...others]);
      const {page, errors} = await openGame(context, shared.server.url);
      const stored = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
      const left = Object.keys(stored);
      const made = left.filter((k) => /^aquaturn\.settings\.corrupt\.\d+$/.test(k) && stored[k] === '{"Level": 4');
      assert.equal(made.length, 1, `the new copy: ${left}`);
      const kept = left.filter((k) => k.startsWith('aquaturn.settings.corrupt.') && !others.includes(k)).sort();
      assert.deepEqual(kept, [...c.kept, made[0]].sort());
      for (const k of others) assert.ok(left.includes(k), `${k} stays`);
      const report = errors.find((e) => e.includes('moved aside to "' + made[0] + '"'));
      assert.ok(report, errors.join('\n'));
      if (c.deleted.length) {
        assert.ok(report.includes('(older copies deleted: ' + c.deleted.map((k) => `"${k}"`).join(', ') + ')'), report);
      } else {
        assert.ok(!report.includes('deleted'), report);
      }
    } finally {
      await context.close();
    }
  });
}

test('a corrupt entry kept in IndexedDB deletes the older copies there but the newest', async () => {
  const context = await shared.browser.newContext({...phone, serviceWorkers: 'block'});
  try {
    const messages = [];
    context.on('page', (p) => p.on('console', (m) => messages.push(m.text())));
    const {page} = await openGame(context, shared.server.url);
    // Older copies in IndexedDB, and an entry too big for a second copy in localStorage.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('aquaturn', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('kept-aside');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('kept-aside', 'readwrite');
        const store = tx.objectStore('kept-aside');
        for (const k of ['1000', '3000', '2000']) store.put('old ' + k, 'aquaturn.settings.corrupt.' + k);
        store.put('other', 'aquaturn.editor.corrupt.1');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    await page.evaluate(storeLongestCorruptEntry, {once: false});
    await page.reload();
    await page.waitForFunction(() => {
      const text = localStorage.getItem('aquaturn.settings');
      return text && text.length < 10000;
    }, null, {timeout: 30000});
    const keys = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('aquaturn');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const all = open.result.transaction('kept-aside', 'readonly').objectStore('kept-aside').getAllKeys();
        all.onsuccess = () => resolve(all.result);
      };
    }));
    const made = keys.filter((k) => !/\.(1000|2000|3000|1)$/.test(k));
    assert.equal(made.length, 1, `the new copy: ${keys}`);
    assert.deepEqual([...keys].sort(), ['aquaturn.editor.corrupt.1', 'aquaturn.settings.corrupt.3000', made[0]].sort());
    assert.ok(messages.some((m) => m.includes('kept aside to IndexedDB "aquaturn" (store "kept-aside", key "' + made[0] + '")' +
                                              ' (older copies deleted: "aquaturn.settings.corrupt.2000", "aquaturn.settings.corrupt.1000")')),
              messages.filter((m) => m.includes('kept aside')).join('\n'));
  } finally {
    await context.close();
  }
});
