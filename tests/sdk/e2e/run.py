#!/usr/bin/env python3
"""The lighting SDK server end to end with a client nobody here wrote (the npm package
openrgb-sdk): quobelctl --simulate serve --sdk (or, with --window, the window
quobel --simulate --sdk-server=PORT, offscreen) is driven by tests/sdk/e2e/client.js;
the simulated devices must then hold what an apply of the saved profile writes.

    run.py BUILD_DIR [--window]   exit 0 passed, 1 failed, 77 skipped (no node/npm, or
                                  the package cannot be installed, e.g. without a network)
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
import socket

build = os.path.abspath(sys.argv[1])
window = '--window' in sys.argv[2:]
ctl = os.path.join(build, 'bin', 'quobelctl')


def skip(why):
    print('SKIP: ' + why)
    sys.exit(77)


def fail(why):
    print('FAIL: ' + why)
    sys.exit(1)


def install_client():
    """openrgb-sdk into BUILD_DIR/sdk-e2e, once; the folder of its node_modules."""
    if not shutil.which('node') or not shutil.which('npm'):
        skip('node and npm are not installed (scripts/deps.sh installs nodejs npm)')
    folder = os.path.join(build, 'sdk-e2e')
    os.makedirs(folder, exist_ok=True)
    for name in ('package.json', 'package-lock.json'):
        shutil.copy(os.path.join(here, name), folder)
    if not os.path.isdir(os.path.join(folder, 'node_modules', 'openrgb-sdk')):
        env = dict(os.environ, npm_config_cache=os.path.join(folder, 'npm-cache'))
        r = subprocess.run(['npm', 'ci', '--no-audit', '--no-fund', '--loglevel=error'], cwd=folder, env=env,
                           capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            skip('the npm package openrgb-sdk cannot be installed: ' + (r.stderr.strip().splitlines() or ['?'])[-1])
    shutil.copy(os.path.join(here, 'client.js'), folder)
    return folder


def last_sets(trace, kind):
    """The last bytes written per block in a --trace: reports by id; keyboard commands by command and address."""
    blocks = {}
    for line in trace.splitlines():
        w = line.split()
        if len(w) < 3 or w[0] != 'SET' or w[1] != kind:
            continue
        data = w[3:]
        if kind == 'keyboard':
            cmd = data[0]
            blocks['cmd %s addr %s' % (cmd, '00' if cmd == '03' else data[1])] = data
        else:
            blocks[w[2]] = data
    return blocks


def main():
    client_dir = install_client()
    work = tempfile.mkdtemp(prefix='sdk-e2e-')
    runtime = os.path.join(work, 'run')
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, TMPDIR=work)
    data = os.path.join(work, 'data')
    base = [ctl, '--simulate', '--data-dir', data]
    if window:
        with socket.socket() as s:  # a free port for the window to take
            s.bind(('127.0.0.1', 0))
            port = str(s.getsockname()[1])
        quobel = os.path.join(build, 'bin', 'quobel')
        env['QT_QPA_PLATFORM'] = 'offscreen'
        server = subprocess.Popen([quobel, '--simulate', '--data-dir', data, '--sdk-server=' + port], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    else:
        server = subprocess.Popen(base + ['serve', '--sdk', '--port', '0'], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
    try:
        if window:
            wait_for_port(server, int(port))
        else:
            line = server.stdout.readline()
            if 'lighting SDK server on 127.0.0.1:' not in line:
                fail('the server did not start: ' + line + server.stderr.read())
            port = line.strip().rsplit(':', 1)[1]
        r = subprocess.run(['node', os.path.join(client_dir, 'client.js'), port], cwd=client_dir,
                           capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            fail('the client failed: ' + r.stdout + r.stderr)
        seen = json.loads(r.stdout)
        config = json.loads(subprocess.run(base + ['config', 'show', '--json'], env=env, capture_output=True,
                                           text=True, check=True).stdout)
        check_listing(seen, config)
        check_changes(seen)
        # The apply threads write the last change (with the device's pauses in the
        # window): the blocks are read until they stay the same for a second.
        dumps, last = None, None
        for _ in range(30):
            time.sleep(1)
            dumps = {}
            for kind in ('mouse', 'keyboard', 'pad'):
                out = subprocess.run(base + ['sim', 'dump', kind], env=env, capture_output=True, text=True).stdout
                dumps[kind] = {name.strip(): rest.split() for name, rest in
                               (l.split(':', 1) for l in out.splitlines() if ':' in l)}
            if dumps == last:
                break
            last = dumps
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=20)
        except subprocess.TimeoutExpired:
            server.kill()
            fail('the server did not end on SIGTERM')
    if server.returncode not in (0, -signal.SIGTERM):
        fail('the server ended with %d: %s' % (server.returncode, server.stderr.read()))
    # What a window apply of the saved profile writes, on fresh simulated devices.
    compared = 0
    for kind, blocks in (('mouse', ['04']), ('pad', ['30']), ('keyboard', ['cmd 03 addr 00', 'cmd 09 addr ac'])):
        r = subprocess.run(base + ['apply', '--kind', kind, '--trace'], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            fail('apply %s failed: %s' % (kind, r.stderr))
        written = last_sets(r.stdout, kind)
        for block in blocks:
            if block not in written or block not in dumps[kind]:
                fail('%s block %s: not written by both (apply: %s, server: %s)' %
                     (kind, block, sorted(written), sorted(dumps[kind])))
            got = dumps[kind][block][:len(written[block])]
            if got != written[block]:
                fail('%s block %s differs:\n  server %s\n  apply  %s' % (kind, block, ' '.join(got),
                                                                          ' '.join(written[block])))
            compared += 1
    shutil.rmtree(work, ignore_errors=True)
    print('PASS (%s): 3 controllers listed, a mode and colours set on each, %d device blocks as an apply writes them'
          % ('window' if window else 'quobelctl serve', compared))


def wait_for_port(proc, port):
    for _ in range(300):
        if proc.poll() is not None:
            fail('the window ended at start: ' + proc.stderr.read())
        with socket.socket() as s:
            if s.connect_ex(('127.0.0.1', port)) == 0:
                return
        time.sleep(0.1)
    fail('the window did not serve port %d' % port)


def check_listing(seen, config):
    if seen['count'] != 3:
        fail('%d controllers listed, 3 expected' % seen['count'])
    keys = sum(1 for k in config['keyboard']['keys'] if int(k['funId'], 16) != 0)
    expected = [
        ('Quobel Mouse', 6, [('Mouse', 0, 1)], 1),
        ('Quobel Keyboard', 5, [('Keyboard', 2, keys)], keys),
        ('Quobel Mouse pad', 7, [('Ring', 1, 1)], 1),
    ]
    for d, (name, kind, zones, leds) in zip(seen['before'], expected):
        got = (d['name'], d['type'], [(z['name'], z['type'], z['leds']) for z in d['zones']], d['leds'])
        if got != (name, kind, zones, leds):
            fail('controller %s: %r, expected %r' % (name, got, (name, kind, zones, leds)))
    kb = seen['before'][1]['zones'][0]
    if kb['height'] * kb['width'] < keys or seen['before'][1]['ledNames'][0] != 'Key: Esc':
        fail('keyboard matrix %r, first keys %r' % (kb, seen['before'][1]['ledNames']))


def check_changes(seen):
    mouse, keyboard, pad = seen['after']
    red, blue = {'red': 255, 'green': 0, 'blue': 0}, {'red': 0, 'green': 0, 'blue': 255}
    if mouse['activeMode'] != 'Breathing' or mouse['mode']['speed'] != 3 or mouse['mode']['colors'] != [red, blue]:
        fail('mouse after the change: %r' % mouse['mode'])
    if keyboard['activeMode'] != 'Per-key colours' or keyboard['colours'][0] != {'red': 1, 'green': 2, 'blue': 3}:
        fail('keyboard after the change: %s, %r' % (keyboard['activeMode'], keyboard['colours']))
    if pad['activeMode'] != 'Colour cycle' or len(pad['mode']['colors']) != 2:
        fail('pad after the change: %r' % pad['mode'])


main()
