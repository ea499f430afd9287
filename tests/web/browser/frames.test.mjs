// The page draws the title, the introduction and a match as the window
// does: its canvas against the native PNG of the same tick (kestrimo-movie
// play), compared over 2x2 box averages, at least 30 dB apart. On a screen
// of twice the pixels the canvas has them all (the stage as sharp as the
// native picture at that size), and a wide page centres the stage.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, movieTool, nativeMovie, replaysDir, waitFor, withPage } from './harness.mjs';

const kMinPsnr = 30;
const replay = join(replaysDir(), 'won_game.txt');
const title = { tick: 60, query: 'seed=1', native: ['--ticks', '60', '--random', 'seed:1'] };
const scenes = [
  { what: 'the title', ...title },
  { what: 'the introduction', tick: 12, query: 'replay=/won_game.txt', native: ['--replay', replay] },
  { what: 'a match', tick: 400, query: 'replay=/won_game.txt', native: ['--replay', replay] },
  { what: 'the title at devicePixelRatio 2', ...title, dpr: 2 },
  { what: 'the title on a wide page', ...title, viewport: { width: 1100, height: 480 } },
];
const dir = mkdtempSync(join(tmpdir(), 'kestrimo-frames-'));
try {
  for (const s of scenes) {
    const viewport = s.viewport || { width: 727, height: 605 };
    const dpr = s.dpr || 1;
    rmSync(join(dir, `tick-${String(s.tick).padStart(6, '0')}.png`), { force: true });
    execFileSync(movieTool(), ['play', nativeMovie(), ...s.native, '--png-at', String(s.tick), '--png-size',
      `${viewport.width * dpr}x${viewport.height * dpr}`, '--png-dir', dir], { stdio: 'ignore' });
    const png = readFileSync(join(dir, `tick-${String(s.tick).padStart(6, '0')}.png`));
    const routes = {
      '/native.png': (q, r) => { r.writeHead(200, { 'Content-Type': 'image/png' }); r.end(png); },
      '/won_game.txt': (q, r) => { r.writeHead(200, { 'Content-Type': 'text/plain' }); r.end(readFileSync(replay)); },
    };
    await withPage({ path: `?${s.query}&stop=${s.tick}`, routes, viewport, deviceScaleFactor: dpr }, async (page) => {
      await waitFor(page, () => window.kestrimo.stopped, { what: `${s.what} at tick ${s.tick}` });
      const size = await page.evaluate(() => [document.getElementById('stage').width, document.getElementById('stage').height]);
      assert.deepEqual(size, [viewport.width * dpr, viewport.height * dpr], `${s.what}: the canvas's pixels`);
      const psnr = await page.evaluate(async () => {
        const stage = document.getElementById('stage');
        const w = stage.width, h = stage.height;
        const ours = stage.getContext('2d').getImageData(0, 0, w, h).data;
        const image = await createImageBitmap(await (await fetch('/native.png')).blob());
        if (image.width !== w || image.height !== h) return `sizes differ: ${image.width}x${image.height}, ${w}x${h}`;
        const c = new OffscreenCanvas(w, h).getContext('2d');
        c.drawImage(image, 0, 0);
        const theirs = c.getImageData(0, 0, w, h).data;
        // 2x2 box averages of each colour channel, then the mean squared error.
        let sum = 0, n = 0;
        for (let y = 0; y + 1 < h; y += 2) {
          for (let x = 0; x + 1 < w; x += 2) {
            for (let ch = 0; ch < 3; ch++) {
              let d = 0;
              for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
                const i = 4 * ((y + dy) * w + x + dx) + ch;
                d += ours[i] - theirs[i];
              }
              sum += (d / 4) ** 2;
              n++;
            }
          }
        }
        return sum === 0 ? Infinity : 10 * Math.log10((255 * 255) / (sum / n));
      });
      assert.equal(typeof psnr, 'number', String(psnr));
      console.log(`${s.what}, tick ${s.tick}: ${psnr.toFixed(1)} dB`);
      assert.ok(psnr >= kMinPsnr, `${s.what}: ${psnr.toFixed(1)} dB, below ${kMinPsnr}`);
    });
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
