// Sign-in: member number, user and password, the service's refusal next to the form.
import { api, setToken } from '../api.js';
import { h, clear } from '../dom.js';
import { t, refusalText } from '../i18n.js';

export function signinView(root, onSignedIn) {
  const message = h('p', { class: 'form-status error', id: 'signin-error', role: 'alert' });
  const field = (id, labelKey, type, autocomplete) => h('div', { class: 'field' },
    h('label', { for: id }, t(labelKey)),
    h('input', { id, name: id, type, autocomplete, required: true, 'aria-describedby': 'signin-error' }));
  const button = h('button', { type: 'submit', class: 'primary', id: 'signin-submit' }, t('fTxtConnexion'));
  const form = h('form', { class: 'signin', id: 'signin-form', novalidate: true },
    h('h1', {}, t('fTxtWebTitre')),
    field('member', 'fLblWebMembre', 'text', 'username'),
    field('user', 'fLblWebUtilisateur', 'text', 'off'),
    field('password', 'fLblWebMotDePasse', 'password', 'current-password'),
    message, button);
  form.member.setAttribute('inputmode', 'numeric');
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    message.textContent = '';
    const body = { member: form.member.value.trim(), user: form.user.value.trim(), password: form.password.value };
    const missing = ['member', 'user', 'password'].find((name) => !body[name]);
    if (missing) { message.textContent = t('MsgWebObligatoire'); form[missing].focus(); return; }
    button.disabled = true;
    button.textContent = t('fTxtConnexionDotDotDot');
    try {
      const { data } = await api.post('session', body);
      setToken(data.csrf);
      form.password.value = '';
      onSignedIn(data);
    } catch (error) {
      message.textContent = error.status === 429 && error.retryAfter
        ? `${refusalText(error.error)} (${t('MsgWebAttendre', error.retryAfter)})` : error.status ? refusalText(error.error) : t('MsgErrInternet');
      form.password.select();
    } finally {
      button.disabled = false;
      button.textContent = t('fTxtConnexion');
    }
  });
  clear(root, h('div', { class: 'centre' }, form));
  form.member.focus();
}
