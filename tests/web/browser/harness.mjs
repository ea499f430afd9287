// What the page's tests share: the built site served on 127.0.0.1 (with
// routes of the test's own), Debian's Chromium headless through
// playwright-core, and a page open on the game. A test is a script that
// exits non-zero when a check fails; CTest runs each (tests/web/CMakeLists.txt
// passes the paths below in the environment).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (the tests run from CTest in build-web)`);
  return value;
};
export const site = () => need('KESTRIMO_WEB_SITE');
export const replaysDir = () => need('KESTRIMO_REPLAYS_DIR');
export const movieTool = () => need('KESTRIMO_MOVIE_TOOL');
export const nativeMovie = () => need('KESTRIMO_MOVIE_FILE');
export const portalProgram = () => need('KESTRIMO_PORTAL_PROGRAM');

const require = createRequire(join(need('KESTRIMO_NODE_MODULES'), 'noop.js'));
const { chromium } = require('playwright-core');
const { startServer } = await import(need('KESTRIMO_WEB_SERVER'));

// Chromium on PATH or KESTRIMO_CHROMIUM. Background services off: this
// machine's network is closed, and they would only fail and retry.
function chromiumPath() {
  if (process.env.KESTRIMO_CHROMIUM) return process.env.KESTRIMO_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}
const kArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

// Runs `test(page, ctx)` on a page open at `path` of the served site (or
// of `origin`, a server of the test's own), then closes everything. ctx:
// {server, port, url, console (lines logged), errors}.
export async function withPage({ path = '', routes = {}, settings = null, viewport = { width: 727, height: 605 },
  deviceScaleFactor = 1, origin = null } = {}, test) {
  const server = origin ? null : await startServer({ site: site(), routes, settings });
  const base = origin || `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: kArgs });
  try {
    const page = await browser.newPage({ viewport, deviceScaleFactor });
    const ctx = { server, url: base, console: [], errors: [] };
    page.on('console', (m) => ctx.console.push(m.text()));
    page.on('pageerror', (e) => ctx.errors.push(e.message));
    await page.goto(ctx.url + path);
    await test(page, ctx);
    assert.deepEqual(ctx.errors, [], 'the page threw');
  } finally {
    await browser.close();
    if (server) server.close();
  }
}

// Polls `probe` in the page (a function) until it returns something truthy;
// that value, or a failure after `ms`.
export async function waitFor(page, probe, { ms = 20000, arg, what = 'the condition' } = {}) {
  const handle = await page.waitForFunction(probe, arg, { timeout: ms, polling: 20 }).catch((e) => {
    throw new Error(`waited ${ms} ms for ${what}: ${e.message}`);
  });
  return handle.jsonValue();
}

export const playing = (page) => waitFor(page, () => window.kestrimo.state === 'playing' && window.kestrimo.ticks > 0,
  { what: 'the game to play' });

// Reads a value of the game by path, as kestrimo-movie play --print does.
export const read = (page, path) => page.evaluate((p) => window.kestrimo.read(p), path);

// Stage pixels to the page's CSS pixels, for a viewport the stage fills in
// width or height (the page fits and centres it).
export function stagePoint(viewport, x, y) {
  const scale = Math.min(viewport.width / 640, viewport.height / 480);
  return [(viewport.width - 640 * scale) / 2 + x * scale, (viewport.height - 480 * scale) / 2 + y * scale];
}

// A game lost to the first opponent (best with the page at a faster pace,
// speed=...): the start button clicked, the fight button and the round
// prompts answered with Space, nothing else, until the result panel shows.
export async function loseAGame(page, viewport) {
  await playing(page);
  await waitFor(page, () => window.kestrimo.read('_root._currentframe') === '2', { what: 'the title' });
  await page.mouse.click(...stagePoint(viewport, 556.95, 314.3));  // the start button
  for (let i = 0; i < 6000 && !(await page.evaluate(() => window.kestrimo.resultShown)); i++) {
    const frame = await read(page, '_root._currentframe');
    if (frame === '6' || (frame === '7' && (await read(page, 'rrr._currentframe')) === '38')) {
      await page.keyboard.press('Space');
    }
    await page.waitForTimeout(20);
  }
  assert.equal(await page.evaluate(() => window.kestrimo.resultShown), true, 'no result panel');
}

export { assert };
