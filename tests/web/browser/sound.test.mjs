// The title music reaches the AudioWorklet once a key has started the sound
// (browsers allow sound only after a key or a click), and M mutes.
import { assert, playing, waitFor, withPage } from './harness.mjs';

await withPage({}, async (page) => {
  await playing(page);
  assert.equal(await page.evaluate(() => window.kestrimo.soundStarted ?? false), false, 'sound before any key');
  await page.keyboard.press('Shift');
  const sound = await waitFor(page, () => {
    const s = window.kestrimo.sound;
    return s && s.audible > 44100 && s.played > 44100 && s;
  }, { what: 'a second of the title music to reach the worklet and play' });
  // Each tick's mix arrives whole, and the title music is not silence.
  assert.equal(sound.received % 1470, 0);
  assert.ok(sound.audible > 0.9 * sound.received, `audible ${sound.audible} of ${sound.received}`);

  assert.equal(await page.evaluate(() => window.kestrimo.muted), false);
  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => window.kestrimo.muted), true);
  await page.keyboard.press('m');
  assert.equal(await page.evaluate(() => window.kestrimo.muted), false);
});
