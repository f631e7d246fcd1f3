// The member's pictures: upload a PNG with a preview first, see and delete the others.
import { api, request } from '../api.js';
import { h, clear } from '../dom.js';
import { ask } from '../guard.js';
import { t, refusalText } from '../i18n.js';
import { store } from '../store.js';

const NAME = /^[A-Za-z0-9._-]+\.png$/;
const MAX_BYTES = 2 * 1024 * 1024;

export function picturesView(root) {
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite', id: 'pic-status' });
  const fileError = h('span', { class: 'field-error', id: 'pic-file-err', 'aria-live': 'polite' });
  const nameError = h('span', { class: 'field-error', id: 'pic-name-err', 'aria-live': 'polite' });
  const file = h('input', { type: 'file', id: 'pic-file', accept: 'image/png', 'aria-describedby': 'pic-file-err' });
  const name = h('input', { type: 'text', id: 'pic-name', 'aria-describedby': 'pic-name-err', autocomplete: 'off' });
  const preview = h('img', { id: 'pic-preview', class: 'upload-preview', alt: t('fTxtApercu'), hidden: true });
  const target = h('select', { id: 'pic-target', 'aria-label': t('fTxtWebDestination') },
    h('option', { value: '' }, t('fTxtWebImagesMembre')),
    (store.home?.skins || []).map((s) => h('option', { value: s.key }, `${t('fTxtWebHabillage')} ${s.Nom || s.key}`)));
  let blob = null;
  let previewUrl = '';
  const checkName = () => { nameError.textContent = NAME.test(name.value) ? '' : t('MsgWebNomImage'); return !nameError.textContent; };
  name.addEventListener('input', checkName);
  file.addEventListener('change', async () => {
    fileError.textContent = '';
    blob = null;
    preview.hidden = true;
    const chosen = file.files[0];
    if (!chosen) return;
    if (chosen.size > MAX_BYTES) { fileError.textContent = t('MsgWebImageTropGrande'); return; }
    const head = new Uint8Array(await chosen.slice(0, 8).arrayBuffer());
    if (![0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a].every((b, i) => head[i] === b)) { fileError.textContent = t('MsgWebPasUnPng'); return; }
    blob = chosen;
    if (previewUrl) URL.revokeObjectURL(previewUrl);
    previewUrl = URL.createObjectURL(chosen);
    preview.src = previewUrl;
    preview.hidden = false;
    if (!name.value) name.value = chosen.name.replace(/[^A-Za-z0-9._-]/g, '_').replace(/(\.png)?$/i, '.png');
    checkName();
  });
  const form = h('form', { class: 'record-form', id: 'picture-form', novalidate: true },
    h('h2', {}, t('fTxtWebEnvoyerImage')),
    h('div', { class: 'field' }, h('label', { for: 'pic-file' }, t('fTxtWebFichierPng')), file, fileError),
    preview,
    h('div', { class: 'field' }, h('label', { for: 'pic-name' }, t('fLblWebNomImage')), name, nameError),
    h('div', { class: 'field' }, h('label', { for: 'pic-target' }, t('fTxtWebDestination')), target),
    status, h('div', { class: 'row' }, h('button', { type: 'submit', class: 'primary', id: 'pic-upload' }, t('fTxtWebEnvoyer'))));
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!blob) { fileError.textContent = t('MsgWebObligatoire'); return; }
    if (!checkName()) return;
    const base = target.value ? `skins/${encodeURIComponent(target.value)}/pictures` : 'pictures';
    try {
      await request('PUT', `${base}/${encodeURIComponent(name.value)}`, { body: blob, type: 'image/png' });
      await store.load();
      picturesView(root);
      root.querySelector('#pic-status').textContent = t('MsgWebEnregistre');
    } catch (error) {
      fileError.textContent = refusalText(error.error);
    }
  });
  const pictures = store.home?.pictures || [];
  clear(root, h('div', { class: 'page-head' }, h('h1', {}, t('fTxtWebImages'))), form,
    h('ul', { class: 'gallery' }, pictures.map((p) => h('li', { class: 'card' },
      h('img', { src: `/api/pictures/${encodeURIComponent(p)}`, alt: p, loading: 'lazy' }), h('span', {}, p),
      h('button', { type: 'button', class: 'danger', 'aria-label': `${t('fTxtSupprimer')} ${p}`, onclick: async () => {
        if (!(await ask(t('MsgWebSupprimerQuestion', p), t('fTxtSupprimer'), t('fTxtWebAnnuler')))) return;
        try { await api.del(`pictures/${encodeURIComponent(p)}`, store.revision ? `"${store.revision}"` : ''); await store.load(); picturesView(root); } catch (error) { status.textContent = refusalText(error.error); }
      } }, '✕')))));
}
