'use strict';
// What every browser check shares: where the build put the host and the
// module, running the host, writing object files and starting Chromium.
// Loading this file creates nothing; each check picks its own folders.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const orv = require('./orv.js');
const { serve } = require('./server.js');

const buildDir = process.env.ORVALLE_BUILD_DIR || path.resolve(__dirname, '../../build');
const hostBinary = process.env.TESSALY_HOST || path.join(buildDir, 'bin/tessaly-host');
const moduleFile = process.env.ORVALLE_MODULE || path.join(buildDir, 'bin/Orvalle.uqvx');
const screenshotsDir = process.env.ORVALLE_SCREENSHOTS || path.join(buildDir, 'screenshots');

// Runs tessaly-host with the module and returns { stdout, stderr }; a run
// that fails throws with what the host printed on stderr.
function host(args) {
  const run = spawnSync(hostBinary, ['--module', moduleFile, ...args], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`tessaly-host ${args.join(' ')}: ${run.stderr}`);
  return { stdout: run.stdout, stderr: run.stderr };
}

function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // keep looking
    }
  }
  throw new Error('chromium is not on PATH (scripts/bootstrap installs it)');
}

// Headless Debian Chromium; the sandbox only goes when running as root,
// where Chromium refuses to start with it.
function launchChromium(extraArgs = []) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', ...extraArgs];
  if (process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumOnPath(), headless: true, args });
}

// Waits `ms`, then until every transition the last click started has ended.
async function settle(page, ms) {
  await page.waitForTimeout(ms);
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
}

// Until the menus' ready scripts have run: on an enhanced page each menu says
// so (its jQuery is no global there); a plain page has jQuery 1.12.4 as $.
function menuReady(page, options = {}) {
  return page.waitForFunction(() => {
    const tags = document.querySelectorAll('script[data-orvalle-menu]');
    if (!tags.length) return !!(window.jQuery && jQuery.fn.jquery === '1.12.4');
    return [...tags].every((t) => {
      const menu = document.getElementById(t.dataset.orvalleMenu);
      // Ready, and done reading which rings keep still, which follows the load.
      return menu && menu.hasAttribute('data-orvalle-ready') && menu.hasAttribute('data-orvalle-still');
    });
  }, null, options);
}

// For the checks run as a program: serves the folder above siteDir, opens
// siteDir/index.html once the menu's script runs and hands the page and its
// script errors to `check`. A failure ends the process with status 1 and the
// reason.
function checkPublishedPage(siteDir, viewport, check) {
  const run = async () => {
    const server = await serve(path.resolve(siteDir, '..'));
    const browser = await launchChromium();
    try {
      const page = await browser.newPage({ viewport });
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(`${server.url}/${path.basename(siteDir)}/index.html`);
      await menuReady(page);
      await check(page, errors);
    } finally {
      await browser.close();
      await server.close();
    }
  };
  return run().catch((e) => {
    console.error(e.message);
    process.exit(1);
  });
}

// The default object with `change` applied, stored as DIR/NAME.orv.
function writeObject(dir, name, change) {
  const settings = orv.defaults();
  change(settings);
  const file = path.join(dir, `${name}.orv`);
  fs.writeFileSync(file, orv.encode(settings));
  return file;
}

// What a comparison of looks needs of a page: the boxes of the captions that
// `captions` finds, on screen and two pixels wider all round, and how many
// elements `still` finds (the rings that keep still).
function captionBoxes(page, captions, still) {
  return page.evaluate(([captionSelector, stillSelector]) => ({
    captions: [...document.querySelectorAll(captionSelector)].map((div) => {
      const r = div.getBoundingClientRect();
      return [Math.floor(r.left) - 2, Math.floor(r.top) - 2, Math.ceil(r.right) + 2, Math.ceil(r.bottom) + 2];
    }),
    still: document.querySelectorAll(stillSelector).length,
  }), [captions, still]);
}

// The screens a menu must fit, down to WCAG's reflow size.
const fitScreens = [
  { width: 320, height: 256 }, // WCAG reflow
  { width: 360, height: 640 }, // a phone
  { width: 640, height: 400 }, // 1280 × 800 at 200 % zoom
  { width: 1280, height: 800 },
];

