"""A dealer of type 4 sees no campaigns: no campaign tab, and no campaign columns
in the new stocks list (where other dealers see them)."""

import re

import orvane2e
from orvane2e import Failure, Run, rows, wait_until


def shown_headers(table):
    t = table.queryTable()
    found = []
    for i in range(t.nColumns):
        header = t.getColumnHeader(i)
        if header is not None and orvane2e.on_screen(header):
            found.append(orvane2e.name(header))
    return found


def new_stock_headers(run, main):
    run.click(run.find(main, 'page tab', re.compile('Yeni Stoklar$')))
    table = orvane2e.visible_table(run, main)
    wait_until('the new stocks', lambda: rows(table) > 0)
    return shown_headers(table)


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI4')
    try:
        main = orvane2e.enter(run, 'BAYI4')
        tabs = [orvane2e.name(t) for t in run.find_all(main, 'page tab')
                if orvane2e.on_screen(t)]
        if any('Kampanya' in t for t in tabs):
            raise Failure('a type-4 dealer sees the campaign tab: %r' % tabs)
        if len(tabs) != 8:
            raise Failure('a type-4 dealer should see eight pages: %r' % tabs)
        shown = new_stock_headers(run, main)
        run.screenshot('new-stocks')
        campaign = [h for h in shown if 'Kampanya' in h]
        if campaign:
            raise Failure('campaign columns shown to a type-4 dealer: %r' % campaign)
        if 'Açıklama' not in shown:
            raise Failure('the new stocks list shows %r' % shown)
    finally:
        run.close()

    # The same list for a type-3 dealer does show them: the check above sees columns.
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        main = orvane2e.enter(run, 'BAYI')
        shown = new_stock_headers(run, main)
        if not [h for h in shown if 'Kampanya' in h]:
            raise Failure('a type-3 dealer sees no campaign column either: %r' % shown)
    finally:
        run.close()


orvane2e.run_scenario(body)
