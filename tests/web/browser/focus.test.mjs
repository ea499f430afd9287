// A page that loses the focus lets every key go: a key held then is not
// left down in the game (its release is recorded like any other).
import { assert, playing, waitFor, withPage } from './harness.mjs';

await withPage({}, async (page) => {
  await playing(page);
  await page.keyboard.down('z');
  await page.keyboard.down('ArrowLeft');
  await waitFor(page, () => window.kestrimo.replayText().includes(' down left'), { what: 'the keys to be recorded' });
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const text = await waitFor(page, () => {
    const t = window.kestrimo.replayText();
    return t.includes(' up z') && t.includes(' up left') && t;
  }, { what: 'the keys to go up' });
  const events = text.split('\n').filter((l) => /^\d+ (down|up) /.test(l)).map((l) => l.replace(/^\d+ /, ''));
  assert.deepEqual(events, ['down z', 'down left', 'up left', 'up z']);
  await page.keyboard.up('z');  // the real release later changes nothing
  await page.keyboard.up('ArrowLeft');
  await page.waitForTimeout(200);
  assert.equal(keyEvents(await page.evaluate(() => window.kestrimo.replayText())), 4);
});

function keyEvents(text) { return text.split('\n').filter((l) => /^\d+ (down|up) /.test(l)).length; }
