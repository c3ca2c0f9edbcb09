"""A dealer's day: log in, search, open a stock and add it with quantity 3, add
two more, change a line, select two of the three lines and send them as an order
with delivery, cargo type, firm and a Turkish note. The server then holds exactly
that order, and the third line stays in the basket."""

import re
import time

import orvane2e
from orvane2e import Failure, Run, cell, column, rows, wait_until

# xdotool types the Turkish capitals as small letters; the note's capitals are plain.
NOTE = 'Yarın öğleden önce teslim, şoför çağrılsın'


def add_from_search(run, main, row, quantity=None):
    table = orvane2e.visible_table(run, main)
    run.click(cell(table, row, column(table, 'Açıklama')), double=True)
    dialog = run.window('Sepete Ekle')
    if quantity is not None:
        spin = run.find(dialog, 'spin button')
        run.fill(spin, str(quantity))
    run.press(dialog, 'Sipariş ekle')
    wait_until('the stock line dialog to close', lambda: not any(
        orvane2e.name(w) == 'Sepete Ekle' for w in run.windows()))


def basket(run):
    return run.query('SELECT sirano, stokno, miktar, sec FROM sepet WHERE carino = 1 '
                     'ORDER BY sirano')


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        # A known start: the dealer's basket is empty.
        run.query('DELETE FROM sepet WHERE carino = 1')
        orders_before = run.query('SELECT COUNT(*) FROM siparis WHERE carino = 1')[0][0]
        run.start_client()
        run.login('bayi', '1234', remember=True)
        main = orvane2e.main_window(run)
        orvane2e.close_adverts(run)

        search = run.find_all(main, 'text')[0]
        run.fill(search, 'fren')
        run.key('Return')
        table = orvane2e.visible_table(run, main)
        wait_until('search results', lambda: rows(table) >= 3)
        run.screenshot('search')

        add_from_search(run, main, 0, quantity=3)
        wait_until('the first basket line', lambda: len(basket(run)) == 1)
        if basket(run)[0][2] != 3:
            raise Failure('the line was added with quantity %r, not 3' % basket(run)[0][2])
        add_from_search(run, main, 1)
        add_from_search(run, main, 2)
        wait_until('three basket lines', lambda: len(basket(run)) == 3)

        # The basket tab: change the second line's quantity to 5.
        run.click(run.find(main, 'page tab', re.compile('Sepet$')))
        table = orvane2e.visible_table(run, main)
        wait_until('three lines on the basket page', lambda: rows(table) == 3)
        run.screenshot('basket')
        lines = basket(run)
        run.click(cell(table, 1, column(table, 'Stok Açıklama')), double=True)
        dialog = wait_until('the basket line dialog', lambda: next(
            (w for w in run.windows() if orvane2e.role(w) == 'dialog'), None))
        run.screenshot('basket-line')
        run.fill(run.find(dialog, 'spin button'), '5')
        buttons = [b for b in run.find_all(dialog, 'push button')
                   if orvane2e.name(b) not in ('Vazgeç', 'Kapat')]
        run.click(buttons[0])
        wait_until('the changed quantity', lambda: dict(
            (r[0], r[2]) for r in basket(run)).get(lines[1][0]) == 5)

        # New lines come selected: clear the selection, then tick the first two.
        table = orvane2e.visible_table(run, main)
        wait_until('the reloaded basket', lambda: rows(table) == 3)
        run.press(main, 'Seçimleri Kaldır')
        wait_until('no selected line', lambda: not any(r[3] for r in basket(run)))
        # A double click on the tick column toggles a line's selection.
        for r in (0, 1):
            run.click(cell(table, r, column(table, 'Seç')), double=True)
        wait_until('two selected lines', lambda: sorted(
            r[3] for r in basket(run)) == [0, 1, 1])
        selected = sorted(r[0] for r in basket(run) if r[3])

        run.click(run.find(main, 'radio button', 'Kargo ile'))
        run.click(run.find(main, 'radio button', 'Anlaşmalı Kargo'))
        firms = run.find(main, 'combo box', 'Kargo')
        run.click(firms)
        run.key('Down', 'Return')
        note = run.find(main, 'text', 'Mesaj')
        run.click(note)
        run.type(NOTE)
        run.screenshot('order-panel')
        run.press(main, 'Gönder')

        confirm = wait_until('the order confirmation', lambda: next(
            (w for w in run.windows() if orvane2e.role(w) == 'dialog'), None))
        run.screenshot('confirmation')
        run.press(confirm, re.compile('Gönder|Onayla|Evet|Tamam'))
        wait_until('the order on the server', lambda: run.query(
            'SELECT COUNT(*) FROM siparis WHERE carino = 1')[0][0] == orders_before + 1, 20)
        order = run.query('SELECT idno, aciklama, teslimid, kargoid, kargofirma FROM siparis '
                          'WHERE carino = 1 ORDER BY idno DESC LIMIT 1')[0]
        if order[1] is None or NOTE not in order[1]:
            raise Failure('the note arrived as %r' % (order[1],))
        ordered = run.query('SELECT sepetsirano FROM siparis_satir WHERE idno = ?', order[0])
        if sorted(r[0] for r in ordered) != selected:
            raise Failure('ordered lines %r, selected %r' % (ordered, selected))
        left = basket(run)
        if len(left) != 1 or left[0][0] in selected:
            raise Failure('the basket keeps %r' % (left,))
        # Any message after sending (the confirmation of success) is acknowledged.
        time.sleep(1)
        run.screenshot('sent')
    finally:
        run.close()


orvane2e.run_scenario(body)
