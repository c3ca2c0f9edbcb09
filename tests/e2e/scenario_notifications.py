"""The stand-in changes the news, a banner, a price and the basket while the client
runs: the news line, the banner, the basket badge and the prices follow without a
restart."""

import os
import re
import subprocess
import time

import orvane2e
from orvane2e import Failure, Run, cell, column, rows, wait_until

NEWS = 'Yeni fiyat listesi yarın sabah yayında'


def news_shown(main, text):
    """The news line reads its text to the accessibility bus."""
    return any(text in orvane2e.name(node) for node in orvane2e.walk(main)
               if node != main)


def banner_picture(run, main, label):
    """The banner's area of the screen as a picture file."""
    banner = next(n for n in orvane2e.walk(main) if orvane2e.name(n) == 'Üst banner')
    x, y, w, h = run.device_rect(banner)
    path = os.path.join(run.work, 'banner-%s.png' % label)
    subprocess.run(['import', '-window', 'root', '-crop', '%dx%d+%d+%d' % (w, h, x, y), path],
                   check=True)
    return path


def pictures_differ(a, b):
    # compare prints the count of differing pixels on standard error.
    result = subprocess.run(['compare', '-metric', 'AE', a, b, 'null:'],
                            capture_output=True, text=True)
    try:
        return float(result.stderr.split()[0]) > 0
    except (ValueError, IndexError):
        return True


def basket_tab(run, main):
    for tab in run.find_all(main, 'page tab'):
        if orvane2e.name(tab).endswith('Sepet'):
            return orvane2e.name(tab)
    return ''


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        main = orvane2e.enter(run, 'BAYI')
        wait_until('the news line', lambda: news_shown(main, 'hoş geldiniz'))
        before = basket_tab(run, main)
        lines = run.query('SELECT COUNT(*) FROM sepet WHERE carino = 1')[0][0]
        if before != '%d=Sepet' % lines:
            raise Failure('the basket tab reads %r with %d lines' % (before, lines))

        run.fill(run.find_all(main, 'text')[0], 'fren')
        run.key('Return')
        table = orvane2e.visible_table(run, main)
        wait_until('search results', lambda: rows(table) > 0)
        # The grid shows no stock number: the first row's code names the stock.
        code = orvane2e.name(cell(table, 0, column(table, 'Kod')))
        found = run.query('SELECT stokno FROM stok WHERE kod = ?', code)
        if len(found) != 1:
            raise Failure('the code %r names %d stocks' % (code, len(found)))
        stokno = found[0][0]

        # The news: the server broadcasts and the line follows.
        result = run.standin_cmd('set-news', NEWS)
        if result.returncode != 0:
            raise Failure('set-news failed: ' + result.stdout + result.stderr)
        wait_until('the new news line', lambda: news_shown(main, NEWS), 20)

        # The band under the header loses its picture when the server has none.
        before_banner = banner_picture(run, main, 'before')
        if pictures_differ(before_banner, banner_picture(run, main, 'again')):
            raise Failure('the banner changes by itself: the comparison would prove nothing')
        run.query("UPDATE banner SET veri = X'' WHERE no = 2")
        run.standin_cmd('broadcast', '{"olay":"banner"}')
        wait_until('the banner to follow', lambda: pictures_differ(
            before_banner, banner_picture(run, main, 'after')), 20)

        # The basket changed elsewhere (another workstation of the dealer): one line
        # less, then the server's notification; the badge follows.
        run.query('DELETE FROM sepet WHERE sirano = (SELECT MIN(sirano) FROM sepet '
                  'WHERE carino = 1)')
        run.standin_cmd('broadcast', '{"olay":"sepet","carino":1}')
        wait_until('the basket badge', lambda: basket_tab(run, main) == '%d=Sepet' % (lines - 1),
                   20)

        # A new list price: the next search shows it.
        run.standin_cmd('set-price', str(stokno), '1234.5')
        run.click(run.find_all(main, 'text')[0])
        run.key('Return')
        table = orvane2e.visible_table(run, main)

        def price_shown():
            for r in range(rows(table)):
                if orvane2e.name(cell(table, r, column(table, 'Kod'))) == code:
                    return orvane2e.name(cell(table, r, column(table, 'Liste Fiyatı')))
            return ''
        wait_until('the new price', lambda: price_shown() == '1.234,50', 20)
        time.sleep(1)
        run.screenshot('after')
    finally:
        run.close()


orvane2e.run_scenario(body)
