// Leaving a page with unsaved changes asks first: a link, the browser's back, a reload.
import { h } from './dom.js';
import { t } from './i18n.js';

const dirty = new Set();
export function markDirty(owner, isDirty) { if (isDirty) dirty.add(owner); else dirty.delete(owner); }
export function hasUnsaved() { return dirty.size > 0; }
export function forgetUnsaved() { dirty.clear(); }

window.addEventListener('beforeunload', (event) => {
  if (!hasUnsaved()) return;
  event.preventDefault();
  event.returnValue = '';
});

// A modal question in the page; resolves true for the first (confirming) choice.
export function ask(message, yes, no) {
  return new Promise((resolve) => {
    const dialog = h('dialog', { class: 'ask', 'aria-labelledby': 'ask-text' },
      h('p', { id: 'ask-text' }, message),
      h('div', { class: 'row' },
        h('button', { type: 'button', class: 'danger', id: 'ask-yes', onclick: () => done(true) }, yes),
        h('button', { type: 'button', id: 'ask-no', onclick: () => done(false) }, no)));
    function done(answer) {
      dialog.close();
      dialog.remove();
      resolve(answer);
    }
    dialog.addEventListener('cancel', (event) => { event.preventDefault(); done(false); });
    document.body.append(dialog);
    dialog.showModal();
    dialog.querySelector('#ask-no').focus();
  });
}

export async function mayLeave() {
  if (!hasUnsaved()) return true;
  const leave = await ask(t('MsgWebQuitter'), t('fTxtWebQuitterSansEnregistrer'), t('fTxtWebRester'));
  if (leave) forgetUnsaved();
  return leave;
}
