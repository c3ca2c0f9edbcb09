"""End-to-end runs of the real client against the real stand-in server.

Each run gets a virtual display (Xvfb), an accessibility bus, a stand-in server on
free ports with a fresh demo database, and a home of its own. Windows are found
through the accessibility tree by their role and caption, as a screen reader sees
them; the mouse clicks and the keyboard types with xdotool, as a person would.
Results are checked in the stand-in's database and kept as screenshots.
"""

import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Imported once the accessibility bus of the run is up (it connects on import).
pyatspi = None


class Failure(Exception):
    pass


# The display and the accessibility bus serve every run of a scenario (the
# accessibility library keeps its first bus); they end with the process.
_session_procs = []


def _end_session():
    for proc in _session_procs:
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except Exception:
                pass


import atexit  # noqa: E402
atexit.register(_end_session)


def wait_until(what, predicate, timeout=15.0, step=0.1):
    start = time.time()
    end = start + timeout
    while True:
        value = predicate()
        if value:
            if os.environ.get('ORVAN_E2E_TRACE'):
                print('%6.1f s  %s' % (time.time() - start, what))
            return value
        if time.time() > end:
            raise Failure('timed out waiting for ' + what)
        time.sleep(step)


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ''


def name(node):
    try:
        return node.name or ''
    except Exception:
        return ''


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:
        return []


def walk(node, depth=0, maxdepth=40):
    """The node and everything below it, but not the cells and headers of tables:
    a grid holds thousands, each a round trip on the bus; they are reached through
    the table interface (cell(), headers())."""
    yield node
    if depth >= maxdepth or role(node) in ('table', 'tree table'):
        return
    for child in children(node):
        yield from walk(child, depth + 1, maxdepth)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def move_pointer(x, y):
    # Not "mousemove --sync": it waits for a motion event, and there is none when
    # the pointer already stands there.
    subprocess.run(['xdotool', 'mousemove', str(x), str(y)], check=True)
    time.sleep(0.05)


def on_screen(node):
    """Showing and with an area: a hidden tab of a tab strip is listed, but has none."""
    if not showing(node):
        return False
    try:
        ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return False
    return ext.width > 0 and ext.height > 0


def matches(pattern, text):
    if pattern is None:
        return True
    if isinstance(pattern, str):
        return pattern == text
    return pattern.search(text) is not None


