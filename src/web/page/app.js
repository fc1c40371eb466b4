// The web remote's page: the receiver's state over one WebSocket, commands
// back on it, and the receiver's audio (Opus) decoded with WebCodecs and
// played through an AudioWorklet.
'use strict';

const $ = (id) => document.getElementById(id);
let socket = null;
let retry = 500;
const history = []; // [utc ms, dB over S9]
const HISTORY_MS = 5 * 60 * 1000;

function say(text) {
  $('message').textContent = text;
}

function send(command) {
  if (socket && socket.readyState === WebSocket.OPEN) {
    socket.send(JSON.stringify(command));
  } else {
    say('Not connected');
  }
}

function khzText(hz) {
  return (hz / 1000).toFixed(hz % 10 === 0 ? 2 : 3);
}

function showState(s) {
  $('frequency').textContent = s.hz == null ? '\u2014 kHz' : khzText(s.hz) + ' kHz';
  $('station').textContent = s.channel != null ? `Channel ${s.channel}  ${s.station}` : s.station;
  $('model').textContent = s.model + (s.online ? '' : ': away') + (s.locked ? ': LOCK' : '');
  const settings = {
    mode: ['Mode', ''], bandwidth: ['Bandwidth', ''], agc: ['AGC', 'AGC '],
    attenuator: ['Attenuator', 'ATT '], noise_blanker: ['Noise blanker', 'NB '],
  };
  for (const [name, [label, prefix]] of Object.entries(settings)) {
    const b = $('btn_' + name);
    b.textContent = prefix + s[name];
    b.setAttribute('aria-label', `${label} ${s[name]}`);
  }
}

function showSmeter(db, text, t) {
  const fraction = db == null ? 0 : Math.min(1, Math.max(0, (db + 54) / 114));
  $('smeter_bar').style.width = (fraction * 100).toFixed(1) + '%';
  $('smeter_text').textContent = text;
  $('smeter').setAttribute('aria-valuenow', db == null ? -54 : db);
  $('smeter').setAttribute('aria-valuetext', text);
  if (db != null) {
    history.push([t, db]);
    while (history.length && history[0][0] < t - HISTORY_MS) history.shift();
  }
  drawStrip();
}

function drawStrip() {
  const c = $('strip');
  const w = c.clientWidth || 600;
  const h = c.clientHeight || 80;
  if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
  const g = c.getContext('2d');
  g.clearRect(0, 0, w, h);
  if (!history.length) return;
  const end = history[history.length - 1][0];
  // The last minute at least, the last five at most.
  const span = Math.min(HISTORY_MS, Math.max(60000, end - history[0][0]));
  g.strokeStyle = getComputedStyle(document.body).color;
  g.beginPath();
  history.forEach(([t, db], i) => {
    const x = w - (end - t) / span * w;
    const y = h - Math.min(1, Math.max(0, (db + 54) / 114)) * h;
    if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
  });
  g.stroke();
  c.setAttribute('aria-label', `The S-meter of the last ${Math.round((end - history[0][0]) / 60000)} minutes, now ${$('smeter_text').textContent}`);
}

function showList(id, rows, total, listName) {
  const ul = $(id);
  ul.replaceChildren();
  for (const r of rows) {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.id = r.id;
    const left = document.createElement('span');
    left.textContent = `${r.khz} ${r.name}`;
    const right = document.createElement('span');
    right.textContent = `${r.mode} ${r.from}-${r.to}`;
    b.append(left, right);
    b.setAttribute('aria-label', `Tune ${r.name}, ${r.khz} kHz, ${r.mode}, ${r.from} to ${r.to} UTC`);
    b.addEventListener('click', () => send({ cmd: 'station', list: listName, id: r.id }));
    li.append(b);
    ul.append(li);
  }
  if (total > rows.length) {
    const li = document.createElement('li');
    li.textContent = `The first ${rows.length} of ${total}`;
    ul.append(li);
  }
}

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  socket = new WebSocket(`${scheme}//${location.host}/ws`);
  socket.binaryType = 'arraybuffer';
  socket.onopen = () => { retry = 500; say(''); if (audio.on) send({ cmd: 'audio', on: true }); };
  socket.onclose = (e) => {
    say(e.code === 1008 || e.code === 1006 && e.reason ? `Closed: ${e.reason}` : 'Connection lost: trying again');
    setTimeout(connect, retry);
    retry = Math.min(retry * 2, 10000);
  };
  socket.onmessage = (e) => {
    if (e.data instanceof ArrayBuffer) { audio.packet(e.data); return; }
    const m = JSON.parse(e.data);
    switch (m.type) {
    case 'hello':
      $('banner').hidden = !m.plain_http;
      $('audio').hidden = !m.audio;
      break;
    case 'state': showState(m); break;
    case 'smeter': showSmeter(m.db, m.text, m.t); break;
    case 'history':
      history.length = 0;
      for (const [t, db] of m.points) history.push([t, db]);
      drawStrip();
      break;
    case 'stations':
      showList('on_air', m.on_air, m.on_air_count, 'on_air');
      showList('preferred', m.preferred, m.preferred_count, 'preferred');
      break;
    case 'refused': case 'error': say(m.why); break;
    }
  };
}

