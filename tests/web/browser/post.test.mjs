// A finished game's score post reaches the portal the page is served by (a
// local server here), form-encoded as the window posts it, and its reply's
// result_var reaches the game's trace; at the result panel the game's replay
// is offered for download, and it follows the post to the portal.
import { assert, loseAGame, waitFor, withPage } from './harness.mjs';

const posts = [];
const replays = [];
const routes = {
  '/all/replay.php': (request, response, body) => {
    replays.push(new URLSearchParams(body.toString()));
    response.writeHead(200, { 'Content-Type': 'application/x-www-form-urlencoded' });
    response.end('result=proven&score=0&rank=1');
  },
  '/all/end.php': (request, response, body) => {
    posts.push({ method: request.method, url: request.url, type: request.headers['content-type'],
      body: body.toString() });
    response.writeHead(200, { 'Content-Type': 'application/x-www-form-urlencoded' });
    response.end('result_var=7&other=x\n');
  },
};
const viewport = { width: 727, height: 605 };
await withPage({ path: '?speed=max', routes, settings: { portal: 'same-origin' }, viewport }, async (page, ctx) => {
  await loseAGame(page, viewport);
  await waitFor(page, () => window.kestrimo.posts.length > 0, { what: 'the post to be answered' });
  assert.equal(posts.length, 1);
  assert.equal(posts[0].method, 'POST');
  assert.match(posts[0].url, /^\/all\/end\.php\?ran=\d{1,3}$/);
  assert.equal(posts[0].type, 'application/x-www-form-urlencoded');
  assert.equal(posts[0].body, 'bubi1=&bubi2=&score=0&game_id=67&user_id=');
  await waitFor(page, () => window.kestrimo.read('_root.ranking') === '7', { what: 'the reply to reach the game' });
  assert.ok(ctx.console.includes('7'), 'the ranking is traced');

  // The replay offered: this game, on this movie.
  const link = page.locator('#replay-link');
  assert.equal(await link.isVisible(), true);
  assert.match(await link.getAttribute('download'), /^replay-\d{8}-\d{6}\.txt$/);
  const text = await page.evaluate(() => window.kestrimo.replay);
  assert.match(text, /^movie sha256:[0-9a-f]{64}$/m);
  assert.match(text, /^random seed:\d+$/m);
  assert.match(text, /^\d+ end$/m);

  // The replay after the post, with the score the movie posted.
  await waitFor(page, () => window.kestrimo.board, { what: "the portal's answer to the replay" });
  assert.equal(replays.length, 1);
  assert.equal(replays[0].get('score'), '0');
  assert.equal(replays[0].get('replay'), text);
  assert.equal(replays[0].has('name'), false, 'no name given: anonymous');
  assert.equal(await page.locator('#board-answer').textContent(), 'proven: 0, rank 1');
  assert.equal(await page.locator('#board-link').getAttribute('href'), '/');
});
