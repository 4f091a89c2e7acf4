// The pages are checked in Debian's chromium; puppeteer must not fetch a browser of its own.
module.exports = { skipDownload: true };
