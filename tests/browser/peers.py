"""The peers of a browser test: the simulated home and pupitre-service on a fresh copy of the
demo data with one more member whose home is empty, and a headless Chromium to drive."""
import http.cookiejar
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

NEW_MEMBER = '2001'
NEW_USER = 'neuf'
NEW_PASSWORD = 'neuf-pupitre-1'
GC_HOST = '127.0.0.61'  # a loopback address of its own: no other test's unit listens there

EMPTY_DOCUMENTS = {
    'salles.xml': 'Salles', 'categories.xml': 'Categories', 'materiel.xml': 'MonMateriel',
    'emetteurs.xml': 'Emetteurs', 'actions.xml': 'Actions', 'interfaces.xml': 'Interfaces',
    'terminaux.xml': 'Terminaux', 'messages.xml': 'Messages',
}


def wait_for_line(process, path, pattern, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path, encoding='utf-8', errors='replace') as f:
                for line in f:
                    m = re.search(pattern, line)
                    if m:
                        return m
        if process.poll() is not None:
            return None
        time.sleep(0.05)
    return None


class Peers:
    def __init__(self, build, source):
        self.build = build
        self.source = source
        self.work = tempfile.mkdtemp(prefix='pupitre-browser-')
        self.data = os.path.join(self.work, 'data')
        self.processes = []

    def start(self):
        shutil.copytree(os.path.join(self.build, 'demo'), self.data)
        self._new_member()
        home = {'control': {'host': '127.0.0.1', 'port': 0},
                'devices': {'gc-web': {'kind': 'globalcache', 'host': GC_HOST}}}
        config = os.path.join(self.work, 'homesim.json')
        with open(config, 'w') as f:
            json.dump(home, f)
        self.homesim_log = os.path.join(self.work, 'homesim.log')
        out = os.path.join(self.work, 'homesim.out')
        # The service keeps resolving the demo's placeholders from the ports file it finds in
        # the data folder; the new member's unit is given its address as a member would.
        homesim = self._spawn([os.path.join(self.build, 'tools/homesim/pupitre-homesim'), '--config', config,
                               '--log', self.homesim_log, '--ports', os.path.join(self.work, 'homesim-ports.json')], out)
        if not wait_for_line(homesim, out, 'homesim ready'):
            raise RuntimeError('the simulated home did not start: ' + self._read(out + '.err'))
        out = os.path.join(self.work, 'service.out')
        service = self._spawn([os.path.join(self.build, 'tools/service/pupitre-service'), '--data', self.data,
                               '--host', '127.0.0.1', '--port', '0', '--log', os.path.join(self.work, 'service.log'),
                               '--web', os.path.join(self.source, 'web')], out)
        m = wait_for_line(service, out, r'^listening on (http://127\.0\.0\.1:\d+)/app/')
        if not m:
            raise RuntimeError('pupitre-service did not start: ' + self._read(out + '.err'))
        self.base = m.group(1)
        return self

    def _new_member(self):
        folder = os.path.join(self.data, NEW_MEMBER)
        os.makedirs(folder)
        with open(os.path.join(folder, 'profil.xml'), 'w', encoding='utf-8') as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Profil>\n  <KMembre>%s</KMembre>\n  <Pseudo>%s</Pseudo>\n'
                    '  <Nom>Maison neuve</Nom>\n  <Langue>fr</Langue>\n</Profil>\n' % (NEW_MEMBER, NEW_USER))
        for name, root in EMPTY_DOCUMENTS.items():
            with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
                f.write('<?xml version="1.0" encoding="UTF-8"?>\n<%s/>\n' % root)
        os.makedirs(os.path.join(folder, 'salles'))
        # The skin is the painted demo skin: a new member starts with the service's skins.
        shutil.copytree(os.path.join(self.data, '1001', 'skins'), os.path.join(folder, 'skins'))
        subprocess.run([os.path.join(self.build, 'tools/service/pupitre-service'), '--set-password', self.data, NEW_MEMBER],
                       input=NEW_PASSWORD + '\n', text=True, check=True, capture_output=True)

    def _spawn(self, command, out):
        process = subprocess.Popen(command, stdout=open(out, 'w'), stderr=open(out + '.err', 'w'), stdin=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    @staticmethod
    def _read(path):
        try:
            with open(path, encoding='utf-8', errors='replace') as f:
                return f.read()[-4000:]
        except OSError:
            return ''

    def received(self, device):
        """The text of every reception of one simulated device, in order."""
        lines = []
        if not os.path.exists(self.homesim_log):
            return lines
        with open(self.homesim_log, encoding='utf-8') as f:
            for line in f:
                entry = json.loads(line)
                if entry.get('device') == device and entry.get('event', 'receive') == 'receive':
                    lines.append(entry)
        return lines

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.work, ignore_errors=True)


class ApiClient:
    """A second session on the JSON API, as another browser tab would have one."""

    def __init__(self, base):
        self.base = base
        self.jar = http.cookiejar.CookieJar()
        self.opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(self.jar))
        self.csrf = ''

    def call(self, method, path, body=None, etag=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + '/api/' + path, data=data, method=method)
        request.add_header('Origin', self.base)
        if data is not None:
            request.add_header('Content-Type', 'application/json')
        if self.csrf:
            request.add_header('X-CSRF-Token', self.csrf)
        if etag:
            request.add_header('If-Match', etag)
        try:
            with self.opener.open(request, timeout=10) as answer:
                text = answer.read().decode() or 'null'
                return answer.status, json.loads(text), answer.headers.get('ETag', '')
        except urllib.error.HTTPError as error:
            text = error.read().decode() or 'null'
            try:
                payload = json.loads(text)
            except ValueError:
                payload = None
            return error.code, payload, error.headers.get('ETag', '')

    def raw(self, path):
        """The bytes of a GET, for the archive."""
        request = urllib.request.Request(self.base + '/api/' + path)
        with self.opener.open(request, timeout=30) as answer:
            return answer.read()

    def sign_in(self, member, user, password):
        status, body, _ = self.call('POST', 'session', {'member': member, 'user': user, 'password': password})
        if status == 200:
            self.csrf = body['csrf']
        return status


def api_available(base):
    client = ApiClient(base)
    status, _, _ = client.call('GET', 'session')
    return status in (200, 401)


def chromium_flags(profile):
    flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
             '--disable-dev-shm-usage', '--lang=fr-FR']
    if os.geteuid() == 0:
        flags.append('--no-sandbox')  # Chromium's sandbox refuses to start as root
    return flags


def start_chromium(width, height, touch=False):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    profile = tempfile.mkdtemp(prefix='pupitre-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in chromium_flags(profile):
        options.add_argument(flag)
    options.add_argument('--window-size=%d,%d' % (width, height))
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.profile_dir = profile
    # The page's viewport exactly, whatever the window's frame takes.
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': touch})
    if touch:
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
    driver.set_script_timeout(20)
    return driver


def stop_chromium(driver):
    profile = getattr(driver, 'profile_dir', None)
    try:
        driver.quit()
    finally:
        if profile:
            shutil.rmtree(profile, ignore_errors=True)
