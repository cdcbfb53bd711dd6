'use strict';
// The board page: the program draws the board at this page's size and sends what changed; the
// page keeps the picture, lays the strip's dots over it at the strip's scroll position and
// shows both once a frame.
(() => {
  const params = new URLSearchParams(location.search);
  const token = params.get('token') || '';
  const canvas = document.getElementById('board');
  const context = canvas.getContext('2d');
  const kept = document.createElement('canvas');
  const keptContext = kept.getContext('2d');
  let dots = null;
  let strip = null;
  let socket = null;
  let queue = Promise.resolve();
  let drawQueued = false;
  let frames = 0;
  const soundBox = document.getElementById('sound');
  const soundToggle = document.getElementById('sound-toggle');
  let soundWanted = false;
  let toggleTimer = 0;

  function socketAddress() {
    const address = new URL('/socket', location.href);
    address.protocol = 'ws:';
    address.searchParams.set('page', 'board');
    if (token) address.searchParams.set('token', token);
    return address.href;
  }

  function viewSize() {
    const ratio = window.devicePixelRatio || 1;
    const side = (css) => Math.max(1, Math.min(4096, Math.round(css * ratio)));
    return { width: side(window.innerWidth), height: side(window.innerHeight) };
  }

  function sendView() {
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    const size = viewSize();
    socket.send(JSON.stringify({ type: 'view', width: size.width, height: size.height }));
  }

  function sendSound() {
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    socket.send(JSON.stringify({ type: 'sound', on: soundWanted }));
  }

  // The toggle shows a while at first and after every move of the pointer, then leaves the
  // board uncovered.
  function showToggle() {
    soundToggle.classList.remove('hidden');
    clearTimeout(toggleTimer);
    toggleTimer = setTimeout(() => soundToggle.classList.add('hidden'), 4000);
  }

  function draw() {
    drawQueued = false;
    if (canvas.width !== kept.width || canvas.height !== kept.height) {
      canvas.width = kept.width;
      canvas.height = kept.height;
    }
    context.drawImage(kept, 0, 0);
    if (strip) {
      context.save();
      context.beginPath();
      context.rect(strip.x, strip.y, strip.w, strip.h);
      context.clip();
      context.fillStyle = '#' + strip.back.toString(16).padStart(6, '0');
      context.fillRect(strip.x, strip.y, strip.w, strip.h);
      if (dots) context.drawImage(dots, strip.dx, strip.dy);
      context.restore();
    }
    frames += 1;
    document.body.dataset.frames = String(frames);
    if (strip) document.body.dataset.stripTop = String(strip.dy);
  }

  function queueDraw() {
    if (drawQueued) return;
    drawQueued = true;
    requestAnimationFrame(draw);
  }

  // Pictures are decoded in the order they came, so that a later patch is never overdrawn.
  function inOrder(step) {
    queue = queue.then(step).catch(() => {});
  }

  function applyPatch(data) {
    const view = new DataView(data);
    const x = view.getUint16(1), y = view.getUint16(3);
    const width = view.getUint16(5), height = view.getUint16(7);
    const png = new Blob([data.slice(9)], { type: 'image/png' });
    inOrder(() => createImageBitmap(png).then((picture) => {
      if (x === 0 && y === 0 && (kept.width !== width || kept.height !== height)) {
        kept.width = width;
        kept.height = height;
      }
      keptContext.drawImage(picture, x, y);
      queueDraw();
    }));
  }

  function applyDots(data) {
    if (data.byteLength <= 1) {
      inOrder(() => { dots = null; queueDraw(); });
      return;
    }
    const png = new Blob([data.slice(1)], { type: 'image/png' });
    inOrder(() => createImageBitmap(png).then((picture) => { dots = picture; queueDraw(); }));
  }

  function readText(text) {
    const message = JSON.parse(text);
    if (message.type === 'strip') inOrder(() => { strip = message; queueDraw(); });
    else if (message.type === 'sound') document.body.dataset.sound = String(message.on);
  }

  function connect() {
    socket = new WebSocket(socketAddress());
    socket.binaryType = 'arraybuffer';
    socket.onopen = () => {
      sendView();
      if (soundWanted) sendSound();
    };
    socket.onmessage = (event) => {
      if (typeof event.data === 'string') {
        readText(event.data);
        return;
      }
      const kind = new Uint8Array(event.data, 0, 1)[0];
      if (kind === 0x42) applyPatch(event.data);
      else if (kind === 0x53) applyDots(event.data);
      else if (kind === 0x41) BoardSound.play(event.data);
    };
    socket.onclose = () => setTimeout(connect, 1000);
  }

  let resizeTimer = 0;
  window.addEventListener('resize', () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(sendView, 150);
  });
  soundBox.addEventListener('change', () => {
    soundWanted = soundBox.checked;
    if (soundWanted) BoardSound.start();
    else BoardSound.stop();
    sendSound();
  });
  for (const name of ['pointermove', 'pointerdown', 'keydown']) {
    window.addEventListener(name, showToggle);
  }
  showToggle();
  connect();
})();
