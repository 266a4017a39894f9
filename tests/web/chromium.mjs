// SPDX-License-Identifier: MIT
// The browsers of the browser test and the idle benchmark, started
// headless by puppeteer-core with everything they write kept in the
// caller's scratch folder: Debian's chromium (through the DevTools
// protocol) and Debian's firefox-esr (through WebDriver BiDi).
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const ChromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
export const FirefoxPath = process.env.FIREFOX || '/usr/bin/firefox-esr';

// The environment of a browser whose home, configuration, cache and
// runtime folder are inside scratch (a sound library would make a runtime
// folder in /tmp where XDG_RUNTIME_DIR is unset).
function scratchEnvironment(scratch) {
  mkdirSync(join(scratch, 'runtime'), { recursive: true, mode: 0o700 });
  return { ...process.env, HOME: scratch, XDG_CONFIG_HOME: join(scratch, 'config'), XDG_CACHE_HOME: join(scratch, 'cache'),
           XDG_RUNTIME_DIR: join(scratch, 'runtime'), TMPDIR: scratch };
}

// Starts Chromium with its profile in scratch. Resolves to the browser;
// the caller closes it and removes scratch.
export function launchChromium(scratch) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${join(scratch, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // headless: 'shell' makes puppeteer pass plain --headless (Chromium's own headless mode).
  return puppeteer.launch({ executablePath: ChromiumPath, headless: 'shell', args, env: scratchEnvironment(scratch) });
}

// Starts Firefox ESR with its profile in scratch, driven through WebDriver
// BiDi. Resolves to the browser.
export function launchFirefox(scratch) {
  mkdirSync(join(scratch, 'firefox-profile'), { recursive: true });
  return puppeteer.launch({
    browser: 'firefox', executablePath: FirefoxPath, headless: true, userDataDir: join(scratch, 'firefox-profile'),
    env: scratchEnvironment(scratch),
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0,
                         'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
                         'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.enabled': false,
                         // performance.now() to the microsecond, as Chromium's near enough: the
                         // tests time a truth table of about a millisecond. And no stack kept for
                         // each timer and promise, which Firefox keeps for a page under remote
                         // control only (a user's page keeps none).
                         'privacy.reduceTimerPrecision': false, 'javascript.options.asyncstack': false },
  });
}

// Starts the browser of that name ('chromium' or 'firefox').
export function launchBrowser(name, scratch) { return name === 'firefox' ? launchFirefox(scratch) : launchChromium(scratch); }
