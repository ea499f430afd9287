// The page served by the real portal (kestrimo-portal --web): a game lost
// there is posted, and its replay, sent after the post, is proven by the
// portal playing it again; the board lists it as proven under the name given.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startPortal } from '../../portal/portal_process.mjs';
import { assert, loseAGame, portalProgram, site, waitFor, withPage } from './harness.mjs';

const work = mkdtempSync(join(tmpdir(), 'kestrimo-portal-page-'));
let portal = null;
try {
  let origin;
  ({ portal, origin } = await startPortal(portalProgram(),
    ['--db', `sqlite:${join(work, 'scores.db')}`, '--web', site()]));
  const viewport = { width: 727, height: 605 };
  // Ten times the game's pace: the portal proves games up to half an hour long.
  await withPage({ origin: `${origin}/play/`, path: '?speed=10', viewport }, async (page) => {
    await page.evaluate(() => localStorage.setItem('kestrimo.boardName', 'Web Tester'));
    await page.reload();
    await loseAGame(page, viewport);
    const answer = await waitFor(page, () => window.kestrimo.board, { ms: 30000, what: "the portal's answer" });
    assert.match(answer, /^proven: 0, rank \d+$/, answer);
  });
  const board = await (await fetch(`${origin}/scores.json`)).json();
  assert.equal(board.proven.length, 1, JSON.stringify(board));
  assert.equal(board.proven[0].name, 'Web Tester');
  assert.equal(board.proven[0].score, 0);
  // The post and its proof show once.
  assert.equal(board.unproven.length, 0, JSON.stringify(board));
} finally {
  portal?.kill();
  rmSync(work, { recursive: true, force: true });
}
