// The web remote's page in Debian's Chromium, headless, driven by
// puppeteer-core. Started by the C++ test that runs the whole program:
//   node page_test.mjs remote URL FREQUENCY_KHZ [audio]
//   node page_test.mjs login URL PASSWORD
//   node page_test.mjs latency URL   (bench/web_bench: the audio's delay)
// It asks the program's side for what only that side can do or see with
// lines "STEP name args" on stdout, answered "OK ..." or "NO ..." on stdin;
// every check prints "PASS name" or "FAIL name: why"; the exit code is the
// number of failures.
import puppeteer from 'puppeteer-core';
import http from 'node:http';
import readline from 'node:readline';

const [mode, url, arg, extra] = process.argv.slice(2);
const answers = readline.createInterface({ input: process.stdin });
const waiting = [];
answers.on('line', (line) => waiting.shift()?.(line));
let failures = 0;

function step(name, ...args) {
  console.log(`STEP ${name} ${args.join(' ')}`.trim());
  return new Promise((resolve) => waiting.push(resolve));
}

function check(name, ok, why = '') {
  console.log(ok ? `PASS ${name}` : `FAIL ${name}: ${why}`);
  if (!ok) failures += 1;
}

async function textOf(page, selector) {
  return page.$eval(selector, (e) => e.textContent.trim());
}

// Waits until the element's text passes the test; its last text either way.
async function waitText(page, selector, test, ms = 5000) {
  const end = Date.now() + ms;
  let text = '';
  while (Date.now() < end) {
    text = await textOf(page, selector).catch(() => '');
    if (test(text)) return { ok: true, text };
    await new Promise((r) => setTimeout(r, 50));
  }
  return { ok: false, text };
}

async function typeFrequency(page, khz) {
  for (const k of khz) await page.click(`.keys button[data-key="${k}"]`);
  await page.click('#btn_tune');
}

// The dominant frequency of samples, by their zero crossings.
function frequencyOf(samples, rate) {
  let crossings = 0;
  for (let i = 1; i < samples.length; ++i) {
    if ((samples[i - 1] < 0) !== (samples[i] < 0)) crossings += 1;
  }
  return (crossings / 2) * (rate / samples.length);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
});

