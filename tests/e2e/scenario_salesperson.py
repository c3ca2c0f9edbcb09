"""A sales manager (type 2) logs in and chooses a customer; the main window works
for that customer: a stock he adds lands in that customer's basket. He changes the price of one of its open order lines, takes a
PDF report of another customer from the customer list, and switches to that
customer with "Başka Cari Seç"."""

import glob
import os
import re
import time

import orvane2e
from orvane2e import Failure, Run, cell, column, rows, wait_until

FIRST = ('120.01.1001', 'ÖZ KARDEŞLER OTO YEDEK PARÇA', 1)
SECOND = ('120.01.1002', 'KARDELEN OTOMOTİV LTD. ŞTİ.', 2)


def selection_window(run):
    return run.window('Cari Seçimi', timeout=30)


def find_customer(run, window, code):
    run.fill(run.find(window, 'text'), code)
    run.key('Return')
    table = orvane2e.visible_table(run, window)
    wait_until('the customer %s' % code, lambda: rows(table) == 1 and orvane2e.name(
        cell(table, 0, column(table, 'Cari Kod'))) == code)
    return table


def choose(run, code):
    window = selection_window(run)
    table = find_customer(run, window, code)
    run.click(cell(table, 0, column(table, 'Cari Adı')))
    run.screenshot('selection-' + code)
    run.press(window, 'Seç')
    wait_until('the selection to close', lambda: not any(
        orvane2e.name(w) == 'Cari Seçimi' for w in run.windows()))


def add_stock(run, main, carino):
    before = run.query('SELECT COUNT(*) FROM sepet WHERE carino = ?', carino)[0][0]
    run.fill(run.find_all(main, 'text')[0], 'filtre')
    run.key('Return')
    table = orvane2e.visible_table(run, main)
    wait_until('search results', lambda: rows(table) > 0)
    run.click(cell(table, 0, column(table, 'Açıklama')), double=True)
    dialog = run.window('Sepete Ekle')
    run.press(dialog, 'Sipariş ekle')
    wait_until('the line in the chosen customer\'s basket', lambda: run.query(
        'SELECT COUNT(*) FROM sepet WHERE carino = ?', carino)[0][0] == before + 1)


def change_price(run, main, carino):
    run.click(run.find(main, 'page tab', re.compile('Bakiyeler$')))
    table = orvane2e.visible_table(run, main)
    wait_until('the open balances', lambda: rows(table) > 0, 20)
    run.screenshot('balances')
    line = orvane2e.name(cell(table, 0, column(table, 'Barkod')))
    run.click(cell(table, 0, column(table, 'Barkod')))
    run.click(cell(table, 0, column(table, 'Barkod')), button=3)
    time.sleep(0.4)
    # "Bakiyeyi Sil", "Bakiye Değiştir", "Fiyat Değiştir": the third entry.
    run.key('Down', 'Down', 'Down', 'Return')
    dialog = run.window('Fiyat Değiştir')
    price, rate = [n for n in run.find_all(dialog, 'text')][:2] or (None, None)
    if price is None:
        spins = run.find_all(dialog, 'spin button')
        price, rate = spins[0], spins[1]
    run.fill(price, '100')
    run.fill(rate, '10')
    time.sleep(0.3)
    run.screenshot('price')
    run.press(dialog, 'Değiştir')
    done = wait_until('the confirmation', lambda: next(
        (w for w in run.windows() if run.find_all(w, 'label', 'Fiyat Değiştirildi !')), None))
    run.press(done, re.compile('OK|Tamam'))
    changed = run.query('SELECT birimfiyat, ind1 FROM siparis_satir WHERE carino = ? AND '
                        'barkod = ? AND birimfiyat = 100', carino, line)
    if not changed or changed[0][1] != 10:
        raise Failure('the price change did not arrive: %r' % changed)


def report(run, code):
    window = selection_window(run)
    table = find_customer(run, window, code)
    target = cell(table, 0, column(table, 'Cari Adı'))
    run.click(target)
    run.click(target, button=3)
    time.sleep(0.4)
    run.key('Down', 'Return')   # "Cari Özeti Göster"
    picker = run.window('Tarih Seç')
    run.screenshot('date-picker')
    run.press(picker, 'Seç')
    pattern = os.path.join(run.home, 'Documents', 'rapor*.pdf')
    saved = wait_until('the saved report', lambda: glob.glob(pattern), 20)
    with open(saved[0], 'rb') as f:
        if f.read(5) != b'%PDF-':
            raise Failure('the report is no PDF')
    viewer = wait_until('the report shown', lambda: next(
        (w for w in orvane2e.children(run.app)
         if orvane2e.name(w) == os.path.basename(saved[0])), None))
    time.sleep(1)
    run.screenshot('report')
    run.key('Escape')


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='MUDUR')
    try:
        run.start_client()
        run.login('mudur', '1234')
        choose(run, FIRST[0])
        main = orvane2e.main_window(run)
        run.find(main, 'label', FIRST[1])
        orvane2e.close_adverts(run)
        add_stock(run, main, FIRST[2])
        change_price(run, main, FIRST[2])

        run.press(main, 'Başka Cari Seç')
        report(run, SECOND[0])
        choose(run, SECOND[0])
        run.find(main, 'label', SECOND[1])
        tabs = [orvane2e.name(t) for t in run.find_all(main, 'page tab')]
        if 'Stok Listesi' not in tabs and '0=Stok Listesi' not in tabs:
            raise Failure('the stock list was not reset: %r' % tabs)
        run.screenshot('other-customer')
    finally:
        run.close()


orvane2e.run_scenario(body)
