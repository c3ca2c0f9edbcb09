"""A dealer's order with the keyboard alone: log in, search, open a found stock
with Enter and add it, add a second one, go to the basket with Ctrl+Tab, clear
the second line's tick with Space, fill the order panel moving by Tab alone and
send the order. No mouse event is sent at all. The server then holds the order
with the first line only, and the run prints how many keys it took."""

import re
import time

import orvane2e
from orvane2e import Failure, Run, rows, wait_until

NOTE = 'acele'


class Keyboard:
    """Presses keys and types text with xdotool, counting every key."""

    def __init__(self, run):
        self.run = run
        self.count = 0

    def key(self, *keys):
        self.count += len(keys)
        self.run.key(*keys)

    def type(self, text):
        self.count += len(text)
        self.run.type(text)


def focused(run, within):
    for node in orvane2e.walk(within):
        try:
            if node.getState().contains(orvane2e.pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            pass
    return None


def tab_to(run, keys, within, role_name, caption, limit=12):
    """Tab until the control of that role (and caption) has the focus."""
    for _ in range(limit):
        node = focused(run, within)
        if node is not None and orvane2e.role(node) == role_name \
                and orvane2e.matches(caption, orvane2e.name(node)):
            return node
        keys.key('Tab')
    raise Failure('Tab did not reach %s %r (the focus is on %s %r)' % (
        role_name, caption, orvane2e.role(focused(run, within)),
        orvane2e.name(focused(run, within))))


def dialog_with(run, pattern):
    return wait_until('a window with %r' % pattern.pattern, lambda: next(
        (w for w in run.windows() if run.find_all(w, 'label', pattern)
         or run.find_all(w, 'push button', pattern)), None))


def basket(run):
    return run.query('SELECT sirano, stokno, sec FROM sepet WHERE carino = 1 ORDER BY sirano')


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        run.query('DELETE FROM sepet WHERE carino = 1')
        orders_before = run.query('SELECT COUNT(*) FROM siparis WHERE carino = 1')[0][0]
        keys = Keyboard(run)
        run.start_client()

        # The name box has the focus; Enter in the password box logs in.
        login = run.window('Orvan Otomotiv B2B')
        wait_until('the name box focused', lambda: focused(run, login) is not None)
        keys.type('bayi')
        keys.key('Tab')
        keys.type('1234')
        keys.key('Return')
        main = orvane2e.main_window(run)
        # The opening advertisements close with Escape.
        counter = re.compile(r'^\d+ / \d+$')
        end = time.time() + 8
        while time.time() < end:
            if any(orvane2e.role(w) == 'dialog' and run.find_all(w, 'label', counter)
                   for w in run.windows()):
                keys.key('Escape')
                break
            time.sleep(0.2)

        # The search box has the focus after the login; Down leads into the results.
        search = wait_until('the search box focused', lambda: focused(run, main))
        if orvane2e.role(search) != 'text':
            raise Failure('the focus is on %s %r, not the search box' % (
                orvane2e.role(search), orvane2e.name(search)))
        keys.type('fren')
        keys.key('Return')
        table = orvane2e.visible_table(run, main)
        wait_until('search results', lambda: rows(table) >= 2)
        keys.key('Down')
        for extra in (0, 1):
            if extra:
                keys.key('Down')
            keys.key('Return')
            dialog = run.window('Sepete Ekle')
            # Enter in the quantity box adds the line.
            keys.key('Return')
            wait_until('the stock line window to close', lambda: not any(
                orvane2e.name(w) == 'Sepete Ekle' for w in run.windows()))
            wait_until('basket line %d' % (extra + 1), lambda: len(basket(run)) == extra + 1)

        # Ctrl+Tab to the basket; its lines have the focus and come ticked.
        keys.key('ctrl+Tab')
        table = orvane2e.visible_table(run, main)
        wait_until('two lines on the basket page', lambda: rows(table) == 2)
        wait_until('the basket lines focused', lambda: orvane2e.role(
            focused(run, main) or main) == 'table')
        lines = basket(run)
        if [l[2] for l in lines] != [1, 1]:
            raise Failure('the new lines are not ticked: %r' % (lines,))
        keys.key('Down', 'space')
        wait_until('the second line unticked', lambda: [l[2] for l in basket(run)] == [1, 0])

        # The order panel by Tab alone.
        delivery = tab_to(run, keys, main, 'radio button', None)
        if not delivery.getState().contains(orvane2e.pyatspi.STATE_CHECKED):
            keys.key('space')
        teslim = orvane2e.name(delivery)
        keys.key('Tab')
        cargo = focused(run, main)
        if orvane2e.role(cargo) != 'radio button':
            raise Failure('Tab after the delivery leads to %s %r, not the cargo types' % (
                orvane2e.role(cargo), orvane2e.name(cargo)))
        keys.key('space')
        firms = tab_to(run, keys, main, 'combo box', None)
        wait_until('the cargo firms', lambda: orvane2e.children(firms))
        keys.key('Down', 'Down')
        firm = orvane2e.name(firms)
        tab_to(run, keys, main, 'text', 'Mesaj')
        keys.type(NOTE)
        tab_to(run, keys, main, 'push button', 'Gönder')
        run.screenshot('order-panel')
        keys.key('Return')

        confirm = dialog_with(run, re.compile('Evet'))
        run.screenshot('confirmation')
        keys.key('Return')
        wait_until('the order on the server', lambda: run.query(
            'SELECT COUNT(*) FROM siparis WHERE carino = 1')[0][0] == orders_before + 1, 20)
        sent = dialog_with(run, re.compile('Siparişiniz Gönderildi'))
        keys.key('Return')
        wait_until('the message to close', lambda: sent not in run.windows())

        order = run.query('SELECT idno, aciklama FROM siparis WHERE carino = 1 '
                          'ORDER BY idno DESC LIMIT 1')[0]
        ordered = run.query('SELECT sepetsirano FROM siparis_satir WHERE idno = ?', order[0])
        if [r[0] for r in ordered] != [lines[0][0]]:
            raise Failure('ordered lines %r, ticked %r' % (ordered, lines[0][0]))
        if NOTE not in (order[1] or ''):
            raise Failure('the note arrived as %r' % (order[1],))
        print('keys pressed for the whole order: %d (delivery %r, firm %r)' % (
            keys.count, teslim, firm))
    finally:
        run.close()


orvane2e.run_scenario(body)
