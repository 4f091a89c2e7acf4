// SPDX-License-Identifier: GPL-3.0-or-later
// The pages are checked in Debian's chromium; puppeteer must not fetch a browser of its own.
module.exports = { skipDownload: true };