// The audio: Opus packets decoded by WebCodecs, played by the worklet.
const audio = {
  on: false,
  context: null,
  node: null,
  decoder: null,
  timestamp: 0,
  async start() {
    if (!('AudioDecoder' in window) || !window.isSecureContext) {
      say('This browser cannot play the audio here (it needs HTTPS, or this computer)');
      return false;
    }
    if (!this.context) {
      this.context = new AudioContext({ latencyHint: 'interactive' });
      await this.context.audioWorklet.addModule('/worklet.js');
      this.node = new AudioWorkletNode(this.context, 'sondrel-player', { outputChannelCount: [1] });
      this.node.connect(this.context.destination);
      // For tests and benchmarks: the worklet's output, and loud onsets.
      window.sondrelClicks = [];
      this.node.port.onmessage = (e) => {
        if (e.data.click) window.sondrelClicks.push(Date.now());
        else window.sondrelTap = e.data;
      };
      if (location.search.includes('tap')) this.node.port.postMessage({ tap: true });
      if (location.search.includes('clicks')) this.node.port.postMessage({ clicks: true });
      this.volume($('volume').value);
    }
    await this.context.resume();
    this.decoder = new AudioDecoder({
      output: (data) => {
        const samples = new Float32Array(data.numberOfFrames);
        data.copyTo(samples, { planeIndex: 0, format: 'f32-planar' });
        this.node.port.postMessage({ samples, rate: data.sampleRate }, [samples.buffer]);
        data.close();
      },
      error: (e) => say('Audio: ' + e.message),
    });
    this.decoder.configure({ codec: 'opus', sampleRate: 16000, numberOfChannels: 1 });
    this.on = true;
    send({ cmd: 'audio', on: true });
    return true;
  },
  stop() {
    this.on = false;
    send({ cmd: 'audio', on: false });
    if (this.decoder && this.decoder.state !== 'closed') this.decoder.close();
    this.decoder = null;
    if (this.node) this.node.port.postMessage({ flush: true });
  },
  packet(buffer) {
    if (!this.decoder || this.decoder.state !== 'configured') return;
    this.decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: this.timestamp, data: new Uint8Array(buffer) }));
    this.timestamp += 20000;
  },
  volume(value) {
    if (this.node) this.node.port.postMessage({ volume: value / 100 });
  },
};

function stepBy(dir) {
  send({ cmd: 'step', dir, step_hz: Number($('step').value) });
}

document.addEventListener('DOMContentLoaded', () => {
  for (const b of document.querySelectorAll('#settings button')) {
    b.addEventListener('click', () => send({ cmd: 'cycle', setting: b.dataset.setting }));
  }
  $('btn_up').addEventListener('click', () => stepBy('up'));
  $('btn_down').addEventListener('click', () => stepBy('down'));
  for (const k of document.querySelectorAll('.keys button[data-key]')) {
    k.addEventListener('click', () => { $('entry').value += k.dataset.key; });
  }
  $('btn_clear').addEventListener('click', () => { $('entry').value = ''; });
  $('keypad').addEventListener('submit', (e) => {
    e.preventDefault();
    const text = $('entry').value.trim();
    if (!/^\d{1,6}(\.\d{1,3})?$/.test(text)) { say('Type a frequency in kHz, such as 6000 or 9410.5'); return; }
    send({ cmd: 'tune', khz: text });
    $('entry').value = '';
  });
  $('btn_play').addEventListener('click', async () => {
    const b = $('btn_play');
    if (audio.on) {
      audio.stop();
    } else if (!(await audio.start())) {
      return;
    }
    b.textContent = audio.on ? 'Stop' : 'Play';
    b.setAttribute('aria-pressed', String(audio.on));
  });
  $('volume').addEventListener('input', (e) => audio.volume(e.target.value));
  document.addEventListener('keydown', (e) => {
    if (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT') return;
    if (e.key === '+' || e.key === 'ArrowUp') { stepBy('up'); e.preventDefault(); }
    if (e.key === '-' || e.key === 'ArrowDown') { stepBy('down'); e.preventDefault(); }
  });
  window.addEventListener('resize', drawStrip);
  connect();
});
