// The text parameter stands for a velquor.dll file: its bytes scroll exactly as the capture
// command scrolls the same file's first line, and text that is not valid encoding is reported
// as a file that cannot be read.
"use strict";
const { test, after, before } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const web = require("./harness");

web.requireSetUp();
// Upper case, a byte past ASCII and a second line, which is not shown.
const text = Buffer.from("Hello from the PAGE!? 12:30 \xe4 (ok)\r\nnot this", "latin1");
let session;

before(async () => {
  session = await web.openBrowser();
  fs.writeFileSync(path.join(session.scratch, "velquor.dll"), text);
  web.capture(session.scratch, ["--frames", "300", "--out", "frames"]);
});
after(() => session.close());

function percentEncoded(bytes) {
  return [...bytes].map((byte) => "%" + byte.toString(16).padStart(2, "0")).join("");
}

test("the text parameter scrolls as a velquor.dll file does", async () => {
  const page = await web.openPage(session, `?clock=steady&until=300&text=${percentEncoded(text)}`);
  await web.waitForTick(page, 300);
  const expected = web.readPng(path.join(session.scratch, "frames", "frame-000300.png"));
  web.assertSameFrame(await web.screenFrame(page), expected, "own text at tick 300");
  assert.deepEqual(page.dialogs, []);
});

test("malformed text is a scroll text file that cannot be read", async () => {
  const page = await web.openPage(session, "?clock=steady&text=bad%zzescape");
  await page.waitForFunction(() => document.documentElement.dataset.state === "running");
  await page.waitForTimeout(500);
  assert.deepEqual(page.dialogs, ["Cannot read the scroll text file \"velquor.dll\": Illegal byte sequence"]);
  // The creation ends at the error, as with any unreadable file: no tick follows.
  assert.equal(await page.evaluate(() => document.documentElement.dataset.tick), undefined);
});
