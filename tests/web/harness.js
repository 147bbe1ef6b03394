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
// are `viewport` CSS pixels (1000 x 760 unless told), with `deviceScaleFactor` screen pixels to
// each, worked by touch with `hasTouch`.
async function openBrowser({ autoplay = true, deviceScaleFactor = 1, viewport = { width: 1000, height: 760 },
  hasTouch = false } = {}) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "velquor-web-"));
  const server = http.createServer();
  const base = await servePage(server);
  // The test library starts the browser headless itself.
  const args = chromiumFlags.filter((flag) => flag !== "--headless" &&
    (autoplay || !flag.startsWith("--autoplay-policy")));
  const browser = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
    executablePath: "/usr/bin/chromium", headless: true, args,
    viewport, deviceScaleFactor, hasTouch,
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

// The window in the screen's own pixels (`shot`, a PNG), the device pixel ratio, and whether a
// screen pixel lies on the full-screen control in its corner (`onControl(x, y)`).
async function screenShot(page) {
  const { ratio, control } = await page.evaluate(() => {
    const element = document.getElementById("full-screen");
    const box = element && !element.hidden ? element.getBoundingClientRect() : null;
    return { ratio: devicePixelRatio, control: box && [box.left, box.top, box.right, box.bottom] };
  });
  const shot = PNG.sync.read(await page.screenshot());
  const [left, top, right, bottom] = (control || [0, 0, 0, 0]).map((value) => value * ratio);
  return { shot, ratio, onControl: (x, y) => x + 1 > left && x < right && y + 1 > top && y < bottom };
}

