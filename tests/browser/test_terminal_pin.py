"""The terminal's editing PIN on the configurator's terminal page: checked as it is typed, set
and cleared, and kept by the service only as a hash."""
import os
import unittest

import test_configurator as C

setUpModule = C.setUpModule
tearDownModule = C.tearDownModule


class TerminalPin(unittest.TestCase):

    def setUp(self):
        self.session = None

    def tearDown(self):
        if self.session:
            self.session.close()

    def signed_in(self):
        s = self.session = C.Session(C.PEERS.base, C.WIDE)
        s.sign_in('1001', 'demo', 'demo-pupitre')
        s.wait.until(lambda d: s.view() == 'home')
        s.french()
        return s

    def terminals_file(self):
        with open(os.path.join(C.PEERS.data, '1001', 'terminaux.xml'), encoding='utf-8') as f:
            return f.read()

    @C.needs_api
    def test_the_pin_is_checked_as_typed_set_and_cleared(self):
        s = self.signed_in()
        s.go('#/kind/terminals/1')
        s.el('#pin-card')
        self.assertEqual(s.text('#pin-state'), 'Un code est défini.')

        s.type('#pin', '12')
        self.assertEqual(s.text('#pin-err'), 'De 4 à 8 chiffres.')
        s.type('#pin', '97531864')
        self.assertEqual(s.text('#pin-err'), '')
        s.shot('code-de-verrouillage')
        s.el('#pin-save').click()
        s.wait.until(lambda d: s.text('#pin-card .form-status'))
        self.assertEqual(s.text('#pin-card .form-status'), 'Enregistré.')
        self.assertEqual(s.el('#pin').get_attribute('value'), '')
        self.assertEqual(s.text('#pin-state'), 'Un code est défini.')
        stored = self.terminals_file()
        self.assertNotIn('97531864', stored)
        self.assertIn('$argon2id$', stored)

        s.el('#pin-clear').click()
        s.wait.until(lambda d: s.text('#pin-state') == 'Aucun code : tout le monde peut modifier la tablette.')
        self.assertNotIn('PINVerrou', self.terminals_file().split('<KElement>2</KElement>')[0])
        self.assertEqual(s.console_errors(), [])
