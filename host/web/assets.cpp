// The style sheet and the script of the pages; see assets.h.
#include "assets.h"

namespace host::web {

const char kStyleSheet[] = R"css(
body { font-family: "DejaVu Sans", "Liberation Sans", sans-serif; margin: 0; color: #222;
       background: #fafaf7; }
header { background: #2c3e50; color: #fff; padding: 0.6em 1.2em; display: flex; gap: 1.5em;
         align-items: baseline; }
header a { color: #fff; text-decoration: none; }
header .brand { font-weight: bold; font-size: 1.2em; }
main { padding: 1em 1.2em; max-width: 1280px; }
footer { color: #777; font-size: 0.8em; padding: 0.5em 1.2em 1.5em; }
h1 { font-size: 1.4em; margin: 0.2em 0 0.4em; }
h2 { font-size: 1.1em; margin: 1em 0 0.3em; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 0.2em 0.7em 0.2em 0; vertical-align: top; }
table.list td, table.list th { border-bottom: 1px solid #e4e4e0; padding: 0.35em 1em 0.35em 0.2em; }
table.list tr.deleted td { color: #999; text-decoration: line-through; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
.search { display: flex; gap: 1em; align-items: center; margin-bottom: 0.8em; }
.search input[type=search] { font-size: 1.05em; padding: 0.3em; width: 22em; }
.pager { margin: 0.8em 0; display: flex; gap: 1em; }
.chart { display: flex; flex-direction: column; gap: 1em; }
.chart img { max-width: 100%; width: 1100px; background: #fff; border: 1px solid #e4e4e0; }
.chart .tables { display: flex; flex-wrap: wrap; gap: 0 3em; }
.actions { display: flex; gap: 0.8em; align-items: center; margin: 0.6em 0; flex-wrap: wrap; }
.actions form { display: inline; margin: 0; }
.settings { margin: 0.5em 0; display: flex; gap: 1em; align-items: center; flex-wrap: wrap; }
.note, .hint { color: #666; font-size: 0.9em; }
.error { color: #b03a2e; font-size: 0.9em; }
.banner { background: #fdf2e9; border: 1px solid #e59866; padding: 0.5em 0.8em; margin: 0.6em 0; }
form.client label { display: block; font-weight: bold; margin-top: 0.7em; }
form.client input[type=text] { font-size: 1em; padding: 0.25em; width: 24em; }
form.client input.bad { border: 2px solid #b03a2e; }
button { font-size: 0.95em; padding: 0.25em 0.8em; }
)css";

// Search as you type on the client list: the results are rendered by the server (the same
// fragment the page holds), fetched with the session's cookie. The chart page's settings apply
// when changed.
const char kScript[] = R"js(
(function () {
  'use strict';
  // The chart's settings take effect as they are chosen (the Show button does it without script).
  document.querySelectorAll('form.settings select, form.settings input[type=checkbox]')
    .forEach(function (e) { e.addEventListener('change', function () { e.form.submit(); }); });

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
})();
)js";

}  // namespace host::web
