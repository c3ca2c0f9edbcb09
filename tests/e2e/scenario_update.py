"""A server that expects version 7: after the login the download window fetches the
installer from the download server, starts it with "/silent" (the installer
leaves its trace in the user's data folder) and the program ends."""

import os
import re
import time

import orvane2e
from orvane2e import Failure, Run, wait_until


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        result = run.standin_cmd('set-version', 7)
        if result.returncode != 0:
            raise Failure('set-version failed: ' + result.stdout + result.stderr)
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
        trace = os.path.join(run.home, '.local', 'share', 'Orvan', 'kurulum.log')
        wait_until('the installer trace', lambda: os.path.exists(trace), 20)
        text = open(trace, encoding='utf-8', errors='replace').read()
        # The installer notes "sessiz kurulum" (silent install) when given "/silent".
        if 'sessiz kurulum' not in text:
            raise Failure('the installer was not started with /silent: %r' % text)
        installer = os.path.join(run.home, '.local', 'share', 'OrvanSetup.exe')
        if not os.path.exists(installer):
            found = []
            for root, _, files in os.walk(run.home):
                found += [os.path.join(root, f) for f in files]
            raise Failure('no installer in the local data folder: %r' % found)
        if orvane2e.main_window_shown(run):
            raise Failure('the main window appeared although an update was due')
    finally:
        run.close()


orvane2e.run_scenario(body)
