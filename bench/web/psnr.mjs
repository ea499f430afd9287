// Every scene of a whole game drawn by the page against the native PNG of
// the same tick (kestrimo-movie play): the won game's replay every STEP-th
// tick, and the title of a seeded start; PSNR over 2x2 box averages.
//   node bench/web/psnr.mjs [STEP]     (default 30)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileRoute, launch, median, movieTool, nativeBuild, replays, site, startServer } from './common.mjs';

const step = Number(process.argv[2] || 30);
const viewport = { width: 727, height: 605 };
const replay = join(replays, 'won_game.txt');
const end = Number(readFileSync(replay, 'utf8').match(/^(\d+) end$/m)[1]);
const dir = mkdtempSync(join(tmpdir(), 'kestrimo-psnr-'));
const runs = [
  { name: 'won game', query: 'replay=/won_game.txt', native: ['--replay', replay], ticks: [] },
  { name: 'title', query: 'seed=1', native: ['--random', 'seed:1', '--ticks', '600'], ticks: [] },
];
for (let t = 1; t <= end; t += step) runs[0].ticks.push(t);
for (let t = 2; t <= 600; t += step) runs[1].ticks.push(t);

const psnrInPage = async () => {
  const stage = document.getElementById('stage');
  const w = stage.width, h = stage.height;
  const ours = stage.getContext('2d').getImageData(0, 0, w, h).data;
  const image = await createImageBitmap(await (await fetch('/native.png', { cache: 'no-store' })).blob());
  const c = new OffscreenCanvas(w, h).getContext('2d');
  c.drawImage(image, 0, 0);
  const theirs = c.getImageData(0, 0, w, h).data;
  let sum = 0, n = 0;
  for (let y = 0; y + 1 < h; y += 2)
    for (let x = 0; x + 1 < w; x += 2)
      for (let ch = 0; ch < 3; ch++) {
        const i = 4 * (y * w + x) + ch, j = i + 4 * w;
        sum += ((ours[i] + ours[i + 4] + ours[j] + ours[j + 4] - theirs[i] - theirs[i + 4] - theirs[j] - theirs[j + 4]) / 4) ** 2;
        n++;
      }
  return sum === 0 ? 99 : 10 * Math.log10((255 * 255 * n) / sum);
};

const { browser, close } = await launch();
try {
  for (const run of runs) {
    const out = join(dir, run.name.replace(' ', '-'));
    execFileSync(movieTool, ['play', join(nativeBuild, 'assets', 'tavrun.swf'), ...run.native, '--png-at',
      run.ticks.join(','), '--png-size', `${viewport.width}x${viewport.height}`, '--png-dir', out], { stdio: 'ignore' });
    let current = '';
    const server = await startServer({
      site, routes: {
        '/won_game.txt': fileRoute(replay, 'text/plain'),
        '/native.png': (q, r) => { r.writeHead(200, { 'Content-Type': 'image/png' }); r.end(readFileSync(current)); },
      },
    });
    const page = await browser.newPage({ viewport });
    await page.goto(`http://127.0.0.1:${server.address().port}/?${run.query}&stop=${run.ticks[0]}`);
    await page.waitForFunction(() => window.kestrimo.holdAt, null, { timeout: 30000 });
    const results = [];
    for (const t of run.ticks) {
      await page.evaluate((tick) => window.kestrimo.holdAt(tick), t);
      await page.waitForFunction((tick) => window.kestrimo.stopped && window.kestrimo.ticks === tick, t, { polling: 10 });
      current = join(out, `tick-${String(t).padStart(6, '0')}.png`);
      results.push({ t, frame: await page.evaluate(() => window.kestrimo.read('_root._currentframe')),
        psnr: await page.evaluate(psnrInPage) });
    }
    await page.close();
    server.close();
    const ps = results.map((r) => r.psnr);
    const worst = [...results].sort((a, b) => a.psnr - b.psnr).slice(0, 5);
    console.log(`${run.name}: ${results.length} ticks, PSNR min ${Math.min(...ps).toFixed(1)} dB, ` +
      `median ${median(ps).toFixed(1)} dB; below 30 dB: ${ps.filter((p) => p < 30).length}; worst: ` +
      worst.map((r) => `tick ${r.t} (root frame ${r.frame}) ${r.psnr.toFixed(1)}`).join(', '));
  }
} finally {
  await close();
  rmSync(dir, { recursive: true, force: true });
}
