// A movie that cannot be played gives the window's error page: what, the
// file, and why.
import { readFileSync } from 'node:fs';
import { assert, nativeMovie, waitFor, withPage } from './harness.mjs';

const movie = readFileSync(nativeMovie());
const cases = [
  { what: 'a damaged movie', serve: movie.subarray(0, 5000), reason: 'Reason: it is not a movie that can be played: ' },
  { what: 'no movie', serve: null, reason: 'Reason: the server answered 404 Not Found' },
];
for (const c of cases) {
  const routes = {
    '/tavrun.swf': (request, response) => {
      if (!c.serve) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        return response.end('not found');
      }
      response.writeHead(200, { 'Content-Type': 'application/x-shockwave-flash' });
      response.end(c.serve);
    },
  };
  await withPage({ routes }, async (page) => {
    await waitFor(page, () => window.kestrimo.state === 'failed', { what: `the error page for ${c.what}` });
    const lines = await page.locator('#error p').allTextContents();
    assert.equal(lines[0], 'The movie could not be opened.', c.what);
    assert.equal(lines[1], 'File: tavrun.swf', c.what);
    assert.ok(lines[2].startsWith(c.reason), `${c.what}: ${lines[2]}`);
    assert.equal(await page.locator('#error').isVisible(), true);
    assert.equal(await page.locator('#stage').isVisible(), false);
  });
}
