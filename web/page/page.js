// The page around the game: loads the module and the movie, runs the frame
// loop, hands keys and the pointer to the player, plays the sound through an
// AudioWorklet, makes the score post with fetch, offers the finished game's
// replay, and shows the error page when the movie cannot be played.
//
// Query: ?replay=URL plays a recorded game first (then a game of one's own
// starts at the title). For tests and measurements: speed=max runs the game
// as fast as it goes, speed=N at N times its pace; stop=T runs it as fast as
// it goes up to tick T and holds it there; seed=N seeds a game of one's own. settings.json beside the page names the portal the
// score is posted to: {"portal": "same-origin"} (the server that serves the
// page) or {"portal": "HOST[:PORT]"}; without one, nothing is posted.

import { Board } from './board.js';
import { CanvasTarget } from './canvas.js';

const kMovieUrl = 'tavrun.swf';
const kMaxReplayBytes = 1 << 20;
// The player's key codes, as the DOM numbers them; M mutes.
const kGameKeys = new Set([32, 37, 39, 67, 88, 90]);
const kMuteKey = 77;
// PostStatus in game/player/services/form_post.h.
const Post = { Ok: 0, BadUrl: 1, NetworkError: 2, HttpError: 3, TimedOut: 4, ReplyTooLarge: 5 };
const kStage = { width: 640, height: 480 };

const canvas = document.getElementById('stage');
const status = {
  state: 'loading',     // loading, playing, failed
  ticks: 0,             // ticks run since the page loaded
  frames: 0,            // frames drawn
  firstFrameMs: null,   // from the page's navigation to the first frame drawn
  replayEnd: '',        // where a replay stood at its end
  resultShown: false,
  sound: null,          // the worklet's figures, when asked
  posts: [],            // score posts made: {url, status}
};
// For tests and measurements: the page's state and a few reads of the game.
window.kestrimo = status;

function showError(file, reason) {
  status.state = 'failed';
  status.error = reason;
  canvas.style.display = 'none';
  const page = document.getElementById('error');
  page.replaceChildren(...['The movie could not be opened.', `File: ${file}`, `Reason: ${reason}`].map((line) => {
    const p = document.createElement('p');
    p.textContent = line;
    return p;
  }));
  page.style.display = 'block';
}

// The bytes at `url`, at most `limit` of them; throws an Error for people.
async function fetchBounded(url, limit) {
  let response;
  try {
    response = await fetch(url, { cache: 'no-cache' });
  } catch (e) {
    throw new Error(`it could not be fetched (${e.message})`);
  }
  if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
  const reader = response.body.getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.length;
    if (length > limit) {
      reader.cancel();
      throw new Error(`the file is more than the ${limit >> 20} MiB a movie may have`);
    }
    parts.push(value);
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const p of parts) { bytes.set(p, at); at += p.length; }
  return bytes;
}

async function portalHost() {
  try {
    const response = await fetch('settings.json', { cache: 'no-cache' });
    if (!response.ok) return '';
    const settings = await response.json();
    if (settings.portal === 'same-origin') return location.host;
    return typeof settings.portal === 'string' ? settings.portal : '';
  } catch {
    return '';
  }
}

// ---- the score post ----

