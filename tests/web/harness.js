// What the browser tests share: the page served from its build folder by a server on the
// loopback address, headless Chromium with a fresh profile, frames and audio made by the capture
// command for comparison, and the page's canvas read back at its original 320 x 240 pixels.
"use strict";
const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { after, before } = require("node:test");

// The test library and the PNG reader come from the lock file (npm ci --prefix tests/web);
// without them nothing here can run: skipped (77 for CTest), saying what to install.
function requirePackage(name) {
  try {
    return require(name);
  } catch (error) {
    if (error.code !== "MODULE_NOT_FOUND" || !error.message.includes(`'${name}'`)) throw error;
    console.log(`skipped: the npm package ${name} is not installed (npm ci --prefix tests/web)`);
    process.exit(77);
  }
}
const { chromium } = requirePackage("playwright-core");
const { PNG } = requirePackage("pngjs");

const pageDir = process.env.VELQUOR_PAGE_DIR;
const captureCommand = process.env.VELQUOR_CAPTURE;
const WIDTH = 320;
const HEIGHT = 240;

// Without the page or the capture command there is nothing to test: skipped (77 for CTest).
function requireSetUp() {
  const missing = [pageDir && path.join(pageDir, "index.html"), captureCommand].some(
    (file) => !file || !fs.existsSync(file));
  if (missing) {
    console.log("skipped: VELQUOR_PAGE_DIR (a built page) and VELQUOR_CAPTURE are needed");
    process.exit(77);
  }
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// Serves the page folder on 127.0.0.1 at a free port; resolves to the server's base address.
// The paths asked for are kept in `server.asked`.
async function servePage(server) {
  server.asked = [];
  server.on("request", (request, response) => {
    server.asked.push(new URL(request.url, "http://x").pathname);
    const name = path.basename(new URL(request.url, "http://x").pathname);
    const file = path.join(pageDir, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return `http://127.0.0.1:${server.address().port}/index.html`;
}

// A browser, a server and a scratch folder for one test file; `close` ends all three. Its pages
// are 1000 x 760 CSS pixels, with `deviceScaleFactor` screen pixels to each.
async function openBrowser({ autoplay = true, deviceScaleFactor = 1 } = {}) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "velquor-web-"));
  const server = http.createServer();
  const base = await servePage(server);
  // The test library starts the browser headless itself.
  const args = chromiumFlags.filter((flag) => flag !== "--headless" &&
    (autoplay || !flag.startsWith("--autoplay-policy")));
  const browser = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
    executablePath: "/usr/bin/chromium", headless: true, args,
    viewport: { width: 1000, height: 760 }, deviceScaleFactor,
  });
  return {
    browser, scratch, base, asked: server.asked,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(scratch, { recursive: true, force: true });
    },
  };
}

const chromiumFlags = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--force-color-profile=srgb", "--autoplay-policy=no-user-gesture-required"];

