// The page in steady-clock mode shows, at counted ticks, exactly the frames the capture command
// writes for the same ticks: the first drawn frame, the next, and later ones where the scroller,
// bars and logo have moved on.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
const ticks = [101, 102, 357, 700];
let session;

before(async () => {
  session = await web.openBrowser();
  web.capture(session.scratch, ["--frames", ticks.join(","), "--out", "frames"]);
});
after(() => session.close());

// One page at a time: a browser gives the animation frames of pages behind the front one only
// a trickle of time.
test("frames at counted ticks equal the capture command's", async () => {
  for (const tick of ticks) {
    const page = await web.openPage(session, `?clock=steady&until=${tick}`);
    await web.waitForTick(page, tick);
    const expected = web.readPng(path.join(session.scratch, "frames", `frame-${String(tick).padStart(6, "0")}.png`));
    web.assertSameFrame(await web.screenFrame(page), expected, `tick ${tick}`);
    await page.close();
  }
});

test("the full-screen window hides the pointer over the canvas", async () => {
  const page = await web.openPage(session, "?clock=steady&until=101");
  await web.waitForTick(page, 101);
  assert.equal(await page.locator("canvas").evaluate((canvas) => getComputedStyle(canvas).cursor), "none");
});
