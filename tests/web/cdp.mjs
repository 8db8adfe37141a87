// SPDX-License-Identifier: GPL-2.0-or-later
// Headless Chromium driven through the DevTools protocol (Debian's node-ws): real key and mouse
// events, waits on conditions inside the page, the canvas's pixels, the renderer's CPU time.
import {spawn} from "node:child_process";
import {mkdtempSync, rmSync} from "node:fs";
import {createRequire} from "node:module";
import {tmpdir} from "node:os";
import {join} from "node:path";

const require = createRequire(import.meta.url);
let WebSocket;
try {
  WebSocket = require("ws");
} catch (error) {
  WebSocket = require("/usr/share/nodejs/ws");
}

export class Browser {
  static async launch({width = 1100, height = 800} = {}) {
    const profile = mkdtempSync(join(tmpdir(), "qx-chromium-"));
    const flags = [
      "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-default-apps", "--mute-audio",
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, "--remote-debugging-port=0", "about:blank",
    ];
    if (process.getuid?.() === 0) {
      flags.unshift("--no-sandbox");
    }
    const child = spawn(process.env.QX_CHROMIUM || "chromium", flags, {stdio: ["ignore", "ignore", "pipe"]});
    const endpoint = await new Promise((resolve, reject) => {
      let seen = "";
      const timer = setTimeout(() => reject(new Error("chromium did not start:\n" + seen)), 30000);
      child.stderr.on("data", chunk => {
        seen += chunk;
        const found = /DevTools listening on (ws:\/\/\S+)/.exec(seen);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
      child.on("exit", code => reject(new Error(`chromium ended (${code}):\n${seen}`)));
    });
    const socket = new WebSocket(endpoint, {perMessageDeflate: false});
    await new Promise((resolve, reject) => { socket.once("open", resolve); socket.once("error", reject); });
    return new Browser(child, socket, profile);
  }

  constructor(child, socket, profile) {
    this.child = child;
    this.socket = socket;
    this.profile = profile;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.on("message", data => {
      const message = JSON.parse(data);
      if (message.id && this.waiting.has(message.id)) {
        const {resolve, reject} = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        message.error ? reject(new Error(message.error.message)) : resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) {
          listener(message);
        }
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.socket.send(JSON.stringify({id, method, params, sessionId}));
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject}));
  }

  async newPage() {
    const {targetId} = await this.send("Target.createTarget", {url: "about:blank"});
    const {sessionId} = await this.send("Target.attachToTarget", {targetId, flatten: true});
    const page = new Page(this, sessionId, targetId);
    this.listeners.push(message => { if (message.sessionId === sessionId) page.event(message); });
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Network.enable");
    return page;
  }

  /// The renderer processes' CPU seconds so far (from /proc: user + system).
  async rendererCpuSeconds() {
    const {processInfo} = await this.send("SystemInfo.getProcessInfo");
    const {readFileSync} = await import("node:fs");
    let seconds = 0;
    for (const process of processInfo.filter(info => info.type === "renderer")) {
      const fields = readFileSync(`/proc/${process.id}/stat`, "utf8").split(") ")[1].split(" ");
      seconds += (Number(fields[11]) + Number(fields[12])) / 100;
    }
    return seconds;
  }

  async close() {
    this.socket.close();
    this.child.kill("SIGKILL");
    await new Promise(resolve => this.child.exitCode !== null ? resolve() : this.child.once("exit", resolve));
    try {
      rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
    } catch (error) {
      // a helper process of the browser may still be writing there; the folder is a temporary one
    }
  }
}

// Key names of the tests: the DOM key, the physical key and the Windows key code.
const NamedKeys = {
  Enter: ["Enter", "Enter", 13, "\r"], Escape: ["Escape", "Escape", 27, ""], Backspace: ["Backspace", "Backspace", 8, ""],
  Tab: ["Tab", "Tab", 9, ""], Up: ["ArrowUp", "ArrowUp", 38, ""], Down: ["ArrowDown", "ArrowDown", 40, ""],
  Left: ["ArrowLeft", "ArrowLeft", 37, ""], Right: ["ArrowRight", "ArrowRight", 39, ""],
  Home: ["Home", "Home", 36, ""], End: ["End", "End", 35, ""], PgUp: ["PageUp", "PageUp", 33, ""],
  PgDn: ["PageDown", "PageDown", 34, ""], Del: ["Delete", "Delete", 46, ""],
};

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.logs = [];
    this.transferred = new Map();  // request id -> encoded bytes
    this.urls = new Map();
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  event(message) {
    const params = message.params;
    if (message.method === "Runtime.consoleAPICalled") {
      this.logs.push(params.args.map(arg => arg.value ?? arg.description).join(" "));
    } else if (message.method === "Runtime.exceptionThrown") {
      this.logs.push("exception: " + (params.exceptionDetails.exception?.description || params.exceptionDetails.text));
    } else if (message.method === "Network.responseReceived") {
      this.urls.set(params.requestId, params.response.url);
    } else if (message.method === "Network.loadingFinished") {
      this.transferred.set(params.requestId, params.encodedDataLength);
    }
  }