function makePoster(getModule, board) {
  // Raw bytes outside printable ASCII read as if percent-encoded, as the
  // window reads a reply; the browser's form decoder does the rest.
  const escapeRaw = (bytes) => {
    let text = '';
    for (const b of bytes) text += b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : '%' + b.toString(16).padStart(2, '0');
    return text.replace(/[\r\n]+$/, '');
  };
  return async (id, url, body, maxBytes, timeoutMs) => {
    const m = getModule();
    // A score post: the game's replay follows it to the portal's board.
    const scorePost = /\/all\/end\.php(\?|$)/.test(url) ? board().posted(body) : null;
    const done = (kind, httpStatus, error) => {
      status.posts.push({ url, status: kind, httpStatus });
      m.ccall('kw_post_done', null, ['number', 'number', 'number', 'string'], [id, kind, httpStatus, error]);
      if (scorePost) board().answered(scorePost);
    };
    let target;
    try {
      const u = new URL(url);
      if (u.protocol !== 'http:' && u.protocol !== 'https:') throw new Error('not http');
      // Served by the portal, the page posts to its own origin, whatever
      // its scheme.
      target = u.host === location.host ? u.pathname + u.search : u.href;
    } catch {
      return done(Post.BadUrl, 0, `not an http address: ${url}`);
    }
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    try {
      const response = await fetch(target, {
        method: 'POST', body, redirect: 'manual', signal: abort.signal, cache: 'no-store',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      });
      if (response.type === 'opaqueredirect' || response.status >= 300) {
        return done(Post.HttpError, response.status, `the portal answered ${response.status}`);
      }
      const reader = response.body.getReader();
      const bytes = [];
      for (;;) {
        const { done: end, value } = await reader.read();
        if (end) break;
        for (const b of value) bytes.push(b);
        if (bytes.length > maxBytes) {
          reader.cancel();
          return done(Post.ReplyTooLarge, response.status, `the reply is longer than ${maxBytes} bytes`);
        }
      }
      for (const [name, value] of new URLSearchParams(escapeRaw(bytes))) {
        m.ccall('kw_post_field', null, ['number', 'string', 'string'], [id, name, value]);
      }
      done(Post.Ok, response.status, '');
    } catch (e) {
      if (abort.signal.aborted) done(Post.TimedOut, 0, `no answer within ${timeoutMs} ms`);
      else done(Post.NetworkError, 0, e.message);
    } finally {
      clearTimeout(timer);
    }
  };
}

// ---- sound ----

class Sound {
  constructor(module) {
    this.m = module;
    this.muted = localStorage.getItem('kestrimo.muted') === '1';
    this.context = null;
    this.node = null;
  }

  // Browsers let sound start only from a key or a click.
  async start() {
    if (this.context) return;
    this.context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
    await this.context.audioWorklet.addModule('sound_worklet.js');
    this.node = new AudioWorkletNode(this.context, 'kestrimo-sound', { outputChannelCount: [2] });
    this.gain = this.context.createGain();
    this.gain.gain.value = this.muted ? 0 : 1;
    this.node.connect(this.gain).connect(this.context.destination);
    this.node.port.onmessage = (e) => { status.sound = e.data; };
    this.m._kw_sound(1);
    status.soundStarted = true;
  }

  toggleMute() {
    this.muted = !this.muted;
    localStorage.setItem('kestrimo.muted', this.muted ? '1' : '0');
    if (this.gain) this.gain.gain.value = this.muted ? 0 : 1;
    status.muted = this.muted;
  }

  // The ticks' mix since the last call, to the worklet.
  pump() {
    const ptr = this.m._kw_mix();
    const n = this.m._kw_mix_samples();
    if (!this.node || n === 0) return;
    const samples = new Int16Array(this.m.HEAP16.buffer, ptr, n);
    const frames = n / 2;
    const l = new Float32Array(frames), r = new Float32Array(frames);
    for (let i = 0; i < frames; i++) {
      l[i] = samples[2 * i] / 32768;
      r[i] = samples[2 * i + 1] / 32768;
    }
    this.node.port.postMessage({ l, r }, [l.buffer, r.buffer]);
  }

  report() { if (this.node) this.node.port.postMessage({ report: true }); }
}

// ---- the stage on the canvas ----

// The movie's JPEG images, decoded by the browser before the first draw (the
// module asks for their pixels at once when it draws them).
async function decodeImages(m) {
  const decodeOne = async (i) => {
    const w = m._kw_image_width(i), h = m._kw_image_height(i);
    if (w <= 0 || h <= 0) return;  // unreadable or too large: drawn as nothing
    const ptr = m._kw_image_bytes(i), length = m._kw_image_length(i);
    const blob = new Blob([m.HEAPU8.slice(ptr, ptr + length)], { type: 'image/jpeg' });
    let image;
    try {
      image = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    } catch {
      return;  // does not decode: drawn as nothing, and the module says so
    }
    const c = new OffscreenCanvas(image.width, image.height);
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(image, 0, 0);
    image.close();
    const rgba = ctx.getImageData(0, 0, c.width, c.height).data;
    const at = m._malloc(rgba.length);
    m.HEAPU8.set(rgba, at);
    m._kw_image_decoded(i, at, c.width, c.height);
    m._free(at);
  };
  const all = [];
  for (let i = 0; i < m._kw_images(); i++) all.push(decodeOne(i));
  await Promise.all(all);
}

