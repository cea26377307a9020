'use strict';
// Checks a page published from an object edited in the property sheet:
//   node edited-menu.js SITE_DIR ITEM_TEXT ITEM_URL TRIGGER_COLOR SCREENSHOT
// The menu is aligned left, its last ring is the added item, and the trigger
// wears the picked background. Exits 1 with the reason on a mismatch.

const assert = require('node:assert/strict');
const { settle, checkPublishedPage } = require('./harness.js');

const [siteDir, itemText, itemUrl, triggerColor, screenshot] = process.argv.slice(2);
const viewport = { width: 1024, height: 768 };

function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
}

checkPublishedPage(siteDir, viewport, async (page, errors) => {
  const read = () => page.evaluate(() => {
    const container = document.querySelector('div[id]');
    const trigger = container.querySelector('.circle-trigger');
    const b = trigger.getBoundingClientRect();
    return {
      open: container.classList.contains('open'),
      trigger: { cx: (b.left + b.right) / 2, cy: (b.top + b.bottom) / 2,
        background: getComputedStyle(trigger).backgroundColor },
      rings: [...container.querySelectorAll('a.circle:not(.circle-trigger)')].map((a) => ({
        text: a.textContent.trim(), href: a.getAttribute('href'), opacity: getComputedStyle(a).opacity,
      })),
    };
  });

  const closed = await read();
  const t = closed.trigger;
  assert.ok(t.cx < viewport.width * 0.15 && t.cy < viewport.height * 0.2, `trigger at the top left: ${JSON.stringify(t)}`);
  assert.equal(t.background, rgb(triggerColor), 'trigger background');
  assert.equal(closed.rings.length, 6, 'five default items and the new one');
  const added = closed.rings.find((ring) => ring.text === itemText);
  assert.ok(added, `a ring reads ${itemText}: ${JSON.stringify(closed.rings)}`);
  assert.equal(added.href, itemUrl);

  await page.click('.circle-trigger');
  await settle(page, 1500);
  const opened = await read();
  assert.equal(opened.open, true, 'the trigger opens the menu');
  for (const ring of opened.rings) assert.equal(ring.opacity, '1', `ring ${ring.text} shown`);
  await page.screenshot({ path: screenshot });
  assert.deepEqual(errors, []);
  console.log(`browser: trigger at ${Math.round(t.cx)},${Math.round(t.cy)}, ${opened.rings.length} rings, ` +
    `"${itemText}" links ${itemUrl}`);
});
