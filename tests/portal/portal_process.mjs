// A portal program started for a test on a free port of 127.0.0.1 (with
// `args` after --listen): its process and, once it says where it serves,
// its origin; fails if it ends first. Used by the board's test here and by
// the web build's test of the page the portal serves.
import { spawn } from 'node:child_process';

export async function startPortal(program, args) {
  const portal = spawn(program, ['--listen', '127.0.0.1:0', ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  const origin = await new Promise((resolve, reject) => {
    let out = '';
    portal.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving (http:\/\/127\.0\.0\.1:\d+)\//);
      if (m) resolve(m[1]);
    });
    portal.on('exit', (code) => reject(new Error(`the portal ended (${code}): ${out}`)));
  });
  return { portal, origin };
}