// The stage fitted into the canvas, centred, in device pixels: crisp at any
// devicePixelRatio.
function fitStage() {
  const dpr = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const height = Math.max(1, Math.round(canvas.clientHeight * dpr));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const scale = Math.min(width / kStage.width, height / kStage.height);
  const w = kStage.width * scale, h = kStage.height * scale;
  return { x: (width - w) / 2, y: (height - h) / 2, w, h, scale, dpr };
}

function toStage(fit, event) {
  const rect = canvas.getBoundingClientRect();
  const x = (event.clientX - rect.left) * fit.dpr, y = (event.clientY - rect.top) * fit.dpr;
  return [(x - fit.x) / fit.scale, (y - fit.y) / fit.scale];
}

// ---- the game ----

async function main() {
  const query = new URLSearchParams(location.search);
  const stop = Number(query.get('stop')) || 0;
  const fast = query.get('speed') === 'max';
  const pace = Math.max(1, Math.min(100, Math.floor(Number(query.get('speed')) || 1)));
  let module = null;
  let board = new Board('', status);
  const target = new CanvasTarget(canvas);
  module = await createKestrimo({
    kestrimoPost: makePoster(() => module, () => board),
    kestrimoCanvas: target,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  const m = module;
  const host = await portalHost();
  board = new Board(host, status);
  m.ccall('kw_start', null, ['string'], [host]);

  const replayUrl = query.get('replay');
  if (replayUrl) {
    let text;
    try {
      text = new TextDecoder().decode(await fetchBounded(replayUrl, kMaxReplayBytes));
    } catch (e) {
      return showError(replayUrl, `the replay cannot be read: ${e.message}`);
    }
    const problem = m.ccall('kw_set_replay', 'string', ['string', 'number', 'string'],
      [text, m.lengthBytesUTF8(text), replayUrl]);
    if (problem) return showError(replayUrl, problem);
  }

  let bytes;
  try {
    bytes = await fetchBounded(kMovieUrl, m._kw_max_movie_bytes());
  } catch (e) {
    return showError(kMovieUrl, e.message);
  }
  const ptr = m._malloc(bytes.length);
  m.HEAPU8.set(bytes, ptr);
  const random = crypto.getRandomValues(new Uint32Array(2));
  const seed = query.has('seed') ? Number(query.get('seed')) : random[0] * 2 ** 21 + (random[1] >>> 11);
  const reason = m.ccall('kw_load', 'string', ['number', 'number', 'number'], [ptr, bytes.length, seed]);
  m._free(ptr);
  if (reason) return showError(kMovieUrl, reason);
  await decodeImages(m);
  status.state = 'playing';

  const sound = new Sound(m);
  status.muted = sound.muted;
  let fit = fitStage();
  const draw = () => {
    const t = performance.now();
    if (m._kw_draw(canvas.width, canvas.height)) status.frames++;
    status.lastDraw = { ms: performance.now() - t, redrawnPixels: m._kw_draw_stat(0), copied: m._kw_draw_stat(1),
      rasterised: m._kw_draw_stat(2), drawn: m._kw_draw_stat(3), layersKept: m._kw_draw_stat(4),
      filteredSoFar: m._kw_draw_stat(5) };
  };
  // A new size or pixel density: the stage fitted again and drawn whole.
  const refit = () => {
    fit = fitStage();
    draw();
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', refit, { once: true });
  };
  window.addEventListener('resize', refit);
  refit();

  // Keys: the player's six, M for mute; the first key or click starts the
  // sound. A page that loses focus lets every key go.
  window.addEventListener('keydown', (e) => {
    sound.start();
    if (e.keyCode === kMuteKey && !e.repeat) sound.toggleMute();
    if (!kGameKeys.has(e.keyCode)) return;
    e.preventDefault();
    m._kw_key(e.keyCode, 1);
  });
  window.addEventListener('keyup', (e) => {
    if (!kGameKeys.has(e.keyCode)) return;
    e.preventDefault();
    m._kw_key(e.keyCode, 0);
  });
  window.addEventListener('blur', () => m._kw_release_keys());
  document.addEventListener('visibilitychange', () => { if (document.hidden) m._kw_release_keys(); });
  canvas.addEventListener('pointerdown', (e) => {
    sound.start();
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    m._kw_pointer(1, ...toStage(fit, e));
  });
  canvas.addEventListener('pointerup', (e) => m._kw_pointer(2, ...toStage(fit, e)));
  canvas.addEventListener('pointermove', (e) => m._kw_pointer(0, ...toStage(fit, e)));
  canvas.focus();

  if (board.set) {
    const link = document.getElementById('board-link');
    link.href = board.root;
    link.style.display = 'inline';
    const name = document.getElementById('board-name');
    name.value = Board.playerName;
    name.addEventListener('change', () => { Board.playerName = name.value; });
    // Typing a name is not playing: its keys stay in the box.
    name.addEventListener('keydown', (e) => e.stopPropagation());
    name.addEventListener('keyup', (e) => e.stopPropagation());
    document.getElementById('board-name-line').style.display = 'inline';
  }
  const afterGame = document.getElementById('after-game');
  const replayLink = document.getElementById('replay-link');
  // At the result panel, the game's replay to download.
  const resultPanel = () => {
    const shown = m._kw_result_shown() === 1;
    if (shown === status.resultShown) return;
    status.resultShown = shown;
    if (replayLink.href) URL.revokeObjectURL(replayLink.href);
    const text = shown ? m.UTF8ToString(m._kw_replay_text()) : '';
    if (text) {
      const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      replayLink.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      replayLink.download = `replay-${stamp}.txt`;
      status.replay = text;
    }
    afterGame.style.display = text ? 'block' : 'none';
  };

  // For measurements: each frame's work (its ticks and its drawing), the
  // last few thousand frames that ran a tick.
  const kWorkKept = 4096;
  status.work = [];
  let holdAt = stop;
  // Runs as fast as it goes up to tick `t` and holds there (stop=T later on).
  status.holdAt = (t) => {
    holdAt = t;
    status.stopped = false;
  };
  let last = performance.now();
  const frame = (now) => {
    const begun = performance.now();
    let ticks = 0;
    if (fast || holdAt) {
      // As many ticks as fit in most of a frame (up to the tick to hold at).
      const until = begun + 12;
      while ((!holdAt || status.ticks + ticks < holdAt) && performance.now() < until) {
        m._kw_tick();
        ticks++;
      }
      if (holdAt && status.ticks + ticks >= holdAt) status.stopped = true;
    } else {
      for (let k = 0; k < pace; k++) ticks += m._kw_advance((now - last) / 1000);
    }
    last = now;
    if (ticks > 0) {
      status.ticks += ticks;
      const ticked = performance.now();
      draw();
      const drawn = performance.now();
      // From the page's navigation on.
      if (status.firstFrameMs === null) status.firstFrameMs = drawn;
      status.work.push({ ticks, tickMs: ticked - begun, drawMs: drawn - ticked });
      if (status.work.length > kWorkKept) status.work.shift();
      sound.pump();
      board.gameText(() => m.UTF8ToString(m._kw_replay_text()));
      resultPanel();
      if (!status.replayEnd) {
        status.replayEnd = m.UTF8ToString(m._kw_replay_end());
        if (status.replayEnd) console.log(status.replayEnd);
      }
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  setInterval(() => sound.report(), 250);
  status.read = (path) => m.ccall('kw_read', 'string', ['string'], [path]);
  status.replayText = () => m.UTF8ToString(m._kw_replay_text());
}

main().catch((e) => showError(kMovieUrl, `the page failed: ${e.message}`));
