// SPDX-License-Identifier: GPL-2.0-or-later
// The browser edition's figures, in headless Chromium against the local server:
//   first visit: bytes the server sent until the page runs and the service worker has the site
//   warm load: navigation start to the main screen on the canvas (a key at the first picture)
//   idle: CPU of the page's renderers over 20 s on the main screen, in % of one core, once the
//         page has settled (the engine compiles the hot parts of the program anew in the
//         background during the first seconds; --settle-seconds, default 30)
//   latency: key press to the canvas holding the answer, over 500 presses (p50, p99, max)
//
//   node bench/web.mjs SITE_DIR [--runs N] [--presses N] [--idle-seconds S] [--settle-seconds S]
//                      [--json FILE]
import {spawn} from "node:child_process";
import {writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {Browser} from "../tests/web/cdp.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = args[0];
const runs = Number(option("--runs", 5));
const presses = Number(option("--presses", 500));
const idleSeconds = Number(option("--idle-seconds", 20));
const settleSeconds = Number(option("--settle-seconds", 30));
const jsonFile = option("--json", "");

// In every page: the time of each presented picture and its height, the time of each key
// event, and a key "x" at the first picture (the user skipping the information screen).
const Probe = `
  window.qxFrames = [];
  window.qxKeys = [];
  addEventListener("keydown", event => qxKeys.push(event.timeStamp), true);
  let module;
  Object.defineProperty(window, "Module", {configurable: true, get: () => module, set: value => {
    module = value;
    const onFrame = value.onFrame;
    value.onFrame = function () {
      onFrame.call(this);
      qxFrames.push({at: performance.now(), height: value.canvas.height});
      if (qxFrames.length === 1 && window.qxSkipInfo !== false) {
        dispatchEvent(new KeyboardEvent("keydown", {key: "x", code: "KeyX", bubbles: true}));
      }
    };
  }});`;

async function startServer() {
  const server = spawn(process.execPath, [join(here, "../tools/serve-web.mjs"), site, "0", "--log"], {stdio: ["ignore", "pipe", "inherit"]});
  server.sent = [];
  let buffer = "";
  const url = await new Promise(resolve => {
    server.stdout.on("data", chunk => {
      buffer += chunk;
      let newline;
      while ((newline = buffer.indexOf("\n")) >= 0) {
        const line = buffer.slice(0, newline);
        buffer = buffer.slice(newline + 1);
        const found = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(line);
        if (found) resolve(found[1]);
        const sent = /^sent (\d+) (\d+) (\S+)/.exec(line);
        if (sent) server.sent.push({status: Number(sent[1]), bytes: Number(sent[2]), path: sent[3]});
      }
    });
  });
  return {server, url};
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
};

async function mainScreenTime(page) {
  await page.waitFor("window.qxFrames && qxFrames.some(frame => frame.height === 480)", 30000, "the main screen");
  return page.evaluate("qxFrames.find(frame => frame.height === 480).at");
}

const {server, url} = await startServer();
const results = {firstVisitBytes: [], firstVisitRequests: 0, warmLoadMs: [], idleCpuPercent: [], idleWakeUpsPerSecond: [], latency: {}};
try {
  // 1. First visits, each in a fresh browser; the server's count once the worker has the site.
  for (let run = 0; run < runs; ++run) {
    const browser = await Browser.launch();
    const page = await browser.newPage();
    await page.send("Page.addScriptToEvaluateOnNewDocument", {source: Probe});
    server.sent.length = 0;
    await page.goto(url);
    await mainScreenTime(page);
    await page.waitFor("navigator.serviceWorker.controller !== null", 30000, "the service worker");
    // Until the server has been quiet for half a second: the worker's last answers are in.
    let count = -1;
    while (count !== server.sent.length) {
      count = server.sent.length;
      await new Promise(resolve => setTimeout(resolve, 500));
    }
    results.firstVisitBytes.push(server.sent.reduce((sum, answer) => sum + answer.bytes, 0));
    results.firstVisitRequests = server.sent.length;
    results.firstVisitAnswers = server.sent.map(answer => `${answer.status} ${answer.bytes} ${answer.path}`);

    // 2. Warm loads in the same browser: caches and worker in place.
    for (let load = 0; load < 3; ++load) {
      await page.goto("about:blank");
      await page.goto(url);
      results.warmLoadMs.push(await mainScreenTime(page));
    }
    await browser.close();
  }

  // 3. and 4. One browser on the main screen.
  const browser = await Browser.launch();
  const page = await browser.newPage();
  await page.send("Page.addScriptToEvaluateOnNewDocument", {source: Probe});
  await page.goto(url);
  await mainScreenTime(page);
  await page.waitFor("navigator.serviceWorker.controller !== null", 30000, "the service worker");
  await new Promise(resolve => setTimeout(resolve, settleSeconds * 1000));
  for (let run = 0; run < Math.min(runs, 3); ++run) {
    const before = await browser.rendererCpuSeconds();
    const sleepsBefore = await page.evaluate("Module.sleeps");
    const started = process.hrtime.bigint();
    await new Promise(resolve => setTimeout(resolve, idleSeconds * 1000));
    const after = await browser.rendererCpuSeconds();
    const wall = Number(process.hrtime.bigint() - started) / 1e9;
    results.idleCpuPercent.push((after - before) / wall * 100);
    results.idleWakeUpsPerSecond.push((await page.evaluate("Module.sleeps") - sleepsBefore) / wall);
  }

  const latencies = [];
  for (let i = 0; i < presses; ++i) {
    const framesBefore = await page.evaluate("qxFrames.length");
    const keysBefore = await page.evaluate("qxKeys.length");
    await page.key(i % 2 === 0 ? "Right" : "Left");
    await page.waitFor(`qxFrames.length > ${framesBefore} && qxKeys.length > ${keysBefore}`, 5000, "the answer to a key");
    latencies.push(await page.evaluate(`qxFrames[${framesBefore}].at - qxKeys[${keysBefore}]`));
  }
  results.latency = {presses, p50: median(latencies), p99: percentile(latencies, 99), max: Math.max(...latencies)};
  await browser.close();
} finally {
  server.kill("SIGKILL");
}

const kb = bytes => (bytes / 1000).toFixed(1) + " KB";
const range = values => `${median(values).toFixed(2)} (${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)})`;
console.log("| figure | median (min–max) | target | met |");
console.log("|---|---|---|---|");
console.log(`| first visit, bytes sent (${results.firstVisitRequests} answers) | ${kb(median(results.firstVisitBytes))} (${kb(Math.min(...results.firstVisitBytes))}–${kb(Math.max(...results.firstVisitBytes))}) | ≤ 800 KB | ${median(results.firstVisitBytes) <= 800000 ? "yes" : "no"} |`);
console.log(`| warm load to main screen, ms | ${range(results.warmLoadMs)} | ≤ 300 ms | ${median(results.warmLoadMs) <= 300 ? "yes" : "no"} |`);
console.log(`| renderer CPU idle on the main screen, % of a core over ${idleSeconds} s, after ${settleSeconds} s | ${range(results.idleCpuPercent)} | ≤ 0.5 % | ${median(results.idleCpuPercent) <= 0.5 ? "yes" : "no"} |`);
console.log(`| the program's sleeps while idle, per second | ${range(results.idleWakeUpsPerSecond)} | | |`);
console.log(`| key press to canvas frame, ms over ${presses} presses | p50 ${results.latency.p50.toFixed(2)}, p99 ${results.latency.p99.toFixed(2)}, max ${results.latency.max.toFixed(2)} | p99 < 16.7 ms | ${results.latency.p99 < 16.7 ? "yes" : "no"} |`);
console.log("\nfirst visit answers:\n" + results.firstVisitAnswers.join("\n"));
if (jsonFile) {
  writeFileSync(jsonFile, JSON.stringify(results, null, 2));
}
