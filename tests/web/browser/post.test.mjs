// A finished game's score post reaches the portal the page is served by (a
// local server here), form-encoded as the window posts it, and its reply's
// result_var reaches the game's trace; at the result panel the game's replay
// is offered for download.
import { assert, playing, read, stagePoint, waitFor, withPage } from './harness.mjs';

const posts = [];
const routes = {
  '/all/end.php': (request, response, body) => {
    posts.push({ method: request.method, url: request.url, type: request.headers['content-type'],
      body: body.toString() });
    response.writeHead(200, { 'Content-Type': 'application/x-www-form-urlencoded' });
    response.end('result_var=7&other=x\n');
  },
};
const viewport = { width: 727, height: 605 };
await withPage({ path: '?speed=max', routes, settings: { portal: 'same-origin' }, viewport }, async (page, ctx) => {
  await playing(page);
  await waitFor(page, () => window.kestrimo.read('_root._currentframe') === '2', { what: 'the title' });
  await page.mouse.click(...stagePoint(viewport, 556.95, 314.3));  // the start button
  // A player who only starts, fights and answers the round prompts loses
  // to the first opponent; the game runs as fast as it goes.
  for (let i = 0; i < 3000 && !(await page.evaluate(() => window.kestrimo.resultShown)); i++) {
    const frame = await read(page, '_root._currentframe');
    if (frame === '6' || (frame === '7' && (await read(page, 'rrr._currentframe')) === '38')) {
      await page.keyboard.press('Space');
    }
    await page.waitForTimeout(20);
  }
  assert.equal(await page.evaluate(() => window.kestrimo.resultShown), true, 'no result panel');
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
});
