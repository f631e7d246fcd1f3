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
    if (s.overflowX === 'hidden' || s.overflowX === 'clip') {
      // A clipping box (the editor's frame) cuts off what sticks out of it.
      const c = p.getBoundingClientRect();
      if (r.right > c.right + 1 || r.left < c.left - 1 || r.bottom > c.bottom + 1 || r.top < c.top - 1)
        out.push(`${el.tagName.toLowerCase()}.${el.className} cut by ${p.className}`);
      clipped = true;
      break;
    }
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
                # The first page of a new browser pays for the browser's own start; a page's
                # load is timed on the next one.
                record_timing('first load of a new browser signin %d' % size[0], s.view_time())
                s.driver.get(PEERS.base + '/?again#/signin')
                s.ready()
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


def drag(session, source, x, y, steps=8):
    """A mouse drag from the middle of `source` to the viewport point (x, y)."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.mouse_button import MouseButton
    rect = session.driver.execute_script('const r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]', source)
    actions = ActionBuilder(session.driver)
    actions.pointer_action.move_to_location(int(rect[0]), int(rect[1]))
    actions.pointer_action.pointer_down(MouseButton.LEFT)
    for i in range(1, steps + 1):
        actions.pointer_action.move_to_location(int(rect[0] + (x - rect[0]) * i / steps), int(rect[1] + (y - rect[1]) * i / steps))
    actions.pointer_action.pointer_up(MouseButton.LEFT)
    actions.perform()
    del ActionChains


def touch_drag(session, source, x, y, steps=8):
    """The same with a finger, as a phone's touch screen reports it (both ends on screen)."""
    rect = session.driver.execute_script('const r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]', source)
    send = lambda kind, px, py: session.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
        'type': kind, 'touchPoints': [] if kind == 'touchEnd' else [{'x': px, 'y': py, 'id': 1}]})
    send('touchStart', rect[0], rect[1])
    for i in range(1, steps + 1):
        send('touchMove', rect[0] + (x - rect[0]) * i / steps, rect[1] + (y - rect[1]) * i / steps)
    send('touchEnd', x, y)


def cell_centre(session, pos):
    """Where on the screen the middle of a 60-point button placed at grid point `pos` lies."""
    return session.driver.execute_script("""
      const pos = arguments[0];
      return import('/js/grid.js').then((g) => {
        const stage = document.getElementById('stage');
        const grid = stage.classList.contains('fine') ? g.grids.fine : g.grids.remote;
        const p = grid.byPos.get(pos);
        const r = stage.getBoundingClientRect();
        const scale = Number(stage.dataset.scale || 1);
        return [r.left + (p.x + 30) * scale, r.top + (p.y + 30) * scale];
      });""", pos)


def run_panel(script_lines, storage):
    """The real panel offscreen, driven by a script; its exit code and standard error."""
    script = os.path.join(storage, 'panel.script')
    with open(script, 'w') as f:
        f.write('\n'.join(script_lines) + '\n')
    panel = subprocess.run([os.path.join(BUILD, 'pupitre'), '--memory-secrets', '--data-dir', os.path.join(storage, 'data'),
                            '--service', PEERS.base + '/app/', '--offscreen', '--script', script],
                           capture_output=True, text=True, timeout=240, stdin=subprocess.DEVNULL,
                           env=dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=storage))
    return panel.returncode, panel.stderr