class Run:
    """One client process with its display, bus, stand-in and home."""

    def __init__(self, client, standin, artifacts, scenario, stocks=300,
                 computer_id='E2E-TEST-PC', user=None, width=1600, height=900,
                 standin_args=(), client_env=None):
        self.client = client
        self.standin = standin
        self.artifacts = artifacts
        # ORVAN_E2E_TLS=1: the same scenario over TLS. The stand-in serves both
        # ports with a certificate made for this run, the client is a test build
        # that trusts the run's CA, and all its server addresses are https.
        self.tls = os.environ.get('ORVAN_E2E_TLS') == '1'
        self.scenario = scenario + ('_tls' if self.tls else '')
        os.makedirs(artifacts, exist_ok=True)
        self.work = tempfile.mkdtemp(prefix='orvan-e2e-')
        self.procs = []
        self.session_procs = _session_procs
        self.client_proc = None
        self.db = os.path.join(self.work, 'standin.db')
        self.home = os.path.join(self.work, 'home')
        os.makedirs(os.path.join(self.home, 'Documents'))
        self.size = (width, height)
        self.extra_env = dict(client_env or {})
        if not _session_procs:
            self._start_display(width, height)
        self._start_standin(stocks, computer_id, user, standin_args)

    # --- set-up ------------------------------------------------------------

    def _spawn(self, args, log, env=None):
        out = open(os.path.join(self.work, log), 'wb')
        proc = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, env=env,
                                start_new_session=True)
        self.procs.append(proc)
        return proc

    def _start_display(self, width, height):
        global pyatspi
        # The X server picks a free display number itself and writes it once it
        # takes clients: two runs started at the same moment never share one.
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0',
                                 '%dx%dx24' % (width, height), '-nolisten', 'tcp'],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                pass_fds=(write_end,), start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number.isdigit():
            proc.kill()
            proc.wait()
            raise Failure('no virtual display could be started')
        _session_procs.append(proc)
        os.environ['DISPLAY'] = ':' + number
        # The accessibility bus of this session (the test runs in a session bus
        # of its own, see run_scenario.sh).
        if pyatspi is not None:
            return
        _session_procs.append(subprocess.Popen(
            ['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        time.sleep(0.5)
        import pyatspi as module
        pyatspi = module

    def standin_cmd(self, *args):
        return subprocess.run([self.standin, '--db', self.db, '--port', str(self.port)] +
                              [str(a) for a in args], capture_output=True, text=True,
                              timeout=60)

    def _start_standin(self, stocks, computer_id, user, standin_args):
        self.port = 0
        subprocess.run([self.standin, '--db', self.db, '--stocks', str(stocks), 'create-db'],
                       check=True, capture_output=True, timeout=120)
        if user:
            subprocess.run([self.standin, '--db', self.db, 'bind', computer_id, user],
                           check=True, capture_output=True, timeout=60)
        if self.tls:
            certs = os.path.join(self.work, 'certs')
            subprocess.run(['bash', os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 '..', 'support', 'make-test-certs.sh'), certs],
                           check=True, timeout=60)
            self.ca_file = os.path.join(certs, 'ca.pem')
            standin_args = list(standin_args) + [
                '--tls-cert', os.path.join(certs, 'server.pem'),
                '--tls-key', os.path.join(certs, 'server.key')]
        proc = self._spawn([self.standin, '--db', self.db, '--port', '0', '--web-port', '0']
                           + list(standin_args), 'standin.log')
        self.standin_proc = proc
        log = os.path.join(self.work, 'standin.log')

        def ports():
            text = open(log, encoding='utf-8', errors='replace').read()
            m = re.search(r'application server on [^:]*:(\d+), web and download server on '
                          r'[^:]*:(\d+)', text)
            return m and (int(m.group(1)), int(m.group(2)))
        self.port, self.web_port = wait_until('the stand-in', ports, 30)
        # The program reads a device tree of its own whose disk serial is the
        # computer ID the stand-in knows, whatever this machine reports.
        sysroot = os.path.join(self.work, 'sys')
        os.makedirs(os.path.join(sysroot, 'block', 'vda'))
        with open(os.path.join(sysroot, 'block', 'vda', 'serial'), 'w') as f:
            f.write(computer_id + '\n')
        with open(os.path.join(sysroot, 'block', 'vda', 'removable'), 'w') as f:
            f.write('0\n')
        self.sysroot = sysroot

    def client_env(self):
        env = dict(os.environ)
        env.update({
            'ORVAN_APP_SERVER_HOST': '127.0.0.1',
            'ORVAN_APP_SERVER_PORT': str(self.port),
            'ORVAN_WEB_SERVER_BASE': 'http://127.0.0.1:%d/' % self.web_port,
            'ORVAN_FIRM_SITE_HOST': '127.0.0.1:%d' % self.web_port,
            'ORVAN_DOWNLOAD_BASE': 'http://127.0.0.1:%d' % self.web_port,
            'ORVAN_TEST_SYSFS_ROOT': self.sysroot,
            'ORVAN_APP_SERVER_SCHEME': 'http',
            'HOME': self.home,
            'XDG_CONFIG_HOME': os.path.join(self.home, '.config'),
            'XDG_DATA_HOME': os.path.join(self.home, '.local', 'share'),
            'XDG_DOCUMENTS_DIR': os.path.join(self.home, 'Documents'),
            'XDG_RUNTIME_DIR': self.work,
            'LANG': 'tr_TR.UTF-8',
            'LC_ALL': 'tr_TR.UTF-8',
            'QT_LINUX_ACCESSIBILITY_ALWAYS_ON': '1',
            'QT_ACCESSIBILITY': '1',
            'QT_QPA_PLATFORM': 'xcb',
            'QTWEBENGINE_DISABLE_SANDBOX': '1',
        })
        if self.tls:
            env.update({
                'ORVAN_APP_SERVER_SCHEME': 'https',
                'ORVAN_APP_SERVER_HOST': 'localhost',
                'ORVAN_WEB_SERVER_BASE': 'https://localhost:%d/' % self.web_port,
                'ORVAN_FIRM_SITE_HOST': 'localhost:%d' % self.web_port,
                'ORVAN_DOWNLOAD_BASE': 'https://localhost:%d' % self.web_port,
                'ORVAN_TEST_CA_FILE': self.ca_file,
            })
        env.update(self.extra_env)
        return env

    def display_answers(self):
        return subprocess.run(['xdpyinfo', '-display', os.environ.get('DISPLAY', '')],
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def start_client(self):
        # Now and then the client cannot open a display that xdpyinfo still reaches
        # (seen only with other displays starting and stopping on the machine):
        # such a start is tried again once on a new display.
        for attempt in range(2):
            if attempt or not self.display_answers():
                print('starting another virtual display (attempt %d)' % (attempt + 1))
                self._start_display(*self.size)
            log = 'client-%d.log' % len(self.procs)
            self.client_proc = self._spawn([self.client], log, env=self.client_env())
            try:
                self.app = wait_until('the client on the accessibility bus', self._find_app, 30)
                return self.client_proc
            except Failure:
                text = open(os.path.join(self.work, log), errors='replace').read()
                if self.client_proc.poll() is not None and 'connect to display' in text:
                    continue
                break
        desktop = pyatspi.Registry.getDesktop(0)
        raise Failure('the client did not appear on the accessibility bus (running: %s; '
                      'display answers: %s; applications: %r); its output:\n%s' % (
                          self.client_proc.poll() is None, self.display_answers(),
                          [name(a) for a in children(desktop)], self.client_log()))

    def _find_app(self):
        if self.client_proc.poll() is not None:
            raise Failure('the client ended with code %d' % self.client_proc.returncode)
        try:
            desktop = pyatspi.Registry.getDesktop(0)
        except Exception:
            return None
        for app in children(desktop):
            if name(app) == 'Orvan':
                try:
                    if app.get_process_id() == self.client_proc.pid:
                        return app
                except Exception:
                    return app
        return None

    def standin_log(self):
        return open(os.path.join(self.work, 'standin.log'), encoding='utf-8',
                    errors='replace').read()

    def client_log(self):
        logs = [f for f in os.listdir(self.work) if f.startswith('client-')]
        return ''.join(open(os.path.join(self.work, f), errors='replace').read()
                       for f in sorted(logs))

    def close(self):
        # Called from a finally block: when a step failed, keep what the screen
        # showed and what the client printed.
        failed = sys.exc_info()[0] is not None
        refused = self.tls and not failed and '[tls]' in self.standin_log()
        if failed:
            self.screenshot('failed')
            log = self.client_log()
            if log:
                print('--- client output ---\n' + log[-4000:])
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except Exception:
                    pass
        for proc in self.procs:
            try:
                proc.wait(5)
            except Exception:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except Exception:
                    pass
        if refused:
            print('--- stand-in output ---\n' + self.standin_log()[-4000:])
        shutil.rmtree(self.work, ignore_errors=True)
        if refused:
            raise Failure('the stand-in refused a TLS connection of the client')

    # --- finding things ------------------------------------------------------

    def windows(self):
        return [w for w in children(self.app) if showing(w)] if self.app else []

    def window(self, caption, timeout=20):
        def find():
            for w in self.windows():
                if matches(caption, name(w)):
                    return w
            return None
        return wait_until('the window %r' % (caption,), find, timeout)

    def find(self, within, role_name, caption=None, timeout=15, visible=True):
        def look():
            for node in walk(within):
                if role(node) == role_name and matches(caption, name(node)) \
                        and (not visible or showing(node)):
                    return node
            return None
        return wait_until('%s %r' % (role_name, caption), look, timeout)

    def find_all(self, within, role_name, caption=None, visible=True):
        return [n for n in walk(within) if role(n) == role_name
                and matches(caption, name(n)) and (not visible or showing(n))]

    def field_after(self, within, label_text, role_names=('text', 'password text',
                                                          'spin button', 'combo box')):
        """The input that follows a label among its siblings (a form row)."""
        label = self.find(within, 'label', label_text)
        parent = label.parent
        seen = False
        for sibling in children(parent):
            if seen and role(sibling) in role_names:
                return sibling
            if sibling == label:
                seen = True
        raise Failure('no field after %r' % label_text)

    def text_of(self, node):
        try:
            t = node.queryText()
            return t.getText(0, t.characterCount)
        except Exception:
            return name(node)

    # --- acting as a person ----------------------------------------------------

    # --- where things are on the display --------------------------------------

    def scale(self):
        """Device pixels per device-independent pixel of the client's windows.

        The accessibility bus reports places in the client's device-independent
        pixels, while xdotool and import work in the display's pixels; with
        QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS or a fractional factor the two
        differ. The factor is read once per client process, from a window's size
        on the bus against the size of the same window on the display."""
        pid = self.client_proc.pid
        if getattr(self, '_scale', None) and self._scale[0] == pid:
            return self._scale[1]
        factor = wait_until('the scale of the client\'s windows', self._measure_scale)
        self._scale = (pid, factor)
        return factor

    def _measure_scale(self):
        found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid',
                                str(self.client_proc.pid)], capture_output=True, text=True)
        on_display = {}
        for wid in found.stdout.split():
            caption = subprocess.run(['xdotool', 'getwindowname', wid],
                                     capture_output=True, text=True).stdout.rstrip('\n')
            shell = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', wid],
                                   capture_output=True, text=True).stdout
            size = dict(line.split('=', 1) for line in shell.split() if '=' in line)
            if caption and 'WIDTH' in size:
                on_display[caption] = (int(size['WIDTH']), int(size['HEIGHT']))
        for window in self.windows():
            if name(window) not in on_display:
                continue
            try:
                ext = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                continue
            if ext.width <= 0 or ext.height <= 0:
                continue
            width, height = on_display[name(window)]
            across, down = width / ext.width, height / ext.height
            # A window of a few hundred pixels gives the factor to about 1 %;
            # both directions must agree, or this was not the same window.
            if abs(across - down) > 0.02 * max(across, down):
                continue
            return round((across + down) / 2, 2)
        return None

    def device_rect(self, node):
        """A node's place on the display in the display's pixels: x, y, width, height."""
        ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return self.to_device(ext.x, ext.y, ext.width, ext.height)

    def to_device(self, *values):
        factor = self.scale()
        return tuple(int(round(v * factor)) for v in values)

    def centre(self, node):
        x, y, w, h = self.device_rect(node)
        if w <= 0 or h <= 0:
            raise Failure('%s %r has no area on the screen' % (role(node), name(node)))
        return x + w // 2, y + h // 2

    def click(self, node, button=1, double=False):
        x, y = self.centre(node)
        move_pointer(x, y)
        args = ['xdotool', 'click']
        if double:
            args += ['--repeat', '2', '--delay', '80']
        subprocess.run(args + [str(button)], check=True)
        time.sleep(0.3)

    def type(self, text):
        subprocess.run(['xdotool', 'type', '--delay', '40', text], check=True)
        time.sleep(0.2)

    def key(self, *keys):
        subprocess.run(['xdotool', 'key', '--delay', '60'] + list(keys), check=True)
        time.sleep(0.3)

    def fill(self, node, text):
        """Clicks into a box, empties it and types the text."""
        self.click(node)
        self.key('ctrl+a', 'BackSpace')
        self.type(text)

    def fill_checked(self, node, text, tries=3):
        """Fills a box and reads it back, typing again when a key went astray
        (xdotool maps letters outside the keyboard layout on the fly, and a busy
        display can take one of them with the wrong mapping)."""
        for _ in range(tries):
            self.fill(node, text)
            try:
                shown = node.queryText().getText(0, -1)
            except Exception:
                return
            if shown == text:
                return
        raise Failure('the box shows %r instead of %r' % (shown, text))

    def press(self, within, caption, timeout=15):
        button = self.find(within, 'push button', caption, timeout)
        wait_until('%r enabled' % caption, lambda: button.getState().contains(
            pyatspi.STATE_ENABLED), timeout)
        self.click(button)
        return button

    def screenshot(self, label):
        path = os.path.join(self.artifacts, 'e2e-%s-%s.png' % (self.scenario, label))
        subprocess.run(['import', '-window', 'root', path], check=False,
                       stderr=subprocess.DEVNULL)
        return path

    def wait_exit(self, timeout=30):
        try:
            return self.client_proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure('the client did not end')

    # --- the stand-in's database ------------------------------------------------

    def query(self, sql, *args):
        con = sqlite3.connect(self.db, timeout=10, isolation_level=None)
        try:
            return con.execute(sql, args).fetchall()
        finally:
            con.close()

    # --- common steps -------------------------------------------------------------

    def login(self, user, password='1234', remember=False):
        login = self.window('Orvan Otomotiv B2B')
        self.fill(self.field_after(login, ' Kullanıcı Adı:'), user)
        self.fill(self.field_after(login, ' Şifre:'), password)
        box = self.find(login, 'check box', 'Beni hatırla')
        checked = box.getState().contains(pyatspi.STATE_CHECKED)
        if checked != remember:
            self.click(box)
        self.screenshot('login')
        self.press(login, 'Giriş')
        return login


