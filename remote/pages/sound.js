'use strict';
// The program's sound on the board page: chunks of 16-bit stereo frames at 44.1 kHz from the
// socket ("A", a zero byte, the frames), played one after another with the Web Audio API a
// little behind now, so that a chunk that comes late still joins on without a gap.
window.BoardSound = (() => {
  const Rate = 44100;
  const Behind = 0.12; // seconds held back against the network's jitter
  const MostAhead = 0.6; // past this much waiting, chunks are dropped: the sound stays near now
  let context = null;
  let playAt = 0;
  let received = 0;

  function showState() {
    document.body.dataset.audioState = context ? context.state : 'none';
  }

  // Called from the user's click: browsers let sound start only then.
  function start() {
    if (!context) {
      context = new AudioContext();
      context.onstatechange = showState;
    }
    playAt = 0;
    return context.resume().then(showState);
  }

  function stop() {
    if (context) context.suspend().then(showState);
  }

  function play(data) {
    received += 1;
    document.body.dataset.soundChunks = String(received);
    if (!context || context.state !== 'running') return;
    const samples = new Int16Array(data, 2);
    const frames = samples.length >> 1;
    if (frames === 0) return;
    const now = context.currentTime;
    if (playAt < now) playAt = now + Behind; // the first chunk, or the first after a rest
    if (playAt - now > MostAhead) return;
    const buffer = context.createBuffer(2, frames, Rate);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    for (let i = 0; i < frames; i += 1) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(playAt);
    playAt += frames / Rate;
  }

  return { start, stop, play };
})();
