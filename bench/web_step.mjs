// The fixed step on the full board in headless chromium, in each of the browser's two builds:
// the page's own choice (the vector build here) and the plain build (the page's vector probe
// made to fail). One CSV line per build and particle count: "chromium-<build>,BM_FixedStep/N,<us>",
// the median of BLOCKS blocks of 50 steps (the water of aquaturn_bench BM_FixedStep/N).
//   node bench/web_step.mjs [--blocks N]     (after bash scripts/web.sh; needs tests/e2e's npm install)
import {serve, launch, phone, openGame, waitForState} from '../tests/e2e/harness.mjs';

const at = process.argv.indexOf('--blocks');
const blocks = at > 0 ? Number(process.argv[at + 1]) : 20;

const server = await serve();
const browser = await launch();
try {
  for (const build of ['simd', 'plain']) {
    const context = await browser.newContext({...phone, serviceWorkers: 'block'});
    // Only the vector instructions' probe fails (the 0xfd prefix): the plain build needs the
    // exceptions' probe to pass.
    if (build === 'plain') {
      await context.addInitScript(() => {
        const validate = WebAssembly.validate;
        WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0xfd) && validate(bytes);
      });
    }
    const {page} = await openGame(context, server.url);
    const running = await waitForState(page, (s) => s.build);
    if (running.build !== build) throw new Error(`the page runs the ${running.build} build, not ${build}`);
    for (const particles of [250, 500, 1000, 1500]) {
      await page.evaluate((n) => window.aquaturnTest.call('FullBoard', n), particles);
      // The tab hidden, the game draws no frames: the timing shares its core with no drawing
      // (the software GPU of headless chromium draws on the processor).
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', {value: true, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await page.waitForTimeout(500);
      const ns = await page.evaluate((b) => window.aquaturnTest.call('TimeFullBoardSteps', b), blocks);
      console.log(`chromium-${build},BM_FixedStep/${particles},${(ns / 1000).toFixed(2)}`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
