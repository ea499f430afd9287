// Z in a match starts the player's Z punch: the title's start button
// clicked, Space on the fight button, and Z once the fight call frees the
// boxers.
import { assert, playing, read, stagePoint, waitFor, withPage } from './harness.mjs';

const viewport = { width: 727, height: 605 };
await withPage({ viewport }, async (page) => {
  await playing(page);
  await waitFor(page, () => window.kestrimo.read('_root._currentframe') === '2', { what: 'the title' });
  await page.mouse.click(...stagePoint(viewport, 556.95, 314.3));  // the start button
  await waitFor(page, () => window.kestrimo.read('_root._currentframe') === '6', { what: 'the introduction' });
  // Space on the fight button, until the match frame comes (the button
  // shows once the introduction has placed it).
  for (let i = 0; i < 100 && (await read(page, '_root._currentframe')) !== '7'; i++) {
    await page.keyboard.press('Space');
    await page.waitForTimeout(100);
  }
  assert.equal(await read(page, '_root._currentframe'), '7');
  await waitFor(page, () => window.kestrimo.read('zone.mc.ilok') === '0', { what: 'the fight call to free the player' });
  await page.keyboard.down('z');
  // The punch shows on the tick that first sees Z, unless a blow landed first.
  const frame = await waitFor(page, () => {
    const f = window.kestrimo.read('zone.mc._currentframe');
    return f !== '1' && f;
  }, { what: 'the player to move' });
  await page.keyboard.up('z');
  assert.equal(frame, '3', 'the player clip is not on its Z punch frame');
});
