// SPDX-License-Identifier: MIT
// The style sheet and the script of the pages; see assets.h.
#include "web/assets.h"

namespace host::web {

const char kStyleSheet[] = R"css(
body { font-family: "DejaVu Sans", "Liberation Sans", sans-serif; margin: 0; color: #222;
       background: #fafaf7; }
*, *::before, *::after { box-sizing: border-box; }
header { background: #2c3e50; color: #fff; padding: 0.6em 1.2em; display: flex; gap: 0.5em 1.5em;
         align-items: baseline; flex-wrap: wrap; }
header a { color: #fff; text-decoration: none; }
header .brand { font-weight: bold; font-size: 1.2em; }
main { padding: 1em 1.2em; max-width: 1280px; }
footer { color: #595959; font-size: 0.8em; padding: 0.5em 1.2em 1.5em; }
h1 { font-size: 1.4em; margin: 0.2em 0 0.4em; }
h2 { font-size: 1.1em; margin: 1em 0 0.3em; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 0.2em 0.7em 0.2em 0; vertical-align: top; }
table.list td, table.list th { border-bottom: 1px solid #e4e4e0; padding: 0.35em 1em 0.35em 0.2em; }
table.list tr.deleted td { color: #999; text-decoration: line-through; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
.search { display: flex; gap: 0.6em 1em; align-items: center; margin-bottom: 0.8em; flex-wrap: wrap; }
.search input[type=search] { font-size: 1.05em; padding: 0.3em; width: 22em; max-width: 100%; }
.pager { margin: 0.8em 0; display: flex; gap: 1em; }
.chart { display: flex; flex-direction: column; gap: 1em; }
.chart .wheel img { display: block; width: 100%; max-width: 860px; height: auto; background: #fff;
                    border: 1px solid #e4e4e0; }
.chart .tables { display: flex; flex-wrap: wrap; gap: 0 3em; }
/* A table wider than a narrow screen scrolls in its own box; the page never does. */
.chart .tables > div, .scroll { max-width: 100%; overflow-x: auto; }
table.list td, table.list th { overflow-wrap: anywhere; }
.actions { display: flex; gap: 0.8em; align-items: center; margin: 0.6em 0; flex-wrap: wrap; }
.actions form { display: inline; margin: 0; }
.settings { margin: 0.5em 0; display: flex; gap: 1em; align-items: center; flex-wrap: wrap; }
.note, .hint { color: #666; font-size: 0.9em; }
.error { color: #b03a2e; font-size: 0.9em; }
.banner { background: #fdf2e9; border: 1px solid #e59866; padding: 0.5em 0.8em; margin: 0.6em 0; }
form.client label { display: block; font-weight: bold; margin-top: 0.7em; }
form.client input[type=text] { font-size: 1em; padding: 0.25em; width: 24em; max-width: 100%; }
:focus-visible { outline: 3px solid #1f6fb2; outline-offset: 2px; }
@media (max-width: 600px) {
  main { padding: 0.8em 0.6em; }
  header { padding: 0.5em 0.6em; }
  table.list td, table.list th { padding: 0.3em 0.4em 0.3em 0.1em; }
  .chart .tables table { font-size: 0.8em; }
  .chart .tables th, .chart .tables td { padding: 0.15em 0.35em 0.15em 0; overflow-wrap: anywhere; }
  .hint { display: block; }
}
/* The narrowest phones (320 px): a list of five columns fits without breaking its headings. */
@media (max-width: 400px) {
  table.list { font-size: 0.9em; }
}
form.client input.bad { border: 2px solid #b03a2e; }
button { font-size: 0.95em; padding: 0.25em 0.8em; }
ul.suggestions { position: absolute; z-index: 10; list-style: none; margin: 0.1em 0 0; padding: 0;
                 width: 36em; max-width: 90%;
                 background: #fff; border: 1px solid #c8c8c0; box-shadow: 0 2px 6px rgba(0,0,0,0.12); }
ul.suggestions li { padding: 0.3em 0.5em; cursor: pointer; }
ul.suggestions li[aria-selected=true], ul.suggestions li[role=option]:hover { background: #e8f0f8; }
ul.suggestions li.none { color: #666; font-size: 0.9em; cursor: default; }
ul.suggestions .zone { color: #666; font-size: 0.9em; float: right; margin-left: 1em; }
.check { margin: 0.8em 0 0.2em; padding: 0.3em 0.8em; border-left: 3px solid #5d8aa8; background: #f2f6f9; }
.check:empty { display: none; }
.check p { margin: 0.3em 0; }
.check fieldset { border: 1px solid #e59866; margin: 0.5em 0; }
.check label.reading { display: block; font-weight: normal; margin: 0.3em 0; }
)css";

// Search as you type on the client list, and on the client form the places of the atlas
// suggested as the place is typed and the check of the place, zone and offset as the fields
// change. Every fragment is rendered (and escaped) by the server and fetched with the session's
// cookie; the pages work without the script (the form's Check button).
const char kScript[] = R"js(
(function () {
  'use strict';
  // The chart's settings take effect as they are chosen with the mouse or a finger (the Show
  // button does it without script). Chosen with the keyboard they wait for the Show button or
  // Enter: an arrow key in a list is a step through it, not a choice, and a reload would take
  // the focus away in the middle.
  document.querySelectorAll('form.settings select, form.settings input[type=checkbox]')
    .forEach(function (e) {
      var byKeys = false;
      e.addEventListener('pointerdown', function () { byKeys = false; });
      e.addEventListener('keydown', function (ev) {
        byKeys = ev.key !== 'Enter';
        if (ev.key === 'Enter' && e.tagName === 'SELECT') { ev.preventDefault(); e.form.submit(); }
      });
      e.addEventListener('change', function () { if (!byKeys) e.form.submit(); });
    });

  // A field of several keys: the suggestions complete the last key typed, after the others.
  document.querySelectorAll('input[data-keys=many]').forEach(function (input) {
    var list = document.getElementById(input.getAttribute('list'));
    if (!list) return;
    var options = Array.prototype.slice.call(list.options);
    options.forEach(function (o) { o.dataset.key = o.value; });
    input.addEventListener('input', function () {
      var m = input.value.match(/^(.*[\s,])?[^\s,]*$/);
      var before = m && m[1] ? m[1] : '';
      options.forEach(function (o) { o.value = before + o.dataset.key; });
    });
  });

  clientForm();

  var q = document.getElementById('q');
  var results = document.getElementById('results');
  if (!q || !results) return;
  var deleted = document.getElementById('deleted');
  var timer = null, seq = 0;
  function refresh() {
    var params = new URLSearchParams();
    if (q.value) params.set('q', q.value);
    if (deleted && deleted.checked) params.set('deleted', '1');
    var mine = ++seq;
    var query = params.toString();
    fetch('/?' + (query ? query + '&' : '') + 'partial=1', { credentials: 'same-origin' })
      .then(function (r) { return r.ok ? r.text() : Promise.reject(r.status); })
      .then(function (html) {
        if (mine !== seq) return;
        results.innerHTML = html;
        history.replaceState(null, '', '/' + (query ? '?' + query : ''));
      })
      .catch(function () {});
  }
  q.addEventListener('input', function () {
    clearTimeout(timer);
    timer = setTimeout(refresh, 150);
  });
  if (deleted) deleted.addEventListener('change', refresh);

  function clientForm() {
    var form = document.getElementById('client-form');
    var place = document.getElementById('f-place');
    var list = document.getElementById('place-list');
    var check = document.getElementById('check');
    if (!form || !place || !list || !check) return;
    var field = function (name) { return document.getElementById('f-' + name); };
    var placeTimer = null, placeSeq = 0, checkTimer = null, checkSeq = 0, chosen = -1;

    function get(url, then) {
      fetch(url, { credentials: 'same-origin' })
        .then(function (r) { return r.ok ? r.text() : Promise.reject(r.status); })
        .then(then)
        .catch(function () {});
    }
    function options() { return list.querySelectorAll('li[role=option]'); }
    function close() {
      list.innerHTML = '';
      list.hidden = true;
      place.setAttribute('aria-expanded', 'false');
      place.removeAttribute('aria-activedescendant');
      chosen = -1;
    }
    // The option stepped to is the field's active descendant, which a screen reader announces
    // while the focus stays in the field.
    function mark(i) {
      var all = options();
      chosen = all.length ? (i + all.length) % all.length : -1;
      all.forEach(function (e, k) {
        if (!e.id) e.id = 'place-option-' + k;
        e.setAttribute('aria-selected', k === chosen ? 'true' : 'false');
      });
      if (chosen >= 0) place.setAttribute('aria-activedescendant', all[chosen].id);
      else place.removeAttribute('aria-activedescendant');
    }
    function suggest() {
      var mine = ++placeSeq;
      if (!place.value.trim()) { close(); return; }
      get('/place/suggestions?q=' + encodeURIComponent(place.value), function (html) {
        if (mine !== placeSeq) return;
        list.innerHTML = html;
        list.hidden = html === '';
        place.setAttribute('aria-expanded', html === '' ? 'false' : 'true');
        chosen = -1;
      });
    }
    // A chosen place fills the place and the country; its coordinates and zone come from the
    // atlas and the tz database, so the ones typed before are cleared.
    function choose(li) {
      place.value = li.getAttribute('data-place');
      field('country').value = li.getAttribute('data-country');
      ['lon', 'lat', 'zone'].forEach(function (n) { field(n).value = ''; });
      form.querySelectorAll('input[name=dst]').forEach(function (e) { e.remove(); });
      ++placeSeq;
      close();
      checkNow();
    }
    function checkNow() {
      var params = new URLSearchParams(new FormData(form));
      ['csrf', 'old_key', 'action'].forEach(function (n) { params.delete(n); });
      var mine = ++checkSeq;
      get('/client/check?' + params.toString(), function (html) {
        if (mine === checkSeq) check.innerHTML = html;
      });
    }
    function checkSoon() {
      clearTimeout(checkTimer);
      checkTimer = setTimeout(checkNow, 250);
    }

    place.addEventListener('input', function () {
      clearTimeout(placeTimer);
      placeTimer = setTimeout(suggest, 120);
    });
    place.addEventListener('keydown', function (ev) {
      if (list.hidden) return;
      if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
        mark(chosen + (ev.key === 'ArrowDown' ? 1 : -1));
        ev.preventDefault();
      } else if (ev.key === 'Enter') {
        // With the suggestions open Enter takes the one stepped to, or only closes them: it
        // never sends the form from the middle of a choice.
        if (chosen >= 0) choose(options()[chosen]);
        else close();
        ev.preventDefault();
      } else if (ev.key === 'Escape') {
        close();
        ev.preventDefault();
      }
    });
    place.addEventListener('blur', function () { setTimeout(close, 200); });
    list.addEventListener('mousedown', function (ev) {
      var li = ev.target.closest('li[role=option]');
      if (li) { ev.preventDefault(); choose(li); }
    });
    ['date', 'time', 'place', 'country', 'zone', 'lon', 'lat'].forEach(function (n) {
      field(n).addEventListener('input', checkSoon);
    });
    // An answer to the daylight-time question.
    check.addEventListener('change', function (ev) {
      if (ev.target.name === 'dst') checkNow();
    });
  }
})();
)js";

}  // namespace host::web
