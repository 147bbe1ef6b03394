// A hidden page pauses the picture and the music together and, shown again, carries both on
// together: after a while in the background they are still in step. The page is hidden for real,
// by minimising its window through the DevTools protocol.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const web = require("./harness");

web.requireSetUp();
const hiddenMilliseconds = 3000;
// The music moves on in buffers of 2048 frames (46 ms); a buffer or two may be on its way when
// the page is hidden or shown.
const slack = 0.2;
let session;

before(async () => {
  session = await web.openBareBrowser();
});
after(() => session.close());

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

test("picture and music stay in step across a hidden spell", async () => {
  const { send } = session;
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  const evaluate = async (expression) =>
    (await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }, sessionId)).result.value;
  const waitFor = async (expression) => {
    for (let tries = 0; !(await evaluate(expression)); ++tries) {
      assert.ok(tries < 600, `waited too long for ${expression}`);
      await pause(50);
    }
  };
  // Where the picture and the music are, in seconds of the intro: 15 ms a tick, 44100 frames a
  // second.
  const position = async () => {
    const [ticks, buffers] = await evaluate("[Number(document.documentElement.dataset.tick), window.audioBuffers]");
    return { picture: ticks * 0.015, music: buffers * 2048 / 44100 };
  };
  const setWindowState = async (windowState, visibility) => {
    const { windowId } = await send("Browser.getWindowForTarget", { targetId });
    await send("Browser.setWindowBounds", { windowId, bounds: { windowState } });
    await waitFor(`document.visibilityState === "${visibility}"`);
  };

  await send("Page.enable", {}, sessionId);
  await send("Page.addScriptToEvaluateOnNewDocument", { source: `(${web.recordAudioInPage})()` }, sessionId);
  await send("Page.navigate", { url: session.base }, sessionId);
  await waitFor("window.audioBuffers >= 4 && Number(document.documentElement.dataset.tick) > 150");

  await setWindowState("minimized", "hidden");
  await pause(300);
  const hidden = await position();
  await pause(hiddenMilliseconds);
  const stillHidden = await position();
  console.log(`while hidden: picture +${(stillHidden.picture - hidden.picture).toFixed(3)} s, ` +
    `music +${(stillHidden.music - hidden.music).toFixed(3)} s`);
  assert.ok(stillHidden.picture - hidden.picture < slack, "the picture pauses");
  assert.ok(stillHidden.music - hidden.music < slack, "the music pauses with it");

  await setWindowState("normal", "visible");
  await pause(1000);
  const shown = await position();
  assert.ok(shown.picture - stillHidden.picture > 0.5, "the picture carries on");
  assert.ok(shown.music - stillHidden.music > 0.5, "the music carries on");
});
