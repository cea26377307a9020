'use strict';
// The fixture site published with `tessaly-host publish --site-dir`, every
// page opened in Chromium as a visitor opens the files: the menu opens and
// closes, reads right in the page's character set, and every link of it
// leads to a file that exists in the published folder (and, with a bookmark,
// to an element of that id there).

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL, fileURLToPath } = require('node:url');
const orv = require('./orv.js');
const { host, launchChromium, menuReady } = require('./harness.js');

// One folder, made anew each run and kept afterwards for a look.
const work = process.env.ORVALLE_E2E_OUT
  ? path.join(process.env.ORVALLE_E2E_OUT, 'site-dir')
  : fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-site-'));
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const fixture = path.resolve(__dirname, '../host/site-fixture');
const settleMs = 500 + 5 * 83 + 150;

const caption = 'Caf\u00e9 \u2615'; // é is in Windows-1252, the cup is not
const font = '\u0108u Sans'; // neither is Ĉ
let out;
let browser;

function pages(dir, relative = '') {
  const found = [];
  for (const entry of fs.readdirSync(path.join(dir, relative), { withFileTypes: true })) {
    const name = path.join(relative, entry.name);
    // Hidden files are published as they are, without a menu.
    if (entry.name.startsWith('.')) continue;
    if (entry.isDirectory()) found.push(...pages(dir, name));
    else if (/\.html?$/i.test(entry.name)) found.push(name);
  }
  return found.sort();
}

before(async () => {
  const site = path.join(work, 'site');
  fs.cpSync(fixture, site, { recursive: true });
  fs.mkdirSync(path.join(work, 'outside'));
  fs.writeFileSync(path.join(work, 'outside', 'secret.html'), '<title>Secret</title>');
  fs.symlinkSync(path.join(work, 'outside'), path.join(site, 'elsewhere'));

  const drive = path.join(work, 'drive');
  fs.mkdirSync(path.join(drive, 'files'), { recursive: true });
  fs.writeFileSync(path.join(drive, 'files', 'report.pdf'), '%PDF-1.4 report');

  const settings = orv.defaults();
  settings.fontName = font;
  const links = [
    [caption, './about.html#team'],
    ['Guide', './docs/intro.html#setup'],
    ['API', './docs/api/reference.html#calls'],
    ['Report', 'file://C:\\files\\report.pdf'],
    ['Form', './contact%20form.html'],
  ];
  links.forEach(([text, url], i) => Object.assign(settings.menuItems[i], { text, url }));
  const file = path.join(work, 'menu.orv');
  fs.writeFileSync(file, orv.encode(settings));

  out = path.join(work, 'out');
  const report = host(['publish', file, '--site-dir', site, '--out', out, '--drive-root', drive,
    '--publish-folders', 'pdf|docs']).stdout;
  assert.match(report, /^published 10 of 10 pages into /);

  browser = await launchChromium(['--disable-component-update', '--disable-sync', '--allow-file-access-from-files']);
});

after(async () => {
  if (browser) await browser.close();
});

test('every published page carries a working menu whose links resolve', async () => {
  const all = pages(out);
  assert.equal(all.length, 10, all.join(', '));
  for (const name of all) {
    const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(pathToFileURL(path.join(out, name)).href);
    await menuReady(page, { timeout: 10000 })
      .catch(() => assert.fail(`${name}: the menu's script did not run`));

    const menu = await page.evaluate(() => {
      const container = document.getElementById('menu1');
      return {
        inBody: !!container && container.parentElement === document.body,
        count: document.querySelectorAll('#menu1').length,
        caption: container.querySelector('a.circle1').textContent,
        font: getComputedStyle(container.querySelector('a.circle1')).fontFamily,
        links: [...container.querySelectorAll('a[href]')].map((a) => a.href),
      };
    });
    assert.ok(menu.inBody, `${name}: the menu is a child of the body`);
    assert.equal(menu.count, 1, `${name}: one menu`);
    assert.equal(menu.caption, caption, `${name}: the caption reads right in the page's character set`);
    assert.ok(menu.font.includes(font), `${name}: the font name reads right: ${menu.font}`);

    const trigger = page.locator('#menu1 .circle-trigger');
    await trigger.click();
    await page.waitForTimeout(settleMs);
    assert.ok(await page.evaluate(() => document.getElementById('menu1').classList.contains('open')),
      `${name}: the menu opens`);
    await trigger.click();
    await page.waitForTimeout(settleMs);
    assert.ok(!(await page.evaluate(() => document.getElementById('menu1').classList.contains('open'))),
      `${name}: the menu closes`);
    assert.deepEqual(errors, [], `${name}: no script errors`);

    assert.equal(menu.links.length, 5, name);
    for (const link of menu.links) {
      const url = new URL(link);
      assert.equal(url.protocol, 'file:', `${name}: ${link}`);
      const target = fileURLToPath(url);
      assert.ok(target.startsWith(out + path.sep), `${name}: ${link} stays inside the published folder`);
      assert.ok(fs.statSync(target, { throwIfNoEntry: false })?.isFile(), `${name}: ${link} is a file`);
      if (url.hash) {
        const other = await browser.newPage();
        await other.goto(url.href);
        const id = decodeURIComponent(url.hash.slice(1));
        assert.ok(await other.evaluate((i) => !!document.getElementById(i), id), `${name}: ${link} has #${id}`);
        await other.close();
      }
    }
    await page.close();
  }
});

test('the pages read as before in their own character sets', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(out, 'latin.html')).href);
  assert.equal(await page.title(), 'Caf\u00e9 cr\u00e8me');
  assert.equal(await page.textContent('#menu-du-jour'), 'Cr\u00e8me br\u00fbl\u00e9e, \u20ac 4.');
  await page.goto(pathToFileURL(path.join(out, 'tricky.html')).href);
  assert.equal(await page.title(), 'Say "hi" & <more>');
  assert.equal(await page.evaluate(() => document.body.dataset.note), '</body> in a value');
  assert.equal(await page.evaluate(() => document.body.className), 'second');
  await page.goto(pathToFileURL(path.join(out, 'cut.html')).href);
  assert.match(await page.innerText('#cut'), /^The upload stopped here\s*$/);
  await page.close();
});
