// The picture is scaled by the largest whole number of the screen's own pixels that fits, at
// every device pixel ratio: each of its pixels a square of equal screen pixels, in exact
// colours, the frame exactly the capture command's.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
const tick = 357;
// A window of 1000 x 760 CSS pixels at each ratio, and the scale that fits its screen pixels.
const ratios = [[1, 3], [1.25, 3], [1.5, 4], [2, 6]];
// Its browser only holds the capture's frame.
const scratch = web.browserForTests({}, (session) =>
  web.capture(session.scratch, ["--frames", String(tick), "--out", "frames"]));

test("whole screen pixels per picture pixel at device pixel ratios 1, 1.25, 1.5 and 2", async () => {
  const expected = web.readPng(path.join(scratch.session.scratch, "frames", `frame-000${tick}.png`));
  for (const [ratio, scale] of ratios) {
    const session = await web.openBrowser({ deviceScaleFactor: ratio });
    try {
      const page = await web.openPage(session, `?clock=steady&until=${tick}`);
      await web.waitForTick(page, tick);
      web.assertSameFrame(await web.screenFrame(page), expected, `ratio ${ratio}`);
      // The canvas has a pixel for each of the window's screen pixels.
      const [width, height] = await page.locator("canvas").evaluate((canvas) => [canvas.width, canvas.height]);
      console.log(`ratio ${ratio}: ${width} x ${height} screen pixels, ${scale} x ${scale} per picture pixel`);
      assert.deepEqual([width, height], [1000 * ratio, 760 * ratio]);
      assert.equal(Math.floor(Math.min(width / web.WIDTH, height / web.HEIGHT)), scale, `ratio ${ratio}`);
    } finally {
      await session.close();
    }
  }
});
