// The page's frame times in headless Chromium (no GPU, a 727x605 canvas):
// each frame's work, its ticks and its drawing, on the title, the
// introduction and a replayed match, filters on; from navigation to the first
// frame drawn; the module's size gzipped.
//   node bench/web/frames.mjs [SECONDS]      (default 20 seconds a scene)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { fileRoute, launch, median, quantile, replays, site, startServer } from './common.mjs';

const seconds = Number(process.argv[2] || 20);
const viewport = { width: 727, height: 605 };
const server = await startServer({
  site, routes: { '/won_game.txt': fileRoute(join(replays, 'won_game.txt'), 'text/plain') },
});
const url = `http://127.0.0.1:${server.address().port}/`;
const { browser, close } = await launch();
const stagePoint = (x, y) => {
  const s = Math.min(viewport.width / 640, viewport.height / 480);
  return [(viewport.width - 640 * s) / 2 + x * s, (viewport.height - 480 * s) / 2 + y * s];
};
const read = (page, path) => page.evaluate((p) => window.kestrimo.read(p), path);
const until = async (page, probe, arg) => page.waitForFunction(probe, arg, { timeout: 60000, polling: 50 });

const scenes = [
  { name: 'title', path: '?seed=1', ready: async (page) => until(page, () => window.kestrimo.ticks > 60) },
  {
    name: 'introduction', path: '?seed=1', ready: async (page) => {
      await until(page, () => window.kestrimo.read && window.kestrimo.read('_root._currentframe') === '2');
      await page.mouse.click(...stagePoint(556.95, 314.3));
      await until(page, () => window.kestrimo.read('_root._currentframe') === '6');
    },
  },
  {
    name: 'replayed match', path: '?replay=/won_game.txt', ready: async (page) =>
      until(page, () => window.kestrimo.read && window.kestrimo.read('_root._currentframe') === '7'),
  },
];

const line = (label, xs) => `${label} median ${median(xs).toFixed(2)} ms, p99 ${quantile(xs, 0.99).toFixed(2)} ms`;
for (const scene of scenes) {
  const page = await browser.newPage({ viewport });
  await page.goto(url + scene.path);
  await scene.ready(page);
  await page.evaluate(() => { window.kestrimo.work.length = 0; });
  await page.waitForTimeout(seconds * 1000);
  const work = await page.evaluate(() => window.kestrimo.work);
  const frame = work.map((w) => w.tickMs + w.drawMs);
  console.log(`${scene.name} (${work.length} frames, ${work.reduce((a, w) => a + w.ticks, 0)} ticks, ` +
    `root frame ${await read(page, '_root._currentframe')} at the end):`);
  console.log(`  ${line('frame', frame)}; ${line('ticks', work.map((w) => w.tickMs))}; ` +
    `${line('draw', work.map((w) => w.drawMs))}; longest ${Math.max(...frame).toFixed(2)} ms`);
  await page.close();
}

const first = [];
for (let i = 0; i < 5; i++) {
  const page = await browser.newPage({ viewport });
  await page.goto(url + '?seed=1');
  first.push(await (await until(page, () => window.kestrimo.firstFrameMs)).jsonValue());
  await page.close();
}
console.log(`first frame from navigation: median ${median(first).toFixed(0)} ms of ${first.map((x) => x.toFixed(0)).join(', ')}`);
const wasm = readFileSync(join(site, 'kestrimo.wasm'));
console.log(`kestrimo.wasm: ${wasm.length} bytes, ${gzipSync(wasm, { level: 9 }).length} gzipped`);
await close();
server.close();