// Headless Chromium driven over the DevTools protocol alone (through a pipe), for what the test
// library hides: it keeps every page it drives visible. `send(method, params, sessionId)`
// resolves to a command's result; `close` ends the browser, the server and the scratch folder.
async function openBareBrowser() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "velquor-web-"));
  const server = http.createServer();
  const base = await servePage(server);
  const child = spawn("/usr/bin/chromium", [...chromiumFlags, `--user-data-dir=${path.join(scratch, "profile")}`,
    "--remote-debugging-pipe", "about:blank"], { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const pending = new Map();
  let lastId = 0;
  let received = "";
  child.stdio[4].setEncoding("utf8");
  child.stdio[4].on("data", (chunk) => {
    received += chunk;
    for (let end = received.indexOf("\0"); end >= 0; end = received.indexOf("\0")) {
      const message = JSON.parse(received.slice(0, end));
      received = received.slice(end + 1);
      const waiting = pending.get(message.id);
      if (waiting === undefined) continue;
      pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
    }
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = ++lastId;
    pending.set(id, { method, resolve, reject });
    child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  });
  return {
    send, base,
    async close() {
      await send("Browser.close").catch(() => child.kill());
      await exited;
      server.close();
      fs.rmSync(scratch, { recursive: true, force: true });
    },
  };
}

// A browser for one test file's tests, opened before them (then `prepare(session)` runs) and
// closed after them: the returned object's `session`, once they run.
function browserForTests(options, prepare = () => {}) {
  const holder = { session: null };
  before(async () => {
    holder.session = await openBrowser(options);
    prepare(holder.session);
  });
  after(() => holder.session.close());
  return holder;
}

// Opens the page with the given address parameters; dialogs are recorded and dismissed, and
// with `audio` so is the sound (see recordAudio).
async function openPage(session, query, { audio = false } = {}) {
  const page = await session.browser.newPage();
  if (audio) await recordAudio(page);
  page.dialogs = [];
  page.on("dialog", (dialog) => {
    page.dialogs.push(dialog.message());
    dialog.dismiss();
  });
  await page.goto(`${session.base}${query}`);
  return page;
}

// Waits until a steady-clock page has counted tick `tick` (and holds it, if told to).
async function waitForTick(page, tick) {
  await page.waitForFunction((wanted) => Number(document.documentElement.dataset.tick) >= wanted,
    tick, { timeout: 60000, polling: 50 });
}

async function waitForState(page, state) {
  await page.waitForFunction((wanted) => document.documentElement.dataset.state === wanted,
    state, { timeout: 60000, polling: 50 });
}

// Runs the capture command in `directory` (where a velquor.dll may wait) with its arguments.
function capture(directory, args) {
  execFileSync(captureCommand, args, { cwd: directory, env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
}

function readPng(file) {
  return PNG.sync.read(fs.readFileSync(file));
}

// The window as the page shows it, in the screen's own pixels, back at 320 x 240: the picture
// must sit centred at the largest whole-number scale of screen pixels that fits, on black (but
// for the full-screen control in its corner), each of its pixels a uniform square. Returns RGB
// bytes.
async function screenFrame(page) {
  const { ratio, control } = await page.evaluate(() => {
    const element = document.getElementById("full-screen");
    const box = element && !element.hidden ? element.getBoundingClientRect() : null;
    return { ratio: devicePixelRatio, control: box && [box.left, box.top, box.right, box.bottom] };
  });
  const shot = PNG.sync.read(await page.screenshot());
  const scale = Math.floor(Math.min(shot.width / WIDTH, shot.height / HEIGHT));
  const left = Math.floor((shot.width - WIDTH * scale) / 2);
  const top = Math.floor((shot.height - HEIGHT * scale) / 2);
  const [controlLeft, controlTop, controlRight, controlBottom] =
    (control || [0, 0, 0, 0]).map((value) => value * ratio);
  const frame = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const at = (y * shot.width + x) * 4;
      const inside = x >= left && x < left + WIDTH * scale && y >= top && y < top + HEIGHT * scale;
      const pixel = [shot.data[at], shot.data[at + 1], shot.data[at + 2]];
      if (!inside) {
        const onControl = x + 1 > controlLeft && x < controlRight && y + 1 > controlTop && y < controlBottom;
        if (!onControl && pixel.some((value) => value !== 0)) assert.fail(`border pixel ${x},${y} is not black`);
        continue;
      }
      const to = (Math.floor((y - top) / scale) * WIDTH + Math.floor((x - left) / scale)) * 3;
      if ((x - left) % scale === 0 && (y - top) % scale === 0) {
        frame[to] = pixel[0];
        frame[to + 1] = pixel[1];
        frame[to + 2] = pixel[2];
      } else if (frame[to] !== pixel[0] || frame[to + 1] !== pixel[1] || frame[to + 2] !== pixel[2]) {
        assert.fail(`screen pixel ${x},${y} differs from the rest of its square`);
      }
    }
  }
  return frame;
}

// Asserts a 320 x 240 RGB frame equals a PNG the capture command wrote, naming the first
// pixel that differs.
function assertSameFrame(frame, png, what) {
  assert.equal(png.width, WIDTH);
  assert.equal(png.height, HEIGHT);
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const expected = [png.data[i * 4], png.data[i * 4 + 1], png.data[i * 4 + 2]];
    const shown = [frame[i * 3], frame[i * 3 + 1], frame[i * 3 + 2]];
    if (expected.some((value, channel) => value !== shown[channel])) {
      assert.fail(`${what}: pixel ${i % WIDTH},${Math.floor(i / WIDTH)} is ${shown}, capture has ${expected}`);
    }
  }
}