try {
  if (mode === 'remote') {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, isMobile: true });
    await page.goto(url + '?tap');
    const start = await waitText(page, '#frequency', (t) => t === `${arg} kHz`);
    check('the receiver\'s frequency shows', start.ok, start.text);
    check('no plain-HTTP banner on loopback', await page.$eval('#banner', (e) => e.hidden));

    await typeFrequency(page, '6000');
    check('a keypad tune reaches the receiver', (await step('sent', 'F06000000')).startsWith('OK'));
    const tuned = await waitText(page, '#frequency', (t) => t === '6000.00 kHz');
    check('the page shows its tune', tuned.ok, tuned.text);

    const mode = (await step('window-mode')).split(' ')[1];
    const shown = await waitText(page, '#btn_mode', (t) => t === mode);
    check('a change made in the window reaches the page', shown.ok, `${shown.text} != ${mode}`);

    const listed = await page.waitForSelector('#on_air button', { timeout: 10000 }).catch(() => null);
    check('the on-air list shows the station', listed !== null);
    if (listed) {
      await listed.click();
      check('the on-air list tunes a station', (await step('sent', 'F09410000')).startsWith('OK'));
    }

    const second = await browser.newPage();
    await second.setViewport({ width: 1280, height: 800 });
    await second.goto(url);
    await waitText(second, '#frequency', (t) => t.endsWith('kHz') && !t.startsWith('\u2014'));
    await page.bringToFront(); // a page behind others takes no clicks
    await typeFrequency(page, '7100');
    const seen = await waitText(second, '#frequency', (t) => t === '7100.00 kHz');
    check('a second page sees the first page\'s tune', seen.ok, seen.text);
    if (process.env.SCREENSHOT_DIR) {
      // For the README: a few seconds of S-meter on the strip first.
      await new Promise((r) => setTimeout(r, 4000));
      await second.bringToFront();
      await second.screenshot({ path: `${process.env.SCREENSHOT_DIR}/web-desktop.png` });
      await page.bringToFront();
      await page.screenshot({ path: `${process.env.SCREENSHOT_DIR}/web-phone.png`, fullPage: true });
    }

    const names = await page.$$eval('button, input, select', (all) =>
      all.filter((e) => !(e.getAttribute('aria-label') || e.textContent.trim() || e.labels?.length))
        .map((e) => e.id || e.outerHTML.slice(0, 60)));
    check('every control has an accessible name', names.length === 0, names.join(', '));

    if (extra === 'audio') {
      await step('tone-on');
      await page.click('#btn_play');
      let hz = 0;
      let loud = 0;
      const end = Date.now() + 15000;
      while (Date.now() < end) {
        const tap = await page.evaluate(() => window.sondrelTap && {
          samples: Array.from(window.sondrelTap.samples), rate: window.sondrelTap.rate });
        if (tap) {
          loud = Math.max(...tap.samples.map(Math.abs));
          hz = frequencyOf(tap.samples, tap.rate);
          if (loud > 0.05 && Math.abs(hz - 1000) < 50) break;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
      check('the tone plays in the page at its frequency', loud > 0.05 && Math.abs(hz - 1000) < 50,
        `${hz.toFixed(0)} Hz, peak ${loud.toFixed(3)}`);
      await step('tone-off');
    }
  } else if (mode === 'latency') {
    // Clicks played into the sound server each second from 500 ms after
    // the time the program's side gives; each found at the worklet's output.
    const page = await browser.newPage();
    await page.goto(url + '?clicks');
    await waitText(page, '#frequency', (t) => t.endsWith('kHz') && !t.startsWith('\u2014'));
    await page.click('#btn_play');
    await new Promise((r) => setTimeout(r, 2000));
    const t0 = Number((await step('clicks')).split(' ')[1]);
    await new Promise((r) => setTimeout(r, 12000));
    const clicks = await page.evaluate(() => window.sondrelClicks || []);
    const delays = clicks.map((t) => {
      const k = Math.round((t - t0 - 500) / 1000);
      return t - (t0 + 500 + k * 1000);
    }).filter((d) => d >= 0 && d < 1000).sort((a, b) => a - b);
    check('clicks were heard', delays.length >= 5, `${delays.length} clicks`);
    if (delays.length) {
      console.log(`RESULT ${delays[delays.length >> 1]} ${delays[0]} ${delays[delays.length - 1]} ${delays.length}`);
    }
    await step('clicks-off');
  } else if (mode === 'login') {
    const page = await browser.newPage();
    await page.goto(url);
    check('a page without a session is sent to the password', page.url().endsWith('/login'), page.url());
    await page.type('#password', 'not it');
    await Promise.all([page.waitForNavigation(), page.click('#btn_login')]);
    check('a wrong password is refused', (await page.content()).includes('Wrong password.'));
    await page.type('#password', arg);
    await Promise.all([page.waitForNavigation(), page.click('#btn_login')]);
    const open = await waitText(page, '#frequency', (t) => t.endsWith('kHz') && !t.startsWith('\u2014'));
    check('the right password opens the page', open.ok, open.text);

    // Another origin on the same host: the browser sends the session cookie
    // along (same site), so only the Origin check stands in the way.
    const other = http.createServer((req, res) => {
      res.setHeader('Content-Type', 'text/html');
      res.end('<!doctype html><title>other</title>');
    });
    await new Promise((r) => other.listen(0, '127.0.0.1', r));
    const foreign = await browser.newPage();
    await foreign.goto(`http://127.0.0.1:${other.address().port}/`);
    const ws = url.replace(/^http/, 'ws').replace(/\/$/, '') + '/ws';
    const result = await foreign.evaluate((address) => new Promise((resolve) => {
      const s = new WebSocket(address);
      s.onopen = () => resolve('open');
      s.onclose = () => resolve('closed');
      s.onerror = () => resolve('refused');
    }), ws);
    check('a WebSocket from another origin is refused', result !== 'open', result);
    other.close();
  }
} catch (e) {
  check('the script', false, e.stack || String(e));
} finally {
  await browser.close();
  answers.close();
}
process.exit(failures);
