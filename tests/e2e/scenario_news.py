"""A dealer's news: the opening advertisements show after the login and Escape
closes them without a jump; a mail written from the menu reaches the wholesaler's
outbox with its lines in comma-text form; an announcement with a search text opens
the stock list with that search."""

import re
import time

import orvane2e
from orvane2e import Failure, Run, cell, column, rows, wait_until


def adverts(run):
    counter = re.compile(r'^\d+ / \d+$')
    return wait_until('the opening advertisements', lambda: next(
        (w for w in run.windows() if orvane2e.role(w) == 'dialog'
         and run.find_all(w, 'label', counter)), None), 20)


def send_mail(run, main):
    run.click(run.find(main, 'push button', 'Menü'))
    time.sleep(0.5)
    run.key('Down', 'Return')   # "Mail Gönder", the menu's first entry
    mail = run.window('Mail Gönder')
    subject, body = run.find_all(mail, 'text')[:2]
    run.fill(subject, 'Iade talebi')
    run.click(body)
    run.type('Merhaba')
    run.key('Return', 'Return')
    run.type('Fren balatasi, 2 adet')
    run.screenshot('mail')
    run.press(mail, 'Gönder')
    outbox = lambda: run.query("SELECT baslik, konu FROM giden_posta WHERE tur = 'mail'")
    wait_until('the mail in the outbox', outbox, 20)
    if outbox()[0] != ('Iade talebi', 'Merhaba,,"Fren balatasi, 2 adet"'):
        raise Failure('the outbox holds %r' % (outbox(),))
    done = wait_until('the message of the sent mail', lambda: next(
        (w for w in run.windows() if w != mail and orvane2e.role(w) in ('dialog', 'alert')),
        None))
    run.screenshot('mail-sent')
    run.key('Return')
    if any(orvane2e.name(w) == 'Mail Gönder' for w in run.windows()):
        run.press(mail, 'Kapat')


def announcement_jump(run, main):
    run.click(run.find(main, 'page tab', re.compile('Duyurular$')))
    table = orvane2e.visible_table(run, main)
    wait_until('the announcements', lambda: rows(table) == 4, 20)
    run.screenshot('announcements')
    # The grid shows the pictures only; the search text of each row is the server's.
    searches = [r[0] or '' for r in run.query('SELECT arama FROM acilis_ekran ORDER BY sirano')]
    target = next(r for r, text in enumerate(searches) if text and not text.startswith('#'))
    run.click(orvane2e.scroll_to(run, table, target, 0), double=True)
    box = run.find_all(main, 'text')[0]
    wait_until('the search text', lambda: run.text_of(box) == searches[target])

    def found():
        results = orvane2e.visible_table(run, main)
        return 'Açıklama' in orvane2e.headers(results) and rows(results) > 0 and all(
            searches[target] in orvane2e.name(cell(results, r, column(results, 'Açıklama')))
            for r in range(min(rows(results), 5)))
    wait_until('the stock list with the search results', found, 20)


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        main = orvane2e.enter(run, 'BAYI', adverts=False)
        window = adverts(run)
        time.sleep(1.5)   # the first picture arrives
        run.screenshot('advert')
        run.key('Escape')
        wait_until('the advertisements to close', lambda: window not in run.windows())
        send_mail(run, main)
        announcement_jump(run, main)
        run.screenshot('jump')
    finally:
        run.close()


orvane2e.run_scenario(body)
