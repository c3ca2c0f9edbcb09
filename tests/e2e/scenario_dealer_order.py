"""A dealer's day: log in, search, open a stock and add it with quantity 3, add
two more, change a line, select two of the three lines and send them as an order
with delivery, cargo type, firm and a Turkish note. The server then holds exactly
that order, and the third line stays in the basket. "Önceki Siparişler" shows the
order with its lines and footer, and its lines are saved as a workbook that a
spreadsheet reader reads back; the statement opens an invoice and a collection
whose payment receipt is saved as a PDF and shown."""

import glob
import os
import re
import subprocess
import time

import orvane2e
from orvane2e import Failure, Run, cell, column, rows, wait_until

# xdotool types the Turkish capitals as small letters; the note's capitals are plain.
NOTE = 'Yarın öğleden önce teslim, şoför çağrılsın'


def row_with(table, header, text):
    col = column(table, header)
    for r in range(rows(table)):
        if orvane2e.name(cell(table, r, col)) == text:
            return r
    return -1


def context_entry(run, table, row, header, position):
    """Right click on a row, then the menu entry at that position (from 1)."""
    run.click(cell(table, row, column(table, header)))
    run.click(cell(table, row, column(table, header)), button=3)
    time.sleep(0.4)
    run.key(*(['Down'] * position), 'Return')


def dialog_titled(run, title, timeout=15):
    return wait_until('the window %r' % title, lambda: next(
        (w for w in run.windows() if orvane2e.name(w) == title), None), timeout)


def save_workbook(run, window, path):
    run.press(window, 'Excel Kaydet')
    chooser = wait_until('the save dialog', lambda: next(
        (w for w in run.windows() if w != window and orvane2e.role(w) == 'dialog'
         and run.find_all(w, 'push button', re.compile('Save|Kaydet'))), None))
    run.screenshot('save-dialog')
    run.key('ctrl+a')
    run.type(path)
    run.key('Return')
    wait_until('the workbook', lambda: os.path.exists(path) and os.path.getsize(path) > 0)
    read = subprocess.run(['/usr/bin/python3', '-c', (
        'import sys, xlrd\n'
        'book = xlrd.open_workbook(sys.argv[1])\n'
        'sheet = book.sheet_by_index(0)\n'
        'print(sheet.nrows)\n'
        'for r in range(sheet.nrows):\n'
        '    print("|".join(str(v) for v in sheet.row_values(r)))\n'), path],
        capture_output=True, text=True)
    if read.returncode != 0:
        raise Failure('the workbook does not read back: ' + read.stderr)
    return read.stdout


def previous_orders(run, main, idno, note):
    run.click(run.find(main, 'page tab', 'Önceki Siparişler'))
    table = orvane2e.visible_table(run, main)
    wait_until('the order among the previous orders',
               lambda: row_with(table, 'Sipariş No', str(idno)) >= 0, 20)
    run.screenshot('previous-orders')
    context_entry(run, table, row_with(table, 'Sipariş No', str(idno)), 'Sipariş No', 1)
    detail = dialog_titled(run, 'Sipariş Ayrıntısı')
    lines = orvane2e.visible_table(run, detail)
    wait_until('the two ordered lines', lambda: rows(lines) == 2)
    if not any(note in run.text_of(n) for n in run.find_all(detail, 'text')):
        raise Failure('the order detail does not show the note')
    totals = [orvane2e.name(l) for l in run.find_all(detail, 'label')]
    if 'Genel Toplam:' not in totals:
        raise Failure('the order detail has no footer totals: %r' % totals)
    run.screenshot('order-detail')
    book = save_workbook(run, detail, os.path.join(run.home, 'siparis.xls'))
    if 'FREN' not in book or int(book.split('\n')[0]) < 3:
        raise Failure('the workbook holds %r' % book[:400])
    run.press(detail, 'Kapat')


def statement(run, main):
    run.click(run.find(main, 'page tab', 'Cari Ekstre'))
    table = orvane2e.visible_table(run, main)
    kinds = lambda: [orvane2e.name(cell(table, r, column(table, 'Tür Adı')))
                     for r in range(rows(table))]
    wait_until('the statement', lambda: 'Satış Faturası' in kinds(), 20)
    run.screenshot('statement')
    context_entry(run, table, kinds().index('Satış Faturası'), 'Tür Adı', 1)
    invoice = dialog_titled(run, 'Evrak Ayrıntısı')
    wait_until('the invoice lines', lambda: rows(orvane2e.visible_table(run, invoice)) > 0)
    run.screenshot('invoice')
    run.press(invoice, 'Kapat')

    # A collection paid through the virtual POS offers its receipt.
    for r, kind in enumerate(kinds()):
        if kind != 'Tahsilat':
            continue
        context_entry(run, table, r, 'Tür Adı', 1)
        collection = dialog_titled(run, 'Evrak Ayrıntı')
        receipt = [b for b in run.find_all(collection, 'push button', 'PDF Al')]
        if not receipt:
            run.press(collection, 'Kapat')
            continue
        run.screenshot('collection')
        run.click(receipt[0])
        pattern = os.path.join(run.home, 'Documents', 'sanalposodeme*.pdf')
        saved = wait_until('the saved receipt', lambda: glob.glob(pattern))
        with open(saved[0], 'rb') as f:
            if f.read(5) != b'%PDF-':
                raise Failure('the receipt is no PDF')
        # Without a desktop PDF viewer the client shows the receipt itself.
        viewer = dialog_titled(run, os.path.basename(saved[0]))
        time.sleep(1)
        run.screenshot('receipt')
        return
    raise Failure('no collection with a payment receipt in the statement')


def basket(run):
    return run.query('SELECT sirano, stokno, miktar, sec FROM sepet WHERE carino = 1 '
                     'ORDER BY sirano')


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        # A known start: the dealer's basket is empty.
        run.query('DELETE FROM sepet WHERE carino = 1')
        orders_before = run.query('SELECT COUNT(*) FROM siparis WHERE carino = 1')[0][0]
        main = orvane2e.enter(run, 'BAYI', remember=True)

        search = run.find_all(main, 'text')[0]
        run.fill(search, 'fren')
        run.key('Return')
        table = orvane2e.visible_table(run, main)
        wait_until('search results', lambda: rows(table) >= 3)
        run.screenshot('search')

        orvane2e.add_from_search(run, main, 0, quantity=3)
        wait_until('the first basket line', lambda: len(basket(run)) == 1)
        if basket(run)[0][2] != 3:
            raise Failure('the line was added with quantity %r, not 3' % basket(run)[0][2])
        orvane2e.add_from_search(run, main, 1)
        orvane2e.add_from_search(run, main, 2)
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
        run.fill_checked(note, NOTE)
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
        sent = wait_until(
            'the message of the sent order', lambda: next(
                (w for w in run.windows() if run.find_all(
                    w, 'label', re.compile('Siparişiniz Gönderildi'))), None))
        run.screenshot('sent')
        run.press(sent, re.compile('Tamam'))
        table = orvane2e.visible_table(run, main)
        wait_until('the basket keeping one line', lambda: rows(table) == 1)

        previous_orders(run, main, order[0], NOTE)
        statement(run, main)
    finally:
        run.close()


orvane2e.run_scenario(body)