// The screen shows `png` within `seconds`: a tick is reported as it is drawn, and the browser may
// put that drawing on the screen an animation frame or two later.
async function waitForFrame(page, png, what, seconds = 5) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const frame = await screenFrame(page);
    try {
      assertSameFrame(frame, png, what);
      return;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
    await page.waitForTimeout(50);
  }
}

// Records every buffer the page's script processors hand to Web Audio, as 16-bit stereo
// frames: window.recordedAudio (an array of Int16Array pieces) and window.audioBuffers (how
// many buffers so far). Runs in the page before any page script does.
function recordAudioInPage() {
  window.recordedAudio = [];
  window.audioBuffers = 0;
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get: () => handler,
      set: (value) => { handler = value; },
    });
    node.addEventListener("audioprocess", (event) => {
      if (handler === null) return;
      handler(event);
      const buffer = event.outputBuffer;
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      const piece = new Int16Array(buffer.length * 2);
      for (let i = 0; i < buffer.length; ++i) {
        piece[2 * i] = Math.round(left[i] * 32768);
        piece[2 * i + 1] = Math.round(right[i] * 32768);
      }
      window.recordedAudio.push(piece);
      ++window.audioBuffers;
    });
    return node;
  };
}

async function recordAudio(page) {
  await page.addInitScript(recordAudioInPage);
}

// The first `frames` stereo frames the page recorded, once it has that many.
async function recordedFrames(page, frames) {
  await page.waitForFunction((wanted) =>
    window.recordedAudio.reduce((sum, piece) => sum + piece.length, 0) >= wanted * 2,
  frames, { timeout: 60000, polling: 100 });
  const values = await page.evaluate((wanted) => {
    const all = [];
    for (const piece of window.recordedAudio) all.push(...piece);
    return all.slice(0, wanted * 2);
  }, frames);
  return Int16Array.from(values);
}

// The samples of a 16-bit stereo WAV file the capture command wrote.
function readWavSamples(file) {
  const bytes = fs.readFileSync(file);
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString("latin1", at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === "data") {
      return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

const glyphOrder = "abcdefghijklmnopqrstuvwxyz012345+()*/:,6789!?.-";

// The colour ([red, green, blue]) of each pixel of the font sheet the build embeds, an 8-bit
// .bmp whose colour table holds blue, green, red and a spare byte.
function readFontSheet(file) {
  const bytes = fs.readFileSync(file);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  assert.equal(bytes.readUInt16LE(28), 8);
  const table = 14 + bytes.readUInt32LE(14);
  const stride = Math.ceil(width / 4) * 4;
  const colour = (x, y) => {
    const index = bytes[bytes.readUInt32LE(10) + (height - 1 - y) * stride + x];
    return [bytes[table + index * 4 + 2], bytes[table + index * 4 + 1], bytes[table + index * 4]];
  };
  return { width, height, colour };
}

// A 24-bit colour as the intro shows it: cut to RGB565, widened back as the capture does.
function shown([red, green, blue]) {
  const widen = (value, bits) => (value << (8 - bits)) | (value >> (2 * bits - 8));
  return [widen(red >> 3, 5), widen(green >> 2, 6), widen(blue >> 3, 5)];
}

// A prompt line as the page draws it from the font sheet the build embeds: 8 x 9 cells, 32 to
// a row, centred on black.
function expectedPrompt(prompt) {
  const sheet = readFontSheet(process.env.VELQUOR_FONT);
  const frame = Buffer.alloc(WIDTH * HEIGHT * 3);
  const left = (WIDTH - prompt.length * 8) / 2;
  const top = Math.floor((HEIGHT - 9) / 2);
  [...prompt].forEach((character, index) => {
    const cell = character === " " ? glyphOrder.length : glyphOrder.indexOf(character);
    for (let y = 0; y < 9; ++y) {
      for (let x = 0; x < 8; ++x) {
        const rgb = shown(sheet.colour((cell % 32) * 8 + x, Math.floor(cell / 32) * 9 + y));
        rgb.forEach((value, channel) => {
          frame[((top + y) * WIDTH + left + index * 8 + x) * 3 + channel] = value;
        });
      }
    }
  });
  return frame;
}

module.exports = {
  WIDTH, HEIGHT, requireSetUp, openBrowser, browserForTests, openBareBrowser, openPage, waitForTick, waitForState, capture, readPng,
  screenFrame, assertSameFrame, waitForFrame, expectedPrompt, recordAudio, recordAudioInPage, recordedFrames, readWavSamples,
};
