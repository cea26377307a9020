'use strict';
// Bookmarks whose ids the site description cannot show as names (generated
// help pages name their tags "<CursorHold>" and "v_<BS>"): the description
// gives each its address, a menu links to it, and in Chromium the published
// link lands on that very anchor. The pages are look-alikes of Vim's help
// pages; ORVALLE_VIM_DOC=/usr/share/doc/vim/html (Debian's vim-doc) takes
// the real ones instead.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const orv = require('./orv.js');
const { host, launchChromium, menuReady } = require('./harness.js');

const work = process.env.ORVALLE_E2E_OUT
  ? path.join(process.env.ORVALLE_E2E_OUT, 'bookmarks')
  : fs.mkdtempSync(path.join(os.tmpdir(), 'orvalle-bookmarks-'));
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const vimDoc = process.env.ORVALLE_VIM_DOC;

// Page, and the id of an anchor on it.
const targets = [
  ['autocmd.html', '<CursorHold>'],
  ['builtin.html', 'printf-%'],
  ['change.html', 'v_<BS>'],
];

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The shape of Vim's help pages: Latin-1, upper-case tags, no doctype, the
// anchor far down a long preformatted text.
function lookAlike(id) {
  const filler = Array.from({ length: 300 }, (_, i) => `line ${i} of the help text`).join('\n');
  return Buffer.from(
    '<HTML>\n<HEAD>\n<META HTTP-EQUIV="Content-type" content="text/html; charset=ISO-8859-1">\n' +
    '<TITLE>Vim documentation</TITLE>\n</HEAD>\n<BODY BGCOLOR="#ffffff">\n<PRE>\n' +
    `${filler}\n*<A NAME="${escapeHtml(id)}"></A><B>${escapeHtml(id)}</B>*\tCaf\xe9 help\n${filler}\n` +
    '</PRE>\n</BODY>\n</HTML>\n', 'latin1');
}

let browser;
let out;
const links = [];

before(async () => {
  const site = path.join(work, 'site');
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, 'index.html'),
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Help</title></head><body><h1>Help</h1></body></html>\n');
  for (const [page, id] of targets)
    fs.writeFileSync(path.join(site, page), vimDoc ? fs.readFileSync(path.join(vimDoc, page)) : lookAlike(id));

  // What the item dialog builds from the description: the page's address,
  // "#" and the bookmark's address where it has one, else its name.
  const description = host(['site', site]).stdout;
  for (const [page, id] of targets) {
    const pageElement = new RegExp(`<page name="[^"]*" url="(\\./${page.replace('.', '\\.')})"[^]*?</page>`).exec(description);
    assert.ok(pageElement, `${page} is in the description`);
    const shown = id.replace(/"/g, "'").replace(/</g, '\u2039').replace(/>/g, '\u203A');
    const bookmark = new RegExp(`<bookmark name="${shown.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}"( url="([^"]*)")?/>`)
      .exec(pageElement[0]);
    assert.ok(bookmark, `${page} lists ${shown}`);
    links.push({ id, url: pageElement[1] + (bookmark[2] || `#${shown}`) });
  }

  const settings = orv.defaults();
  links.forEach(({ id, url }, i) => Object.assign(settings.menuItems[i], { text: id, url }));
  const file = path.join(work, 'menu.orv');
  fs.writeFileSync(file, orv.encode(settings));
  out = path.join(work, 'out');
  host(['publish', file, '--site-dir', site, '--out', out]);

  browser = await launchChromium(['--disable-component-update', '--disable-sync', '--allow-file-access-from-files']);
});

after(async () => {
  if (browser) await browser.close();
});

test(`a menu link to a bookmark lands on its anchor (${vimDoc ? 'Vim\'s own pages' : 'look-alike pages'})`, async () => {
  assert.equal(links[0].url, './autocmd.html#%3CCursorHold%3E');
  for (let i = 0; i < links.length; ++i) {
    const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
    await page.goto(pathToFileURL(path.join(out, 'index.html')).href);
    await menuReady(page, { timeout: 10000 });
    // What a click on the ring does: follow its link.
    await Promise.all([
      page.waitForNavigation(),
      page.$eval(`#menu1 a.circle${i + 1}`, (a) => a.click()),
    ]);
    const landed = await page.evaluate(() => {
      const target = document.querySelector(':target');
      return { name: target && (target.getAttribute('name') || target.id), scrolled: window.scrollY };
    });
    assert.equal(landed.name, links[i].id, `${links[i].url} leads to ${links[i].id}`);
    assert.ok(landed.scrolled > 0, `${links[i].url}: the page scrolled to it`);
    await page.close();
  }
});
