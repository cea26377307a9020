/*! orvalle-menu.js (Orvalle menu enhancement) | MIT License | SPDX-License-Identifier: MIT */
/*
 * Orvalle menu enhancement, added by tessaly-host after the menu's own script.
 * Makes every circular menu on the page usable with a keyboard, a screen
 * reader and touch, following the disclosure pattern for navigation.
 *
 * It reads only the menu's markup: a container whose children are the item
 * links (a.circle.circleN) and the trigger (a.circle.circle-trigger), opened
 * by the class "open". Whatever toggles that class (the menu's own click
 * handler, a screen reader's click, this file), the states below follow it.
 */
(function () {
  'use strict';

  var script = document.currentScript;
  var label = (script && script.getAttribute('data-menu-label')) || 'Menu';
  var menus = [];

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

  // The open menu's pose, which reduced motion keeps in both states so that
  // only the opacity changes. Read with transitions off and the closed style
  // settled again before they come back, so nothing starts to move.
  function keepOpenPose(menu, items) {
    var wasOpen = menu.classList.contains('open');
    menu.classList.add('orvalle-still');
    menu.classList.add('open');
    menu.style.setProperty('--orvalle-pose', getComputedStyle(menu).transform);
    items.forEach(function (item) {
      item.style.setProperty('--orvalle-pose', getComputedStyle(item).transform);
    });
    if (!wasOpen) menu.classList.remove('open');
    void getComputedStyle(menu).transform;
    items.forEach(function (item) { void getComputedStyle(item).transform; });
    menu.classList.remove('orvalle-still');
  }

  function enhance(trigger, number) {
    var menu = trigger.parentElement;
    var items = Array.prototype.filter.call(menu.children, function (child) {
      return child !== trigger && child.matches('a.circle');
    });
    if (!menu.id) menu.id = 'orvalle-menu-' + number;

    // Content follows its button: the trigger goes first, for the tab order
    // and for reading order. It is drawn over the rings as before (CSS).
    menu.insertBefore(trigger, menu.firstChild);
    menu.setAttribute('role', 'navigation');
    menu.setAttribute('aria-label', number > 1 ? label + ' ' + number : label);

    trigger.setAttribute('role', 'button');
    trigger.setAttribute('tabindex', '0');
    trigger.setAttribute('aria-controls', menu.id);
    // A word on the trigger names it; bars or a sign need the label.
    if (!/[\p{L}\p{N}]/u.test(trigger.textContent)) trigger.setAttribute('aria-label', label);

    items.forEach(function (item) {
      var target = linkTarget(item);
      if (target && target.samePage && !target.bookmark) item.setAttribute('aria-current', 'page');
    });

    // Measured before the class that the stylesheet keys on, so that none of
    // its rules bends what is read.
    keepOpenPose(menu, items);
    items.concat(trigger).forEach(keepRestingColors);
    menu.classList.add('orvalle-menu');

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
      if (!open) return;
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

    menus.push({ menu: menu, trigger: trigger, setOpen: setOpen });
  }

  // Outside the rings and the trigger is outside the menu, the bare corners
  // of its square container included.
  function onDocumentClick(event) {
    menus.forEach(function (m) {
      if (!m.menu.classList.contains('open')) return;
      var circle = event.target.closest && event.target.closest('.circle');
      if (!circle || circle.parentElement !== m.menu) m.setOpen(false);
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

  function start() {
    var triggers = document.querySelectorAll('a.circle.circle-trigger');
    Array.prototype.forEach.call(triggers, function (trigger, i) {
      if (trigger.parentElement && !trigger.parentElement.classList.contains('orvalle-menu'))
        enhance(trigger, i + 1);
    });
    document.addEventListener('click', onDocumentClick, true);
    document.addEventListener('keydown', onDocumentKey);
    document.addEventListener('pointerdown', onPointerDown, true);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