// In the page: whether every shown entry of the open menu that `selector`
// finds (the items, or a level's rings) is inside the viewport, takes the
// pointer over a 24 px circle around its caption and keeps its whole caption
// as its name; and whether the page scrolls sideways. Each entry is focused
// first, as the arrow keys reach it, so that a list scrolls to it.
function reachEntries(page, selector) {
  return page.evaluate(async (entries) => {
    const problems = [];
    const names = [];
    // The viewport, also for a page in quirks mode, whose root is as tall as the document.
    const root = document.scrollingElement;
    const vw = root.clientWidth;
    const vh = root.clientHeight;
    for (const item of document.querySelectorAll(entries)) {
      const style = getComputedStyle(item);
      if (style.display === 'none' || style.visibility !== 'visible') continue;
      item.focus();
      await new Promise((done) => requestAnimationFrame(done));
      const caption = item.firstElementChild;
      const cut = caption.scrollWidth > caption.clientWidth + 1;
      let box;
      if (cut) {
        box = caption.getBoundingClientRect();
      } else {
        const range = document.createRange();
        range.selectNodeContents(caption);
        box = range.getBoundingClientRect();
      }
      const name = item.textContent.trim();
      names.push(name);
      const x = (box.left + box.right) / 2;
      const y = (box.top + box.bottom) / 2;
      if (box.left < -1 || box.top < -1 || box.right > vw + 1 || box.bottom > vh + 1)
        problems.push(`${name}: outside the viewport`);
      const misses = [];
      for (let k = -1; k < 8; k++) {
        const px = k < 0 ? x : x + 11.5 * Math.cos((k * Math.PI) / 4);
        const py = k < 0 ? y : y + 11.5 * Math.sin((k * Math.PI) / 4);
        const el = document.elementFromPoint(px, py);
        if (!el || el.closest('a') !== item) misses.push(k);
      }
      if (misses.length) problems.push(`${name}: no 24 px target (${misses.join(',')})`);
      if (cut && (getComputedStyle(caption).textOverflow !== 'ellipsis' || item.getAttribute('title') !== name))
        problems.push(`${name}: cut without a mark`);
      if (root.scrollWidth > vw || root.scrollLeft > 0)
        problems.push(`${name}: the page scrolls sideways`);
    }
    return { names, problems };
  }, selector);
}

// Freezes every animation of the page `ms` after it started (the transitions
// a click has just begun), so that two pages can be shown at one instant.
function freezeAt(page, ms) {
  return page.evaluate((at) => {
    void getComputedStyle(document.documentElement).color;
    document.getAnimations().forEach((a) => {
      a.pause();
      a.currentTime = at;
    });
  }, ms);
}

// Two PNG screenshots of one size compared pixel by pixel, decoded by
// Chromium as it shows them. Both are first blurred over each pixel's 3 × 3
// square, which evens out anti-aliasing drawn softer or sharper and keeps an
// edge moved by a pixel. For each pixel the largest difference of its
// channels, 0 to 255 rounded, counted by that difference inside `boxes`
// (pixel rectangles [left, top, right, bottom] of the shots) and outside
// them; `changed` counts the pixels that differ at all before the blur.
async function pixelDifferences(browser, pngA, pngB, boxes = []) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ([a, b, rects]) => {
      // Each channel averaged over the pixel and its eight neighbours.
      const blur = (image) => {
        const { width, height, data } = image;
        const out = new Float32Array(data.length);
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) {
            for (let c = 0; c < 3; c++) {
              let sum = 0;
              let n = 0;
              for (let dy = -1; dy <= 1; dy++) {
                for (let dx = -1; dx <= 1; dx++) {
                  const X = x + dx;
                  const Y = y + dy;
                  if (X < 0 || Y < 0 || X >= width || Y >= height) continue;
                  sum += data[(Y * width + X) * 4 + c];
                  n++;
                }
              }
              out[(y * width + x) * 4 + c] = sum / n;
            }
          }
        }
        return { width, height, data: out, raw: data };
      };
      const decode = async (base64) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [p, q] = (await Promise.all([decode(a), decode(b)])).map(blur);
      if (p.width !== q.width || p.height !== q.height) throw new Error('the shots differ in size');
      const inside = new Array(256).fill(0);
      const outside = new Array(256).fill(0);
      for (let y = 0; y < p.height; y++) {
        for (let x = 0; x < p.width; x++) {
          const i = (y * p.width + x) * 4;
          const d = Math.round(Math.max(Math.abs(p.data[i] - q.data[i]), Math.abs(p.data[i + 1] - q.data[i + 1]),
            Math.abs(p.data[i + 2] - q.data[i + 2])));
          const boxed = rects.some(([l, t, r, bottom]) => x >= l && x < r && y >= t && y < bottom);
          (boxed ? inside : outside)[d]++;
        }
      }
      let changed = 0;
      for (let i = 0; i < p.raw.length; i += 4)
        if (p.raw[i] !== q.raw[i] || p.raw[i + 1] !== q.raw[i + 1] || p.raw[i + 2] !== q.raw[i + 2]) changed++;
      return { inside, outside, changed };
    }, [pngA.toString('base64'), pngB.toString('base64'), boxes]);
  } finally {
    await page.close();
  }
}

