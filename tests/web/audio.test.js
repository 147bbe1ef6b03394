// The music the page hands to Web Audio, from the start frame on, is sample for sample the
// capture command's WAV of the same run: the intro's own library call path, played by the
// replayer core, with nothing lost or inserted between the buffers.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
// Counted tick 300 ends 200 ticks of 15 ms after the start frame: three seconds of music.
const lastTick = 300;
const frames = 3 * 44100;
let session;

before(async () => {
  session = await web.openBrowser();
  web.capture(session.scratch, ["--frames", String(lastTick), "--audio", "music.wav"]);
});
after(() => session.close());

test("the first three seconds equal the capture command's audio", async () => {
  const expected = web.readWavSamples(path.join(session.scratch, "music.wav"));
  assert.equal(expected.length, frames * 2);
  const page = await web.openPage(session, "", { audio: true });
  const played = await web.recordedFrames(page, frames);
  assert.ok(expected.some((sample) => sample !== 0), "the capture is not silence");
  for (let i = 0; i < expected.length; ++i) {
    if (played[i] !== expected[i]) {
      assert.fail(`sample ${i} (frame ${i >> 1}) is ${played[i]}, capture has ${expected[i]}`);
    }
  }
});
