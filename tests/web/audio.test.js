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

// A browser that grants 48 kHz instead of the 44.1 kHz asked for: the music keeps its tempo and
// pitch. 160 device frames span 147 of the library's exactly, so there the two meet sample for
// sample, whatever the interpolation between them.
test("a 48 kHz context plays the same music at the same pace", async () => {
  const expected = web.readWavSamples(path.join(session.scratch, "music.wav"));
  const page = await session.browser.newPage();
  await page.addInitScript(() => {
    const Granted = class extends AudioContext {
      constructor(options) { super({ ...options, sampleRate: 48000 }); }
    };
    window.AudioContext = Granted;
  });
  await web.recordAudio(page);
  await page.goto(session.base);
  const played = await web.recordedFrames(page, frames / 147 * 160);
  assert.equal(await page.evaluate(() => window.Module.audioContext.sampleRate), 48000);
  for (let block = 0; block * 147 < frames; ++block) {
    for (const channel of [0, 1]) {
      const at = (block * 160) * 2 + channel;
      const want = expected[(block * 147) * 2 + channel];
      if (played[at] !== want) assert.fail(`device frame ${block * 160} channel ${channel} is ${played[at]}, capture has ${want}`);
    }
  }
});
