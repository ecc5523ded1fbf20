// The services dashboard: polls the emulator for the analytics events it took in and for the
// remote-configuration values it serves, and draws them. Plain browser JavaScript, no library.
"use strict";

const state = {
  next: 0,              // index of the next event to ask for
  events: [],           // the newest shown in the stream (at most 200)
  counts: new Map(),    // event name -> {count, invalid, why}
  revenue: new Map(),   // "kind:X" / "adapter:Y" -> {impressions, micros, points: [[t, cumulative]]}
  lastImpression: null, // {time, kind}: the latest Ads_Analysis event, for the paid events after it
  milestones: [],
  firstTime: null,
  remote: {},
  editing: null,
};
const COLOURS = ["#f7c948", "#5fd38d", "#6fa8ff", "#ff8a5b", "#c58cff", "#4fd6d0", "#ff5d8f", "#b8c26a"];
const NAME = /^[A-Za-z][A-Za-z0-9_]{0,39}$/;

// Why an event breaks the intake's rules, or "" when it keeps them.
function violation(event) {
  if (typeof event.name !== "string" || !NAME.test(event.name)) return "event name";
  const params = event.params && typeof event.params === "object" ? event.params : {};
  const keys = Object.keys(params);
  if (keys.length > 25) return "more than 25 parameters";
  for (const k of keys) {
    if (!NAME.test(k)) return "parameter name \u201c" + k + "\u201d";
    const v = params[k];
    if (typeof v === "string" && v.length > 100) return "parameter " + k + " longer than 100";
  }
  return "";
}

function el(tag, attrs, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (k === "class") e.className = v;
    else e.setAttribute(k, v);
  }
  for (const c of children) e.append(c instanceof Node ? c : document.createTextNode(String(c)));
  return e;
}

function clock(ms) {
  const d = new Date(ms);
  return d.toISOString().substring(11, 23);
}

function money(micros) { return (micros / 1e6).toFixed(6); }

function addRevenue(key, time, micros) {
  let r = state.revenue.get(key);
  if (!r) state.revenue.set(key, (r = { impressions: 0, micros: 0, points: [] }));
  r.impressions += 1;
  r.micros += micros;
  r.points.push([time, r.micros]);
}

// The ad kind of an impression event's parameters: the one value it carries ("OPEN AD").
function impressionKind(params) {
  const values = Object.values(params || {});
  return values.length ? String(values[0]) : "UNKNOWN";
}

function take(event) {
  if (state.firstTime === null) {
    state.firstTime = event.time;
    state.milestones.push({ time: event.time, text: "session start (first event received)" });
  }
  const why = violation(event);
  let c = state.counts.get(event.name);
  if (!c) state.counts.set(event.name, (c = { count: 0, invalid: 0, why: "" }));
  c.count += 1;
  if (why) { c.invalid += 1; c.why = why; }

  const p = event.params || {};
  if (event.name === "Ads_Analysis") state.lastImpression = { time: event.time, kind: impressionKind(p) };
  let micros = null;
  if (event.name === "paid_ad_impressions") micros = Number(p.valueMicros);
  if (event.name === "paid_ad_impressions_new") micros = Math.round(Number(p.value) * 1e6);
  if (micros !== null && isFinite(micros)) {
    // Paid events carry no ad kind: each belongs to the impression event (Ads_Analysis, sent for
    // banners too) just before it; one without any is counted as a banner's.
    const imp = state.lastImpression;
    const kind = imp && event.time - imp.time <= 5000 ? imp.kind : "BANNER";
    if (imp && kind === imp.kind) state.lastImpression = null;
    addRevenue("kind:" + kind, event.time, micros);
    addRevenue("adapter:" + (p.network || "unknown"), event.time, micros);
  }
  if (/^Session_/.test(event.name) || /^level_/.test(event.name) || event.name === "Levels" ||
      event.name === "Game_Version") {
    const detail = Object.entries(p).map(([k, v]) => k + "=" + v).join(", ");
    state.milestones.push({ time: event.time, text: event.name + (detail ? " (" + detail + ")" : "") });
  }
  state.events.push(event);
  if (state.events.length > 200) state.events.shift();
}

function drawStream() {
  const body = document.querySelector("#stream tbody");
  body.replaceChildren(...state.events.slice().reverse().map((e) => {
    const bad = violation(e);
    return el("tr", bad ? { class: "invalid", title: bad } : {}, el("td", {}, e.index), el("td", {}, clock(e.time)),
              el("td", {}, e.kind || ""), el("td", {}, e.name), el("td", {}, JSON.stringify(e.params || {})));
  }));
}

function drawCounts() {
  const rows = [...state.counts.entries()].sort((a, b) => b[1].count - a[1].count || a[0].localeCompare(b[0]));
  document.querySelector("#counts tbody").replaceChildren(...rows.map(([name, c]) =>
    el("tr", c.invalid ? { class: "invalid", title: "breaks the rules: " + c.why } : {},
       el("td", { class: "name" }, name), el("td", {}, c.count), el("td", {}, c.invalid ? c.invalid + " (" + c.why + ")" : "0"))));
}

