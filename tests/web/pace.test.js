// The page's pace is the intro's own, whatever the display's refresh rate: with animation
// frames replaced by fixed-rate ones, ticks still come every 15 ms by the clock (66-67 a
// second), and each animation frame shows at most one frame, the newest. Timing is measured,
// so CTest runs this file alone.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const web = require("./harness");

web.requireSetUp();
const browser = web.browserForTests();

// Before any page script runs: animation frames at `hz` a second on the page's own clock, the
// moments the page reports ticks, and how many frames each animation frame puts on the canvas.
function fixedRateFrames(hz) {
  const period = 1000 / hz;
  const origin = performance.now();
  let waiting = [];
  let count = 0;
  window.tickTimes = [];
  window.mostShownPerFrame = 0;
  let shown = 0;
  const fire = () => {
    const callbacks = waiting;
    waiting = [];
    ++count;
    shown = 0;
    const now = performance.now();
    for (const callback of callbacks) callback(now);
    window.mostShownPerFrame = Math.max(window.mostShownPerFrame, shown);
    setTimeout(fire, origin + (count + 1) * period - performance.now());
  };
  setTimeout(fire, period);
  window.requestAnimationFrame = (callback) => waiting.push(callback);
  window.cancelAnimationFrame = () => {};
  window.animationFrames = () => count;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    ++shown;
    return put.apply(this, args);
  };
  new MutationObserver(() => window.tickTimes.push(performance.now()))
    .observe(document, { attributes: true, subtree: true, attributeFilter: ["data-tick"] });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

test("ticks come every 15 ms at 60, 75, 120 and 144 animation frames a second", async () => {
  for (const hz of [60, 75, 120, 144]) {
    const page = await browser.session.browser.newPage();
    await page.addInitScript(fixedRateFrames, hz);
    await page.goto(browser.session.base);
    // Past the start frame, 1.5 s in, when the first frame is drawn.
    await web.waitForState(page, "running");
    await page.waitForTimeout(2500);
    const { times, frames, most } = await page.evaluate(() => ({
      times: window.tickTimes, frames: window.animationFrames(), most: window.mostShownPerFrame }));
    const seconds = (times[times.length - 1] - times[0]) / 1000;
    const intervals = times.slice(1).map((time, index) => time - times[index]);
    console.log(`${hz} Hz: ${(intervals.length / seconds).toFixed(1)} ticks a second, ` +
      `median interval ${median(intervals).toFixed(2)} ms, ${frames} animation frames`);
    // Tied to these animation frames the ticks would come every 16.7 ms at best.
    assert.ok(median(intervals) < 16, `${hz} Hz: median tick interval ${median(intervals)} ms`);
    assert.ok(frames > hz, `${hz} Hz: the animation frames ran (${frames})`);
    assert.equal(most, 1, `${hz} Hz: one frame shown per animation frame at most`);
    await page.close();
  }
});
