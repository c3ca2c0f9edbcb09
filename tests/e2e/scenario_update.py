"""A server that expects version 7: after the login the download window fetches the
signed manifest of the installer (its version, size and SHA-256) and then the
installer from the download server. A current release signed with the build's key
is started with "/silent" (it leaves its trace in the user's data folder) and the
program ends with code 0. Unsigned, signed with another key, an older release, a
release of another version than the asked one, an installer that differs from its
manifest, cut before its last chunk, or missing (404): the error dialog names the
reason, nothing is started, and the program ends with code 0 once the dialog is
closed."""

import os
import re
import time

import orvane2e
from orvane2e import Failure, Run, wait_until


def trace_path(run):
    return os.path.join(run.home, '.local', 'share', 'Orvan', 'kurulum.log')


def installer_path(run):
    return os.path.join(run.home, '.local', 'share', 'Orvan', 'guncelleme', 'OrvanSetup.exe')


def signed(run):
    run.start_client()
    run.login('bayi', '1234')
    # The installer of the stand-in is small: the window may be gone at once.
    try:
        wait_until('the download window', lambda: any(
            run.find_all(w, 'label', re.compile('7')) for w in run.windows()), 5, 0.05)
        run.screenshot('download')
    except Failure:
        pass
    code = run.wait_exit(60)
    if code != 0:
        raise Failure('the program ended with code %r' % code)
    wait_until('the installer trace', lambda: os.path.exists(trace_path(run)), 20)
    text = open(trace_path(run), encoding='utf-8', errors='replace').read()
    # The installer notes "sessiz kurulum" (silent install) when given "/silent".
    if 'sessiz kurulum' not in text:
        raise Failure('the installer was not started with /silent: %r' % text)
    installer = installer_path(run)
    if not os.path.exists(installer):
        found = []
        for root, _, files in os.walk(run.home):
            found += [os.path.join(root, f) for f in files]
        raise Failure('no installer in the local data folder: %r' % found)
    mode = os.stat(os.path.dirname(installer)).st_mode & 0o777
    if mode != 0o700:
        raise Failure('the installer folder has the mode %o' % mode)
    if orvane2e.main_window_shown(run):
        raise Failure('the main window appeared although an update was due')


def refused(run, mode, reason):
    result = run.standin_cmd('set-installer', mode)
    if result.returncode != 0:
        raise Failure('set-installer failed: ' + result.stdout + result.stderr)
    run.start_client()
    run.login('bayi', '1234')
    wanted = re.compile(r'Hata Oluştu !\s*Hata: .*' + re.escape(reason), re.S)
    dialog = wait_until('the error dialog naming "%s"' % reason, lambda: next(
        (w for w in run.windows() if run.find_all(w, 'label', wanted)), None), 60)
    run.screenshot('refused-' + mode)
    run.press(dialog, 'Tamam')
    code = run.wait_exit(30)
    if code != 0:
        raise Failure('the program ended with code %r after "%s"' % (code, reason))
    time.sleep(0.5)
    if os.path.exists(trace_path(run)):
        raise Failure('an installer ran although "%s"' % reason)
    if os.path.exists(installer_path(run)):
        raise Failure('an installer was saved although "%s"' % reason)


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        result = run.standin_cmd('set-version', 7)
        if result.returncode != 0:
            raise Failure('set-version failed: ' + result.stdout + result.stderr)
        for mode, reason in (('unsigned', 'imza yok'), ('other-key', 'imza geçersiz'),
                             ('older', 'eski sürüm'), ('other-version', 'sürüm tutmuyor'),
                             ('changed', 'özet tutmuyor'), ('cut', 'eksik indirme'),
                             ('missing', 'HTTP/1.1 404')):
            refused(run, mode, reason)
            print('refused as expected:', mode, '->', reason)
        run.standin_cmd('set-installer', 'signed')
        signed(run)
    finally:
        run.close()


orvane2e.run_scenario(body)
