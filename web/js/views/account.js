// Export and import of the whole home, and the account's password.
import { api, request } from '../api.js';
import { h, clear } from '../dom.js';
import { ask } from '../guard.js';
import { t, refusalText } from '../i18n.js';
import { store } from '../store.js';

export function archiveView(root) {
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite', id: 'archive-status' });
  const file = h('input', { type: 'file', id: 'archive-file', accept: '.tar,application/x-tar' });
  const exportButton = h('button', { type: 'button', class: 'primary', id: 'archive-export', onclick: async () => {
    try {
      const { blob } = await request('GET', 'archive', { raw: true });
      const url = URL.createObjectURL(blob);
      const a = h('a', { href: url, download: `pupitre-${store.home?.member || 'maison'}.tar` });
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
      status.textContent = t('MsgWebExporte');
    } catch (error) { status.textContent = refusalText(error.error); }
  } }, t('fTxtWebExporter'));
  const importButton = h('button', { type: 'button', class: 'danger', id: 'archive-import', onclick: async () => {
    const chosen = file.files[0];
    if (!chosen) { status.textContent = t('MsgWebObligatoire'); return; }
    if (!(await ask(t('MsgWebImporterQuestion'), t('fTxtWebImporter'), t('fTxtWebAnnuler')))) return;
    try {
      await request('PUT', 'archive', { body: chosen, type: 'application/x-tar', etag: store.revision ? `"${store.revision}"` : '' });
      await store.load();
      status.textContent = t('MsgWebImporte');
    } catch (error) {
      status.textContent = error.field ? `${error.field} : ${refusalText(error.error)}` : refusalText(error.error);
    }
  } }, t('fTxtWebImporter'));
  clear(root, h('div', { class: 'page-head' }, h('h1', {}, t('fTxtWebSauvegarde'))),
    h('section', { class: 'card' }, h('h2', {}, t('fTxtWebExporter')), h('p', {}, t('fTxtWebExporterAide')), exportButton),
    h('section', { class: 'card' }, h('h2', {}, t('fTxtWebImporter')), h('p', {}, t('fTxtWebImporterAide')),
      h('div', { class: 'field' }, h('label', { for: 'archive-file' }, t('fTxtWebFichierTar')), file), importButton),
    status);
}

export function passwordView(root) {
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite' });
  const errors = {};
  const field = (id, label) => {
    errors[id] = h('span', { class: 'field-error', id: `${id}-err`, 'aria-live': 'polite' });
    return h('div', { class: 'field' }, h('label', { for: id }, t(label)),
      h('input', { id, type: 'password', autocomplete: id === 'pw-current' ? 'current-password' : 'new-password', 'aria-describedby': `${id}-err` }), errors[id]);
  };
  const form = h('form', { class: 'record-form', id: 'password-form', novalidate: true },
    field('pw-current', 'fLblWebMotDePasseActuel'), field('pw-new', 'fLblWebNouveauMotDePasse'), field('pw-again', 'fLblWebConfirmation'),
    status, h('button', { type: 'submit', class: 'primary' }, t('fTxtWebEnregistrer')));
  const check = () => {
    const value = form['pw-new'].value;
    errors['pw-new'].textContent = value.length < 8 || value.length > 128 ? t('MsgWebMotDePasseLongueur') : '';
    errors['pw-again'].textContent = form['pw-again'].value !== value ? t('MsgWebMotsDePasseDifferents') : '';
    return !errors['pw-new'].textContent && !errors['pw-again'].textContent;
  };
  form.addEventListener('input', check);
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!check()) return;
    try {
      await api.put('password', { current: form['pw-current'].value, new: form['pw-new'].value });
      form.reset();
      status.textContent = t('MsgWebEnregistre');
    } catch (error) {
      const text = refusalText(error.error);
      if (error.field === 'current') errors['pw-current'].textContent = text;
      else if (error.field === 'new') errors['pw-new'].textContent = text;
      else status.textContent = text;
    }
  });
  clear(root, h('div', { class: 'page-head' }, h('h1', {}, t('fTxtWebMotDePasse'))), form);
}
