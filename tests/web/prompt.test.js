// Where the browser refuses sound before a gesture, the page shows "click to start" in the
// intro's font and starts nothing; the first click starts the whole intro from its first black
// tick, with its music. The prompt, and the one after Escape, reads on every screen: lines of
// text at least 20 CSS pixels high, inside the window, each font pixel a square of whole screen
// pixels.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
let session;

before(async () => {
  session = await web.openBrowser({ autoplay: false });
  web.capture(session.scratch, ["--frames", "101", "--out", "frames"]);
});
after(() => session.close());

test("a click starts the intro from its first tick, with sound", async () => {
  const page = await web.openPage(session, `?clock=steady&until=101`, { audio: true });
  await web.waitForState(page, "prompt");
  await page.waitForTimeout(300);
  await web.assertPromptReadable(page, "a desktop", "click to start");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.tick), undefined);

  // Keys that only change others, Tab and Escape start nothing.
  for (const key of ["Shift", "Control", "Alt", "Tab", "Escape"]) await page.keyboard.press(key);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.state), "prompt");

  await page.mouse.click(500, 380);
  await web.waitForTick(page, 101);
  const first = web.readPng(path.join(session.scratch, "frames", "frame-000101.png"));
  web.assertSameFrame(await web.screenFrame(page), first, "tick 101 after the click");
  await page.waitForFunction(() => window.audioBuffers >= 2, null, { timeout: 20000 });
});

// Windows in CSS pixels, their device pixel ratios, and the prompts they show (a desktop at
// ratio 1 is the other tests' window).
const screens = [
  ["a phone", { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true },
    "tap to start", "tap to start again"],
  ["a desktop at ratio 1.25", { viewport: { width: 1000, height: 760 }, deviceScaleFactor: 1.25 },
    "click to start", "click or press a key to start again"],
  ["a narrow window", { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 },
    "click to start", "click or press a key to start again"],
];

test("the prompts read on a phone, a desktop at ratio 1.25 and in a narrow window", async () => {
  for (const [where, options, first, again] of screens) {
    const screen = await web.openBrowser({ autoplay: false, ...options });
    try {
      const page = await web.openPage(screen, "");
      await web.waitForState(page, "prompt");
      await page.waitForTimeout(300);
      await web.assertPromptReadable(page, where, first);
      const [x, y] = [options.viewport.width / 2, options.viewport.height / 2];
      await (options.hasTouch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y));
      await web.waitForState(page, "running");
      await page.keyboard.press("Escape");
      await web.waitForState(page, "ended");
      await page.waitForTimeout(300);
      await web.assertPromptReadable(page, `${where}, after Escape`, again);
    } finally {
      await screen.close();
    }
  }
});
