// The game's sound in the audio thread: the page posts each tick's mix (two
// Float32Arrays, left and right, 1470 frames at 44.1 kHz) and this plays
// them in order. Ticks come from the page's clock and the device plays on
// its own, so the queue is kept short: playing starts once two ticks wait
// (a frame's jitter), and past about 150 ms of sound waiting the oldest is
// dropped, so that a stall never leaves the sound lagging the picture.
const kStartFrames = 2 * 1470;
const kMaxFrames = 6615;

class KestrimoSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];       // [{l, r}] not yet played
    this.offset = 0;       // frames of queue[0] played already
    this.waiting = 0;      // frames queued
    this.playing = false;
    this.received = 0;     // frames posted, for the page's figures
    this.audible = 0;      // of them, frames that are not silence
    this.played = 0;
    this.dropped = 0;
    this.starved = 0;      // frames output as silence while playing
    this.port.onmessage = (e) => this.take(e.data);
  }

  take(data) {
    if (data.report) {
      this.port.postMessage({ received: this.received, audible: this.audible, played: this.played,
        dropped: this.dropped, starved: this.starved, waiting: this.waiting });
      return;
    }
    const { l, r } = data;
    let loud = 0;
    for (let i = 0; i < l.length; i++) if (l[i] !== 0 || r[i] !== 0) loud++;
    this.received += l.length;
    this.audible += loud;
    this.queue.push({ l, r });
    this.waiting += l.length;
    while (this.waiting - this.offset > kMaxFrames && this.queue.length > 1) {
      const old = this.queue.shift();
      this.dropped += old.l.length - this.offset;
      this.waiting -= old.l.length;
      this.offset = 0;
    }
    if (this.waiting - this.offset >= kStartFrames) this.playing = true;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (this.playing && i < left.length && this.queue.length) {
      const chunk = this.queue[0];
      const n = Math.min(left.length - i, chunk.l.length - this.offset);
      left.set(chunk.l.subarray(this.offset, this.offset + n), i);
      (right || left).set(chunk.r.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.played += n;
      if (this.offset === chunk.l.length) {
        this.queue.shift();
        this.waiting -= chunk.l.length;
        this.offset = 0;
      }
    }
    if (i < left.length) {
      // Run dry: silence until a little is queued again.
      if (this.playing) this.starved += left.length - i;
      this.playing = false;
      left.fill(0, i);
      if (right) right.fill(0, i);
    }
    return true;
  }
}

registerProcessor('kestrimo-sound', KestrimoSound);
