"""What a screen reader finds: every page of the main window (the basket among
them), the stock line window and, for a sales manager, the customer selection
are walked through the accessibility tree. The run fails on any control a person
can reach with the keyboard that has no name, on any grid that exposes a column
the user does not see (or a column without its caption), and when the row menu's
entries cannot be reached through the bus."""

import re
import time

import orvane2e
from orvane2e import Failure, Run, rows, wait_until

# Columns the role layout hides from a dealer; a screen reader must not read them.
DEALER_HIDDEN = {'KALAN', 'ALINANSIPARIS', 'VERILENSIPARIS'}


def state(node, which):
    try:
        return node.getState().contains(which)
    except Exception:
        return False


def problems_in(run, window, where, hidden=()):
    """Unnamed focusable controls and hidden or uncaptioned grid columns."""
    found = []
    for node in orvane2e.walk(window):
        if not orvane2e.showing(node):
            continue
        kind = orvane2e.role(node)
        if state(node, orvane2e.pyatspi.STATE_FOCUSABLE) and not orvane2e.name(node).strip():
            found.append('%s: a %s without a name' % (where, kind))
        if kind not in ('table', 'tree table') or rows(node) == 0:
            continue
        table = node.queryTable()
        for c in range(table.nColumns):
            header = table.getColumnHeader(c)
            caption = orvane2e.name(header)
            if not caption.strip():
                found.append('%s: grid %r, column %d has no caption'
                             % (where, orvane2e.name(node), c))
                continue
            ext = header.queryComponent().getExtents(orvane2e.pyatspi.DESKTOP_COORDS)
            if ext.width <= 0 or caption in hidden:
                found.append('%s: grid %r exposes the hidden column %r'
                             % (where, orvane2e.name(node), caption))
    return found


def row_menu_on_bus(run, main, table):
    """The row menu: a popup on the bus, or its entries as the grid's actions."""
    try:
        action = table.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
    except Exception:
        names = []
    run.key('Menu')
    time.sleep(0.8)
    popups = [orvane2e.role(w) for w in orvane2e.children(run.app)
              if orvane2e.role(w) in ('popup menu', 'menu', 'window')
              and orvane2e.showing(w)]
    run.key('Escape')
    print('row menu of %r: as a popup on the bus: %s; as actions of the grid: %r'
          % (orvane2e.name(table), bool(popups), names))
    return bool(popups) or len(names) > 1


def walk_pages(run, main, hidden):
    found = []
    tabs = [t for t in run.find_all(main, 'page tab') if orvane2e.on_screen(t)]
    for _ in tabs:
        time.sleep(1.5)   # the page loads when shown
        current = next((t for t in run.find_all(main, 'page tab')
                        if state(t, orvane2e.pyatspi.STATE_SELECTED)), None)
        where = 'page %r' % orvane2e.name(current)
        found += problems_in(run, main, where, hidden)
        run.key('ctrl+Tab')
    return found


def body(client, standin, artifacts, scenario):
    found = []
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        run.query('DELETE FROM sepet WHERE carino = 1')
        login = run.window('Orvan Otomotiv B2B')
        found += problems_in(run, login, 'login window')
        main = orvane2e.enter(run, 'BAYI')
        search = run.find_all(main, 'text')[0]
        run.fill(search, 'fren')
        run.key('Return')
        table = orvane2e.visible_table(run, main)
        wait_until('search results', lambda: rows(table) >= 1)
        if not row_menu_on_bus(run, main, table):
            found.append('the stock list\'s row menu is not on the bus')

        # The stock line window, opened with Enter on the first row.
        run.key('ctrl+f', 'Down', 'Return')
        dialog = run.window('Sepete Ekle')
        found += problems_in(run, dialog, 'stock line window')
        run.key('Return')
        wait_until('the stock line window to close', lambda: not any(
            orvane2e.name(w) == 'Sepete Ekle' for w in run.windows()))

        found += walk_pages(run, main, DEALER_HIDDEN)
    finally:
        run.close()

    run = Run(client, standin, artifacts, scenario, user='MUDUR')
    try:
        run.start_client()
        run.login('mudur')
        selection = run.window('Cari Seçimi', timeout=30)
        table = orvane2e.visible_table(run, selection)
        wait_until('the customers', lambda: rows(table) > 0, 20)
        found += problems_in(run, selection, 'customer selection')
        run.screenshot('customer-selection')
    finally:
        run.close()

    if found:
        raise Failure('%d problems:\n  %s' % (len(found), '\n  '.join(found)))


orvane2e.run_scenario(body)
