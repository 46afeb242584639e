/*
 * Holds the style sheet, the sorting script and the script's hash as constants to be copied into
 * the page. Colours are custom properties on :root, which the dark scheme and then the print rules
 * set again, so a new colour needs a value in all three places. The class names are shared with
 * the code that writes the markup: in, dupe, year and the id daily style the charts, while
 * sortable and num steer the script. The script in turn sets aria-sort, from which the style sheet
 * picks the arrow on a heading's button. A td.bar cell draws its bar from --share, a plain
 * percentage: 50 gives 3rem.
 */
#include "html/page_style.h"

// Colours: every text colour passes 4.5:1 against its background and every
// chart colour 3:1, in both schemes.
const std::string_view kPageStyle = R"CSS(
:root{color-scheme:light dark;--bg:#fff;--fg:#1b1f24;--muted:#4f5863;--line:#d0d7de;
--panel:#f4f6f8;--in:#1f5fa8;--dupe:#b3470a;--accent:#0b5cad;--stripe:#f8f9fb}
@media (prefers-color-scheme:dark){:root{--bg:#111418;--fg:#e6e9ed;--muted:#a9b3be;
--line:#3a424c;--panel:#1b2027;--in:#6aa6f0;--dupe:#f29a57;--accent:#8ec2ff;--stripe:#161a20}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--fg);
font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","DejaVu Sans",sans-serif}
main{max-width:76rem;margin:0 auto;padding:1rem clamp(.75rem,3vw,2rem) 3rem}
header{border-bottom:2px solid var(--line);padding-bottom:.75rem;margin-bottom:1.25rem}
h1{font-size:clamp(1.35rem,4vw,2rem);line-height:1.2;margin:.25rem 0;overflow-wrap:anywhere}
h3{font-size:1.05rem;margin:1.5rem 0 .5rem}
h2{font-size:1.25rem;margin:0 0 .75rem;padding-bottom:.25rem;border-bottom:1px solid var(--line)}
.subtitle{font-size:1.1rem;margin:.25rem 0;overflow-wrap:anywhere}
.meta{color:var(--muted);margin:.25rem 0;font-size:.95rem}
.figures{display:grid;grid-template-columns:repeat(auto-fill,minmax(10.5rem,1fr));gap:.6rem;margin:0;padding:0;list-style:none}
.figures li{background:var(--panel);border:1px solid var(--line);border-radius:.4rem;padding:.55rem .75rem}
.figures span{display:block}
.figures .label{color:var(--muted);font-size:.85rem}
.figures .value{font-size:1.3rem;font-weight:600;font-variant-numeric:tabular-nums}
.figures .note{font-size:.8rem;color:var(--muted)}
figure{margin:0}
figure svg{display:block;width:100%;height:auto}
.bars svg{max-width:44rem}
figcaption{color:var(--muted);font-size:.9rem;margin:.4rem 0}
svg text{fill:var(--fg);font-size:13px;font-family:inherit}
svg .ylabel{text-anchor:end;dominant-baseline:central}
svg .xlabel,svg .atitle{text-anchor:middle}
svg .xlabel{dominant-baseline:hanging}
svg .atitle{fill:var(--muted)}
svg .atitle.start{text-anchor:start}
svg .atitle.end{text-anchor:end;dominant-baseline:hanging}
svg .bvalue{dominant-baseline:middle;font-variant-numeric:tabular-nums}
svg .grid{stroke:var(--line);stroke-width:1}
svg .axis,svg .tick{stroke:var(--muted);stroke-width:1}
svg .in{fill:var(--in)}
svg .dupe{fill:var(--dupe)}
svg g:hover .in{fill:var(--accent)}
@media (max-width:40rem){svg text{font-size:20px}#daily svg text{font-size:28px}#daily .year{transform:translateY(12px)}
.figures{grid-template-columns:repeat(auto-fill,minmax(9.5rem,1fr))}
.figures .value{font-size:1.15rem}
th,td{padding:.3rem .45rem}}
.legend{white-space:nowrap}
.key{margin-left:.5em}
.key.in{color:var(--in)}
.key.dupe{color:var(--dupe)}
details{margin:.3rem 0 0}
summary{cursor:pointer;color:var(--accent)}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;margin:.25rem 0}
th,td{padding:.3rem .6rem;border-bottom:1px solid var(--line);text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left}
thead th{border-bottom:2px solid var(--muted);vertical-align:bottom}
tbody tr:nth-child(even){background:var(--stripe)}
caption{text-align:left;padding:0 0 .3rem}
/* The first column stays in view while a wide table scrolls sideways. */
tbody th,thead th:first-child,tfoot th{position:sticky;left:0;background:var(--bg)}
tbody th{box-shadow:inset 0 -1px var(--line)}
tbody tr:nth-child(even) th{background:var(--stripe)}
tbody th{font-weight:400}
tfoot th,tfoot td{font-weight:600;border-top:2px solid var(--muted)}
td.text,th.text{text-align:left}
.marks{text-align:left;min-width:2.5em}
td.bar{padding-right:7.2rem;print-color-adjust:exact;-webkit-print-color-adjust:exact;
background:linear-gradient(var(--in),var(--in)) right calc(6.85rem - 6rem*var(--share)/100) center/calc(6rem*var(--share)/100) .7rem no-repeat,
linear-gradient(var(--line),var(--line)) right .6rem center/6.5rem .7rem no-repeat}
th button{font:inherit;font-weight:600;color:inherit;background:none;border:0;padding:0;cursor:pointer;text-align:inherit}
th button::after{content:" \2195";color:var(--muted);font-weight:400}
th[aria-sort=ascending] button::after{content:" \2191"}
th[aria-sort=descending] button::after{content:" \2193"}
.notes{color:var(--muted);font-size:.9rem}
.tags{display:flex;flex-wrap:wrap;gap:.35rem;list-style:none;padding:0;margin:.5rem 0}
.tags li{background:var(--panel);border:1px solid var(--line);border-radius:.3rem;padding:.1rem .45rem;
font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:.9rem;overflow-wrap:anywhere}
/* Long sections are laid out only when they come into view. */
main>section{margin-top:2.25rem;content-visibility:auto;contain-intrinsic-size:auto 40rem}
footer{margin-top:3rem;color:var(--muted);font-size:.85rem}
a{color:var(--accent)}
@media print{
main>section{content-visibility:visible}
:root{--bg:#fff;--fg:#000;--muted:#333;--line:#999;--panel:#fff;--stripe:#fff;--in:#1f5fa8;--dupe:#b3470a}
body{font-size:10pt}
main{max-width:none;padding:0}
.scroll{overflow:visible}
h2{break-after:avoid}
figure,tr{break-inside:avoid}
details>summary{display:none}
details{display:block}
th button::after{content:none}
svg text{font-size:13px}
}
)CSS";

// Each heading's content moves into a button, so sorting works from the keyboard as well. The
// first click sorts ascending and the next one on the same column descending; clearing aria-sort
// on all headings first leaves one sorted column at a time. Columns of class num compare by
// parseFloat, with text that is no number counting as 0, the others by localeCompare. Equal keys
// fall back to the row's index before the click, which is not negated, so ties keep their order in
// both directions. Only the first tbody is reordered, so a totals row in a tfoot stays at the
// bottom.
const std::string_view kSortScript = R"JS(
document.querySelectorAll("table.sortable").forEach(function (table) {
  var heads = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(heads, function (th, column) {
    var button = document.createElement("button");
    button.type = "button";
    while (th.firstChild) button.appendChild(th.firstChild);
    th.appendChild(button);
    button.addEventListener("click", function () {
      var ascending = th.getAttribute("aria-sort") !== "ascending";
      Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("aria-sort"); });
      th.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      var numeric = th.classList.contains("num");
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows).map(function (row, index) {
        var text = row.cells[column].textContent;
        return { row: row, index: index, key: numeric ? parseFloat(text) || 0 : text };
      });
      rows.sort(function (a, b) {
        var order = numeric ? a.key - b.key : a.key.localeCompare(b.key);
        return (ascending ? order : -order) || a.index - b.index;
      });
      var fragment = document.createDocumentFragment();
      rows.forEach(function (r) { fragment.appendChild(r.row); });
      body.appendChild(fragment);
    });
  });
});
)JS";

// Covers every byte between the raw string's delimiters above, including the newline after the
// opening one and the newline before the closing one. Any edit to kSortScript, even to its
// spacing, needs a new value here: a browser that enforces the policy refuses an inline script
// whose hash differs, and the tables then stay unsorted without buttons. For the same reason the
// page must write the script between its tags exactly as it stands, with nothing added around it.
// The value is the SHA-256 digest in base64, in the form the policy's script-src takes once it is
// put in single quotes.
const std::string_view kSortScriptHash = "sha256-RLWJg47oQzNdy1msGpgVJwUorSanMZYodpgVtwYwEsc=";
