// Plays the decoded samples with a small jitter buffer: it starts once
// 60 ms are there, drops the oldest beyond 300 ms (the delay stays short),
// and resamples from the stream's rate to the context's.
'use strict';

class SondrelPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(48000);
    this.read = 0;
    this.count = 0;
    this.phase = 0;
    this.rate = 16000;
    this.playing = false;
    this.gain = 0.8;
    this.tap = null;
    this.clicks = false; // a loud onset said at once (the benchmark's clicks)
    this.quiet = 0;
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.samples) this.push(m.samples, m.rate);
      if ('volume' in m) this.gain = m.volume;
      if (m.flush) { this.count = 0; this.playing = false; }
      if ('tap' in m) this.tap = m.tap ? { out: new Float32Array(8192), n: 0 } : null;
      if ('clicks' in m) this.clicks = m.clicks;
    };
  }

  push(samples, rate) {
    this.rate = rate;
    const size = this.ring.length;
    for (let i = 0; i < samples.length; ++i) {
      this.ring[(this.read + this.count) % size] = samples[i];
      if (this.count < size) ++this.count; else this.read = (this.read + 1) % size;
    }
    const most = Math.floor(rate * 0.3);
    if (this.count > most) {
      this.read = (this.read + this.count - most) % size;
      this.count = most;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const size = this.ring.length;
    const step = this.rate / sampleRate;
    if (!this.playing && this.count >= this.rate * 0.06) this.playing = true;
    for (let i = 0; i < out.length; ++i) {
      if (!this.playing || this.count < 2) {
        this.playing = false;
        out[i] = 0;
        continue;
      }
      const a = this.ring[this.read];
      const b = this.ring[(this.read + 1) % size];
      out[i] = (a + (b - a) * this.phase) * this.gain;
      this.phase += step;
      while (this.phase >= 1) {
        this.phase -= 1;
        this.read = (this.read + 1) % size;
        --this.count;
      }
    }
    if (this.clicks) {
      for (let i = 0; i < out.length; ++i) {
        if (Math.abs(out[i]) > 0.2 && this.quiet > sampleRate / 2) this.port.postMessage({ click: true });
        this.quiet = Math.abs(out[i]) > 0.2 ? 0 : this.quiet + 1;
      }
    }
    if (this.tap) {
      const t = this.tap;
      for (let i = 0; i < out.length && t.n < t.out.length; ++i) t.out[t.n++] = out[i];
      if (t.n === t.out.length) {
        this.port.postMessage({ samples: t.out.slice(), rate: sampleRate, time: currentTime });
        t.n = 0;
      }
    }
    return true;
  }
}

registerProcessor('sondrel-player', SondrelPlayer);
