// SPDX-License-Identifier: GPL-3.0-or-later
// Checks pages of the report's web site with axe-core's WCAG 2.1 AA rules, through pa11y, in
// Debian's chromium. Arguments: the site's address, then the pages. A page with "?q=" is the
// search, checked once its results are shown. With SCREENSHOTS set, each page is also saved
// there as a PNG. Exit status 1 when a page has a finding, 2 when the check could not run.
'use strict';

const path = require('path');
const pa11y = require('pa11y');
const puppeteer = require('puppeteer');

async function main() {
  const [base, ...pages] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu'],
  });
  let findings = 0;
  try {
    for (const page of pages) {
      const options = {
        browser,
        runners: ['axe'],
        standard: 'WCAG2AA',
        timeout: 60000,
        actions: page.includes('?q=')
          ? ['wait for element .pagefind-ui__result-link to be added']
          : [],
      };
      if (process.env.SCREENSHOTS) {
        const name = page.replace(/[^a-z0-9-]+/gi, '_') + '.png';
        options.screenCapture = path.join(process.env.SCREENSHOTS, name);
      }
      const results = await pa11y(base + page, options);
      for (const issue of results.issues) {
        console.log(`${page}: ${issue.code}: ${issue.message} (${issue.selector})`);
      }
      console.log(`${page}: ${results.issues.length} Befunde`);
      findings += results.issues.length;
    }
  } finally {
    await browser.close();
  }
  process.exit(findings > 0 ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(2);
});
