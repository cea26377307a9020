'use strict';
// A menu file someone sent, whose texts try to run script on the published
// page: a link and a target that would end their attributes, a title, and a
// font name and a scale that would end the style element. In Chromium the
// page runs none of it (no dialog, no element the texts tried to add), the
// links lead to the text as written, and the menu still opens and closes.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { host, writeObject, launchChromium, settle, menuReady } = require('./harness.js');

const work = process.env.ORVALLE_E2E_OUT
  ? path.join(process.env.ORVALLE_E2E_OUT, 'hostile')
  : fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-hostile-'));
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const link = "x\"><img src=x onerror=alert('url')>";
const target = "_blank\" onclick=\"alert('target')";
const title = "\"><script>alert('title')</script>";
const font = "Arial</style><script>alert('font')</script>";
const endScale = "1.0)</style><script>alert('scale')</script>";

let browser;
const published = {};

before(async () => {
  const file = writeObject(work, 'hostile', (s) => {
    Object.assign(s.menuItems[0], { url: link, target, title });
    s.menuItems[1].url = '"><svg onload=alert(\'second\')>';
    s.fontName = font;
    s.endScale = endScale;
  });
  published.page = path.join(work, 'page');
  host(['publish', file, '--out', published.page]);

  // The same menu through publish --site-dir, into a page of a site.
  const site = path.join(work, 'site');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'index.html'),
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Site</title></head>' +
    '<body><h1>Site</h1></body></html>\n');
  published.site = path.join(work, 'site-out');
  host(['publish', file, '--site-dir', site, '--out', published.site]);

  browser = await launchChromium(['--disable-component-update', '--disable-sync', '--allow-file-access-from-files']);
});

after(async () => {
  if (browser) await browser.close();
});

for (const kind of ['page', 'site']) {
  test(`a ${kind} published from a hostile menu file runs none of its texts`, async () => {
    const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    const dialogs = [];
    page.on('dialog', async (d) => {
      dialogs.push(d.message());
      await d.dismiss();
    });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const url = pathToFileURL(path.join(published[kind], 'index.html')).href;
    await page.goto(url);
    await menuReady(page, { timeout: 10000 });

    const state = await page.evaluate(() => {
      const first = document.querySelector('#menu1 a.circle1');
      return {
        images: document.querySelectorAll('img, svg').length,
        inlineScripts: [...document.scripts].filter((s) => !s.src).map((s) => s.textContent),
        handlers: [...document.querySelectorAll('*')]
          .flatMap((e) => e.getAttributeNames().filter((n) => n.startsWith('on'))),
        href: first.getAttribute('href'),
        resolved: first.href,
        target: first.getAttribute('target'),
        secondHref: document.querySelector('#menu1 a.circle2').getAttribute('href'),
        anchors: document.querySelectorAll('#menu1 a').length,
        styles: document.querySelectorAll('style').length,
        fontSize: getComputedStyle(first).fontSize,
        fontWeight: getComputedStyle(first).fontWeight,
      };
    });
    assert.equal(state.images, 0, 'no element the texts tried to add');
    assert.deepEqual(state.handlers, [], 'no event handler attribute');
    assert.ok(state.inlineScripts.every((s) => !s.includes('alert')), state.inlineScripts.join('\n---\n'));
    assert.equal(state.href, link, 'the link is the text as written');
    assert.equal(state.resolved, new URL(link, url).href);
    assert.equal(state.target, target, 'the target is the text as written');
    assert.equal(state.secondHref, '"><svg onload=alert(\'second\')>');
    assert.equal(state.anchors, 6, 'five items and the trigger, nothing more');
    assert.equal(state.styles, 1, 'one style element');
    // The declarations after the font name still hold: half the 32 px radius.
    assert.equal(state.fontSize, '16px');
    assert.equal(state.fontWeight, '400');

    // The menu works: closed rings hidden, open ones shown.
    const rings = () => page.evaluate(() =>
      [...document.querySelectorAll('#menu1 a.circle:not(.circle-trigger)')].map((a) => getComputedStyle(a).opacity));
    assert.ok((await rings()).every((o) => o === '0'));
    await page.click('#menu1 .circle-trigger');
    await settle(page, 1500);
    assert.ok((await rings()).every((o) => o === '1'), 'the trigger opens the menu');
    await page.click('#menu1 .circle-trigger');
    await settle(page, 1500);
    assert.ok((await rings()).every((o) => o === '0'), 'and closes it');

    assert.deepEqual(dialogs, [], 'no script of the texts ran');
    assert.deepEqual(errors, []);
    await page.close();
  });
}
