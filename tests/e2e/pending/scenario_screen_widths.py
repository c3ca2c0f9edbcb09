"""The lists at three screen widths (1366, 1600 and 1920 pixels): the stock list,
the basket, the statement, the balances and an order's detail are shown and
kept as screenshots, to be looked at for cut amounts and unused width. The
grids must fill their width: the columns shown reach the right edge of the
grid (within a scroll bar's width)."""

import re
import time

import orvane2e
from orvane2e import Failure, Run, rows, wait_until

WIDTHS = (1366, 1600, 1920)


def columns_fill(run, table, where, found):
    t = table.queryTable()
    if t.nRows == 0:
        return
    outer = table.queryComponent().getExtents(orvane2e.pyatspi.DESKTOP_COORDS)
    right = 0
    for c in range(t.nColumns):
        ext = t.getColumnHeader(c).queryComponent().getExtents(orvane2e.pyatspi.DESKTOP_COORDS)
        right = max(right, ext.x + ext.width)
    if outer.x + outer.width - right > 40:
        found.append('%s: the columns end at %d of %d pixels'
                     % (where, right - outer.x, outer.width))


def show_page(run, main, title):
    run.click(run.find(main, 'page tab', re.compile(title)))
    time.sleep(1.5)


def body(client, standin, artifacts, scenario):
    found = []
    for number, width in enumerate(WIDTHS):
        run = Run(client, standin, artifacts, '%s_%d' % (scenario, width), user='BAYI',
                  width=width, height=900 if width < 1900 else 1080)
        try:
            if number:
                run._start_display(width, 900 if width < 1900 else 1080)
            main = orvane2e.enter(run, 'BAYI')
            run.fill(run.find_all(main, 'text')[0], 'fren')
            run.key('Return')
            table = orvane2e.visible_table(run, main)
            wait_until('search results', lambda: rows(table) >= 3)
            columns_fill(run, table, 'stock list %d' % width, found)
            run.screenshot('stock-list')
            for _ in range(2):
                run.key('ctrl+f', 'Down', 'Return')
                run.window('Sepete Ekle')
                run.key('Return')
                time.sleep(1)

            show_page(run, main, 'Sepet$')
            table = orvane2e.visible_table(run, main)
            wait_until('the basket', lambda: rows(table) >= 1)
            columns_fill(run, table, 'basket %d' % width, found)
            run.screenshot('basket')

            show_page(run, main, '^Cari Ekstre$')
            table = orvane2e.visible_table(run, main)
            wait_until('the statement', lambda: rows(table) >= 1, 20)
            columns_fill(run, table, 'statement %d' % width, found)
            run.screenshot('statement')

            show_page(run, main, 'Bakiyeler$')
            table = orvane2e.visible_table(run, main)
            wait_until('the balances', lambda: rows(table) >= 1, 20)
            columns_fill(run, table, 'balances %d' % width, found)
            run.screenshot('balances')

            show_page(run, main, 'Önceki Siparişler$')
            table = orvane2e.visible_table(run, main)
            wait_until('the previous orders', lambda: rows(table) >= 1, 20)
            run.screenshot('previous-orders')
            run.click(orvane2e.cell(table, 0, 0))
            run.key('Return')
            detail = run.window('Sipariş Ayrıntısı')
            lines = orvane2e.visible_table(run, detail)
            wait_until('the order lines', lambda: rows(lines) >= 1)
            columns_fill(run, lines, 'order detail %d' % width, found)
            run.screenshot('order-detail')
            run.key('Escape')
        finally:
            run.close()
    if found:
        raise Failure('\n  '.join(found))


orvane2e.run_scenario(body)
