// Escape ends the intro in the page: the window goes, the music stops and rests, the pointer
// comes back and the page says, in the intro's font, that a click or key starts it again, from
// its first black tick. A page that is not told otherwise runs on the browser's own clock.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
let session;

before(async () => {
  session = await web.openBrowser();
  web.capture(session.scratch, ["--frames", "101", "--out", "frames"]);
});
after(() => session.close());

async function buffers(page) {
  return page.evaluate(() => window.audioBuffers);
}

test("Escape stops the music and says how to start again", async () => {
  const page = await web.openPage(session, "", { audio: true });
  await web.waitForState(page, "running");
  // Music and pictures under the real clock: the start frame lies 1.5 s in.
  await page.waitForFunction(() => window.audioBuffers >= 4, null, { timeout: 20000 });
  const frame = await web.screenFrame(page);
  assert.ok(frame.some((value) => value !== 0), "the intro shows something before Escape");

  await page.keyboard.press("Escape");
  await web.waitForState(page, "ended");
  const stopped = await buffers(page);
  assert.equal(await page.evaluate(() => window.Module.audioNodes.size), 0);
  await page.waitForTimeout(500);
  assert.equal(await buffers(page), stopped, "no audio buffer after Escape");
  assert.equal(await page.evaluate(() => window.Module.audioContext.state), "suspended");
  assert.equal(await page.locator("canvas").evaluate((canvas) => getComputedStyle(canvas).cursor), "auto");
  await web.assertPromptReadable(page, "a desktop, after Escape", "click or press a key to start again");
  assert.deepEqual(page.dialogs, []);
});

test("a key after Escape starts the whole intro again, from its first tick", async () => {
  const page = await web.openPage(session, "?clock=steady&until=101", { audio: true });
  await web.waitForTick(page, 101);
  await page.keyboard.press("Escape");
  await web.waitForState(page, "ended");
  // Escape and keys that only change others start nothing.
  for (const key of ["Escape", "Shift", "Control", "Tab"]) await page.keyboard.press(key);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), "ended");

  const heard = await buffers(page);
  await page.keyboard.press("a");
  await web.waitForTick(page, 101);
  await web.waitForFrame(page, web.readPng(path.join(session.scratch, "frames", "frame-000101.png")),
    "tick 101 after starting again");
  assert.equal(await page.locator("canvas").evaluate((canvas) => getComputedStyle(canvas).cursor), "none");
  await page.waitForFunction((before) => window.audioBuffers > before, heard, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.Module.audioContext.state), "running");
});

// White pixels in the corner where the frame-rate read-out is written.
async function readOutPixels(page) {
  const frame = await web.screenFrame(page);
  let white = 0;
  for (let y = 0; y < 12; ++y) {
    for (let x = 0; x < 64; ++x) {
      const at = (y * web.WIDTH + x) * 3;
      if (frame[at] === 255 && frame[at + 1] === 255 && frame[at + 2] === 255) ++white;
    }
  }
  return white;
}

async function ticksPass(page, count) {
  const now = Number(await page.evaluate(() => document.documentElement.dataset.tick));
  await web.waitForTick(page, now + count);
}

test("Space shows the frame rate and hides it again", async () => {
  const page = await web.openPage(session, "?clock=steady");
  await web.waitForTick(page, 150);
  assert.equal(await readOutPixels(page), 0);
  await page.keyboard.press(" ");
  await ticksPass(page, 5);
  assert.ok(await readOutPixels(page) > 20, "the read-out is written");
  await page.keyboard.press(" ");
  await ticksPass(page, 5);
  assert.equal(await readOutPixels(page), 0);
});
