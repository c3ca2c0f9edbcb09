"""A computer the server does not know: after the login the request form opens in
the program's own window with the wholesaler's form, and closing it ends the
process with code 0."""

import re
import time

import orvane2e
from orvane2e import Failure, Run, wait_until


def body(client, standin, artifacts, scenario):
    # No computer is bound: the stand-in answers that it does not know this one.
    run = Run(client, standin, artifacts, scenario, computer_id='E2E-UNKNOWN-PC')
    try:
        run.start_client()
        run.login('bayi', '1234')
        form = run.window('Orvan Otomotiv B2B İstek Formu', timeout=30)
        # The form is the web server's page for this computer.
        wait_until('the request form page', lambda: re.search(
            r'formmailgonder\.aspx\?carino=0&kullanici=(%20| )&id=E2E-UNKNOWN-PC',
            run.standin_log()), 30)
        time.sleep(2)
        run.screenshot('request-form')
        closers = [b for b in run.find_all(form, 'push button')
                   if re.search('Kapat|Vazgeç|Tamam', orvane2e.name(b))]
        if closers:
            run.click(closers[0])
        else:
            run.key('Escape')
        code = run.wait_exit()
        if code != 0:
            raise Failure('the process ended with code %r' % code)
        if orvane2e.main_window_shown(run):
            raise Failure('the main window appeared for an unknown computer')
    finally:
        run.close()


orvane2e.run_scenario(body)
