#!/usr/bin/env python3
"""The web configurator in a real headless Chromium, against a real pupitre-service and the
simulated home: the pages and their headers, sign-in, a home built from nothing and handed to
the real panel, a change made elsewhere meanwhile, a refused field, sign-out, the phone width.
Screenshots of each page at both widths go to out/configurator/, with the measured timings.

    test_configurator.py BUILD_DIR SOURCE_DIR
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import peers as P  # noqa: E402

BUILD = SOURCE = None
OUT = None
WIDE = (1280, 750)
PHONE = (390, 844)
# A Global Caché infrared code as a member pastes it.
IR_CODE = '1,38000,1,1,171,171,21,64,21,64,21,21,21,21,21,64,21,21,21,1700'

# The page's own measurements: every box that sticks out of the viewport sideways (inside a
# scrolling or clipping container it is that container's business), and the document's width.
LAYOUT = r"""
const width = document.documentElement.clientWidth;
const out = [];
for (const el of document.querySelectorAll('body *')) {
  const r = el.getBoundingClientRect();
  if (!r.width || !r.height) continue;
  const style = getComputedStyle(el);
  if (style.visibility === 'hidden' || style.position === 'fixed' || el.closest('dialog:not([open])')) continue;
  let p = el.parentElement, clipped = false;
  while (p && p !== document.body) {
    const s = getComputedStyle(p);
    if (s.overflowX !== 'visible') { clipped = true; break; }
    p = p.parentElement;
  }
  if (clipped) continue;
  if (r.right > width + 1 || r.left < -1) out.push(`${el.tagName.toLowerCase()}#${el.id}.${el.className} ${Math.round(r.left)}..${Math.round(r.right)}`);
}
return {width, scrollWidth: document.documentElement.scrollWidth, outside: out.slice(0, 10)};
"""

TIMINGS = {}


def record_timing(name, value):
    TIMINGS[name] = round(value, 2)
    with open(os.path.join(OUT, 'timings.json'), 'w') as f:
        json.dump(TIMINGS, f, indent=1, sort_keys=True)


class Session:
    """One browser at one size, with the helpers the tests share."""

    def __init__(self, base, size, touch=False):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
        self.By = By
        self.base = base
        self.size = size
        self.driver = P.start_chromium(*size, touch=touch)
        self.wait = WebDriverWait(self.driver, 15)

    def close(self):
        P.stop_chromium(self.driver)

    def open(self, hash_='#/'):
        self.driver.get(self.base + '/' + hash_)
        self.ready()

    def go(self, hash_):
        self.driver.execute_script('location.hash = arguments[0]', hash_)
        self.ready()

    def ready(self):
        self.wait.until(lambda d: d.execute_script("return !document.body.classList.contains('loading') && !!document.body.dataset.view"))

    def french(self):
        if self.driver.execute_script('return document.documentElement.lang') != 'fr':
            self.el('#lang').click()
            self.ready()

    def view(self):
        return self.driver.execute_script('return document.body.dataset.view')

    def el(self, css):
        return self.wait.until(lambda d: d.find_element(self.By.CSS_SELECTOR, css))

    def els(self, css):
        return self.driver.find_elements(self.By.CSS_SELECTOR, css)

    def type(self, css, text, clear=True):
        field = self.el(css)
        if clear:
            field.clear()
        field.send_keys(text)
        return field

    def select(self, css, value):
        from selenium.webdriver.support.ui import Select
        Select(self.el(css)).select_by_value(value)

    def text(self, css):
        return self.el(css).text

    def sign_in(self, member=P.NEW_MEMBER, user=P.NEW_USER, password=P.NEW_PASSWORD):
        self.open('#/signin')
        self.type('#member', member)
        self.type('#user', user)
        self.type('#password', password)
        self.el('#signin-submit').click()

    def shot(self, name):
        width = self.size[0]
        path = os.path.join(OUT, '%s-%d.png' % (name, width))
        # The whole page, not just the first screen: the height the layout asks for.
        height = self.driver.execute_script('return Math.max(document.documentElement.scrollHeight, innerHeight)')
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                    {'width': width, 'height': min(int(height), 4000), 'deviceScaleFactor': 1, 'mobile': width < 600})
        time.sleep(0.2)
        self.driver.save_screenshot(path)
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                    {'width': width, 'height': self.size[1], 'deviceScaleFactor': 1, 'mobile': width < 600})
        return path

    def layout(self):
        return self.driver.execute_script(LAYOUT)

    def console_errors(self):
        """Script errors and policy violations; an API refusal the page handles is not one."""
        return [e for e in self.driver.get_log('browser') if e['level'] == 'SEVERE'
                and not ('/api/' in e['message'] and 'Failed to load resource' in e['message'])]

    def view_time(self):
        """From the navigation's start to the page drawn, in milliseconds."""
        return self.driver.execute_script("return performance.getEntriesByName('view-ready').slice(-1)[0].startTime")