def headers(table):
    t = table.queryTable()
    return [name(t.getColumnHeader(i)) for i in range(t.nColumns)]


def column(table, header):
    names = headers(table)
    if header not in names:
        raise Failure('no column %r among %r' % (header, names))
    return names.index(header)


def cell(table, row, col):
    return table.queryTable().getAccessibleAt(row, col)


def rows(table):
    return table.queryTable().nRows


def scroll_to(run, table, row, col, tries=30):
    """Turns the mouse wheel over a table until the cell is in view; returns it."""
    outer = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y, w, h = run.device_rect(table)
    for _ in range(tries):
        target = cell(table, row, col)
        try:
            ext = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            inside = (ext.width > 0 and ext.height > 0 and ext.y >= outer.y
                      and ext.y + ext.height <= outer.y + outer.height)
        except Exception:
            inside = False
        if inside:
            return target
        move_pointer(x + w // 2, y + h // 2)
        subprocess.run(['xdotool', 'click', '5'], check=True)
        time.sleep(0.2)
    raise Failure('row %d of the table does not come into view' % row)


def visible_table(run, within, timeout=15):
    return run.find(within, 'table', timeout=timeout)


def main_window_shown(run):
    try:
        return any(re.match('^Orvan Otomotiv B2B Program', name(w)) for w in run.windows())
    except Exception:
        return False


def main_window(run):
    return run.window(re.compile('^Orvan Otomotiv B2B Program'))


def enter(run, user, remember=False, adverts=True):
    """Starts the client, logs the demo user in and, unless told otherwise, closes
    the opening advertisements; returns the main window."""
    run.start_client()
    run.login(user.lower(), '1234', remember=remember)
    main = main_window(run)
    if adverts:
        close_adverts(run)
    return main


def close_adverts(run, timeout=8):
    """Closes the opening advertisements when the start-up shows them."""
    counter = re.compile(r'^\d+ / \d+$')
    end = time.time() + timeout
    while time.time() < end:
        for w in run.windows():
            if role(w) == 'dialog' and run.find_all(w, 'label', counter):
                run.press(w, 'Kapat')
                return True
        time.sleep(0.2)
    return False


def add_from_search(run, main, row, quantity=None, inspect=None):
    """A double click on a found stock, the quantity typed, "Sipariş ekle";
    inspect(dialog), when given, looks at the dialog before it is sent."""
    table = visible_table(run, main)
    run.click(cell(table, row, column(table, 'Açıklama')), double=True)
    dialog = run.window('Sepete Ekle')
    if quantity is not None:
        spin = run.find(dialog, 'spin button')
        run.fill(spin, str(quantity))
    if inspect:
        inspect(dialog)
    run.press(dialog, 'Sipariş ekle')
    wait_until('the stock line dialog to close', lambda: not any(
        name(w) == 'Sepete Ekle' for w in run.windows()))


def leave(run, main):
    """The menu's exit entry and "Evet" to its question; the process ends."""
    run.click(run.find(main, 'push button', 'Menü'))
    # The general menu opens under its button; the exit is its last visible entry.
    time.sleep(0.5)
    run.key('Up', 'Return')
    question = wait_until('the exit question', lambda: next(
        (w for w in run.windows() if run.find_all(w, 'push button', re.compile('Evet'))),
        None))
    run.press(question, re.compile('Evet'))
    return run.wait_exit()


def run_scenario(body):
    """Runs body(args) and reports; arguments: client standin artifacts."""
    client, standin, artifacts = sys.argv[1:4]
    scenario = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    try:
        body(client, standin, artifacts, scenario)
    except Failure as error:
        print('FAILED:', error)
        sys.exit(1)
    print('passed:', scenario)


def dump(node, depth=0, maxdepth=30, out=sys.stdout):
    """Prints the accessibility tree below a node (for writing scenarios)."""
    if depth > maxdepth:
        return
    out.write('%s[%s] %r%s\n' % ('  ' * depth, role(node), name(node),
                                 '' if showing(node) else ' (hidden)'))
    for child in children(node):
        dump(child, depth + 1, maxdepth, out)
