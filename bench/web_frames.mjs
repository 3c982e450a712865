// Main-thread time per frame of the browser game in headless chromium, on a phone viewport:
// layout 99 while its water flows, and the full 6 x 7 board with 1500 particles; plus the
// full board's fixed step alone (compare: aquaturn_bench BM_FixedStep/1500) and the time from
// navigation to the first frame.
//   node bench/web_frames.mjs [--seconds S]     (after bash scripts/web.sh; needs tests/e2e's npm install)
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {serve, launch, phone, openGame, state, waitForState, tapCell, root} from '../tests/e2e/harness.mjs';

const seconds = Number(process.argv[process.argv.indexOf('--seconds') + 1]) || 15;

function summary(costs) {
  const ms = costs.map((c) => c[0]).sort((a, b) => a - b);
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
  const steps = costs.reduce((n, c) => n + c[1], 0);
  return {frames: ms.length, median_ms: +at(0.5).toFixed(3), p95_ms: +at(0.95).toFixed(3),
          steps_per_frame: +(steps / ms.length).toFixed(2)};
}

async function collect(page, ms) {
  await page.evaluate(() => { window.aquaturnTest.frameCosts = []; });
  await page.waitForTimeout(ms);
  return page.evaluate(() => window.aquaturnTest.frameCosts.slice());
}

const server = await serve();
const browser = await launch();
try {
  const context = await browser.newContext(phone);
  const {page} = await openGame(context, server.url);
  const firstFrame = await page.evaluate(() => window.aquaturnTest.firstFrameMs);

  // Layout 99 with its recorded solution tapped in, measured while the water runs.
  await page.evaluate(() => localStorage.setItem('aquaturn.settings', JSON.stringify({Level: 99})));
  await page.reload();
  await waitForState(page, (s) => s.layout === 99 && s.pieces.length > 0);
  const level = JSON.parse(readFileSync(path.join(root, 'data/levels/level099.json'), 'utf8'));
  await page.evaluate(() => { window.aquaturnTest.frameCosts = []; });
  const tapsStart = Date.now();
  for (const [x, y, taps] of level.solution.taps) {
    for (let i = 0; i < taps; ++i) {
      await tapCell(page, [x, y]);
      await page.waitForTimeout(450);
    }
  }
  // From the first tap on: the water starts running as the path closes.
  await page.waitForTimeout(Math.max(0, seconds * 1000 - (Date.now() - tapsStart)));
  const flowing = await page.evaluate(() => window.aquaturnTest.frameCosts.slice());
  const end = await state(page);

  // The full board: 1500 particles, every cell wet.
  await page.evaluate(() => window.aquaturnTest.call('FullBoard', 1500));
  await page.waitForTimeout(500);
  const full = await collect(page, seconds * 1000);
  const inPlay = (await state(page)).particles;
  const stepNs = await page.evaluate(() => window.aquaturnTest.call('TimeFullBoardSteps', 40));

  console.log(JSON.stringify({
    navigation_to_first_frame_ms: Math.round(firstFrame),
    layout99_flowing: {...summary(flowing), particles_at_end: end.particles, level_at_end: end.level_number},
    full_board: {...summary(full), particles: inPlay},
    full_board_step_us: +(stepNs / 1000).toFixed(1),
  }, null, 1));
  await context.close();
} finally {
  await browser.close();
  await server.stop();
}
