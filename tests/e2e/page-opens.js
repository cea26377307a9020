'use strict';
// Checks that a published page works in Chromium: jQuery 1.12.4 loads, the
// trigger opens the menu (every ring shown) and closes it again, and no
// script fails.
//   node page-opens.js SITE_DIR SCREENSHOT
// Exits 1 with the reason on a mismatch.

const assert = require('node:assert/strict');
const { settle, checkPublishedPage } = require('./harness.js');

const [siteDir, screenshot] = process.argv.slice(2);

checkPublishedPage(siteDir, { width: 1024, height: 768 }, async (page, errors) => {
  const read = () => page.evaluate(() => {
    const container = document.querySelector('div[id]');
    return {
      open: container.classList.contains('open'),
      rings: [...container.querySelectorAll('a.circle:not(.circle-trigger)')].map((a) => getComputedStyle(a).opacity),
    };
  });

  const closed = await read();
  assert.equal(closed.open, false, 'the menu starts closed');
  assert.ok(closed.rings.length > 0, 'the menu has rings');
  assert.ok(closed.rings.every((o) => o === '0'), `closed rings are hidden: ${closed.rings}`);
  await page.click('.circle-trigger');
  await settle(page, 1500);
  const opened = await read();
  assert.equal(opened.open, true, 'the trigger opens the menu');
  assert.ok(opened.rings.every((o) => o === '1'), `open rings are shown: ${opened.rings}`);
  await page.screenshot({ path: screenshot });
  await page.click('.circle-trigger');
  await settle(page, 1500);
  const reclosed = await read();
  assert.equal(reclosed.open, false, 'a second click closes it');
  assert.ok(reclosed.rings.every((o) => o === '0'), `closed again: ${reclosed.rings}`);
  assert.deepEqual(errors, []);
  console.log(`browser: the page opens and closes its ${opened.rings.length} rings`);
});