// Two looks of a menu compared blurred (pixelDifferences): beyond the
// captions no pixel differs by more than `ringTolerance` (a disc's edge is
// drawn a little sharper axis-aligned than turned as a bitmap; a ring 0.5 %
// too large differs by twice that). On the captions, whose text is drawn
// turned rather than turned as a bitmap, one pixel in `captionShare` may
// differ by more than `captionTolerance` and one in `captionRareShare` by
// more than twice that: a caption one pixel off exceeds these in the open
// menu, one degree off in every frame but the earliest, where the rings are
// still small and faint.
const ringTolerance = 48;
const captionTolerance = 32;
const captionShare = 100;
const captionRareShare = 400;

// What differs between two looks { png, captions } (the captions' boxes on
// screen), by the bounds above: { problems, changed }, problems [] when none
// does. Both shots of a look that differs go to the screenshots folder.
async function compareLooks(browser, reference, enhanced, what) {
  const { inside, outside, changed } = await pixelDifferences(browser, reference.png, enhanced.png, reference.captions);
  const count = (histogram, above) => histogram.slice(above + 1).reduce((n, v) => n + v, 0);
  const area = (histogram) => histogram.reduce((n, v) => n + v, 0);
  const worst = (histogram) => histogram.findLastIndex((v) => v > 0);
  const problems = [];
  if (worst(outside) > ringTolerance) problems.push(`${what}: a pixel beyond the captions differs by ${worst(outside)}`);
  const captionPixels = area(inside);
  for (const [tolerance, share] of [[captionTolerance, captionShare], [2 * captionTolerance, captionRareShare]]) {
    if (count(inside, tolerance) * share > captionPixels)
      problems.push(`${what}: ${count(inside, tolerance)} of ${captionPixels} caption pixels differ by more than ${tolerance}`);
  }
  if (problems.length) {
    // Both looks, to see what differs.
    const file = what.replace(/[^\w-]+/g, '-');
    fs.mkdirSync(screenshotsDir, { recursive: true });
    fs.writeFileSync(path.join(screenshotsDir, `look-${file}-reference.png`), reference.png);
    fs.writeFileSync(path.join(screenshotsDir, `look-${file}-enhanced.png`), enhanced.png);
  }
  return { problems, changed };
}

// A ring with a shadow, even one that draws nothing, keeps today's rules: the
// enhanced page as it looked before its discs kept still, for every page of
// the context.
const turningRings = '\n[data-orvalle-items] .circle { box-shadow: 0 0 0 0 transparent; }\n';
function keepRingsTurning(context) {
  return context.route('**/orvalle-menu.css', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, body: (await response.text()) + turningRings });
  });
}

module.exports = {
  buildDir, hostBinary, moduleFile, screenshotsDir,
  host, writeObject, chromiumOnPath, launchChromium, settle, menuReady, checkPublishedPage, reachEntries, fitScreens, captionBoxes,
  freezeAt, compareLooks, keepRingsTurning,
};
