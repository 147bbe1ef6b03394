// Where the browser refuses sound before a gesture, the page shows "click to start" in the
// intro's font and starts nothing; the first click starts the whole intro from its first black
// tick, with its music.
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
  const expected = web.expectedPrompt("click to start");
  assert.ok(expected.some((value) => value !== 0), "the font draws the prompt");
  assert.deepEqual(await web.screenFrame(page), expected);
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

test("a page worked by touch says tap", async () => {
  const page = await session.browser.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
  await page.goto(`${session.base}?clock=steady`);
  await web.waitForState(page, "prompt");
  await page.waitForTimeout(300);
  assert.deepEqual(await web.screenFrame(page), web.expectedPrompt("tap to start"));
});
