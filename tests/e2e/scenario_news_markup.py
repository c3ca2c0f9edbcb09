"""News text whose markup names an endless device and a local file as pictures:
the client loads neither, stays alive with its memory small, and the news line
draws the text around them."""

import time

import orvane2e
from orvane2e import Failure, Run, wait_until

NEWS = ('<b>Yeni kampanya</b> <img src="/dev/zero"> başladı '
        '<img src="file:///etc/hostname"> <font color="#b41e28">Haber sonu</font>')


def resident_mb(pid):
    with open('/proc/%d/status' % pid) as status:
        for line in status:
            if line.startswith('VmRSS:'):
                return int(line.split()[1]) // 1024
    raise Failure('no resident size for process %d' % pid)


def news_line(run, main):
    # The news line gives its text, without the markup, as its accessible name.
    def find():
        for node in orvane2e.walk(main):
            if 'Haber sonu' in orvane2e.name(node):
                return node
        return None
    return wait_until('the news line with its text', find, 30)


def body(client, standin, artifacts, scenario):
    run = Run(client, standin, artifacts, scenario, user='BAYI')
    try:
        result = run.standin_cmd('set-news', NEWS)
        if result.returncode != 0:
            raise Failure('set-news failed: ' + result.stdout + result.stderr)
        main = orvane2e.enter(run, 'BAYI')
        line = news_line(run, main)
        text = orvane2e.name(line)
        if 'Yeni kampanya' not in text or '<img' in text:
            raise Failure('the news line reads %r' % text)
        # Give a read of /dev/zero time to show in the memory.
        time.sleep(5)
        if run.client_proc.poll() is not None:
            raise Failure('the client ended with code %r' % run.client_proc.returncode)
        rss = resident_mb(run.client_proc.pid)
        print('client resident memory: %d MB' % rss)
        if rss >= 300:
            raise Failure('the client holds %d MB' % rss)
        run.screenshot('news-line')
        code = orvane2e.leave(run, main)
        if code != 0:
            raise Failure('the program ended with code %r' % code)
    finally:
        run.close()


orvane2e.run_scenario(body)
