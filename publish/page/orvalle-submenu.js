/*
 * Orvalle sub-menus, added by tessaly-host to a page whose menu has items
 * with sub-items. The host writes each item's sub-items after the menu's
 * markup as one level of links (div.orvalle-level in div.orvalle-sub-menus);
 * this file moves the levels into the menu and shows one at a time.
 *
 * A parent item opens its level in place of the rings it stands among: the
 * level's rings grow around the trigger as the menu's own do, the parent's
 * own link first (outermost), its sub-items, and a Back ring last, next to
 * the trigger. Escape or ArrowLeft, or the Back ring, goes one level up.
 *
 * The block names its menu by id (data-orvalle-menu), as the enhancement's
 * script tags do; it is set up once orvalle-menu.js has enhanced that menu,
 * whose items, wrapper and trigger it takes from the enhancement. The levels
 * go into the items' wrapper, so that the trigger controls them too and the
 * list a small screen shows holds a level's entries in place of the items.
 * It needs no jQuery, so a light page runs it as it is.
 */
(function () {
  'use strict';

  var backLabel = 'Back';

  function withoutFragment(url) {
    // A folder and its index page are the same page.
    return url.origin + url.pathname.replace(/\/index\.html?$/i, '/') + url.search;
  }

  // Whether a link leads to this page, and whether to a place on it.
  function linkTarget(link) {
    var href = link.getAttribute('href');
    // An empty address is an item nobody gave a link yet, not this page.
    if (!href) return { samePage: false, bookmark: false };
    try {
      var url = new URL(link.href, document.baseURI);
      return {
        samePage: withoutFragment(url) === withoutFragment(new URL(location.href)),
        bookmark: href.indexOf('#') >= 0,
      };
    } catch (e) {
      return { samePage: false, bookmark: false }; // an address typed wrong is no link to this page
    }
  }

  // The module's hover shade of a ring color ("#RRGGBB" or "rgb(r, g, b)"):
  // three quarters of each channel.
  function hoverShade(color) {
    var hex = /^#([0-9a-f]{6})$/i.exec(color);
    var channels = hex
      ? [0, 8, 16].map(function (shift) { return (parseInt(hex[1], 16) >> (16 - shift)) & 255; })
      : (color.match(/\d+/g) || []).slice(0, 3).map(Number);
    if (channels.length !== 3) return color;
    return 'rgb(' + channels.map(function (c) { return Math.floor((c * 192) / 255); }).join(', ') + ')';
  }

  function setUp(enhanced, block, api) {
    var menu = enhanced.menu;
    var trigger = enhanced.trigger;
    var items = enhanced.items;
    var itemsBox = enhanced.list;
    if (!items.length) return;
    // The items' open pose as the module has it, turn included: a ring that
    // keeps still (orvalle-menu.js) holds its own pose without the turn.
    var pose = enhanced.pose;
    var round = getComputedStyle(items[0]).borderTopLeftRadius !== '0px';
    var triggerStyle = getComputedStyle(trigger);
    // The menu's delay step: the trigger's delay is one step per item.
    var step = (parseFloat(triggerStyle.transitionDelay) || 0) / items.length;
    // Longer than a level takes to fade (orvalle-submenu.css).
    var fadeMs = 700;
    // The Back ring wears the trigger's resting colors, which read well together.
    var backColors = {
      color: trigger.style.getPropertyValue('--orvalle-color') || triggerStyle.color,
      background: trigger.style.getPropertyValue('--orvalle-background') || triggerStyle.backgroundColor,
    };

    // The captions' resting color, which a touch must not leave changed.
    var captionColor = items[0].style.getPropertyValue('--orvalle-color') || getComputedStyle(items[0]).color;

    var levels = Array.prototype.slice.call(block.querySelectorAll('.orvalle-level'));
    var open = []; // the levels open, outermost first, each with the link that opened it

    var opener = {}; // level id → the entry that opens it
    Array.prototype.forEach.call(block.querySelectorAll('[data-orvalle-opens]'), function (entry) {
      opener[entry.getAttribute('data-orvalle-opens')] = entry;
    });
    function parentOf(level) {
      var item = level.getAttribute('data-orvalle-item');
      if (item) return items[Number(item) - 1] || null;
      return opener[level.id] || null;
    }

    function ringColor(link) {
      return link.getAttribute('data-orvalle-ring') || getComputedStyle(link).backgroundColor;
    }

    function paint(ring, background, hover, color) {
      ring.style.setProperty('--orvalle-ring', background);
      ring.style.setProperty('--orvalle-ring-hover', hover);
      ring.style.setProperty('--orvalle-background', background);
      ring.style.setProperty('--orvalle-color', color || captionColor);
      if (color) ring.style.color = color;
      // Hovered, as readable as the menu's own items.
      api.keepReadableHover(menu, ring, color || captionColor, background, hover);
    }

    // Where the rings go: around the trigger, one band each as the menu's
    // own (the trigger is as wide as two bands). Read once for all levels.
    function measure() {
      var size = trigger.offsetWidth;
      return {
        size: size,
        cx: trigger.offsetLeft + size / 2,
        cy: trigger.offsetTop + trigger.offsetHeight / 2,
        width: menu.clientWidth,
        height: menu.clientHeight,
      };
    }

    function place(level, at) {
      var rings = Array.prototype.slice.call(level.children);
      rings.forEach(function (ring, i) {
        var radius = (at.size / 2) * (1 + rings.length - i);
        ring.style.left = at.cx - radius + 'px';
        ring.style.top = at.cy - radius + 'px';
        ring.style.right = at.width - at.cx - radius + 'px';
        ring.style.bottom = at.height - at.cy - radius + 'px';
        if (round) ring.style.borderRadius = '50%';
        if (pose && !ring.hasAttribute('data-orvalle-turned')) ring.style.setProperty('--orvalle-pose', pose);
        ring.style.setProperty('--orvalle-delay', (i * step).toFixed(3) + 's');
      });
    }

    function build(level) {
      var parent = parentOf(level);
      if (!parent) return;
      var caption = parent.querySelector('div');
      level.setAttribute('role', 'group');
      level.setAttribute('aria-label', (caption || parent).textContent.trim());
      // The parent's own page stays one step away, as the level's first entry.
      if (parent.getAttribute('href')) {
        var own = document.createElement('a');
        own.className = 'circle orvalle-own';
        own.setAttribute('href', parent.getAttribute('href'));
        if (parent.getAttribute('target')) own.setAttribute('target', parent.getAttribute('target'));
        own.setAttribute('data-orvalle-ring', ringColor(parent));
        own.appendChild(caption ? caption.cloneNode(true) : document.createElement('div'));
        level.insertBefore(own, level.firstChild);
      }
      var back = document.createElement('a');
      back.className = 'circle orvalle-back';
      back.setAttribute('role', 'button');
      back.setAttribute('tabindex', '0');
      var label = document.createElement('div');
      label.textContent = backLabel;
      back.appendChild(label);
      level.appendChild(back);

      Array.prototype.forEach.call(level.children, function (ring) {
        if (ring === back) {
          paint(ring, backColors.background, backColors.background, backColors.color);
          return;
        }
        var color = ringColor(ring);
        paint(ring, color, hoverShade(color));
        var target = linkTarget(ring);
        if (target.samePage && !target.bookmark) ring.setAttribute('aria-current', 'page');
      });
      marks(parent, level);
      itemsBox.appendChild(level);
    }

    function marks(parent, level) {
      parent.setAttribute('aria-haspopup', 'true');
      parent.setAttribute('aria-expanded', 'false');
      parent.setAttribute('aria-controls', level.id);
      parent.classList.add('orvalle-parent');
    }

    function rings(level) {
      return Array.prototype.slice.call(level.children);
    }

    // A level is laid out only while it is shown or fades: a menu of many
    // levels then costs the page no more than the ones in view.
    // At most two are: the one shown and the one fading out.
    var current = null;
    var awake = [];
    function sleep(level) {
      clearTimeout(level.orvalleSleep);
      level.classList.remove('orvalle-awake');
    }
    function wake(level) {
      clearTimeout(level.orvalleSleep);
      if (level.classList.contains('orvalle-awake')) return;
      level.classList.add('orvalle-awake');
      keepStill(level);
      // Styled once hidden, so that its rings grow from the closed pose.
      void getComputedStyle(level.firstElementChild).opacity;
    }
    // Laid out as rings, a level's discs only scale, as the items do.
    function keepStill(level) {
      api.keepStill(enhanced, level, rings(level));
    }
    function show(level) {
      var fading = current;
      awake.forEach(function (other) {
        if (other !== fading && other !== level) sleep(other);
      });
      if (fading) {
        fading.classList.remove('orvalle-shown');
        fading.orvalleSleep = setTimeout(function () { sleep(fading); }, fadeMs);
      }
      current = level;
      if (level) {
        wake(level);
        level.classList.add('orvalle-shown');
        // Measured shown: a small screen's list lays out the shown level only.
        api.shortenCaptions(enhanced, rings(level));
      }
      awake = [fading, level].filter(function (one) { return one; });
      menu.classList.toggle('orvalle-in-level', !!level);
      // A small screen's list starts each level at its first entry.
      itemsBox.scrollTop = 0;
    }

    function openLevel(level, parent) {
      if (!menu.classList.contains('open')) return;
      parent.setAttribute('aria-expanded', 'true');
      open.push({ level: level, parent: parent });
      show(level);
      rings(level)[0].focus();
    }

    function levelUp() {
      var last = open.pop();
      if (!last) return;
      last.parent.setAttribute('aria-expanded', 'false');
      show(open.length ? open[open.length - 1].level : null);
      last.parent.focus();
    }

    function reset() {
      open.forEach(function (entry) { entry.parent.setAttribute('aria-expanded', 'false'); });
      open = [];
      show(null);
    }

    function closeMenu() {
      enhanced.setOpen(false);
    }

    function levelFor(parent) {
      return document.getElementById(parent.getAttribute('aria-controls'));
    }

    // Clicks and taps on a parent open its level and never follow its link;
    // taken before the link's own handlers, which would close the menu for
    // a bookmark on this page.
    function onParentClick(event) {
      var parent = event.target.closest && event.target.closest('.orvalle-parent');
      if (!parent || !menu.contains(parent)) return;
      event.preventDefault();
      event.stopPropagation();
      openLevel(levelFor(parent), parent);
    }

    function onParentKey(event) {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      var key = event.key;
      if (key !== 'Enter' && key !== ' ' && key !== 'Spacebar' && key !== 'ArrowRight') return;
      event.preventDefault();
      if (!event.repeat) openLevel(levelFor(event.currentTarget), event.currentTarget);
    }

    function onLevelKey(event) {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      var level = event.currentTarget;
      var list = rings(level);
      var index = list.indexOf(event.target);
      if (index < 0) return;
      var key = event.key;
      var back = event.target.classList.contains('orvalle-back');
      if (key === 'Tab') {
        // Leaving the menu, also for the browser's own controls.
        if (!event.shiftKey && index === list.length - 1) closeMenu();
        return;
      }
      if (key === 'Escape' || key === 'Esc' || key === 'ArrowLeft' ||
          (back && (key === 'Enter' || key === ' ' || key === 'Spacebar'))) {
        if (!event.repeat) levelUp();
      } else if (key === 'ArrowDown' || key === 'ArrowRight') {
        list[(index + 1) % list.length].focus();
      } else if (key === 'ArrowUp') {
        list[(index - 1 + list.length) % list.length].focus();
      } else if (key === 'Home') {
        list[0].focus();
      } else if (key === 'End') {
        list[list.length - 1].focus();
      } else {
        return;
      }
      event.preventDefault();
      // The menu's own handlers would close it on Escape.
      event.stopPropagation();
    }

    function onLevelClick(event) {
      if (event.defaultPrevented) return;
      var ring = event.target.closest('.circle');
      if (!ring || ring.parentElement !== event.currentTarget) return;
      if (ring.classList.contains('orvalle-back')) {
        event.preventDefault();
        levelUp();
      } else if (linkTarget(ring).samePage && linkTarget(ring).bookmark) {
        // Its target is to be seen uncovered, as for the menu's own items.
        closeMenu();
        if (document.activeElement === ring) ring.blur();
      }
    }

    // Outer levels come first, so a level's parent is in place before it.
    levels.forEach(build);
    block.parentNode.removeChild(block);
    levels = levels.filter(function (level) { return level.parentNode === itemsBox; });
    var placeAll = function () {
      var at = measure();
      levels.forEach(function (level) { place(level, at); });
      awake.forEach(keepStill);
    };
    placeAll();
    // The level with the most rings, where it has more than the menu's own
    // items, is what the screen must hold: the menu is fitted with it, so
    // that every level opens inside the screen at the same scale.
    var largest = levels.reduce(function (most, level) {
      return rings(level).length > (most ? rings(most) : items).length ? level : most;
    }, null);
    api.fitAlso(enhanced, function (read) {
      if (!largest) return [];
      var was = ['orvalle-awake', 'orvalle-shown'].filter(function (name) { return largest.classList.contains(name); });
      largest.classList.add('orvalle-awake', 'orvalle-shown');
      var rects = read(rings(largest));
      ['orvalle-awake', 'orvalle-shown'].forEach(function (name) {
        if (was.indexOf(name) < 0) largest.classList.remove(name);
      });
      return rects;
    }, function () {
      // A new fit may have turned rings into a list or back: cut the shown level's captions anew.
      if (current) api.shortenCaptions(enhanced, rings(current));
      awake.forEach(keepStill);
    });
    levels.forEach(function (level) {
      level.addEventListener('keydown', onLevelKey);
      level.addEventListener('click', onLevelClick);
    });
    menu.addEventListener('click', onParentClick, true);
    Array.prototype.forEach.call(menu.querySelectorAll('.orvalle-parent'), function (parent) {
      parent.addEventListener('keydown', onParentKey);
    });
    window.addEventListener('resize', placeAll);
    new MutationObserver(function () {
      if (!menu.classList.contains('open') && open.length) reset();
    }).observe(menu, { attributes: true, attributeFilter: ['class'] });
  }

  function start() {
    // orvalle-menu.js runs before this deferred file; without it (a page that
    // dropped it) the levels stay hidden and the menu keeps its top level.
    var api = window.orvalleMenu;
    if (!api || !api.whenEnhanced) return;
    var blocks = document.querySelectorAll('div[data-orvalle-menu]');
    Array.prototype.forEach.call(blocks, function (block) {
      if (!block.querySelector('.orvalle-level')) return;
      api.whenEnhanced(block.getAttribute('data-orvalle-menu'), function (enhanced) {
        setUp(enhanced, block, api);
      });
    });
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
