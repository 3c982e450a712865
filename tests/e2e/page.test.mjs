// The page behaves as a game, not a document: a drag, a pinch or a long press on the board
// neither scrolls, zooms nor selects, and the board still answers taps afterwards.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, phone, openGame, state, waitForState, tapCell, piece} from './harness.mjs';

const shared = sharedBrowser();

test('a drag, a pinch and a long press on the board move, zoom and select nothing', async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const {page, errors} = await openGame(context, shared.server.url);
    const view = () => page.evaluate(() => ({
      scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
      scale: window.visualViewport.scale,
      selected: String(window.getSelection()),
    }));
    const still = {scroll: [0, 0, 0], scale: 1, selected: ''};
    const cdp = await context.newCDPSession(page);
    const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
    // Fingers moved from `from` to `to` ([[x, y], ...] per finger) in 20 steps of a frame each.
    const gesture = async (from, to) => {
      const at = (k) => from.map(([x, y], id) => ({
        x: x + (to[id][0] - x) * k / 20, y: y + (to[id][1] - y) * k / 20, id}));
      await touch('touchStart', at(0));
      for (let k = 1; k <= 20; ++k) {
        await touch('touchMove', at(k));
        await page.waitForTimeout(16);
      }
      await touch('touchEnd', []);
      await page.waitForTimeout(300);
    };
    const {width, height} = phone.viewport;

    // A long upward swipe over the board, and a pull down from the top (pull-to-refresh).
    await gesture([[width / 2, height * 0.8]], [[width / 2, height * 0.2]]);
    await gesture([[width / 2, 10]], [[width / 2, height * 0.7]]);
    assert.deepEqual(await view(), still, 'after the swipes');

    // Two fingers spreading apart: a pinch to zoom.
    await gesture([[width / 2 - 15, height / 2], [width / 2 + 15, height / 2]],
                  [[width / 2 - 150, height / 2], [width / 2 + 150, height / 2]]);
    assert.deepEqual(await view(), still, 'after a pinch');

    // A long press: a finger held for a second where the level label is drawn.
    await touch('touchStart', [{x: width / 2, y: 40, id: 0}]);
    await page.waitForTimeout(1000);
    await touch('touchEnd', []);
    assert.deepEqual(await view(), still, 'after a long press');

    // The board still plays.
    const s = await state(page);
    const first = s.pieces[0];
    await page.waitForTimeout(500);
    await tapCell(page, first.cell);
    await waitForState(page, (st) => piece(st, first.cell).rotating_direction_destination ===
                                     first.rotating_direction_destination + 1);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
