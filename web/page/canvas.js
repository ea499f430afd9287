// The page's side of the drawing target (web/canvas_target.h): the paths
// and bitmaps the art registers, kept as Path2D objects and canvases, and
// the command lists the module writes, run on the stage's canvas. Layers are
// canvases of their own, read and written back when the module filters them.

// web/canvas_target.h, CanvasOp.
const Op = { Fill: 1, Stroke: 2, Bitmap: 3, FillRect: 4, ClearRect: 5, ClipRect: 6, ClipMask: 7, PopClip: 8,
  BeginLayer: 9, EndLayer: 10, KeepLayer: 11 };
// draw_types.h: PathVerb, Cap, Join, Spread; the gradient square's half size.
const Verb = { Move: 0, Line: 1, Quad: 2, Close: 3 };
const kCaps = ['round', 'butt', 'square'];
const kJoins = ['round', 'bevel', 'miter'];
const Spread = { Pad: 0, Reflect: 1, Repeat: 2 };
const kHalf = 16384;
// A repeating or reflecting gradient is drawn as a padded one this many
// periods each way.
const kPeriods = 8;

const makeCanvas = (w, h) => {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
};

const css = (r, g, b, a) => `rgba(${r},${g},${b},${a / 255})`;

// A canvas drawn once and then only drawn from, as an image that never
// changes (an ImageBitmap, where there are offscreen canvases): a cheaper
// source to draw than a canvas, and its memory freed at once when closed.
const still = (c) => (c.transferToImageBitmap ? c.transferToImageBitmap() : c);

