'use strict';
// The phone's panel: the driver's buttons as the program's action table names them, enabled and
// checked as the program says, each press sent to the program as a driver's action.
(() => {
  const params = new URLSearchParams(location.search);
  const token = params.get('token') || '';
  const places = {
    keypad: ['digit-7', 'digit-8', 'digit-9', 'digit-4', 'digit-5', 'digit-6',
             'digit-1', 'digit-2', 'digit-3', 'route', 'digit-0', 'section', 'reset'],
    steps: ['data-back', 'data-forward'],
    tape: ['tape-back', 'tape-stop', 'tape-next'],
    states: ['late-night', 'display-clear'],
  };
  const buttons = new Map();
  let socket = null;

  function socketAddress() {
    const address = new URL('/socket', location.href);
    address.protocol = 'ws:';
    address.searchParams.set('page', 'panel');
    if (token) address.searchParams.set('token', token);
    return address.href;
  }

  function press(name) {
    if (socket && socket.readyState === WebSocket.OPEN)
      socket.send(JSON.stringify({ type: 'press', action: name }));
  }

  function buttonFor(name) {
    let button = buttons.get(name);
    if (button) return button;
    button = document.createElement('button');
    button.id = name;
    button.addEventListener('click', () => press(name));
    buttons.set(name, button);
    for (const [place, names] of Object.entries(places)) {
      if (names.includes(name)) {
        const container = document.getElementById(place);
        const before = names.slice(names.indexOf(name) + 1)
          .map((other) => buttons.get(other)).find((other) => other && other.parentNode === container);
        container.insertBefore(button, before || null);
      }
    }
    return button;
  }

  function text(id, value) {
    document.getElementById(id).textContent = value;
  }

  function showState(state) {
    for (const action of state.actions) {
      const button = buttonFor(action.name);
      button.textContent = action.caption;
      button.disabled = !action.enabled;
      button.classList.toggle('checked', action.checkable && action.checked);
    }
    text('now-route', state.route || '-');
    text('now-section', state.route ? String(state.section) : '-');
    text('now-stop', state.count > 0 ? `${state.stop}/${state.count} ${state.stopName}` : '-');
    text('now-next', state.tapeCount > 0 ? '次: ' + (state.next || 'なし') : '');
    text('entry-route', state.entryRoute);
    text('entry-section', state.entrySection);
    document.body.dataset.states = String(Number(document.body.dataset.states || 0) + 1);
  }

  function connect() {
    socket = new WebSocket(socketAddress());
    socket.onopen = () => text('status', '');
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.type === 'state') showState(message);
    };
    socket.onclose = () => {
      text('status', '接続が切れました。つなぎ直しています…');
      setTimeout(connect, 1000);
    };
  }
  connect();
})();