  async evaluate(expression) {
    const result = await this.send("Runtime.evaluate", {expression, awaitPromise: true, returnByValue: true});
    if (result.exceptionDetails) {
      throw new Error(`in the page: ${result.exceptionDetails.exception?.description || result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  /// Waits until `expression` is true in the page (checked every 10 ms). A navigation on the
  /// way (the page reloading itself) starts the check again in the new document.
  async waitFor(expression, timeoutMs = 20000, what = expression) {
    const until = Date.now() + timeoutMs;
    let ok = false;
    while (!ok && Date.now() < until) {
      try {
        ok = await this.evaluate(`new Promise(resolve => {
          const until = performance.now() + ${Math.max(0, until - Date.now())};
          const check = () => {
            let value = false;
            try { value = (${expression}); } catch (error) { value = false; }
            if (value) resolve(true); else if (performance.now() > until) resolve(false); else setTimeout(check, 10);
          };
          check();
        })`);
      } catch (error) {
        if (!/navigated|context|destroyed/i.test(error.message)) {
          throw error;
        }
        await new Promise(resolve => setTimeout(resolve, 20));
      }
    }
    if (!ok) {
      throw new Error(`timed out waiting for ${what}\n--- page log ---\n${this.logs.join("\n")}`);
    }
  }

  async goto(url) {
    await this.send("Page.navigate", {url});
  }

  async key(name) {
    let [key, code, keyCode, text] = NamedKeys[name] || [name, "", 0, name];
    if (!NamedKeys[name]) {
      const upper = name.toUpperCase();
      code = /^[a-z]$/i.test(name) ? "Key" + upper : /^[0-9]$/.test(name) ? "Digit" + name : name === " " ? "Space" : "";
      keyCode = /^[a-z0-9 ]$/i.test(name) ? upper.charCodeAt(0) : 0;
    }
    await this.send("Input.dispatchKeyEvent", {type: text ? "keyDown" : "rawKeyDown", key, code, text,
      unmodifiedText: text, windowsVirtualKeyCode: keyCode});
    await this.send("Input.dispatchKeyEvent", {type: "keyUp", key, code, windowsVirtualKeyCode: keyCode});
  }

  async type(text) {
    for (const character of text) {
      await this.key(character);
    }
  }

  /// The page position of screen pixel (x, y) of the emulated screen.
  async screenPoint(x, y) {
    return this.evaluate(`(() => { const r = document.getElementById("screen").getBoundingClientRect();
      return [r.left + (${x} + 0.5) * r.width / 640, r.top + (${y} + 0.5) * r.height / 480]; })()`);
  }

  async mouse(type, x, y, buttons) {
    await this.send("Input.dispatchMouseEvent", {type, x, y, button: type === "mouseMoved" && !buttons ? "none" : "left",
      buttons, clickCount: 1});
  }

  /// A click on screen pixel (x, y) held for `holdMs`.
  async click(x, y, holdMs = 100) {
    const [px, py] = await this.screenPoint(x, y);
    await this.mouse("mouseMoved", px, py, 0);
    await this.mouse("mousePressed", px, py, 1);
    await this.evaluate(`new Promise(resolve => setTimeout(resolve, ${holdMs}))`);
    await this.mouse("mouseReleased", px, py, 0);
  }

  /// A quick tap of a finger on screen pixel (x, y).
  async tap(x, y) {
    const [px, py] = await this.screenPoint(x, y);
    await this.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [{x: px, y: py}]});
    await this.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  }

  /// The canvas as {width, height, rgb: Buffer of 3 bytes a pixel}.
  async canvasPixels() {
    const {width, height, data} = await this.evaluate(`(() => {
      const canvas = document.getElementById("screen");
      const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      let text = "";
      for (let i = 0; i < image.data.length; i += 4) text += String.fromCharCode(image.data[i], image.data[i + 1], image.data[i + 2]);
      return {width: canvas.width, height: canvas.height, data: btoa(text)};
    })()`);
    return {width, height, rgb: Buffer.from(data, "base64")};
  }
}