function drawChart(svgId, legendId, prefix) {
  const svg = document.getElementById(svgId);
  const series = [...state.revenue.entries()].filter(([k]) => k.startsWith(prefix));
  const legend = document.getElementById(legendId);
  const ns = "http://www.w3.org/2000/svg";
  svg.replaceChildren();
  legend.replaceChildren();
  if (!series.length) {
    const t = document.createElementNS(ns, "text");
    t.setAttribute("x", "10"); t.setAttribute("y", "74"); t.setAttribute("fill", "#8d97b0");
    t.textContent = "no paid events yet";
    svg.append(t);
    return;
  }
  const t0 = state.firstTime;
  let tMax = 1, yMax = 1;
  for (const [, r] of series) for (const [t, y] of r.points) { tMax = Math.max(tMax, t - t0); yMax = Math.max(yMax, y); }
  series.forEach(([key, r], i) => {
    const colour = COLOURS[i % COLOURS.length];
    const pts = [[0, 0], ...r.points.map(([t, y]) => [t - t0, y])];
    const line = document.createElementNS(ns, "polyline");
    line.setAttribute("fill", "none");
    line.setAttribute("stroke", colour);
    line.setAttribute("stroke-width", "2");
    line.setAttribute("points", pts.map(([t, y]) => (8 + (t / tMax) * 304).toFixed(1) + "," + (132 - (y / yMax) * 122).toFixed(1)).join(" "));
    svg.append(line);
    const label = key.substring(prefix.length);
    legend.append(el("li", { style: "--c:" + colour }, label.split(".").pop() + ": " + money(r.micros)));
  });
}

function drawRevenue() {
  drawChart("chart-kind", "legend-kind", "kind:");
  drawChart("chart-adapter", "legend-adapter", "adapter:");
  const rows = [...state.revenue.entries()].sort((a, b) => a[0].localeCompare(b[0]));
  document.querySelector("#revenue tbody").replaceChildren(...rows.map(([key, r]) =>
    el("tr", { class: "revenue-row" }, el("td", {}, key.replace(":", ": ")), el("td", {}, r.impressions),
       el("td", {}, money(r.micros) + " USD"))));
}

function drawMilestones() {
  document.getElementById("milestones").replaceChildren(...state.milestones.map((m) =>
    el("li", {}, el("span", { class: "when" }, "+" + ((m.time - state.firstTime) / 1000).toFixed(1) + " s"), m.text)));
}

async function saveRemote(key, value, cell) {
  const res = await fetch("/dashboard/remote-config", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ key, value }),
  });
  if (cell) { cell.textContent = res.ok ? "saved" : "failed"; cell.className = res.ok ? "saved" : "invalid"; }
  state.editing = null;
  await pollRemote();
}

function drawRemote() {
  if (state.editing) return;  // do not redraw under the player's cursor
  const body = document.querySelector("#remote tbody");
  body.replaceChildren(...Object.keys(state.remote).sort().map((key) => {
    const input = el("input", { value: state.remote[key], "data-key": key });
    const note = el("td", {});
    input.addEventListener("focus", () => { state.editing = key; });
    input.addEventListener("blur", () => { if (state.editing === key) state.editing = null; });
    input.addEventListener("keydown", (e) => { if (e.key === "Enter") saveRemote(key, input.value, note); });
    const save = el("button", {}, "Save");
    save.addEventListener("click", () => saveRemote(key, input.value, note));
    return el("tr", { class: "remote-row" }, el("td", { class: "key" }, key), el("td", {}, input), el("td", {}, save, note));
  }));
}

async function pollEvents() {
  const status = document.getElementById("status");
  try {
    const res = await fetch("/dashboard/events?since=" + state.next);
    const data = await res.json();
    for (const e of data.events) take(e);
    state.next = data.next;
    document.getElementById("totals").textContent =
      data.accepted + " events taken in" + (data.dropped ? ", " + data.dropped + " oldest no longer kept" : "");
    status.textContent = "live";
    status.className = "status live";
    if (data.events.length || !state.drawn) {
      state.drawn = true;
      drawStream(); drawCounts(); drawRevenue(); drawMilestones();
    }
  } catch (err) {
    status.textContent = "emulator not reachable";
    status.className = "status down";
  }
}

async function pollRemote() {
  try {
    const res = await fetch("/dashboard/remote-config");
    state.remote = (await res.json()).values || {};
    drawRemote();
  } catch (err) { /* the status line says so already */ }
}

document.getElementById("remote-add").addEventListener("submit", (e) => {
  e.preventDefault();
  const form = e.target;
  if (form.key.value) saveRemote(form.key.value, form.value.value, null);
  form.reset();
});

pollEvents();
pollRemote();
setInterval(pollEvents, 500);
setInterval(pollRemote, 2000);
