// The board in headless Chromium (Debian's, through playwright-core): a
// portal program with a proven game and an unproven post shows the proven
// score first, its name as text, the other marked unproven, and a watch link
// that opens the served web folder on the same origin with the replay's
// address, which the page there can fetch. CTest runs it
// (tests/portal/CMakeLists.txt gives the paths in the environment).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { startPortal } from './portal_process.mjs';

const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (the test runs from CTest)`);
  return value;
};
const require = createRequire(join(need('KESTRIMO_NODE_MODULES'), 'noop.js'));
const { chromium } = require('playwright-core');

const work = mkdtempSync(join(tmpdir(), 'kestrimo-board-'));
// A stand-in for the web build: a page that fetches the replay it is given.
writeFileSync(join(work, 'index.html'), `<!doctype html><meta charset="utf-8"><p id="replay">none</p>
<script>
const at = new URLSearchParams(location.search).get('replay');
if (at) fetch(at).then((r) => r.text()).then((t) => { document.getElementById('replay').textContent = t.split('\\n').length + ' lines'; });
</script>`);

const { portal, origin } = await startPortal(need('KESTRIMO_PORTAL_PROGRAM'),
  ['--db', `sqlite:${join(work, 'scores.db')}`, '--web', work]);

const chromiumPath = process.env.KESTRIMO_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  const movie = 'sha256:' + createHash('sha256').update(readFileSync(need('KESTRIMO_MOVIE_FILE'))).digest('hex');
  const replay = `movie ${movie}\n` + readFileSync(join(need('KESTRIMO_REPLAYS_DIR'), 'won_game.txt'), 'utf8');
  const name = '<b>Pat</b> & "co"';
  const form = (fields) => ({ method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(fields).toString() });
  const proof = await fetch(`${origin}/all/replay.php`, form({ replay, score: '16050', name }));
  assert.equal(proof.status, 200, await proof.clone().text());
  const answer = new URLSearchParams(await proof.text());
  assert.equal(answer.get('result'), 'proven');
  const post = await fetch(`${origin}/all/end.php?ran=3`, form({ bubi1: '', bubi2: '', score: '900', game_id: '67', user_id: '' }));
  assert.equal(await post.text(), 'result_var=2');

  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${origin}/`);
  const proven = page.locator('table.proven tbody tr');
  assert.equal(await proven.count(), 1);
  assert.deepEqual(await proven.first().locator('td').allTextContents().then((t) => t.slice(0, 3)), ['1', name, '16050']);
  // The markup in the name is text: no element of it in the page.
  assert.equal(await page.locator('table.proven b').count(), 0);
  const unproven = page.locator('table.unproven tbody tr');
  assert.equal(await unproven.count(), 1);
  const cells = await unproven.first().locator('td').allTextContents();
  assert.equal(cells[1], '900');
  assert.equal(cells[3], 'unproven');
  // Proven first, on the page as in the lists.
  const [a, b] = [await proven.first().boundingBox(), await unproven.first().boundingBox()];
  assert.ok(a.y < b.y, 'the proven scores come first');
  await page.screenshot({ path: need('KESTRIMO_SCREENSHOT'), fullPage: true });

  // Today and this week hold them too (they came now).
  for (const tab of ['Today', 'This week']) {
    await page.getByRole('link', { name: tab }).click();
    assert.equal(await page.locator('table.proven tbody tr').count(), 1, tab);
    assert.equal(await page.locator('nav a[aria-current="page"]').textContent(), tab);
  }

  // Watch: the web folder on the same origin, given the replay's address.
  await page.getByRole('link', { name: 'watch' }).click();
  assert.equal(new URL(page.url()).pathname, '/play/');
  assert.equal(new URL(page.url()).searchParams.get('replay'), `/replays/${answer.get('id')}.txt`);
  await page.waitForFunction(() => document.getElementById('replay').textContent.endsWith(' lines'));
  assert.equal(await page.locator('#replay').textContent(), `${replay.split('\n').length} lines`);
  assert.deepEqual(errors, []);
} finally {
  await browser.close();
  portal.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}
