// What the page's benchmarks share: the built site served on 127.0.0.1,
// Debian's Chromium headless through playwright-core (from the web build's
// npm folder), the CPU time of a browser's whole process tree, and figures.
// Run from the checkout once `bash scripts/web.sh --build-only` has built.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webBuild = process.env.KESTRIMO_WEB_BUILD || join(root, 'build-web');
export const nativeBuild = process.env.KESTRIMO_NATIVE_BUILD || join(root, 'build');
export const site = join(webBuild, 'web', 'site');
export const movieTool = join(nativeBuild, 'tools', 'kestrimo-movie', 'kestrimo-movie');
export const replays = join(root, 'tests', 'game', 'replays');
const modules = join(webBuild, 'tests', 'web', 'npm', 'node_modules');
if (!existsSync(join(site, 'kestrimo.wasm')) || !existsSync(modules))
  throw new Error('build the web target first: bash scripts/web.sh --build-only');
const require = createRequire(join(modules, 'noop.js'));
export const { chromium } = require('playwright-core');
export const { startServer } = await import(join(root, 'web', 'serve.mjs'));

const chromiumPath = process.env.KESTRIMO_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
// As the tests start it: background services off on this closed network.
const kArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];

// A browser of its own, with its process id for the CPU figures.
export async function launch() {
  const server = await chromium.launchServer({ executablePath: chromiumPath, args: kArgs });
  const browser = await chromium.connect(server.wsEndpoint());
  return { browser, pid: server.process().pid, close: async () => { await browser.close(); await server.close(); } };
}

// CPU seconds used so far by `pid` and every process under it.
const kTick = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
export function treeCpu(pid) {
  const children = new Map();
  const cpu = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = readFileSync(`/proc/${name}/stat`, 'utf8'); } catch { continue; }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(f[1]);
    cpu.set(Number(name), (Number(f[11]) + Number(f[12])) / kTick);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  let total = 0;
  const walk = (p) => { total += cpu.get(p) || 0; for (const c of children.get(p) || []) walk(c); };
  walk(pid);
  return total;
}

export const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };
export const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN; };
export const fileRoute = (path, type) => (q, r) => { r.writeHead(200, { 'Content-Type': type }); r.end(readFileSync(path)); };
