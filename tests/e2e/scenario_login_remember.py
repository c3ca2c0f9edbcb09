"""A dealer logs in with "Beni hatırla" and leaves through the exit question; on
the next start of the program the remembered name and password are filled in and
the box is ticked."""

import orvane2e
from orvane2e import Failure, Run, wait_until


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        main = orvane2e.enter(run, 'BAYI', remember=True)
        run.find(main, 'label', 'BAYI')
        run.screenshot('main')
        if orvane2e.leave(run, main) != 0:
            raise Failure('the exit did not end with code 0')

        run.start_client()
        login = run.window('Orvan Otomotiv B2B')
        name_box = run.field_after(login, ' Kullanıcı Adı:')
        wait_until('the remembered name', lambda: run.text_of(name_box) == 'BAYI')
        box = run.find(login, 'check box', 'Beni hatırla')
        if not box.getState().contains(orvane2e.pyatspi.STATE_CHECKED):
            raise Failure('"Beni hatırla" is not ticked on the second start')
        run.screenshot('second-start')
        # The remembered password logs in without typing it again.
        run.press(login, 'Giriş')
        orvane2e.main_window(run)
    finally:
        run.close()


orvane2e.run_scenario(body)
