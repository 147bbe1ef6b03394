// Where the browser refuses sound before a gesture, the page shows "click to start" in the
// intro's font and starts nothing; the first click starts the whole intro from its first black
// tick, with its music.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
const prompt = "click to start";
const glyphOrder = "abcdefghijklmnopqrstuvwxyz012345+()*/:,6789!?.-";
let session;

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

// The prompt as the font sheet draws it: 8 x 9 cells, 32 to a row, centred on black.
function expectedPrompt() {
  const sheet = readFontSheet(process.env.VELQUOR_FONT);
  const frame = Buffer.alloc(web.WIDTH * web.HEIGHT * 3);
  const left = (web.WIDTH - prompt.length * 8) / 2;
  const top = Math.floor((web.HEIGHT - 9) / 2);
  [...prompt].forEach((character, index) => {
    const cell = character === " " ? glyphOrder.length : glyphOrder.indexOf(character);
    for (let y = 0; y < 9; ++y) {
      for (let x = 0; x < 8; ++x) {
        const rgb = shown(sheet.colour((cell % 32) * 8 + x, Math.floor(cell / 32) * 9 + y));
        rgb.forEach((value, channel) => {
          frame[((top + y) * web.WIDTH + left + index * 8 + x) * 3 + channel] = value;
        });
      }
    }
  });
  return frame;
}

before(async () => {
  session = await web.openBrowser({ autoplay: false });
  web.capture(session.scratch, ["--frames", "101", "--out", "frames"]);
});
after(() => session.close());

test("a click starts the intro from its first tick, with sound", async () => {
  const page = await web.openPage(session, `?clock=steady&until=101`, { audio: true });
  await web.waitForState(page, "prompt");
  await page.waitForTimeout(300);
  const expected = expectedPrompt();
  assert.ok(expected.some((value) => value !== 0), "the font draws the prompt");
  assert.deepEqual(await web.screenFrame(page), expected);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.tick), undefined);

  await page.mouse.click(500, 380);
  await web.waitForTick(page, 101);
  const first = web.readPng(path.join(session.scratch, "frames", "frame-000101.png"));
  web.assertSameFrame(await web.screenFrame(page), first, "tick 101 after the click");
  await page.waitForFunction(() => window.audioBuffers >= 2, null, { timeout: 20000 });
});
