// Debian's chromium, started headless by puppeteer-core for the browser
// test and the idle benchmark, with everything it writes kept in the
// caller's scratch folder.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const ChromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Starts Chromium with its profile, configuration, cache and runtime
// folder inside scratch (its sound library would make a runtime folder in
// /tmp where XDG_RUNTIME_DIR is unset). Resolves to the browser; the
// caller closes it and removes scratch.
export function launchChromium(scratch) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${join(scratch, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  mkdirSync(join(scratch, 'runtime'), { mode: 0o700 });
  const env = { ...process.env, HOME: scratch, XDG_CONFIG_HOME: join(scratch, 'config'), XDG_CACHE_HOME: join(scratch, 'cache'),
                XDG_RUNTIME_DIR: join(scratch, 'runtime') };
  // headless: 'shell' makes puppeteer pass plain --headless (Chromium's own headless mode).
  return puppeteer.launch({ executablePath: ChromiumPath, headless: 'shell', args, env });
}
