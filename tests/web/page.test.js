// The page's own parts: a page that cannot load the intro says so, with what to do, instead of
// staying black; and the page brings its icon, so the browser asks the server for none.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
const browser = web.browserForTests();

async function failureMessage(page) {
  await web.waitForState(page, "failed");
  const message = page.locator("#failure");
  assert.ok(await message.isVisible(), "the message is shown");
  return message.textContent();
}

test("a page opened from disk says to open it through a web server", async () => {
  const page = await browser.session.browser.newPage();
  await page.goto(`file://${path.join(process.env.VELQUOR_PAGE_DIR, "index.html")}`);
  assert.match(await failureMessage(page), /through a web server/);
});

test("a page whose script or module is missing says so", async () => {
  for (const part of ["intro.js", "intro.wasm"]) {
    const page = await browser.session.browser.newPage();
    await page.route(`**/${part}`, (route) => route.fulfill({ status: 404 }));
    await page.goto(browser.session.base);
    assert.match(await failureMessage(page), /did not load: open it through a web server/, part);
    await page.close();
  }
});

test("the page asks the server for no icon", async () => {
  const page = await browser.session.browser.newPage();
  const before = browser.session.asked.length;
  await page.goto(browser.session.base);
  await web.waitForState(page, "running");
  await page.waitForTimeout(500);
  assert.deepEqual(browser.session.asked.slice(before), ["/index.html", "/intro.js", "/intro.wasm"]);
});
