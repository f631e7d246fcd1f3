// The terminal's editing PIN: the tablet asks for it before edit mode, signing out and Quit.
// The service keeps only its hash, so the page shows whether one is set, never the PIN.
import { api } from '../api.js';
import { h } from '../dom.js';
import { t, refusalText } from '../i18n.js';

const wellFormed = (pin) => /^[0-9]{4,8}$/.test(pin);

export function pinCard(key, record) {
  const path = `terminals/${encodeURIComponent(key)}/pin`;
  const state = h('p', { id: 'pin-state' });
  const error = h('span', { class: 'field-error', id: 'pin-err', 'aria-live': 'polite' });
  const input = h('input', { id: 'pin', type: 'password', inputmode: 'numeric', autocomplete: 'off', maxlength: '8',
    'aria-describedby': 'pin-help pin-err' });
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite' });
  const showState = (set) => { state.textContent = t(set ? 'fTxtWebCodeDefini' : 'fTxtWebAucunCode'); };
  const check = () => {
    error.textContent = input.value && !wellFormed(input.value) ? t('MsgWebCodeFormat') : '';
    return !error.textContent;
  };
  // The PIN goes against the terminal as it is now: nothing else of the record changes.
  const send = async (pin) => {
    status.textContent = '';
    try {
      const current = await api.get(`terminals/${encodeURIComponent(key)}`);
      const answer = await api.put(path, { pin }, current.etag);
      input.value = '';
      showState(answer.data?.pinSet === '1');
      status.textContent = t('MsgWebEnregistre');
    } catch (failure) {
      if (failure.field === 'pin') error.textContent = refusalText(failure.error);
      else status.textContent = failure.status ? refusalText(failure.error) : t('MsgErrInternet');
    }
  };
  input.addEventListener('input', check);
  const save = h('button', { type: 'button', class: 'primary', id: 'pin-save', onclick: () => {
    if (!input.value) { error.textContent = t('MsgWebCodeFormat'); input.focus(); return; }
    if (check()) send(input.value);
  } }, t('fTxtWebEnregistrerCode'));
  const wipe = h('button', { type: 'button', class: 'danger', id: 'pin-clear', onclick: () => send('') }, t('fTxtWebEffacerCode'));
  showState(record.pinSet === '1');
  return h('section', { class: 'card', id: 'pin-card', 'aria-labelledby': 'pin-title' },
    h('h2', { id: 'pin-title' }, t('fTxtWebCodeVerrou')),
    h('p', { id: 'pin-help' }, t('fTxtWebCodeVerrouAide')), state,
    h('div', { class: 'field' }, h('label', { for: 'pin' }, t('fTxtWebNouveauCode')), input, error),
    h('div', { class: 'row actions' }, save, wipe), status);
}
