// Serves the built site (build-web/web/site) on 127.0.0.1, the files as
// they are: node web/serve.mjs SITE_DIR [PORT]. With KESTRIMO_PORTAL_HOST
// set, the page's settings name that portal (as the window's setting does);
// without, the page posts nothing.
//
// Also imported by the browser tests, which start it on a port of their own
// with extra routes (see startServer).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.swf': 'application/x-shockwave-flash',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

// `routes`: path -> (request, response, body) handlers tried before the
// files; `settings`: what /settings.json answers (null: 404, as a site
// without one).
export function startServer({ site, port = 0, routes = {}, settings = null }) {
  const root = normalize(site + sep);
  const server = createServer(async (request, response) => {
    const chunks = [];
    for await (const c of request) chunks.push(c);
    const body = Buffer.concat(chunks);
    const url = new URL(request.url, 'http://localhost');
    const route = routes[url.pathname];
    if (route) return route(request, response, body);
    if (url.pathname === '/settings.json' && settings) {
      response.writeHead(200, { 'Content-Type': kTypes['.json'], 'Cache-Control': 'no-cache' });
      return response.end(JSON.stringify(settings));
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405);
      return response.end();
    }
    let path = decodeURIComponent(url.pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    // Nothing outside the site.
    if (!file.startsWith(root)) {
      response.writeHead(403);
      return response.end();
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const data = await readFile(file);
      response.writeHead(200, {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Content-Length': data.length,
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : data);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, port = '8080'] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const host = process.env.KESTRIMO_PORTAL_HOST || '';
  const server = await startServer({ site, port: Number(port), settings: host ? { portal: host } : null });
  console.log(`Kestrimo in a web browser: http://127.0.0.1:${server.address().port}/`);
}