export class CanvasTarget {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.paths = new Map();    // shape << 16 | index -> {path, fill, rule, gradient paths}
    this.shapes = new Map();   // shape -> its indexes
    this.bitmaps = new Map();  // key -> canvas
    this.patterns = new Map(); // key -> {repeat, pattern}
    this.masks = new Map();    // mask key -> {path, frame}
    this.frame = 0;
    this.surfaces = [{ canvas, ctx: this.ctx, x: 0, y: 0, clips: [] }];
    this.spare = [];           // layer canvases to draw on again
  }

  // ---- the art ----

  addPath(shape, index, fill, evenOdd, verbs, points) {
    const path = new Path2D();
    let k = 0;
    for (const v of verbs) {
      switch (v) {
        case Verb.Move: path.moveTo(points[k], points[k + 1]); k += 2; break;
        case Verb.Line: path.lineTo(points[k], points[k + 1]); k += 2; break;
        case Verb.Quad: path.quadraticCurveTo(points[k], points[k + 1], points[k + 2], points[k + 3]); k += 4; break;
        default: path.closePath();
      }
    }
    const key = shape * 65536 + index;
    this.paths.set(key, { path, fill: !!fill, rule: evenOdd ? 'evenodd' : 'nonzero', viaGradient: null });
    if (!this.shapes.has(shape)) this.shapes.set(shape, []);
    this.shapes.get(shape).push(key);
  }

  dropShape(shape) {
    for (const key of this.shapes.get(shape) || []) this.paths.delete(key);
    this.shapes.delete(shape);
  }

  addBitmap(key, rgba, w, h) {
    const c = makeCanvas(w, h);
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
    this.bitmaps.set(key, still(c));
  }

  dropBitmap(key) {
    const image = this.bitmaps.get(key);
    if (image && image.close) image.close();
    this.bitmaps.delete(key);
    this.patterns.delete(key);
  }

  // ---- running a list ----

  top() { return this.surfaces[this.surfaces.length - 1]; }

  // The matrix at c[i..i+5] on the top surface, whose origin is its place.
  transform(ctx, s, c, i) { ctx.setTransform(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4] - s.x, c[i + 5] - s.y); }

  run(c) {
    let i = 0;
    while (i < c.length) {
      const op = c[i++];
      const s = this.top();
      const ctx = s.ctx;
      switch (op) {
        case Op.Fill: {
          const entry = this.paths.get(c[i]);
          const m = i + 1;
          i = this.paint(ctx, s, entry, c, i + 7, m, (p, rule) => ctx.fill(p, rule));
          break;
        }
        case Op.Stroke: {
          const entry = this.paths.get(c[i]);
          const m = i + 1;
          const width = c[i + 7], cap = kCaps[c[i + 8]], join = kJoins[c[i + 9]], miter = c[i + 10];
          i = this.paint(ctx, s, entry, c, i + 11, m, (p) => {
            ctx.lineWidth = width;
            ctx.lineCap = cap;
            ctx.lineJoin = join;
            ctx.miterLimit = miter;
            ctx.stroke(p);
          }, true);
          break;
        }
        case Op.Bitmap: {
          const image = this.bitmaps.get(c[i]);
          if (image) {
            this.transform(ctx, s, c, i + 1);
            ctx.globalAlpha = c[i + 7];
            ctx.imageSmoothingEnabled = !!c[i + 8];
            ctx.drawImage(image, 0, 0);
            ctx.globalAlpha = 1;
          }
          i += 9;
          break;
        }
        case Op.FillRect:
          ctx.setTransform(1, 0, 0, 1, -s.x, -s.y);
          ctx.fillStyle = css(c[i + 4], c[i + 5], c[i + 6], c[i + 7]);
          ctx.fillRect(c[i], c[i + 1], c[i + 2], c[i + 3]);
          i += 8;
          break;
        case Op.ClearRect:
          this.clear(s, c[i], c[i + 1], c[i + 2], c[i + 3]);
          i += 4;
          break;
        case Op.ClipRect: {
          const clip = { rect: [c[i], c[i + 1], c[i + 2], c[i + 3]] };
          this.pushClip(s, clip);
          i += 4;
          break;
        }
        case Op.ClipMask: {
          const key = `${c[i]}:${c[i + 1]}`;
          const n = c[i + 2];
          i += 3;
          let mask = this.masks.get(key);
          if (!mask) {
            // Everything the parts' fills cover, in device pixels.
            const path = new Path2D();
            for (let k = 0; k < n; k++) {
              const shape = c[i + 7 * k];
              const m = new DOMMatrix([c[i + 7 * k + 1], c[i + 7 * k + 2], c[i + 7 * k + 3], c[i + 7 * k + 4],
                c[i + 7 * k + 5], c[i + 7 * k + 6]]);
              for (const pk of this.shapes.get(shape) || []) {
                const e = this.paths.get(pk);
                if (e && e.fill) path.addPath(e.path, m);
              }
            }
            mask = { path };
            this.masks.set(key, mask);
          }
          mask.frame = this.frame;
          i += 7 * n;
          this.pushClip(s, { path: mask.path });
          break;
        }
        case Op.PopClip:
          if (s.clips.length) {
            s.clips.pop();
            ctx.restore();
          }
          break;
        case Op.BeginLayer:
          this.beginLayer(c[i], c[i + 1], c[i + 2], c[i + 3]);
          i += 4;
          break;
        case Op.EndLayer:
          this.endLayer(c[i]);
          i += 1;
          break;
        case Op.KeepLayer:
          this.keepLayer(c[i]);
          i += 1;
          break;
        default:
          throw new Error(`canvas: unknown command ${op} at ${i - 1}`);
      }
    }
    this.frame++;
    // Masks no frame has used since the last one go.
    for (const [key, mask] of this.masks) if (mask.frame + 1 < this.frame) this.masks.delete(key);
  }

  // The paint at c[p..], for the path entry under the matrix at c[m..];
  // `draw` fills or strokes a path with the current style. Returns the index
  // after the paint.
  paint(ctx, s, entry, c, p, m, draw, stroke = false) {
    const kind = c[p];
    if (kind === 0) {
      if (entry) {
        this.transform(ctx, s, c, m);
        ctx.fillStyle = ctx.strokeStyle = css(c[p + 1], c[p + 2], c[p + 3], c[p + 4]);
        draw(entry.path, entry.rule);
      }
      return p + 5;
    }
    if (kind >= 1 && kind <= 3) {
      const spread = c[p + 1], focal = c[p + 2], g = p + 3, n = c[p + 9];
      const stops = c.subarray(p + 10, p + 10 + 5 * n);
      if (entry) this.gradient(ctx, s, entry, c, m, kind, spread, focal, g, stops, draw, stroke);
      return p + 10 + 5 * n;
    }
    // A bitmap: a pattern under its matrix, in the shape's space.
    const key = c[p + 1], b = p + 2, smooth = c[p + 8], repeat = c[p + 9], rows = c[p + 10], limited = c[p + 11];
    const opacity = c[p + 16];
    const image = this.bitmaps.get(key);
    if (entry && image) {
      let cached = this.patterns.get(key);
      if (!cached || cached.repeat !== repeat) {
        cached = { repeat, pattern: ctx.createPattern(image, repeat ? 'repeat' : 'no-repeat') };
        this.patterns.set(key, cached);
      }
      const toShape = new DOMMatrix([c[b], c[b + 1], c[b + 2], c[b + 3], c[b + 4], c[b + 5]]);
      cached.pattern.setTransform(rows ? this.onDeviceRows(toShape, c, m, s) : toShape);
      ctx.save();
      if (limited) {
        // A cut fill: only within the bitmap's grown copy.
        this.transform(ctx, s, c, m);
        ctx.transform(c[b], c[b + 1], c[b + 2], c[b + 3], c[b + 4], c[b + 5]);
        ctx.beginPath();
        ctx.rect(c[p + 12], c[p + 13], c[p + 14], c[p + 15]);
        ctx.clip();
      }
      this.transform(ctx, s, c, m);
      ctx.globalAlpha = opacity;
      ctx.imageSmoothingEnabled = !!smooth;
      ctx.fillStyle = ctx.strokeStyle = cached.pattern;
      draw(entry.path, entry.rule);
      ctx.restore();
    }
    return p + 17;
  }

  // A bitmap's matrix changed so that each of its rows covers one of the
  // surface's pixel rows, from a whole row on, its columns as scaled: a
  // pattern of single rows scaled to any other height beats into bands.
  // A bitmap that does not lie straight keeps its own.
  onDeviceRows(toShape, c, m, s) {
    const toSurface = new DOMMatrix([c[m], c[m + 1], c[m + 2], c[m + 3], c[m + 4] - s.x, c[m + 5] - s.y]);
    const d = toSurface.multiply(toShape);
    if (d.b !== 0 || d.c !== 0 || d.d === 0 || toSurface.b !== 0 || toSurface.c !== 0) return toShape;
    if (Math.abs(toSurface.a * toSurface.d) < 1e-12) return toShape;
    const rows = new DOMMatrix([d.a, 0, 0, d.d > 0 ? 1 : -1, d.e, Math.round(d.f)]);
    return toSurface.inverse().multiply(rows);
  }

  // A gradient is defined on its square, placed by its matrix. A fill is
  // drawn in the square's space (its path mapped there once and kept), so
  // that skews and uneven scales place it exactly. A line's width belongs to
  // the shape's space, so a line is stroked there, its gradient's points
  // mapped by the matrix (exact unless the matrix skews).
  gradient(ctx, s, entry, c, m, kind, spread, focal, g, stops, draw, stroke) {
    const toShape = new DOMMatrix([c[g], c[g + 1], c[g + 2], c[g + 3], c[g + 4], c[g + 5]]);
    if (!(Math.abs(toShape.a * toShape.d - toShape.b * toShape.c) > 1e-12)) return;  // no area: nothing shows
    const periods = spread === Spread.Pad ? 0 : kPeriods;
    const place = stroke ? (x, y) => toShape.transformPoint(new DOMPoint(x, y)) : (x, y) => ({ x, y });
    const scale = stroke ? Math.sqrt(Math.abs(toShape.a * toShape.d - toShape.b * toShape.c)) : 1;
    let grad;
    if (kind === 1) {
      const reach = kHalf * (2 * periods + 1);
      const a = place(-reach, 0), b = place(reach, 0);
      grad = ctx.createLinearGradient(a.x, a.y, b.x, b.y);
    } else {
      const f = place(kind === 3 ? focal * kHalf : 0, 0), o = place(0, 0);
      grad = ctx.createRadialGradient(f.x, f.y, 0, o.x, o.y, kHalf * (periods + 1) * scale);
    }
    // Periods laid out along the gradient, each reflected or repeated.
    const first = kind === 1 ? -periods : 0;
    const count = kind === 1 ? 2 * periods + 1 : periods + 1;
    for (let q = 0; q < count; q++) {
      const flip = spread === Spread.Reflect && (q + first) % 2 !== 0;
      for (let j = 0; j < stops.length; j += 5) {
        const at = flip ? 1 - stops[j] : stops[j];
        grad.addColorStop(Math.min(1, (q + at) / count), css(stops[j + 1], stops[j + 2], stops[j + 3], stops[j + 4]));
      }
    }
    this.transform(ctx, s, c, m);
    ctx.fillStyle = ctx.strokeStyle = grad;
    if (stroke) return draw(entry.path, entry.rule);
    const k = c.subarray(g, g + 6).join(',');
    if (!entry.viaGradient || entry.viaGradient.key !== k) {
      const p = new Path2D();
      p.addPath(entry.path, toShape.inverse());
      entry.viaGradient = { key: k, path: p };
    }
    ctx.transform(c[g], c[g + 1], c[g + 2], c[g + 3], c[g + 4], c[g + 5]);
    draw(entry.viaGradient.path, entry.rule);
  }

  pushClip(s, clip) {
    s.clips.push(clip);
    this.applyClip(s, clip);
  }

  applyClip(s, clip) {
    const ctx = s.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, -s.x, -s.y);
    if (clip.rect) {
      ctx.beginPath();
      ctx.rect(...clip.rect);
      ctx.clip();
    } else {
      ctx.clip(clip.path, 'nonzero');
    }
  }

  // Clears an area whatever the clips are: they are taken off and put back.
  // The stage's own canvas has no clear: there the page's white shows.
  clear(s, x, y, w, h) {
    const ctx = s.ctx;
    for (let k = 0; k < s.clips.length; k++) ctx.restore();
    ctx.setTransform(1, 0, 0, 1, -s.x, -s.y);
    if (s === this.surfaces[0]) {
      ctx.fillStyle = '#fff';
      ctx.fillRect(x, y, w, h);
    } else {
      ctx.clearRect(x, y, w, h);
    }
    for (const clip of s.clips) this.applyClip(s, clip);
  }

  beginLayer(x, y, w, h) {
    let canvas = null;
    if (w > 0 && h > 0) {
      // A canvas of this size again, or a new one.
      const at = this.spare.findIndex((c) => c.width === w && c.height === h);
      canvas = at >= 0 ? this.spare.splice(at, 1)[0] : makeCanvas(w, h);
    }
    const ctx = canvas ? canvas.getContext('2d') : null;
    if (ctx) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, w, h);
    }
    // A layer with no area draws nowhere.
    this.surfaces.push({ canvas, ctx: ctx || this.nowhere(), x, y, w, h, clips: [] });
  }

  spareCanvas(canvas) {
    this.spare.push(canvas);
    if (this.spare.length > 16) this.spare.shift();
  }

  nowhere() {
    if (!this.void) this.void = makeCanvas(1, 1).getContext('2d');
    return this.void;
  }

  popLayer() {
    const s = this.surfaces.pop();
    for (let k = 0; k < s.clips.length; k++) s.ctx.restore();
    return s;
  }

  endLayer(opacity) {
    if (this.surfaces.length < 2) return;
    const s = this.popLayer();
    if (!s.canvas) return;
    const under = this.top();
    const ctx = under.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = opacity;
    ctx.drawImage(s.canvas, s.x - under.x, s.y - under.y);
    ctx.globalAlpha = 1;
    this.spareCanvas(s.canvas);
  }

  keepLayer(key) {
    if (this.surfaces.length < 2) return;
    const s = this.popLayer();
    // What the layer drew becomes the bitmap; its canvas, emptied, can be
    // drawn on again.
    if (!s.canvas) return this.bitmaps.set(key, makeCanvas(1, 1));
    const image = still(s.canvas);
    if (image !== s.canvas) this.spareCanvas(s.canvas);
    this.bitmaps.set(key, image);
  }

  // The top layer's pixels, straight RGBA, for the module's filters.
  readLayer(out, w, h) {
    const s = this.top();
    if (!s.canvas) return out.fill(0);
    out.set(s.ctx.getImageData(0, 0, w, h).data);
  }

  writeLayer(rgba, w, h) {
    const s = this.top();
    if (!s.canvas) return;
    s.ctx.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
  }
}
