// Messages to the member's panels: write one, see them, delete one.
import { api } from '../api.js';
import { h, clear } from '../dom.js';
import { markDirty, ask } from '../guard.js';
import { t, refusalText } from '../i18n.js';
import { store } from '../store.js';

export function messagesView(root) {
  const owner = {};
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite' });
  const titleError = h('span', { class: 'field-error', id: 'msg-title-err', 'aria-live': 'polite' });
  const bodyError = h('span', { class: 'field-error', id: 'msg-body-err', 'aria-live': 'polite' });
  const title = h('input', { id: 'msg-title', type: 'text', maxlength: '255', 'aria-describedby': 'msg-title-err', 'aria-required': 'true' });
  const body = h('textarea', { id: 'msg-body', rows: 5, 'aria-describedby': 'msg-body-err', 'aria-required': 'true' });
  const count = h('span', { class: 'muted', id: 'msg-count' });
  const check = () => {
    titleError.textContent = title.value.trim() ? (title.value.length > 255 ? t('MsgWebTropLong') : '') : t('MsgWebObligatoire');
    bodyError.textContent = body.value.trim() ? (body.value.length > 4096 ? t('MsgWebTropLong') : '') : t('MsgWebObligatoire');
    count.textContent = t('fTxtWebCaracteres', body.value.length, 4096);
    markDirty(owner, Boolean(title.value || body.value));
    return !titleError.textContent && !bodyError.textContent;
  };
  title.addEventListener('input', check);
  body.addEventListener('input', check);
  const form = h('form', { class: 'record-form', id: 'message-form', novalidate: true },
    h('h2', {}, t('fTxtWebNouveauMessage')),
    h('div', { class: 'field' }, h('label', { for: 'msg-title' }, t('fLblTitre')), title, titleError),
    h('div', { class: 'field' }, h('label', { for: 'msg-body' }, t('fLblContenu')), body, count, bodyError),
    status, h('div', { class: 'row' }, h('button', { type: 'submit', class: 'primary', id: 'msg-send' }, t('fTxtWebEnvoyer'))));
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!check()) return;
    try {
      await api.post('messages', { Titre: title.value, Contenu: body.value });
      markDirty(owner, false);
      await store.load();
      messagesView(root);
    } catch (error) {
      const text = refusalText(error.error);
      if (error.field === 'Titre') titleError.textContent = text;
      else if (error.field === 'Contenu') bodyError.textContent = text;
      else status.textContent = text;
    }
  });
  const list = (store.home?.messages || []).slice().reverse();
  clear(root, h('div', { class: 'page-head' }, h('h1', {}, t('fTxtWebMessages'))), form,
    h('h2', {}, t('fTxtWebMessagesEnvoyes')),
    list.length ? h('ul', { class: 'messages' }, list.map((m) => h('li', { class: 'card' },
      h('h3', {}, m.Titre || ''), h('p', { class: 'muted' }, `${m.DMessage || ''} · ${m.Vu === '1' ? t('fTxtWebLu') : t('fTxtWebNonLu')}`),
      h('p', { class: 'message-body' }, m.Contenu || ''),
      h('button', { type: 'button', class: 'danger', onclick: async () => {
        if (!(await ask(t('MsgWebSupprimerQuestion', m.Titre || m.KMessage), t('fTxtSupprimer'), t('fTxtWebAnnuler')))) return;
        try { await api.del(`messages/${encodeURIComponent(m.KMessage)}`, store.revisionOf('messages')); await store.load(); messagesView(root); } catch (error) { status.textContent = refusalText(error.error); }
      } }, t('fTxtSupprimer'))))) : h('p', { class: 'empty' }, t('fTxtWebAucun')));
}
