// The page's CPU against the independent SWF player's (the swf-oracle's web
// build, KESTRIMO_SWF_ORACLE: the folder its setup.sh installed) on the same
// movie in the same browser, side by side: two headless Chromiums at once,
// ours on the title and on a replayed match, the other player on the same
// movie held on the same screen (held_movie.mjs); the CPU time of each
// browser's whole process tree over the same SECONDS.
//   KESTRIMO_SWF_ORACLE=DIR node bench/web/cpu.mjs [SECONDS] [RUNS] [RENDERER]
import { mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { heldMovie } from './held_movie.mjs';
import { fileRoute, launch, median, nativeBuild, replays, site, startServer, treeCpu } from './common.mjs';

const seconds = Number(process.argv[2] || 30);
const runs = Number(process.argv[3] || 3);
const renderer = process.argv[4] || '';
const oracle = process.env.KESTRIMO_SWF_ORACLE;
if (!oracle) throw new Error('KESTRIMO_SWF_ORACLE: the folder the swf-oracle setup.sh installed');
const viewport = { width: 727, height: 605 };
const movie = readFileSync(join(nativeBuild, 'assets', 'tavrun.swf'));

// The other player's page, its build and the held movies, served as a folder.
const dir = mkdtempSync(join(tmpdir(), 'kestrimo-cpu-'));
copyFileSync(join(oracle, 'page.html'), join(dir, 'index.html'));
symlinkSync(join(oracle, 'node_modules', '@ruffle-rs', 'ruffle'), join(dir, 'ruffle'));
writeFileSync(join(dir, 'title.swf'), heldMovie(movie, 2));
writeFileSync(join(dir, 'match.swf'), heldMovie(movie, 7));
const theirs = await startServer({ site: dir });
const ours = await startServer({ site, routes: { '/won_game.txt': fileRoute(join(replays, 'won_game.txt'), 'text/plain') } });
const url = (server) => `http://127.0.0.1:${server.address().port}/`;

const scenes = [
  { name: 'title', ours: '?seed=1', theirs: 'title.swf', ready: () => window.kestrimo.ticks > 30 },
  { name: 'match', ours: '?replay=/won_game.txt', theirs: 'match.swf',
    ready: () => window.kestrimo.read && window.kestrimo.read('_root._currentframe') === '7' },
];
try {
  for (const scene of scenes) {
    const figures = { ours: [], theirs: [] };
    for (let r = 0; r < runs; r++) {
      const a = await launch(), b = await launch();
      const pa = await a.browser.newPage({ viewport }), pb = await b.browser.newPage({ viewport });
      await pa.goto(url(ours) + scene.ours);
      const query = `?swf=${scene.theirs}&w=${viewport.width}&h=${viewport.height}${renderer ? `&renderer=${renderer}` : ''}`;
      await pb.goto(url(theirs) + query);
      await pa.waitForFunction(scene.ready, null, { timeout: 60000, polling: 50 });
      await pb.waitForFunction(() => window.__oracle.status === 'loaded', null, { timeout: 60000, polling: 50 });
      // A key for each: the sound starts as it would for a player.
      await pa.keyboard.press('Shift');
      await pb.mouse.click(viewport.width / 2, viewport.height / 2);
      await new Promise((res) => setTimeout(res, 2000));
      const a0 = treeCpu(a.pid), b0 = treeCpu(b.pid);
      await new Promise((res) => setTimeout(res, seconds * 1000));
      figures.ours.push(treeCpu(a.pid) - a0);
      figures.theirs.push(treeCpu(b.pid) - b0);
      const frame = await pa.evaluate(() => window.kestrimo.read('_root._currentframe'));
      await a.close();
      await b.close();
      console.log(`  ${scene.name} run ${r + 1}: ours ${figures.ours.at(-1).toFixed(2)} s (root frame ${frame} at the end), ` +
        `the other player ${figures.theirs.at(-1).toFixed(2)} s of CPU over ${seconds} s`);
    }
    const mo = median(figures.ours), mt = median(figures.theirs);
    console.log(`${scene.name}: ours ${mo.toFixed(2)} s, the other player ${mt.toFixed(2)} s: ours is ${(100 * mo / mt).toFixed(0)}% of theirs`);
  }
} finally {
  ours.close();
  theirs.close();
  rmSync(dir, { recursive: true, force: true });
}
