"""A dealer on a high-density screen (QT_SCALE_FACTOR=2): the stock list with
found stocks, the stock line dialog, the basket with the lines just added and the
account statement are shown and kept as screenshots, and on each the buttons,
tabs, boxes and lists lie whole inside their window and do not overlap."""

import re

import orvane2e
from orvane2e import Failure, Run, rows, wait_until

# 1366 × 768 device-independent pixels, drawn twice as large.
WIDTH, HEIGHT = 2732, 1536


def extents(node):
    e = node.queryComponent().getExtents(orvane2e.pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def check_layout(run, window, what):
    """Buttons, tabs, boxes and lists inside the window, none on top of another."""
    wx, wy, ww, wh = extents(window)
    items = []
    for kind in ('push button', 'page tab', 'text', 'spin button', 'combo box', 'table',
                 'radio button', 'check box'):
        for node in run.find_all(window, kind):
            x, y, w, h = extents(node)
            if w <= 0 or h <= 0:
                continue
            label = '%s %r' % (kind, orvane2e.name(node))
            if x < wx or y < wy or x + w > wx + ww or y + h > wy + wh:
                raise Failure('%s: %s at %r lies outside the window %r'
                              % (what, label, (x, y, w, h), (wx, wy, ww, wh)))
            items.append((label, kind, (x, y, w, h)))
    for i, (a, ka, (ax, ay, aw, ah)) in enumerate(items):
        for b, kb, (bx, by, bw, bh) in items[i + 1:]:
            # A tab's page holds the tables and boxes; only like with like is compared.
            if ka != kb:
                continue
            if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
                raise Failure('%s: %s overlaps %s' % (what, a, b))


def basket_lines(run):
    return run.query('SELECT COUNT(*) FROM sepet WHERE carino = 1')[0][0]


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI', width=WIDTH, height=HEIGHT,
              client_env={'QT_SCALE_FACTOR': '2'})
    try:
        run.query('DELETE FROM sepet WHERE carino = 1')
        main = orvane2e.enter(run, 'BAYI')
        wait_until('the main window maximised', lambda: extents(main)[2] >= 1300)
        if run.scale() != 2:
            raise Failure('the client is drawn %r times as large, not twice' % run.scale())

        # Clicks and typing land where the accessibility bus says: the search box
        # takes the text, and a double click on a found stock opens its dialog.
        run.fill(run.find_all(main, 'text')[0], 'fren')
        run.key('Return')
        table = orvane2e.visible_table(run, main)
        wait_until('search results', lambda: rows(table) >= 2)
        run.screenshot('main')
        check_layout(run, main, 'main window')

        def stock_line(dialog):
            run.screenshot('stock-line')
            check_layout(run, dialog, 'stock line dialog')
        orvane2e.add_from_search(run, main, 0, quantity=2)
        # The second stock has no picture: the dialog keeps its placeholder.
        orvane2e.add_from_search(run, main, 1, inspect=stock_line)
        wait_until('two basket lines', lambda: basket_lines(run) == 2)

        run.click(run.find(main, 'page tab', re.compile('Sepet$')))
        table = orvane2e.visible_table(run, main)
        wait_until('two lines on the basket page', lambda: rows(table) == 2)
        run.screenshot('basket')
        check_layout(run, main, 'basket')

        run.click(run.find(main, 'page tab', 'Cari Ekstre'))
        table = orvane2e.visible_table(run, main)
        wait_until('the statement', lambda: rows(table) > 0, 20)
        run.screenshot('statement')
        check_layout(run, main, 'statement')
    finally:
        run.close()


orvane2e.run_scenario(body)