// The window as the page shows it, in the screen's own pixels, back at 320 x 240: the picture
// must sit centred at the largest whole-number scale of screen pixels that fits, on black (but
// for the full-screen control in its corner), each of its pixels a uniform square. Returns RGB
// bytes.
async function screenFrame(page) {
  const { shot, onControl } = await screenShot(page);
  const scale = Math.floor(Math.min(shot.width / WIDTH, shot.height / HEIGHT));
  const left = Math.floor((shot.width - WIDTH * scale) / 2);
  const top = Math.floor((shot.height - HEIGHT * scale) / 2);
  const frame = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const at = (y * shot.width + x) * 4;
      const inside = x >= left && x < left + WIDTH * scale && y >= top && y < top + HEIGHT * scale;
      const pixel = [shot.data[at], shot.data[at + 1], shot.data[at + 2]];
      if (!inside) {
        if (!onControl(x, y) && pixel.some((value) => value !== 0)) assert.fail(`border pixel ${x},${y} is not black`);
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

// A colour as one number, 0xRRGGBB.
const rgbNumber = ([red, green, blue]) => (red << 16) | (green << 8) | blue;

// The font sheet's glyphs as the intro shows them: for each character the page can write, its
// 8 x 9 cell's colours (as numbers), row after row.
function fontGlyphs() {
  const sheet = readFontSheet(process.env.VELQUOR_FONT);
  const glyphs = new Map();
  [...glyphOrder, " "].forEach((character, cell) => {
    const colours = [];
    for (let y = 0; y < 9; ++y) {
      for (let x = 0; x < 8; ++x) {
        colours.push(rgbNumber(shown(sheet.colour((cell % 32) * 8 + x, Math.floor(cell / 32) * 9 + y))));
      }
    }
    glyphs.set(character, colours);
  });
  return glyphs;
}

const gcd = (a, b) => (b === 0 ? a : gcd(b, a % b));

// The text in a band of font pixels (`colourAt(x, y)`, `width` wide, 9 high, starting at a lit
// column), read cell by cell against the font's glyphs; a cell the font does not hold fails.
function readBand(glyphs, colourAt, width) {
  // The first cell may start left of the first lit column (a glyph blank at its left).
  for (let offset = 0; offset < 8; ++offset) {
    let text = "";
    for (let cellLeft = -offset; cellLeft < width && text !== null; cellLeft += 8) {
      const cell = [];
      for (let y = 0; y < 9; ++y) {
        for (let x = cellLeft; x < cellLeft + 8; ++x) cell.push(x >= 0 && x < width ? colourAt(x, y) : 0);
      }
      const blank = cell.every((colour) => colour === 0);
      const found = [...glyphs].find(([, colours]) => colours.every((colour, at) => colour === cell[at]));
      text = blank ? text + " " : found ? text + found[0] : null;
    }
    if (text !== null) return text.trim();
  }
  assert.fail(`a line of the prompt (${width} font pixels wide) is not the font's glyphs`);
}

// The prompt as the screen shows it: lines of text on black (but for the full-screen control),
// each a band 9 font pixels high, every font pixel a square of the same whole number of screen
// pixels on one grid, every 8 x 9 cell exactly a glyph of the font sheet the build embeds.
// Anything else fails. Returns the lines, `scale` (screen pixels per font pixel), the device
// pixel ratio, and in CSS pixels the height of a line of text, the text's box and the window.
async function screenPrompt(page) {
  const { shot, ratio, onControl } = await screenShot(page);
  const colourAt = (x, y) => {
    const at = (y * shot.width + x) * 4;
    return rgbNumber([shot.data[at], shot.data[at + 1], shot.data[at + 2]]);
  };
  const lit = (x, y) => colourAt(x, y) !== 0 && !onControl(x, y);
  // The bands of rows with text, and the scale: what divides every run of one colour, across
  // and down (a run a pixel longer or shorter than the others, as fractional scaling leaves,
  // makes it 1).
  const bands = [];
  let scale = 0;
  for (let y = 0; y < shot.height; ++y) {
    let row = null;
    for (let x = 0, run = 0; x <= shot.width; ++x) {
      const ends = x === shot.width || !lit(x, y) || (run > 0 && colourAt(x, y) !== colourAt(x - 1, y));
      if (ends && run > 0) scale = gcd(scale, run);
      run = x < shot.width && lit(x, y) ? (ends ? 1 : run + 1) : 0;
      if (run > 0) row = row === null ? { left: x, right: x + 1 } : { left: Math.min(row.left, x), right: x + 1 };
    }
    if (row === null) continue;
    const band = bands[bands.length - 1];
    if (band && band.bottom === y) {
      Object.assign(band, { bottom: y + 1, left: Math.min(band.left, row.left), right: Math.max(band.right, row.right) });
    } else {
      bands.push({ top: y, bottom: y + 1, ...row });
    }
  }
  assert.ok(bands.length > 0, "the prompt shows");
  for (let x = 0; x < shot.width; ++x) {
    for (let y = 0, run = 0; y <= shot.height; ++y) {
      const ends = y === shot.height || !lit(x, y) || (run > 0 && colourAt(x, y) !== colourAt(x, y - 1));
      if (ends && run > 0) scale = gcd(scale, run);
      run = y < shot.height && lit(x, y) ? (ends ? 1 : run + 1) : 0;
    }
  }
  const glyphs = fontGlyphs();
  const lines = bands.map((band) => {
    assert.equal(band.bottom - band.top, 9 * scale, `a line of text is 9 squares of ${scale} screen pixels high`);
    assert.equal((band.right - band.left) % scale, 0, "a line is whole squares wide");
    for (let y = band.top; y < band.bottom; ++y) {
      for (let x = band.left; x < band.right; ++x) {
        const corner = colourAt(band.left + Math.floor((x - band.left) / scale) * scale,
          band.top + Math.floor((y - band.top) / scale) * scale);
        if (colourAt(x, y) !== corner) assert.fail(`screen pixel ${x},${y} differs from the rest of its square`);
      }
    }
    return readBand(glyphs, (x, y) => colourAt(band.left + x * scale, band.top + y * scale),
      (band.right - band.left) / scale);
  });
  const css = (value) => value / ratio;
  return {
    lines, scale, ratio, lineHeight: css(9 * scale),
    box: {
      left: css(Math.min(...bands.map((band) => band.left))), top: css(bands[0].top),
      right: css(Math.max(...bands.map((band) => band.right))), bottom: css(bands[bands.length - 1].bottom),
    },
    window: { width: css(shot.width), height: css(shot.height) },
  };
}

// The screen shows `prompt` so that it reads: lines at least 20 CSS pixels high (about 3 mm on
// a phone) and, in windows no larger than the tests' 1000 x 760, not oversized; the text inside
// the window. screenPrompt checks the rest.
async function assertPromptReadable(page, where, prompt) {
  const shown = await screenPrompt(page);
  console.log(`${where}: "${prompt}" in ${shown.lines.length} line(s), ${shown.scale} screen pixels per ` +
    `font pixel, a line ${9 * shown.scale} screen pixels = ${shown.lineHeight} CSS pixels high`);
  assert.equal(shown.lines.join(" "), prompt, where);
  assert.ok(shown.lineHeight >= 20 && shown.lineHeight <= 36, `${where}: a line is ${shown.lineHeight} CSS pixels high`);
  const { box } = shown;
  assert.ok(box.left > 0 && box.top > 0 && box.right < shown.window.width && box.bottom < shown.window.height,
    `${where}: the text lies inside the window`);
}

module.exports = {
  WIDTH, HEIGHT, requireSetUp, openBrowser, browserForTests, openBareBrowser, openPage, waitForTick, waitForState, capture, readPng,
  screenFrame, assertSameFrame, waitForFrame, assertPromptReadable, recordAudio, recordAudioInPage, recordedFrames, readWavSamples,
};
