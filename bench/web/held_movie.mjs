// A copy of a movie that holds on one frame of its root timeline: a stop
// action (DoAction, ActionStop) added to that frame. An independent player
// plays our movie without our scripts, so its root timeline would run
// through every screen a tick each; held, it shows one screen with its clips
// playing, for a CPU comparison on the same movie.
import { inflateSync } from 'node:zlib';

export function heldMovie(swf, frame) {
  const sig = swf.toString('latin1', 0, 3);
  if (sig !== 'CWS' && sig !== 'FWS') throw new Error('not a movie');
  const body = sig === 'CWS' ? inflateSync(swf.subarray(8)) : swf.subarray(8);
  const rectBits = 5 + 4 * (body[0] >> 3);
  let at = Math.ceil(rectBits / 8) + 4;  // the frame rectangle, the rate, the frame count
  const parts = [body.subarray(0, at)];
  let shown = 0;
  while (at < body.length) {
    const head = body.readUInt16LE(at);
    const code = head >> 6;
    let length = head & 0x3f, size = 2;
    if (length === 0x3f) { length = body.readUInt32LE(at + 2); size = 6; }
    const end = at + size + length;
    if (end > body.length) throw new Error('a tag runs past the end');
    if (code === 1 && ++shown === frame) parts.push(Buffer.from([(12 << 6) | 2, 0, 0x07, 0x00]));  // stop
    parts.push(body.subarray(at, end));
    at = end;
  }
  const out = Buffer.concat(parts);
  const header = Buffer.alloc(8);
  header.write('FWS', 0, 'latin1');
  header[3] = swf[3];
  header.writeUInt32LE(out.length + 8, 4);
  return Buffer.concat([header, out]);
}
