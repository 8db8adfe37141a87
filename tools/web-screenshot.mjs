// SPDX-License-Identifier: GPL-2.0-or-later
// The README's picture of the browser edition: the page on the main screen, in headless Chromium.
//   node tools/web-screenshot.mjs SITE_DIR OUT.png
import {spawn} from "node:child_process";
import {writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {Browser} from "../tests/web/cdp.mjs";

const [site, out] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const server = spawn(process.execPath, [join(here, "serve-web.mjs"), site, "0"], {stdio: ["ignore", "pipe", "inherit"]});
const url = await new Promise(resolve => server.stdout.on("data", chunk => {
  const found = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(chunk));
  if (found) resolve(found[1]);
}));
const browser = await Browser.launch({width: 1100, height: 700});
try {
  const page = await browser.newPage();
  await page.send("Emulation.setDeviceMetricsOverride", {width: 1100, height: 700, deviceScaleFactor: 1, mobile: false});
  await page.goto(url);
  await page.waitFor("typeof Module === 'object' && Module.frames > 0", 30000, "the first picture");
  await page.key("x");
  await page.waitFor("document.getElementById('screen').height === 480 && Module.frames > 1", 30000, "the main screen");
  await page.click(124, 121);
  await page.waitFor("Module.frames > 2", 10000, "sodium chosen");
  await page.evaluate("new Promise(resolve => setTimeout(resolve, 500))");
  const {data} = await page.send("Page.captureScreenshot", {format: "png"});
  writeFileSync(out, Buffer.from(data, "base64"));
} finally {
  await browser.close();
  server.kill();
}
