// Full screen by double-click, by F, by Alt+Enter and by the control in the corner; Escape leaves
// full screen, as browsers do, before a second Escape ends the intro.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const web = require("./harness");

web.requireSetUp();
const browser = web.browserForTests();

const fullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);
const waitForFullScreen = (page, wanted) => page.waitForFunction(
  (on) => (document.fullscreenElement !== null) === on, wanted, { timeout: 10000, polling: 50 });

test("double-click, F, Alt+Enter and the control enter full screen; Escape leaves it, then ends", async () => {
  const page = await web.openPage(browser.session, "?clock=steady");
  await web.waitForState(page, "running");
  const enterings = [
    ["double-click", () => page.mouse.dblclick(500, 380)],
    ["F", () => page.keyboard.press("f")],
    ["Alt+Enter", () => page.keyboard.press("Alt+Enter")],
    ["the control", () => page.click("#full-screen")],
  ];
  for (const [way, enter] of enterings) {
    await enter();
    await waitForFullScreen(page, true);
    await page.keyboard.press("Escape");
    await waitForFullScreen(page, false);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.state), "running", `after ${way}`);
  }
  await page.keyboard.press("f");
  await waitForFullScreen(page, true);
  await page.keyboard.press("f");
  await waitForFullScreen(page, false);
  assert.equal(await fullScreen(page), false);
  await page.keyboard.press("Escape");
  await web.waitForState(page, "ended");
});
