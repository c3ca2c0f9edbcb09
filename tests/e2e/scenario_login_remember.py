"""A dealer logs in with "Beni hatırla" and leaves through the exit question; on
the next start of the program the remembered name and password are filled in and
the box is ticked."""

import orvane2e
from orvane2e import Failure, Run, wait_until


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        run.start_client()
        run.login('bayi', '1234', remember=True)
        main = orvane2e.main_window(run)
        run.find(main, 'label', 'BAYI')
        orvane2e.close_adverts(run)
        run.screenshot('main')
        if orvane2e.leave(run, main) != 0:
            raise Failure('the exit did not end with code 0')

        run.start_client()
        login = run.window('Orvan Otomotiv B2B')
        name_box = run.field_after(login, ' Kullanıcı Adı:')
        password_box = run.field_after(login, ' Şifre:')
        wait_until('the remembered name', lambda: run.text_of(name_box) == 'BAYI')
        box = run.find(login, 'check box', 'Beni hatırla')
        if not box.getState().contains(orvane2e.pyatspi.STATE_CHECKED):
            raise Failure('"Beni hatırla" is not ticked on the second start')
        run.screenshot('second-start')
        # The remembered password logs in without typing it again.
        run.press(login, 'Giriş')
        orvane2e.main_window(run)
        if password_box is None:
            raise Failure('no password box')
    finally:
        run.close()


orvane2e.run_scenario(body)