class Configurator(unittest.TestCase):
    """A member's work in the configurator, and what the panel makes of it."""

    def setUp(self):
        self.sessions = []

    def tearDown(self):
        for s in self.sessions:
            s.close()

    def browser(self, size=WIDE, touch=False):
        s = Session(PEERS.base, size, touch=touch)
        self.sessions.append(s)
        return s

    def signed_in(self, size=WIDE, touch=False, member=P.NEW_MEMBER, user=P.NEW_USER, password=P.NEW_PASSWORD):
        s = self.browser(size, touch)
        s.sign_in(member, user, password)
        s.wait.until(lambda d: s.view() == 'home')
        s.french()
        return s

    def save_form(self, s, expect_view='home'):
        from selenium.common.exceptions import TimeoutException
        s.el('form.record-form button[type=submit]').click()
        try:
            s.wait.until(lambda d: s.view() == expect_view and not s.els('form.record-form button[type=submit][disabled]'))
        except TimeoutException:
            said = [e.text for e in s.els('.field-error, .form-status, .conflict') if e.text]
            s.shot('failed-form')
            self.fail('the form was not saved: %s; view %s, %s; console %s' % (said, s.view(), s.driver.current_url, s.console_errors()))
        s.ready()

    @needs_api
    def test_a_home_built_from_nothing_reaches_the_panel_byte_for_byte(self):
        s = self.signed_in()
        self.assertTrue(s.els('#empty-home'))
        s.shot('02-maison-vide')
        # A room.
        s.el('#add-room').click()
        s.ready()
        s.type('[data-field=LElement] input', 'Salon')
        s.shot('03-nouvelle-piece')
        self.save_form(s)
        room = s.el('.card.room').get_attribute('data-room')
        # Two categories: the box is the activity's source, the television its destination.
        for label in ('Téléviseur', 'Box TV'):
            s.go('#/kind/categories/new')
            s.type('[data-field=LElement] input', label)
            self.save_form(s)
        categories = {c['LElement']: c['KElement'] for c in PEERS_API().call('GET', 'categories')[1]['items']}
        # A Global Caché unit on the simulated home.
        s.go('#/kind/units/new')
        s.type('[data-field=LIRTrans] input', 'Global Caché salon')
        s.select('[data-field=Type] select', '7')
        s.type('[data-field=AdresseIPDirecte] input', P.GC_HOST)
        s.type('[data-field=AdresseModule] input', '1')
        s.type('[data-field=AdresseConnecteur] input', '1')
        s.shot('04-emetteur')
        self.save_form(s)
        unit = PEERS_API().call('GET', 'units')[1]['items'][0]['KIRTrans']
        # The television, driven through that unit.
        s.el('#add-equipment-%s' % room).click()
        s.ready()
        s.select('[data-field=KCtgr] select', categories['Téléviseur'])
        s.type('[data-field=LCtgr] input', 'Téléviseur')
        s.type('[data-field=LMrqu] input', 'Samsung')
        s.type('[data-field=LMtrl] input', 'Salon')
        s.select('[data-field=PltPr] select', '7')
        s.select('[data-field=KMdlIR] select', unit)
        s.shot('05-materiel')
        self.save_form(s)
        equipment = PEERS_API().call('GET', 'equipment')[1]['items'][0]['KMtrl']
        # The activity.
        s.el('#add-activity-%s' % room).click()
        s.ready()
        s.type('[data-field=LActvt] input', 'Regarder la TV')
        s.select('[data-field=KCtgr1] select', categories['Box TV'])
        s.select('[data-field=KCtgr2] select', categories['Téléviseur'])
        self.save_form(s)
        activity = s.el('[data-fine]').get_attribute('data-fine')
        # A terminal with the single remote.
        s.go('#/kind/terminals/new')
        s.type('[data-field=LElement] input', 'Tablette du salon')
        s.select('[data-field=KSkin] select', '1')
        s.select('[data-field=MenuAV] select', '0')
        self.save_form(s, 'kind')
        s.go('#/')
        s.shot('06-maison')
        # The action, made in the editor and dragged from the catalogue onto the page.
        s.el('[data-fine="%s"]' % activity).click()
        s.ready()
        s.el('#new-action').click()
        s.type('#action-panel [data-field=Lctn] input', 'Marche')
        s.select('#action-panel [data-field=KBtn] select', 'btnPower')
        s.select('#action-panel [data-field=Cmprtmnt] select', '1')
        s.type('#action-panel [data-field=Cd_IR] textarea', IR_CODE)
        s.el('#action-panel button[type=submit]').click()
        item = s.el('.palette-item')
        s.wait.until(lambda d: 'Marche' in item.text)
        x, y = cell_centre(s, 'mcE5')
        drag(s, s.el('.palette-item'), x, y)
        s.wait.until(lambda d: s.els('#stage .action'))
        placed = s.el('#stage .action')
        self.assertEqual(placed.get_attribute('data-pos'), 'mcE5')
        kctn = placed.get_attribute('data-kctn')
        s.el('#editor-save').click()
        s.wait.until(lambda d: s.text('#editor-status') == 'Enregistré.')
        s.shot('07-editeur-page')
        status, page, _ = PEERS_API().call('GET', 'rooms/%s/finePages/%s' % (room, activity))
        self.assertEqual(status, 200)
        self.assertEqual([(p['@Kctn'], p['@Page'], p['@PsMtrc']) for p in page['Place']], [(kctn, '0', 'mcE5')])

        # The panel: signs in as this member, opens the activity and presses the action.
        storage = tempfile.mkdtemp(prefix='pupitre-panel-', dir=PEERS.work)
        code, errors = run_panel([
            'until mcRacine/clipLangue/mcLangueFR visible 15000',
            'tap mcRacine/clipLangue/mcLangueFR',
            'until mcRacine/clipConnexion/mcConnexion visible 15000',
            'type mcRacine/clipConnexion/TxtKMembre %s' % P.NEW_MEMBER,
            'type mcRacine/clipConnexion/TxtPseudo %s' % P.NEW_USER,
            'type mcRacine/clipConnexion/TxtMDP %s' % P.NEW_PASSWORD,
            'tap mcRacine/clipConnexion/mcConnexion',
            # The member's only terminal is taken without a question.
            'until mcRacine/clipMode/mcModeConnecte visible 60000',
            'tap mcRacine/clipMode/mcModeConnecte',
            'until mcRacine/clipAccueil/mcActivites/Activite_1 visible 30000',
            'snapshot %s' % os.path.join(OUT, '20-panneau-accueil.png'),
            'tap mcRacine/clipAccueil/mcActivites/Activite_1',
            'until mcRacine/clipTelcoUnique/mcActions/%s visible 20000' % kctn,
            'wait 500',
            'snapshot %s' % os.path.join(OUT, '21-panneau-telecommande.png'),
            'tap mcRacine/clipTelcoUnique/mcActions/%s' % kctn,
            'wait 1500',
        ], storage)
        self.assertEqual(code, 0, errors[-3000:])
        received = ''.join(e['text'] for e in PEERS.received('gc-web'))
        self.assertEqual(received, 'sendir,1:1,%s\r\n' % IR_CODE)

    @needs_api
    def test_a_change_made_elsewhere_is_shown_and_the_members_own_is_kept(self):
        for size in (WIDE, PHONE):
            s = self.signed_in(size, member='1001', user='demo', password='demo-pupitre')
            s.go('#/editor/1')
            before = s.driver.execute_script('return window.pupitreEditor.places()')
            # The member moves the action at mcA1 one cell to the right from the keyboard.
            s.driver.execute_script("window.pupitreEditor.select('mcA1')")
            stage = s.el('#stage')
            s.driver.execute_script('arguments[0].focus()', stage)
            from selenium.webdriver.common.keys import Keys
            moved = s.el('#stage .action[data-pos=mcA1]').get_attribute('data-kctn')
            stage.send_keys(Keys.ENTER, Keys.ARROW_DOWN, Keys.ENTER)
            target = s.driver.execute_script("return document.querySelector('#stage .action[data-kctn=\"%s\"]').dataset.pos" % moved)
            self.assertNotEqual(target, 'mcA1')
            # Meanwhile another tab removes a different action from the page.
            other = P.ApiClient(PEERS.base)
            self.assertEqual(other.sign_in('1001', 'demo', 'demo-pupitre'), 200)
            status, page, etag = other.call('GET', 'pages/1')
            gone = [p for p in page['Place'] if p['@Kctn'] != moved][-1]['@Kctn']
            page['Place'] = [p for p in page['Place'] if p['@Kctn'] != gone]
            status, _, _ = other.call('PUT', 'pages/1', page, etag)
            self.assertEqual(status, 200)
            s.el('#editor-save').click()
            s.wait.until(lambda d: s.el('#editor-conflict').is_displayed())
            self.assertIn('Modifié ailleurs', s.text('#editor-conflict'))
            # The member's move is still on the page, drawn; nothing was written over the other change.
            self.assertEqual(s.driver.execute_script("return document.querySelector('#stage .action[data-kctn=\"%s\"]').dataset.pos" % moved), target)
            status, page, _ = other.call('GET', 'pages/1')
            self.assertNotIn(gone, [p['@Kctn'] for p in page['Place']])
            s.shot('08-conflit')
            # The retry lays the member's move over the page as it is now: both changes hold.
            s.el('#conflict-retry').click()
            s.wait.until(lambda d: s.text('#editor-status') == 'Enregistré.')
            status, page, _ = other.call('GET', 'pages/1')
            self.assertIn((moved, target), [(p['@Kctn'], p['@PsMtrc']) for p in page['Place']])
            self.assertNotIn(gone, [p['@Kctn'] for p in page['Place']])
            self.assertFalse(s.els('#stage .action[data-kctn="%s"]' % gone))
            # Put the demo page back as it was for the next size.
            status, page, etag = other.call('GET', 'pages/1')
            page['Place'] = [{'@Kctn': p['Kctn'], '@Page': str(p['Page']), '@PsMtrc': p['PsMtrc']} for p in before]
            self.assertEqual(other.call('PUT', 'pages/1', page, etag)[0], 200)
            s.close()
            self.sessions.remove(s)

    @needs_api
    def test_a_field_the_service_refuses_is_told_next_to_it(self):
        s = self.signed_in(member='1001', user='demo', password='demo-pupitre')
        s.go('#/kind/units/1')
        field = s.type('[data-field=AdresseIPDirecte] input', '{{host:nulle-part}}')
        s.el('form.record-form button[type=submit]').click()
        message = s.el('[data-field=AdresseIPDirecte] .field-error')
        s.wait.until(lambda d: message.text)
        self.assertEqual(field.get_attribute('aria-invalid'), 'true')
        # A refusal checked as it is typed, before anything is sent.
        s.type('[data-field=AdresseModule] input', 'un')
        self.assertEqual(s.text('[data-field=AdresseModule] .field-error'), 'Un nombre entier.')
        s.shot('09-champ-refuse')
        # Leaving with these unsaved changes asks first; staying keeps them.
        s.driver.execute_script("location.hash = '#/messages'")
        s.el('dialog.ask #ask-no').click()
        self.assertEqual(s.el('[data-field=AdresseModule] input').get_attribute('value'), 'un')
        s.driver.execute_script("location.hash = '#/messages'")
        s.el('dialog.ask #ask-yes').click()
        s.wait.until(lambda d: s.view() == 'messages')

    @needs_api
    def test_a_compatible_list_is_a_set_of_categories(self):
        s = self.signed_in(member='1001', user='demo', password='demo-pupitre')
        s.go('#/room/1/srcCompatibles/1')
        other = P.ApiClient(PEERS.base)
        self.assertEqual(other.sign_in('1001', 'demo', 'demo-pupitre'), 200)
        before = [x['KElement'] for x in other.call('GET', 'rooms/1/srcCompatibles/1')[1].get('Source', [])]
        for key in before:
            self.assertTrue(s.el('[data-field=Source] input[data-key="%s"]' % key).is_selected())
        added = [b for b in s.els('[data-field=Source] input') if not b.is_selected()][0]
        key = added.get_attribute('data-key')
        added.click()
        self.save_form(s, 'room')
        after = [x['KElement'] for x in other.call('GET', 'rooms/1/srcCompatibles/1')[1]['Source']]
        self.assertEqual(sorted(after), sorted(before + [key]))

    @needs_api
    def test_sign_out_ends_the_session(self):
        s = self.signed_in(member='1001', user='demo', password='demo-pupitre')
        s.el('#signout').click()
        s.wait.until(lambda d: s.view() == 'signin')
        self.assertEqual(s.driver.execute_script("return fetch('/api/session').then(r => r.status)"), 401)
        s.go('#/kind/units')
        self.assertEqual(s.view(), 'signin')
        # A wrong password is refused on the sign-in form itself.
        s.type('#member', '1001')
        s.type('#user', 'demo')
        s.type('#password', 'pas-le-bon')
        s.el('#signin-submit').click()
        s.wait.until(lambda d: s.text('#signin-error'))
        self.assertEqual(s.view(), 'signin')

    @needs_api
    def test_every_page_fits_both_widths_and_works_by_touch_and_keyboard(self):
        pages = [('10-accueil', '#/'), ('11-piece', '#/room/1'), ('12-emetteurs', '#/kind/units'),
                 ('13-materiel', '#/kind/equipment/1'), ('14-action-sequence', '#/kind/actions/140'),
                 ('15-terminal', '#/kind/terminals/1'), ('16-messages', '#/messages'), ('17-images', '#/pictures'),
                 ('18-export-import', '#/archive'), ('19-mot-de-passe', '#/account'), ('20-profil', '#/kind/profile'),
                 ('24-sources-compatibles', '#/room/1/srcCompatibles/1'), ('25-eclairage', '#/room/1/lighting'),
                 ('27-action-couplee', '#/kind/actions/540'),
                 ('22-editeur-telecommande', '#/editor/1'), ('23-editeur-activite', '#/fine/1/1')]
        for size in (WIDE, PHONE):
            s = self.signed_in(size, touch=size == PHONE, member='1001', user='demo', password='demo-pupitre')
            for name, hash_ in pages:
                s.driver.get(PEERS.base + '/?' + name + hash_)
                s.ready()
                time.sleep(0.3)  # the pictures
                record_timing('load %s %d' % (name, size[0]), s.view_time())
                layout = s.layout()
                self.assertLessEqual(layout['scrollWidth'], layout['width'], (name, layout))
                self.assertEqual(layout['outside'], [], name)
                for field in s.els('input, select, textarea'):
                    fid = field.get_attribute('id')
                    labelled = s.els('label[for="%s"]' % fid) or field.get_attribute('aria-label')
                    self.assertTrue(labelled, (name, fid))
                s.shot(name)
            self.assertEqual(s.console_errors(), [])
            if size == PHONE:
                # A finger drags an action of the television's page to another cell.
                s.go('#/editor/1')
                s.driver.execute_script("document.getElementById('stage').scrollIntoView({block: 'center'})")
                source = s.el('#stage .action[data-pos=mcA1]')
                kctn = source.get_attribute('data-kctn')
                x, y = cell_centre(s, 'mcB3')
                touch_drag(s, source, x, y)
                s.wait.until(lambda d: s.driver.execute_script(
                    "return document.querySelector('#stage .action[data-kctn=\"%s\"]').dataset.pos" % kctn) == 'mcB3')
            else:
                # The keyboard alone: the selection moves with the arrows, Delete removes, the
                # next page comes with Page Down; a sequence's steps reorder with the arrows.
                from selenium.webdriver.common.keys import Keys
                s.go('#/editor/1')
                stage = s.el('#stage')
                s.driver.execute_script("window.pupitreEditor.select('mcA1'); arguments[0].focus()", stage)
                # Columns G to K sit half a step right of A to F: A1, G1, B1 along the row.
                stage.send_keys(Keys.ARROW_RIGHT)
                self.assertTrue(s.text('#editor-live').startswith('G1'), s.text('#editor-live'))
                stage.send_keys(Keys.ARROW_RIGHT)
                self.assertTrue(s.text('#editor-live').startswith('B1'), s.text('#editor-live'))
                count = len(s.els('#stage .action'))
                stage.send_keys(Keys.ARROW_LEFT, Keys.ARROW_LEFT, Keys.DELETE)
                self.assertEqual(len(s.els('#stage .action')), count - 1)
                stage.send_keys(Keys.PAGE_DOWN)
                self.assertTrue(s.text('#page-label').startswith('Page 2'))
                # An action of the catalogue placed from the keyboard: Enter on it, then on a cell.
                free = s.driver.execute_script("""return import('/js/grid.js').then((g) => {
                  const taken = new Set([...document.querySelectorAll('#stage .action')].map((a) => a.dataset.pos));
                  return g.grids.remote.points.find((p) => !taken.has(p.pos)).pos; })""")
                before = len(s.els('#stage .action'))
                item = [b for b in s.els('.palette-item') if b.is_enabled()][0]
                kctn = item.get_attribute('data-kctn')
                s.driver.execute_script('arguments[0].focus()', item)
                item.send_keys(Keys.ENTER)
                self.assertEqual(s.driver.switch_to.active_element, s.el('#stage'))
                s.driver.execute_script('window.pupitreEditor.select(arguments[0])', free)
                s.el('#stage').send_keys(Keys.ENTER)
                self.assertEqual(len(s.els('#stage .action')), before + 1)
                self.assertEqual(s.el('#stage .action[data-kctn="%s"]' % kctn).get_attribute('data-pos'), free)
                s.driver.execute_script("location.hash = '#/kind/actions/140'")
                s.el('dialog.ask #ask-yes').click()
                s.ready()
                labels = [e.text for e in s.els('.sequences > .sequence:first-child .step .step-label')]
                s.els('.sequences > .sequence:first-child .step .handle')[0].send_keys(Keys.ARROW_DOWN)
                after = [e.text for e in s.els('.sequences > .sequence:first-child .step .step-label')]
                self.assertEqual(after[1][3:], labels[0][3:])
                self.assertEqual(s.driver.switch_to.active_element, s.els('.sequences > .sequence:first-child .step .handle')[1])
                # And by a drag of its handle: the last step to the top.
                steps = s.els('.sequences > .sequence:first-child .step')
                s.driver.execute_script("arguments[0].parentElement.scrollIntoView({block: 'center'})", steps[0])
                top = s.driver.execute_script('const r = arguments[0].getBoundingClientRect(); return [r.left + 20, r.top + 4]', steps[0])
                drag(s, s.els('.sequences > .sequence:first-child .step .handle')[-1], top[0], top[1])
                dragged = [e.text for e in s.els('.sequences > .sequence:first-child .step .step-label')]
                self.assertEqual(dragged[0][3:], after[-1][3:])
            s.close()
            self.sessions.remove(s)

    @needs_api
    def test_a_message_a_picture_and_the_homes_archive(self):
        s = self.signed_in(member='1001', user='demo', password='demo-pupitre')
        # A message, checked as it is typed, then sent and listed.
        s.go('#/messages')
        s.type('#msg-body', 'Le salon est prêt.')
        self.assertEqual(s.text('#msg-title-err'), 'À remplir.')
        s.type('#msg-title', 'Soirée cinéma')
        self.assertEqual(s.text('#msg-title-err'), '')
        s.el('#msg-send').click()
        s.wait.until(lambda d: 'Soirée cinéma' in d.execute_script(
            "return [...document.querySelectorAll('.messages li h3')].map(e => e.textContent)"))
        # A picture: a file that is not a PNG is refused before it is sent; a PNG is previewed,
        # then uploaded and listed.
        folder = tempfile.mkdtemp(dir=PEERS.work)
        fake = os.path.join(folder, 'faux.png')
        with open(fake, 'wb') as f:
            f.write(b'GIF89a not a png')
        s.go('#/pictures')
        s.el('#pic-file').send_keys(fake)
        s.wait.until(lambda d: s.text('#pic-file-err'))
        self.assertEqual(s.text('#pic-file-err'), "Ce fichier n'est pas une image PNG.")
        real = os.path.join(folder, 'logo maison.png')
        with open(os.path.join(BUILD, 'demo', '1001', 'skins', '1', 'img', 'btnPower.png'), 'rb') as src, open(real, 'wb') as f:
            f.write(src.read())
        s.el('#pic-file').send_keys(real)
        s.wait.until(lambda d: s.driver.execute_script("const i = document.getElementById('pic-preview'); return !i.hidden && i.complete && i.naturalWidth > 0"))
        self.assertEqual(s.el('#pic-name').get_attribute('value'), 'logo_maison.png')
        s.shot('17-image-apercu')
        s.el('#pic-upload').click()
        s.wait.until(lambda d: s.els('.gallery img[alt="logo_maison.png"]'))
        # The archive of the whole home comes down as a tar file.
        size = s.driver.execute_script(
            "return fetch('/api/archive', {credentials: 'same-origin'}).then(r => r.ok && r.headers.get('Content-Type').startsWith('application/x-tar') ? r.arrayBuffer() : null).then(b => b && b.byteLength)")
        self.assertGreater(size or 0, 10000)
        # The same archive imported back through the page: asked first, then applied whole.
        other = P.ApiClient(PEERS.base)
        self.assertEqual(other.sign_in('1001', 'demo', 'demo-pupitre'), 200)
        archive = os.path.join(folder, 'maison.tar')
        with open(archive, 'wb') as f:
            f.write(other.raw('archive'))
        s.go('#/archive')
        s.el('#archive-file').send_keys(archive)
        s.el('#archive-import').click()
        s.el('dialog.ask #ask-yes').click()
        s.wait.until(lambda d: s.text('#archive-status') == 'Maison importée.')
        s.shot('18-import-fait')

    @needs_api
    def test_a_record_changed_elsewhere_keeps_the_members_change_for_a_retry(self):
        s = self.signed_in(member='1001', user='demo', password='demo-pupitre')
        s.go('#/kind/rooms/3')
        s.type('[data-field=LElement] input', 'Chambre parentale')
        other = P.ApiClient(PEERS.base)
        self.assertEqual(other.sign_in('1001', 'demo', 'demo-pupitre'), 200)
        status, room, etag = other.call('GET', 'rooms/3')
        room['LElement'] = 'Chambre d’amis'
        self.assertEqual(other.call('PUT', 'rooms/3', room, etag)[0], 200)
        s.el('form.record-form button[type=submit]').click()
        conflict = s.el('.conflict')
        s.wait.until(lambda d: conflict.is_displayed())
        self.assertIn('Chambre d’amis', conflict.text)
        self.assertIn('Chambre parentale', conflict.text)
        self.assertEqual(s.el('[data-field=LElement] input').get_attribute('value'), 'Chambre parentale')
        s.shot('26-conflit-formulaire')
        s.el('#conflict-retry').click()
        s.wait.until(lambda d: s.view() == 'home')
        self.assertEqual(other.call('GET', 'rooms/3')[1]['LElement'], 'Chambre parentale')

    @needs_api
    def test_editor_redraw_of_a_sixty_action_page(self):
        """Measured, not asserted: the figures go to out/configurator/timings.json."""
        s = self.signed_in(member='1001', user='demo', password='demo-pupitre')
        s.go('#/editor/1')
        figures = s.driver.execute_script("""return (async () => {
          const g = await import('/js/grid.js');
          const actions = [...document.querySelectorAll('.palette-item')].map(b => b.dataset.kctn);
          const kctns = actions.length ? actions : ['101'];
          const places = g.grids.remote.points.slice(3, 63).map((p, i) => ({Kctn: kctns[i % kctns.length], Page: 0, PsMtrc: p.pos}));
          window.pupitreEditor.setPlaces(places);
          performance.clearMeasures('editor-draw');
          for (let i = 0; i < 60; i += 1) window.pupitreEditor.redraw();
          const d = performance.getEntriesByName('editor-draw').map(m => m.duration).sort((a, b) => a - b);
          return {count: document.querySelectorAll('#stage .action').length, median: d[d.length >> 1], p95: d[Math.floor(d.length * 0.95)], max: d[d.length - 1]};
        })();""")
        self.assertEqual(figures['count'], 60)
        for k in ('median', 'p95', 'max'):
            record_timing('editor redraw 60 actions %s' % k, figures[k])


def PEERS_API():
    client = P.ApiClient(PEERS.base)
    client.sign_in(P.NEW_MEMBER, P.NEW_USER, P.NEW_PASSWORD)
    return client
