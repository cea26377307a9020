/*! orvalle-menu.js (Orvalle menu enhancement) | MIT License | SPDX-License-Identifier: MIT */
/*
 * Orvalle menu enhancement, added by tessaly-host after each menu it publishes.
 * Makes every circular menu on the page usable with a keyboard, a screen
 * reader and touch, following the disclosure pattern for navigation, fits it
 * to the screen, and runs the menu's own ready script on a jQuery of its own
 * (or, for a light page, on the few calls that script makes).
 *
 * Menus are found only by what the host wrote: each script tag names its
 * menu's id (data-orvalle-menu), its label and, unless the page is light, the
 * jQuery file (data-jquery). Inside a menu the module's markup is read: the
 * item links (a.circle.circleN) and the trigger (a.circle.circle-trigger),
 * opened by the class "open". Whatever toggles that class (the menu's own
 * click handler, a screen reader's click, this file), the states follow it.
 *
 * Every menu on a page has a tag of its own, so that each block stands alone;
 * the file sets itself up once and hands later tags to the first copy.
 */
(function () {
  'use strict';

  var script = document.currentScript;
  if (window.orvalleMenu && window.orvalleMenu.register) {
    window.orvalleMenu.register(script);
    return;
  }

  /* ---- Runtime: the $ the menu's ready script runs on ---------------------- */

  function whenReady(fn) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fn);
    else setTimeout(fn, 0);
  }

  // Exactly what the module's ready script calls: $(document).ready(fn),
  // $(selector).on('click', fn) and $(selector).toggleClass(name).
  function lightQuery(target) {
    if (typeof target === 'function') return lightQuery(document).ready(target);
    var nodes = target && target.nodeType ? [target]
      : Array.prototype.slice.call(document.querySelectorAll(target));
    return {
      ready: function (fn) {
        whenReady(function () { fn.call(document, lightQuery); });
        return this;
      },
      on: function (type, fn) {
        nodes.forEach(function (node) {
          node.addEventListener(type, function (event) {
            if (fn.call(node, event) === false) {
              event.preventDefault();
              event.stopPropagation();
            }
          });
        });
        return this;
      },
      toggleClass: function (name) {
        nodes.forEach(function (node) { node.classList.toggle(name); });
        return this;
      }
    };
  }

  // jQuery 1.12.4, loaded once for every menu of the page and taken back out
  // of the page's globals at once, so that the page's own $, jQuery and
  // plugins stay as they were.
  var jQueryLoad = null;
  function withJQuery(src, fn) {
    if (!jQueryLoad) {
      jQueryLoad = { instance: null, waiting: [] };
      var tag = document.createElement('script');
      tag.src = src;
      tag.async = false;
      tag.charset = 'utf-8';
      tag.onload = function () {
        var $ = window.jQuery && window.jQuery.noConflict(true);
        jQueryLoad.instance = $;
        var waiting = jQueryLoad.waiting;
        jQueryLoad.waiting = [];
        waiting.forEach(function (f) { f($); });
      };
      (document.head || document.documentElement).appendChild(tag);
    }
    if (jQueryLoad.instance) fn(jQueryLoad.instance);
    else jQueryLoad.waiting.push(fn);
  }

  // The menus' ready scripts wait in window.orvalleReady as [id, function ($)].
  var registered = {};
  var pendingReady = [];
  function runReady(entry) {
    var config = registered[entry[0]];
    if (!config) {
      pendingReady.push(entry);
      return;
    }
    var markReady = function ($) {
      $(function () {
        var menu = document.getElementById(entry[0]);
        if (menu) menu.setAttribute('data-orvalle-ready', '');
      });
    };
    if (config.jquery) {
      withJQuery(config.jquery, function ($) {
        if (!$) return;
        entry[1]($);
        markReady($);
      });
    } else {
      entry[1](lightQuery);
      markReady(lightQuery);
    }
  }

  function takeReadyQueue() {
    var queue = window.orvalleReady = window.orvalleReady || [];
    queue.splice(0, queue.length).forEach(runReady);
    queue.push = function () {
      Array.prototype.forEach.call(arguments, runReady);
      return 0;
    };
  }

  /* ---- Accessibility: roles, names, keys, focus ---------------------------- */

  var menus = [];
  var labelsUsed = {};

  function withoutFragment(url) {
    // A folder and its index page are the same page.
    return url.origin + url.pathname.replace(/\/index\.html?$/i, '/') + url.search;
  }

  function linkTarget(link) {
    var href = link.getAttribute('href');
    // An empty address is an item nobody gave a link yet, not this page.
    if (!href) return null;
    var url;
    try {
      url = new URL(link.href, document.baseURI);
    } catch (e) {
      return null; // an address typed wrong is no link to this page
    }
    return {
      samePage: withoutFragment(url) === withoutFragment(new URL(location.href)),
      bookmark: href.indexOf('#') >= 0
    };
  }

  // The colors a circle shows when neither hovered nor focused, so that a
  // touch, which leaves :hover and :focus behind, cannot leave them changed.
  function keepRestingColors(circle) {
    if (circle.matches(':hover') || circle.matches(':focus')) {
      circle.addEventListener('mouseleave', function again() {
        circle.removeEventListener('mouseleave', again);
        keepRestingColors(circle);
      });
      return;
    }
    var style = getComputedStyle(circle);
    circle.style.setProperty('--orvalle-color', style.color);
    circle.style.setProperty('--orvalle-background', style.backgroundColor);
  }

  // Runs change() with transitions off and settles the styles it leaves
  // before they come back, so that nothing starts to move.
  function keepingStill(menu, change) {
    menu.classList.add('orvalle-still');
    var result = change();
    menu.querySelectorAll('*').forEach(function (el) { void getComputedStyle(el).transform; });
    void getComputedStyle(menu).transform;
    menu.classList.remove('orvalle-still');
    return result;
  }

  // Reads the menu open or closed, and leaves it as it was.
  function inPose(menu, open, read) {
    return keepingStill(menu, function () {
      var wasOpen = menu.classList.contains('open');
      menu.classList.toggle('open', open);
      var result = read();
      menu.classList.toggle('open', wasOpen);
      return result;
    });
  }

  function inOpenPose(menu, read) {
    return inPose(menu, true, read);
  }

  // The open menu's pose, which reduced motion keeps in both states so that
  // only the opacity changes. Returns the items' open transforms.
  function keepOpenPose(menu, items) {
    return inOpenPose(menu, function () {
      menu.style.setProperty('--orvalle-pose', getComputedStyle(menu).transform);
      return items.map(function (item) {
        var pose = getComputedStyle(item).transform;
        item.style.setProperty('--orvalle-pose', pose);
        return pose;
      });
    });
  }

  function transformOf(el) {
    return getComputedStyle(el).transform;
  }

  /* ---- Rings that keep still and turn their captions ----------------------- */

  // The module turns every ring by the same angle, closed and open, and only
  // scales it. A software compositor draws a turned layer far slower than an
  // axis-aligned one (no occlusion culling, a textured quad per tile), yet a
  // plain disc looks the same at every angle: such a ring only scales, and
  // its caption takes the turn about the ring's own origin, so that every
  // frame shows what it did. With ring R = S·Rot(A) about O and caption
  // Rot(180) about its center D, the caption becomes, about O,
  // Rot(A)·Translate(2(D - O))·Rot(180); the ring keeps S.

  var tiny = 1e-5;

  // A computed transform as { scale, z, angle } (degrees; null at scale 0)
  // when it is a uniform scale in the plane and a turn about the z axis;
  // null for anything else.
  function scaleAndTurn(text) {
    if (text === 'none') return { scale: 1, z: 1, angle: 0 };
    var m = /^matrix(3d)?\(([^)]*)\)$/.exec(text || '');
    var v = m ? m[2].split(',').map(Number) : [];
    // The plane's part (a b c d) and the z scale; the rest must be none.
    var flat = v.length === 16 ? [v[0], v[1], v[4], v[5], v[10]] : v.length === 6 ? v.slice(0, 4).concat(1) : null;
    var rest = v.length === 16 ? [v[2], v[3], v[6], v[7], v[8], v[9], v[11], v[12], v[13], v[14], v[15] - 1] : v.slice(4);
    if (!flat || rest.some(function (x) { return Math.abs(x) > tiny; })) return null;
    var scale = Math.hypot(flat[0], flat[1]);
    var z = flat[4];
    if (Math.abs(flat[0] - flat[3]) + Math.abs(flat[1] + flat[2]) > tiny * (1 + scale)) return null;
    // Serialized to six digits: the scale as the z part says it where they
    // agree, the angle in whole degrees where it is one (as the module's are).
    if (Math.abs(scale - z) <= tiny * (1 + scale)) scale = z;
    if (!(scale > tiny)) return { scale: 0, z: z, angle: null };
    var angle = (Math.atan2(flat[1], flat[0]) * 180) / Math.PI;
    if (Math.abs(angle - Math.round(angle)) < 1e-3) angle = Math.round(angle);
    return { scale: scale, z: z, angle: angle };
  }

  function sameAngle(a, b) {
    var d = ((((a - b) % 360) + 360) % 360);
    return Math.min(d, 360 - d) < 1e-3;
  }

  // Whether "x y" in pixels lies within half a pixel of [x, y].
  function at(text, x, y) {
    var p = (text || '').split(' ').map(parseFloat);
    return Math.abs(p[0] - x) <= 0.5 && Math.abs(p[1] - y) <= 0.5;
  }

  // Whether the ring looks the same at every angle about its transform's
  // origin: a disc of one color about its center without border, shadow or
  // image, its caption (one div turned half round) its only content.
  function looksSameTurned(ring) {
    var caption = ring.firstElementChild;
    if (!caption || caption.tagName !== 'DIV' || ring.children.length !== 1) return false;
    var style = getComputedStyle(ring);
    var bare = ['backgroundImage', 'boxShadow', 'filter', 'clipPath', 'maskImage',
      'borderTopStyle', 'borderRightStyle', 'borderBottomStyle', 'borderLeftStyle'].every(function (name) {
      return !style[name] || style[name] === 'none';
    });
    var size = ring.offsetWidth;
    var round = ['TopLeft', 'TopRight', 'BottomRight', 'BottomLeft'].every(function (corner) {
      return style['border' + corner + 'Radius'].split(' ').every(function (r) {
        return parseFloat(r) >= (/%$/.test(r) ? 50 : size / 2 - 0.01);
      });
    });
    var own = scaleAndTurn(getComputedStyle(caption).transform) || {};
    return bare && round && size > 0 && ring.offsetHeight === size && at(style.transformOrigin, size / 2, size / 2) &&
      ring.textContent.trim() === caption.textContent.trim() && own.scale === 1 && own.z === 1 && sameAngle(own.angle, 180);
  }

  // Where the ring's origin lies from the caption's top edge, or null when
  // the caption is not centered under it (then it could not keep its place).
  function turnOrigin(ring) {
    var caption = ring.firstElementChild;
    var style = getComputedStyle(ring);
    var origin = style.transformOrigin.split(' ').map(parseFloat);
    var top = parseFloat(style.paddingTop) + parseFloat(getComputedStyle(caption).marginTop);
    var centered = Math.abs(caption.offsetTop - top) <= 1 && Math.abs(caption.offsetLeft + caption.offsetWidth / 2 - origin[0]) <= 0.5;
    return centered ? origin[1] - top : null;
  }

  function scaleText(t) {
    return 'scale3d(' + t.scale + ', ' + t.scale + ', ' + t.z + ')';
  }

  // How a ring keeps still between the closed and the open transform given,
  // as computed: { closed, open, angle, y }, or null where it must turn.
  // Read with the ring laid out as rings (not as the list).
  function turnPlan(ring, closedText, openText) {
    var open = scaleAndTurn(openText);
    var closed = scaleAndTurn(closedText);
    if (!open || !closed || !(open.scale > 0) || sameAngle(open.angle, 0)) return null;
    if (closed.angle !== null && !sameAngle(closed.angle, open.angle)) return null;
    if (!looksSameTurned(ring)) return null;
    var y = turnOrigin(ring);
    if (y === null) return null;
    return { closed: scaleText(closed), open: scaleText(open), angle: open.angle, y: y };
  }

  // Which rings can keep still is read once the page has loaded and is idle
  // (every ring's style is read: no work for the page's first moments), and
  // while nothing in the menu moves; until then they turn as the module's
  // own. Read laid out as rings: a list is read once a fit shows rings. The
  // menu says it is done with data-orvalle-still.
  function planTurns(entry) {
    var menu = entry.menu;
    entry.turnsDue = true;
    if (entry.turnsPlanned || menu.classList.contains('orvalle-list')) {
      menu.setAttribute('data-orvalle-still', '');
      return;
    }
    if (menu.getAnimations && menu.getAnimations({ subtree: true }).some(function (a) { return a.playState === 'running'; })) {
      afterLoadWhenIdle(function () { planTurns(entry); });
      return;
    }
    entry.turnsPlanned = true;
    keepingStill(menu, function () {
      entry.items.forEach(function (item, i) {
        var plan = turnPlan(item, entry.turns.closed[i], entry.turns.open[i]);
        if (plan) keepStill(item, plan);
      });
    });
    menu.setAttribute('data-orvalle-still', '');
  }

  function afterLoadWhenIdle(fn) {
    var idle = function () {
      if (window.requestIdleCallback) requestIdleCallback(fn, { timeout: 500 });
      else setTimeout(fn, 1);
    };
    if (document.readyState === 'complete') idle();
    else window.addEventListener('load', idle);
  }

  function keepStill(ring, plan) {
    ring.style.setProperty('--orvalle-turn-closed', plan.closed);
    ring.style.setProperty('--orvalle-turn-open', plan.open);
    ring.style.setProperty('--orvalle-turn', plan.angle + 'deg');
    ring.style.setProperty('--orvalle-turn-y', plan.y + 'px');
    // Reduced motion shows the open pose in both states, without the turn too.
    ring.style.setProperty('--orvalle-pose', plan.open);
    ring.setAttribute('data-orvalle-turned', '');
  }

  function uniqueLabel(label) {
    var count = (labelsUsed[label] || 0) + 1;
    labelsUsed[label] = count;
    return count > 1 ? label + ' ' + count : label;
  }

  function enhance(menu, config) {
    var trigger = null;
    var items = [];
    Array.prototype.forEach.call(menu.children, function (child) {
      if (!child.matches('a.circle')) return;
      if (child.classList.contains('circle-trigger')) trigger = trigger || child;
      else items.push(child);
    });
    if (!trigger) return;
    var label = uniqueLabel(config.label);

    // The items in an element of their own, which the button controls; the
    // module's rules still reach them (they select by descent from the menu).
    var list = document.createElement('div');
    list.id = menu.id + '-items';
    list.setAttribute('data-orvalle-items', '');
    items.forEach(function (item) { list.appendChild(item); });
    // Content follows its button: the trigger goes first, for the tab order
    // and for reading order. It is drawn over the rings as before (CSS).
    menu.insertBefore(list, menu.firstChild);
    menu.insertBefore(trigger, list);
    menu.setAttribute('role', 'navigation');
    menu.setAttribute('aria-label', label);

    trigger.setAttribute('role', 'button');
    trigger.setAttribute('tabindex', '0');
    trigger.setAttribute('aria-controls', list.id);
    // A word on the trigger names it; bars or a sign need the label.
    if (!/[\p{L}\p{N}]/u.test(trigger.textContent)) trigger.setAttribute('aria-label', label);

    items.forEach(function (item) {
      var target = linkTarget(item);
      if (target && target.samePage && !target.bookmark) item.setAttribute('aria-current', 'page');
    });

    // Measured before the class that the stylesheet keys on, so that none of
    // its rules bends what is read.
    var turns = { open: keepOpenPose(menu, items) };
    // Settled closed by the read above, unless the page opened the menu first.
    turns.closed = menu.classList.contains('open')
      ? inPose(menu, false, function () { return items.map(transformOf); })
      : items.map(transformOf);
    var pose = items.length ? items[0].style.getPropertyValue('--orvalle-pose') : '';
    items.concat(trigger).forEach(keepRestingColors);
    menu.classList.add('orvalle-menu');
    keepReadableStates(menu, items);

    var shown = null;
    function sync() {
      var open = menu.classList.contains('open');
      if (open === shown) return;
      shown = open;
      trigger.setAttribute('aria-expanded', open ? 'true' : 'false');
      items.forEach(function (item) {
        if (open) {
          item.removeAttribute('tabindex');
          item.removeAttribute('aria-hidden');
        } else {
          item.setAttribute('tabindex', '-1');
          item.setAttribute('aria-hidden', 'true');
        }
      });
    }
    function setOpen(open) {
      menu.classList.toggle('open', open);
      sync();
    }
    sync();
    new MutationObserver(sync).observe(menu, { attributes: true, attributeFilter: ['class'] });

    function focusItem(index) {
      if (!items.length) return;
      items[(index + items.length) % items.length].focus();
    }

    menu.addEventListener('keydown', function (event) {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      var key = event.key;
      var open = menu.classList.contains('open');
      var index = items.indexOf(document.activeElement);
      if (event.target === trigger && (key === 'Enter' || key === ' ' || key === 'Spacebar')) {
        event.preventDefault(); // Space would scroll the page
        if (event.repeat) return;
        setOpen(!open);
        if (!open) focusItem(0);
        return;
      }
      if (!open || (index < 0 && event.target !== trigger)) return;
      if (key === 'Tab') {
        // Leaving the menu, even for the browser's own controls, which the
        // focusout below would not see. The browser still moves the focus.
        var last = event.shiftKey ? event.target === trigger : index === items.length - 1;
        if (last) setOpen(false);
        return;
      }
      if (key === 'Escape' || key === 'Esc') {
        setOpen(false);
        trigger.focus();
      } else if (key === 'ArrowDown' || key === 'ArrowRight') {
        focusItem(index + 1);
      } else if (key === 'ArrowUp' || key === 'ArrowLeft') {
        focusItem(index < 0 ? -1 : index - 1);
      } else if (key === 'Home') {
        focusItem(0);
      } else if (key === 'End') {
        focusItem(-1);
      } else {
        return;
      }
      event.preventDefault();
    });

    // Tab out of the open menu closes it; so does a bookmark on this page,
    // whose target the visitor wants to see uncovered. The link lets go of
    // the focus before the browser follows it, so the next Tab starts there.
    menu.addEventListener('focusout', function (event) {
      if (event.relatedTarget && !menu.contains(event.relatedTarget)) setOpen(false);
    });
    items.forEach(function (item) {
      item.addEventListener('click', function () {
        var target = linkTarget(item);
        if (!target || !target.samePage || !target.bookmark) return;
        setOpen(false);
        if (document.activeElement === item) item.blur();
      });
    });

    var position = getComputedStyle(menu).position;
    if (position === 'absolute') clipSideways(menu);
    var entry = {
      menu: menu, trigger: trigger, items: items, list: list, setOpen: setOpen, absolute: position !== 'fixed',
      // The first item's open pose as the module has it, turn included.
      pose: pose,
      turns: turns
    };
    menus.push(entry);
    fitToScreen(entry);
    afterLoadWhenIdle(function () { planTurns(entry); });
    (afterEnhance[menu.id] || []).splice(0).forEach(function (fn) { fn(entry); });
  }

  // For the files that build on a menu (its sub-menus): `fn(entry)` once the
  // menu with this id is enhanced.
  var afterEnhance = {};
  function whenEnhanced(id, fn) {
    var found = menus.filter(function (m) { return m.menu.id === id; })[0];
    if (found) fn(found);
    else (afterEnhance[id] = afterEnhance[id] || []).push(fn);
  }

  /* ---- Readable in every state: focus and hover colors --------------------- */

  function parseColor(text) {
    var m = /rgba?\(\s*(\d+)[,\s]+(\d+)[,\s]+(\d+)/.exec(text || '');
    if (m) return [+m[1], +m[2], +m[3]];
    m = /^#([0-9a-f]{6})$/i.exec((text || '').trim());
    if (m) {
      var n = parseInt(m[1], 16);
      return [n >> 16, (n >> 8) & 255, n & 255];
    }
    return null;
  }

  function luminance(rgb) {
    var c = rgb.map(function (v) {
      v /= 255;
      return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  }

  function contrast(a, b) {
    var x = luminance(a);
    var y = luminance(b);
    return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
  }

  // The module's rules by selector, read in one pass over the page's sheets
  // for each menu that is enhanced (a later menu may bring sheets of its own).
  function ruleIndex() {
    var index = {};
    Array.prototype.forEach.call(document.styleSheets, function (sheet) {
      var rules;
      try {
        rules = sheet.cssRules;
      } catch (e) {
        return; // another origin's sheet holds no rule of ours
      }
      Array.prototype.forEach.call(rules || [], function (rule) {
        if (rule.selectorText) (index[rule.selectorText] = index[rule.selectorText] || []).push(rule.style);
      });
    });
    return index;
  }

  // The declaration `property` of the last rule with this selector that sets it.
  function ruleValue(rules, selector, property) {
    var value = null;
    (rules[selector] || []).forEach(function (style) {
      if (style.getPropertyValue(property)) value = style.getPropertyValue(property);
    });
    return value;
  }

  // Focused, a caption keeps its resting colors (the focus ring marks it).
  // Hovered, it takes the hover color unless that reads worse than the lower
  // of 4.5:1 and its resting contrast; then the better of the resting color,
  // black and white is shown on the hover ring.
  var hoverColors = {};
  function keepReadableHover(menu, circle, text, ring, hoverRing, rules) {
    var id = menu.id;
    if (!(id in hoverColors))
      hoverColors[id] = parseColor(ruleValue(rules || ruleIndex(), '#' + id + ' .circle:hover, #' + id + ' .circle:focus', 'color'));
    var hoverColor = hoverColors[id];
    if (!text || !ring || !hoverRing || !hoverColor) return;
    if (contrast(hoverColor, hoverRing) >= Math.min(4.5, contrast(text, ring))) return;
    var best = [text, [0, 0, 0], [255, 255, 255]].reduce(function (a, b) {
      return contrast(b, hoverRing) > contrast(a, hoverRing) ? b : a;
    });
    circle.style.setProperty('--orvalle-hover-color', 'rgb(' + best.join(', ') + ')');
    circle.setAttribute('data-orvalle-hover', '');
  }

  function keepReadableStates(menu, items) {
    var id = menu.id;
    var rules = ruleIndex();
    items.forEach(function (item) {
      var number = /(?:^|\s)circle(\d+)(?:\s|$)/.exec(item.className);
      var ring = parseColor(item.style.getPropertyValue('--orvalle-background'));
      if (!number) return;
      var hover = '#' + id + '.open .circle' + number[1] + ':hover';
      keepReadableHover(menu, item, parseColor(item.style.getPropertyValue('--orvalle-color')), ring,
        parseColor(ruleValue(rules, hover, 'background-color')) || parseColor(ruleValue(rules, hover, 'background')) || ring,
        rules);
    });
  }

  /* ---- Fit every screen: scale, or a list that scrolls one way ------------- */

  var minTarget = 24; // CSS px, WCAG 2.2 target size (minimum)
  var edge = 4;       // kept free at the viewport's edges

  // The viewport without its scroll bars. A page in quirks mode, as many old
  // documentation pages are, gives it on its body, and its root's height is
  // the whole document's.
  function viewport() {
    var root = document.scrollingElement || document.documentElement;
    return { width: root.clientWidth, height: root.clientHeight };
  }

  function clearFit(entry) {
    var menu = entry.menu;
    menu.classList.remove('orvalle-list');
    menu.style.removeProperty('scale');
    menu.style.removeProperty('translate');
    ['--orvalle-list-left', '--orvalle-list-top', '--orvalle-list-width', '--orvalle-list-height']
      .forEach(function (name) { menu.style.removeProperty(name); });
    entry.items.forEach(uncut);
  }

  function uncut(item) {
    item.removeAttribute('data-orvalle-shortened');
    item.style.removeProperty('--orvalle-caption-width');
    item.removeAttribute('title');
  }

  function union(rects) {
    return rects.reduce(function (u, r) {
      if (!r || (!r.width && !r.height)) return u;
      if (!u) return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      return {
        left: Math.min(u.left, r.left), top: Math.min(u.top, r.top),
        right: Math.max(u.right, r.right), bottom: Math.max(u.bottom, r.bottom)
      };
    }, null);
  }

  // The caption's text, not its box, which is as wide as its ring.
  function captionRect(item) {
    var caption = item.firstElementChild || item;
    if (item.hasAttribute('data-orvalle-shortened')) return caption.getBoundingClientRect();
    var range = document.createRange();
    range.selectNodeContents(caption);
    return range.getBoundingClientRect();
  }

  // The open menu as laid out: the box its captions and trigger take (and,
  // for a menu placed on the page, its outer ring), the center it scales
  // about, and the band each ring adds. Rings shown in the items' place (a
  // sub-menu's largest level) are measured with them, so that one fit holds
  // whichever the visitor opens.
  function measure(entry) {
    var menu = entry.menu;
    return inOpenPose(menu, function () {
      var box = menu.getBoundingClientRect();
      var absolute = entry.absolute;
      var rings = function (list) {
        var rects = list.map(captionRect);
        if (absolute && list.length) rects.push(list[0].getBoundingClientRect());
        return rects;
      };
      var rects = rings(entry.items).concat(entry.trigger.getBoundingClientRect());
      (entry.alsoShown || []).forEach(function (showWhile) {
        rects = rects.concat(showWhile(function (list) {
          shortenCaptions(list, true);
          return rings(list);
        }));
      });
      var band = entry.items.length > 1
        ? Math.abs(entry.items[1].offsetTop - entry.items[0].offsetTop)
        : entry.trigger.offsetWidth / 2;
      return {
        content: union(rects),
        center: { x: box.left + box.width / 2, y: box.top + box.height / 2 },
        trigger: entry.trigger.getBoundingClientRect(),
        menuBox: box,
        absolute: absolute,
        band: band
      };
    });
  }

  // The largest scale (at most 1) about `center` that brings `content` inside
  // [lo, hi] on one axis; a menu placed on the page may also shift sideways.
  function axisScale(lo, hi, center, from, to, shift) {
    if (shift) return Math.min(1, (hi - lo) / Math.max(1, to - from));
    var s = 1;
    if (from < lo) s = Math.min(s, (center - lo) / Math.max(1e-6, center - from));
    if (to > hi) s = Math.min(s, (hi - center) / Math.max(1e-6, to - center));
    return s;
  }

  // A caption that would spill over its ring's neighbours is cut with an
  // ellipsis; its link keeps the whole caption as its name (the text is
  // still there) and shows it as a tooltip.
  function shortenCaptions(rings, ringsShown) {
    // All reads first, then all writes: one layout for the menu, not one per item.
    var items = rings.filter(function (item) { return item.firstElementChild; });
    items.forEach(uncut);
    items.forEach(function (item) { item.setAttribute('data-orvalle-measure', ''); });
    var natural = items.map(function (item) { return item.firstElementChild.offsetWidth; });
    items.forEach(function (item) { item.removeAttribute('data-orvalle-measure'); });
    var rooms = items.map(function (item) {
      var style = getComputedStyle(item);
      var width = item.offsetWidth;
      if (ringsShown && parseFloat(style.borderTopLeftRadius) > 0) {
        // The chord of the ring's circle through the middle of the caption line.
        var radius = width / 2;
        var depth = parseFloat(style.paddingTop) + parseFloat(style.lineHeight) / 2;
        return 2 * Math.sqrt(Math.max(0, radius * radius - (radius - depth) * (radius - depth)));
      }
      return ringsShown ? width : item.firstElementChild.clientWidth;
    });
    items.forEach(function (item, i) {
      if (natural[i] <= rooms[i] + 0.5) return;
      item.style.setProperty('--orvalle-caption-width', Math.floor(rooms[i]) + 'px');
      item.setAttribute('data-orvalle-shortened', '');
      item.setAttribute('title', item.firstElementChild.textContent.trim());
    });
  }

  // The list the items become when no scale keeps both the whole menu on
  // screen and a band of at least 24 px: placed beside the trigger, inside
  // the viewport, scrolling vertically only.
  function arrangeAsList(entry, m, vw, vh) {
    var menu = entry.menu;
    var dx = 0;
    if (m.absolute) {
      // Placed on the page, its trigger sits at the rings' center, which many
      // items take beyond the page's side: the menu moves so that it is seen.
      if (m.trigger.right > vw - edge) dx = vw - edge - m.trigger.right;
      if (m.trigger.left + dx < edge) dx = edge - m.trigger.left;
      if (dx) menu.style.setProperty('translate', Math.round(dx) + 'px 0');
      dx = Math.round(dx);
    }
    var t = {
      left: m.trigger.left + dx, right: m.trigger.right + dx,
      top: m.trigger.top, bottom: m.trigger.bottom
    };
    var width = Math.min(320, vw - 2 * edge);
    var top = t.bottom + edge;
    var height = vh - top - edge;
    var left;
    // Placed on the page, the trigger is scrolled to: trigger and list share one screen.
    if (m.absolute) height = vh - (t.bottom - t.top) - 3 * edge;
    if (height < 2 * 44) {
      // Too little room below: beside the trigger, from the top.
      top = m.absolute ? t.top : edge;
      height = vh - 2 * edge;
      var rightRoom = vw - t.right - 2 * edge;
      var leftRoom = t.left - 2 * edge;
      width = Math.min(320, Math.max(rightRoom, leftRoom));
      left = rightRoom >= leftRoom ? t.right + edge : t.left - edge - width;
    } else {
      var middle = (t.left + t.right) / 2;
      left = middle > vw * 0.6 ? t.right - width : middle < vw * 0.4 ? t.left : middle - width / 2;
    }
    left = Math.max(edge, Math.min(left, vw - edge - width));
    if (m.absolute) top += window.scrollY; // placed on the page, it scrolls with it
    menu.classList.add('orvalle-list');
    // The list sits in the menu's box, which moves as it opens: place it for the open menu.
    var origin = m.menuBox;
    menu.style.setProperty('--orvalle-list-left', (left - origin.left - dx) + 'px');
    menu.style.setProperty('--orvalle-list-top', (top - (m.absolute ? origin.top + window.scrollY : origin.top)) + 'px');
    menu.style.setProperty('--orvalle-list-width', width + 'px');
    menu.style.setProperty('--orvalle-list-height', Math.max(minTarget, height) + 'px');
  }

  function fitToScreen(entry) {
    fit(entry);
    (entry.afterFit || []).forEach(function (fn) { fn(); });
    if (entry.turnsDue && !entry.turnsPlanned) planTurns(entry);
  }

  function fit(entry) {
    entry.fitKey = fitKey(entry);
    clearFit(entry);
    var view = viewport();
    var vw = view.width;
    var vh = view.height;
    shortenCaptions(entry.items, true);
    var m = measure(entry);
    if (!m.content) return;
    var scrollY = m.absolute ? window.scrollY : 0;
    var sx = axisScale(edge, vw - edge, m.center.x, m.content.left, m.content.right, m.absolute);
    var sy = m.absolute
      ? Math.min(1, (vh - 2 * edge) / Math.max(1, m.content.bottom - m.content.top))
      : axisScale(edge, vh - edge, m.center.y + scrollY, m.content.top + scrollY, m.content.bottom + scrollY, false);
    var s = Math.min(sx, sy);
    if (s >= 0.999) {
      if (m.absolute) shiftInside(entry, m, 1, vw);
      return;
    }
    if (s * m.band >= minTarget && s * m.trigger.width >= minTarget) {
      entry.menu.style.setProperty('scale', String(Math.floor(s * 1000) / 1000));
      if (m.absolute) shiftInside(entry, m, s, vw);
      return;
    }
    clearFit(entry);
    arrangeAsList(entry, m, vw, vh);
    shortenCaptions(entry.items, false);
  }

  // A menu placed on the page has a box as wide as its outer ring, which would
  // let the page scroll sideways even while closed: a band as wide as the
  // page, at the same place, clips it sideways only.
  function clipSideways(menu) {
    var band = document.createElement('div');
    band.setAttribute('data-orvalle-clip', '');
    menu.parentNode.insertBefore(band, menu);
    band.appendChild(menu);
  }

  // A menu placed on the page moves sideways into the viewport.
  function shiftInside(entry, m, s, vw) {
    var left = m.center.x + s * (m.content.left - m.center.x);
    var right = m.center.x + s * (m.content.right - m.center.x);
    var dx = 0;
    if (left < edge) dx = edge - left;
    else if (right > vw - edge) dx = Math.max(edge - left, vw - edge - right);
    if (dx) entry.menu.style.setProperty('translate', Math.round(dx) + 'px 0');
  }

  // What a fixed menu's fit depends on: the viewport and the fonts that have
  // come. A menu placed on the page also moves with the page's own layout.
  function fitKey(entry) {
    if (entry.absolute) return null;
    var fonts = 0;
    if (document.fonts && document.fonts.forEach)
      document.fonts.forEach(function (face) { if (face.status === 'loaded') fonts++; });
    var view = viewport();
    return [view.width, view.height, fonts].join(' ');
  }

  var refitPending = false;
  function refitAll() {
    if (refitPending) return;
    refitPending = true;
    requestAnimationFrame(function () {
      refitPending = false;
      menus.forEach(function (entry) {
        if (entry.fitKey === null || entry.fitKey !== fitKey(entry)) fitToScreen(entry);
      });
    });
  }

  /* ---- Page-wide listeners ------------------------------------------------- */

  // Outside the rings and the trigger is outside the menu, the bare corners
  // of its square container included; a sub-menu's rings are inside.
  function onDocumentClick(event) {
    menus.forEach(function (m) {
      if (!m.menu.classList.contains('open')) return;
      var circle = event.target.closest && event.target.closest('.circle');
      if (!circle || !m.menu.contains(circle)) m.setOpen(false);
    });
  }

  function onDocumentKey(event) {
    if (event.key !== 'Escape' && event.key !== 'Esc') return;
    menus.forEach(function (m) {
      if (!m.menu.classList.contains('open')) return;
      var focusInside = m.menu.contains(document.activeElement);
      m.setOpen(false);
      if (focusInside) m.trigger.focus();
    });
  }

  function onPointerDown(event) {
    document.documentElement.classList.toggle('orvalle-touch', event.pointerType === 'touch');
  }

  /* ---- Start: one registration per script tag ------------------------------ */

  function register(tag) {
    var id = tag && tag.getAttribute('data-orvalle-menu');
    if (!id || registered[id]) return;
    var config = {
      label: tag.getAttribute('data-menu-label') || 'Menu',
      jquery: tag.getAttribute('data-jquery')
    };
    registered[id] = config;
    var enhanceNow = function () {
      var menu = document.getElementById(id);
      if (menu && !menu.classList.contains('orvalle-menu')) enhance(menu, config);
    };
    // The markup comes before the tags; a page that moved it waits for the rest.
    if (document.getElementById(id)) enhanceNow();
    else whenReady(enhanceNow);
    var waiting = pendingReady.filter(function (e) { return e[0] === id; });
    pendingReady = pendingReady.filter(function (e) { return e[0] !== id; });
    waiting.forEach(runReady);
  }

  window.orvalleMenu = {
    register: register,
    whenEnhanced: whenEnhanced,
    keepReadableHover: function (menu, circle, text, ring, hoverRing) {
      keepReadableHover(menu, circle, parseColor(text), parseColor(ring), parseColor(hoverRing));
    },
    // Rings that stand in the items' place: `showWhile(read)` shows them in
    // the open pose, returns read(rings) and hides them again; `afterFit()`
    // follows every fit. The menu is fitted again with them.
    fitAlso: function (entry, showWhile, afterFit) {
      (entry.alsoShown = entry.alsoShown || []).push(showWhile);
      (entry.afterFit = entry.afterFit || []).push(afterFit);
      fitToScreen(entry);
    },
    // Shortens the captions of rings just shown that do not fit them.
    shortenCaptions: function (entry, rings) {
      shortenCaptions(rings, !entry.menu.classList.contains('orvalle-list'));
    },
    // Lets rings in `box` keep still as the items do, each read the first
    // time it is laid out as rings, its open pose (turn included) in
    // --orvalle-pose; for the others, where their captions lie is read again.
    keepStill: function (entry, box, rings) {
      if (entry.menu.classList.contains('orvalle-list')) return;
      var fresh = rings.filter(function (ring) {
        var plan = ring.orvalleTurnPlan;
        var y = plan && turnOrigin(ring);
        if (typeof y === 'number') ring.style.setProperty('--orvalle-turn-y', (plan.y = y) + 'px');
        return plan === undefined;
      });
      // Read and changed without a transition; the others may be moving.
      if (fresh.length) keepingStill(box, function () {
        fresh.forEach(function (ring) {
          var plan = ring.orvalleTurnPlan = turnPlan(ring, getComputedStyle(ring).transform, ring.style.getPropertyValue('--orvalle-pose'));
          if (plan) keepStill(ring, plan);
        });
      });
    }
  };
  document.addEventListener('click', onDocumentClick, true);
  document.addEventListener('keydown', onDocumentKey);
  document.addEventListener('pointerdown', onPointerDown, true);
  window.addEventListener('resize', refitAll);
  // Captions are measured again in the page's own fonts once they are there.
  // Asked no sooner than that: asking brings the page's whole style forward.
  window.addEventListener('load', function () {
    refitAll();
    if (document.fonts && document.fonts.ready) document.fonts.ready.then(refitAll);
  });
  register(script);
  takeReadyQueue();
})();