def setUpModule():
    global PEERS
    PEERS = P.Peers(BUILD, SOURCE).start()


def tearDownModule():
    PEERS.stop()


class Pages(unittest.TestCase):
    """What is served at / and how, before anyone signs in."""

    def test_files_have_their_types_and_the_safety_headers(self):
        cases = [('/', 'text/html; charset=utf-8'), ('/js/app.js', 'text/javascript; charset=utf-8'),
                 ('/style.css', 'text/css; charset=utf-8'), ('/catalogue.xml', 'application/xml; charset=utf-8')]
        for path, kind in cases:
            with urllib.request.urlopen(PEERS.base + path, timeout=10) as answer:
                self.assertEqual(answer.headers['Content-Type'], kind, path)
                self.assertEqual(answer.headers['Cache-Control'], 'no-cache', path)
                self.assertIn("script-src 'self'", answer.headers['Content-Security-Policy'], path)
                self.assertIn("frame-ancestors 'none'", answer.headers['Content-Security-Policy'], path)
                self.assertEqual(answer.headers['X-Content-Type-Options'], 'nosniff', path)
        for path in ['/../CMakeLists.txt', '/%2e%2e/CMakeLists.txt', '/js%2fapp.js', '/NEEDS-FROM-API.md']:
            with self.assertRaises(urllib.error.HTTPError, msg=path) as refused:
                urllib.request.urlopen(PEERS.base + path, timeout=10)
            self.assertEqual(refused.exception.code, 404, path)

    def test_the_sign_in_page_loads_in_both_languages_without_a_policy_violation(self):
        for size in (WIDE, PHONE):
            s = Session(PEERS.base, size, touch=size == PHONE)
            try:
                s.open('#/signin')
                self.assertEqual(s.view(), 'signin')
                s.french()
                self.assertEqual(s.el('label[for=member]').text, 'Numéro de membre')
                self.assertEqual(s.el('#signin-submit').text, 'Connexion')  # the panel's own catalogue text
                record_timing('load signin %d' % size[0], s.view_time())
                s.shot('01-connexion')
                layout = s.layout()
                self.assertLessEqual(layout['scrollWidth'], layout['width'], layout)
                self.assertEqual(layout['outside'], [])
                s.el('#lang').click()
                s.ready()
                self.assertEqual(s.el('label[for=member]').text, 'Member number')
                self.assertEqual(s.el('#signin-submit').text, 'Sign in')
                s.el('#lang').click()
                s.ready()
                # Every field has a label; nothing the policy refused (an inline script or style).
                for field in s.els('input, select, textarea'):
                    fid = field.get_attribute('id')
                    self.assertTrue(s.els('label[for="%s"]' % fid), fid)
                self.assertEqual(s.console_errors(), [])
            finally:
                s.close()


def needs_api(test):
    def run(self):
        if not P.api_available(PEERS.base):
            self.skipTest('the JSON API is not in this build of pupitre-service')
        return test(self)
    run.__name__ = test.__name__
    run.__doc__ = test.__doc__
    return run
