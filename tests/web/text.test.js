// The text parameter stands for a velquor.dll file: its bytes scroll exactly as the capture
// command scrolls the same file's first line, and a "%" that starts no escape is a "%", as in
// browsers' own decoding, not a file that cannot be read.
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

// What the page writes as velquor.dll for a text parameter: escapes give bytes, "+" a space, a
// "%" that starts no escape stays as it stands, and other characters give their UTF-8 bytes.
const decodings = [
  ["we+are+100%", "we are 100%"],
  ["100%zz%4%", "100%zz%4%"],
  ["%25%2B+%41b", "%+ Ab"],
  ["%E4%e4", "\xe4\xe4"],
  ["caf%C3%A9", "caf\xc3\xa9"],
  ["", ""],
];

test("the text parameter's bytes, a stray % kept as it stands", async () => {
  const page = await web.openPage(session, "?clock=steady&until=0");
  await web.waitForTick(page, 0);
  for (const [query, expected] of decodings) {
    await page.goto(`${session.base}?clock=steady&until=0&text=${query}`);
    await web.waitForTick(page, 0);
    const written = await page.evaluate(() => Array.from(window.Module.FS.readFile("/velquor.dll")));
    assert.deepEqual(Buffer.from(written), Buffer.from(expected, "latin1"), `text=${query}`);
  }
  assert.deepEqual(page.dialogs, []);
});
