// The recorded won game, played through the page at full speed, ends where
// kestrimo-movie play --replay ends it natively.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, movieTool, nativeMovie, replaysDir, waitFor, withPage } from './harness.mjs';

const file = join(replaysDir(), 'won_game.txt');
const native = execFileSync(movieTool(), ['play', nativeMovie(), '--replay', file], { encoding: 'utf8' })
  .split('\n').find((line) => line.startsWith('end '));
assert.ok(native, 'the tool printed no end line');

const routes = {
  '/won_game.txt': (request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/plain' });
    response.end(readFileSync(file));
  },
};
await withPage({ path: '?replay=/won_game.txt&speed=max', routes }, async (page, ctx) => {
  const end = await waitFor(page, () => window.kestrimo.replayEnd, { ms: 60000, what: 'the replay to end' });
  assert.equal(end, native);
  assert.ok(ctx.console.includes(native), 'the end line is on the console');
  // Then a game of one's own, at the title.
  await waitFor(page, () => window.kestrimo.read('_root._currentframe') === '2', { what: 'the title after the replay' });
});
