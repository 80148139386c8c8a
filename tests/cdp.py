"""A small client of headless Chromium's DevTools protocol on a pipe (no network port), on
Python's standard library alone: Browser() starts it, call() sends a command and waits for its
answer, evaluate() runs JavaScript in a page (awaiting a promise it gives), close() ends it."""
import fcntl
import json
import os
import subprocess
import sys
import tempfile


class Browser:
    def __init__(self):
        to_browser = os.pipe()
        from_browser = os.pipe()
        # The browser reads commands on its descriptor 3 and answers on 4.
        keep = [fcntl.fcntl(to_browser[0], fcntl.F_DUPFD, 10),
                fcntl.fcntl(from_browser[1], fcntl.F_DUPFD, 10)]

        def give_descriptors():
            os.dup2(keep[0], 3)
            os.dup2(keep[1], 4)

        self.profile = tempfile.mkdtemp()
        flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--user-data-dir=' + self.profile,
                 '--remote-debugging-pipe', '--hide-scrollbars', 'about:blank']
        if os.geteuid() == 0:
            flags.insert(0, '--no-sandbox')
        # The pipes are not inherited, their copies at 3 and 4 are; close_fds would close those.
        self.process = subprocess.Popen(['chromium'] + flags, close_fds=False,
                                        preexec_fn=give_descriptors, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        for fd in (to_browser[0], from_browser[1], *keep):
            os.close(fd)
        self.out, self.inp = os.fdopen(to_browser[1], 'wb'), os.fdopen(from_browser[0], 'rb')
        self.pending = b''
        self.last_id = 0
        self.targets = {}

    def call(self, method, session=None, **params):
        self.last_id += 1
        message = {'id': self.last_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        self.out.write(json.dumps(message).encode() + b'\0')
        self.out.flush()
        while True:
            while b'\0' not in self.pending:
                chunk = self.inp.read1(1 << 16)
                if not chunk:
                    sys.exit('the browser ended')
                self.pending += chunk
            raw, self.pending = self.pending.split(b'\0', 1)
            answer = json.loads(raw)
            if answer.get('id') == self.last_id:
                if 'error' in answer:
                    sys.exit(f'{method}: {answer["error"]}')
                return answer['result']

    def evaluate(self, session, expression):
        result = self.call('Runtime.evaluate', session, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if 'exceptionDetails' in result:
            sys.exit(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def page(self, width, height):
        """A new tab of width x height CSS pixels, one device pixel each; its session."""
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        session = self.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        self.call('Emulation.setDeviceMetricsOverride', session, width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
        self.targets[session] = target
        return session

    def close_page(self, session):
        self.call('Target.closeTarget', targetId=self.targets.pop(session))

    def close(self):
        try:
            self.call('Browser.close')
        except SystemExit:
            pass
        self.process.wait(timeout=30)
        subprocess.run(['rm', '-rf', self.profile])
