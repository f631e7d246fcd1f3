// The form of one record: fields that check themselves as they are typed, the service's
// refusals next to the field they name, a change made elsewhere meanwhile shown beside the
// member's own (kept for a retry), and a question before unsaved changes are left.
import { api } from './api.js';
import { h, clear, uid } from './dom.js';
import { markDirty, ask } from './guard.js';
import { t, refusalText } from './i18n.js';
import { KINDS, kindPath, keyOf, validate } from './kinds.js';
import { sequenceEditor, stepsOf, setSteps } from './sequence.js';
import { store } from './store.js';

export function fieldLabel(name) {
  const plain = name.replace(/^@/, '');
  const key = `fLbl${plain}`;
  const text = t(key);
  return text === key ? plain : text;
}

function choicesOf(field) {
  if (field.type === 'select') return field.choices.map(([value, label]) => [value, field.translate ? t(label) : label]);
  if (field.type === 'ref') {
    if (field.kind === 'skins') return (store.home?.skins || []).map((s) => [s.key, s.Nom || s.key]);
    const spec = KINDS[field.kind];
    return store.list(field.kind).map((r) => [keyOf(field.kind, r), spec.label(r) || keyOf(field.kind, r)]);
  }
  if (field.type === 'picture') {
    const names = new Set();
    for (const skin of store.home?.skins || []) for (const p of skin.pictures || []) names.add(p.replace(/\.png$/, ''));
    return [...names].sort().map((n) => [n, n]);
  }
  return null;
}

export function pictureUrl(name) {
  const skin = (store.home?.skins || []).find((s) => (s.pictures || []).includes(`${name}.png`));
  return skin ? `/api/skins/${encodeURIComponent(skin.key)}/pictures/${encodeURIComponent(name)}.png` : '';
}

// A set of categories (a compatible list): one check box per category of the home, kept as
// the list of {KElement, LElement} records the panel reads.
function categoriesControl(field, value, onChange) {
  const chosen = new Map((Array.isArray(value) ? value : []).map((entry) => [entry.KElement, entry]));
  const boxes = store.list('categories').map((category) => {
    const id = uid('f-cat');
    const box = h('input', { type: 'checkbox', id, checked: chosen.has(category.KElement), dataset: { key: category.KElement } });
    box.addEventListener('change', () => onChange(read()));
    return { box, category, el: h('label', { class: 'check', for: id }, box, ` ${category.LElement}`) };
  });
  const read = () => boxes.filter((b) => b.box.checked).map((b) => ({ ...(chosen.get(b.category.KElement) || {}), KElement: b.category.KElement, LElement: b.category.LElement }));
  const el = h('fieldset', { class: 'field field-categories', dataset: { field: field.name } },
    h('legend', {}, fieldLabel(field.name)), h('div', { class: 'checks' }, boxes.map((b) => b.el)));
  const message = h('span', { class: 'field-error', 'aria-live': 'polite' });
  el.append(message);
  return {
    el, input: boxes[0]?.box || el, read, check: () => true, field,
    show: (key, text) => { message.textContent = text || (key ? t(key) : ''); },
    set: (v) => { const keys = new Set((v || []).map((e) => e.KElement)); boxes.forEach((b) => { b.box.checked = keys.has(b.category.KElement); }); },
  };
}

// One labelled input with its message line.
export function fieldControl(field, value, onChange) {
  if (field.type === 'categories') return categoriesControl(field, value, onChange);
  const id = uid(`f-${field.name.replace(/[^A-Za-z0-9]/g, '')}`);
  const message = h('span', { class: 'field-error', id: `${id}-err`, 'aria-live': 'polite' });
  const choices = choicesOf(field);
  let input;
  if (field.type === 'flag') {
    input = h('input', { type: 'checkbox', id, checked: value === '1', 'aria-describedby': `${id}-err` });
  } else if (choices) {
    input = h('select', { id, 'aria-describedby': `${id}-err` },
      h('option', { value: '' }, field.required ? t('fTxtWebChoisir') : '—'),
      choices.map(([v, label]) => h('option', { value: v, selected: v === value }, label)));
    if (value && !choices.some(([v]) => v === value)) input.append(h('option', { value, selected: true }, value));
  } else if (field.type === 'code') {
    input = h('textarea', { id, rows: 3, spellcheck: 'false', 'aria-describedby': `${id}-err` });
    input.value = value ?? '';
  } else {
    input = h('input', { id, type: 'text', value: value ?? '', autocomplete: 'off', 'aria-describedby': `${id}-err`,
      inputmode: field.type === 'number' ? 'numeric' : undefined });
  }
  if (field.required) input.setAttribute('aria-required', 'true');
  if (field.auto) input.placeholder = t('fTxtWebAuto');
  const read = () => (field.type === 'flag' ? (input.checked ? '1' : '0') : input.value);
  const wrap = h('div', { class: `field field-${field.type}`, dataset: { field: field.name } },
    h('label', { for: id }, fieldLabel(field.name), field.required ? h('span', { class: 'req', 'aria-hidden': 'true' }, ' *') : null),
    input, message);
  let preview = null;
  if (field.type === 'picture') {
    preview = h('img', { class: 'pic-preview', alt: '' });
    wrap.insertBefore(preview, message);
  }
  const show = (key, text) => {
    message.textContent = text || (key ? t(key) : '');
    wrap.classList.toggle('invalid', Boolean(key || text));
    input.setAttribute('aria-invalid', key || text ? 'true' : 'false');
  };
  const check = () => {
    const problem = validate(field, read());
    show(problem);
    if (preview) { const url = pictureUrl(read()); preview.src = url || ''; preview.hidden = !url; }
    return !problem;
  };
  input.addEventListener(field.type === 'flag' || choices ? 'change' : 'input', () => { check(); onChange(read()); });
  if (preview) { const url = pictureUrl(value); preview.src = url || ''; preview.hidden = !url; }
  const set = (v) => { if (field.type === 'flag') input.checked = v === '1'; else input.value = v ?? ''; check(); };
  return { el: wrap, input, read, check, show, set, field };
}

export function recordForm({ kind, room, record, etag, isNew, onSaved, onDeleted }) {
  const spec = KINDS[kind];
  const owner = {};
  const original = structuredClone(record || {});
  const working = structuredClone(record || {});
  let revision = etag || store.revisionOf(kind, room);
  const controls = [];
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite' });
  const conflict = h('section', { class: 'conflict', hidden: true, 'aria-live': 'assertive' });
  const changed = () => markDirty(owner, JSON.stringify(working) !== JSON.stringify(original));

  const fields = h('div', { class: 'fields' });
  // A single document's own texts that the kind does not list get a plain field each.
  const listed = new Set(spec.fields.map((x) => x.name));
  const fixed = new Set(['KMembre', 'Pseudo']);
  const formFields = [...spec.fields];
  if (spec.single) {
    for (const [name, value] of Object.entries(working))
      if (typeof value === 'string' && !listed.has(name) && !fixed.has(name)) formFields.push({ name, type: 'text' });
    for (const name of fixed) if (working[name] !== undefined) fields.append(h('p', { class: 'key-line' }, fieldLabel(name), ' ', h('strong', {}, working[name])));
  }
  for (const field of formFields) {
    if (!isNew && field.type === 'key' && field.name === spec.key) {
      fields.append(h('p', { class: 'key-line' }, fieldLabel(field.name), ' ', h('strong', {}, working[field.name] ?? '')));
      continue;
    }
    const control = fieldControl(field, working[field.name], (value) => {
      if (Array.isArray(value) && !value.length) delete working[field.name];
      else if (value === '' && field.auto) delete working[field.name];
      else working[field.name] = value;
      changed();
    });
    controls.push(control);
    fields.append(control.el);
  }
  // The sequences: one for most records; an action has its audio-video one and, when it
  // couples the two, the home-automation ones of its first and second press.
  let steps = null;
  if (spec.sequences) {
    const legends = kind === 'actions' ? ['fTxtWebSequenceAV', 'fTxtWebSequenceDom1', 'fTxtWebSequenceDom2'] : ['fTxtWebSequence'];
    const editors = legends.map((legend, group) => sequenceEditor(stepsOf(working, group),
      (list) => { setSteps(working, list, group); changed(); }, { prefix: `step${group || ''}`, legend }));
    const box = h('div', { class: 'sequences' }, editors.map((e) => e.el));
    steps = {
      el: box,
      check: () => editors.every((e) => e.check()),
      showError: (text, field) => { editors[Number((/^Sequences\[(\d)\]/.exec(field || '') || [])[1] || 0)]?.showError(text); },
    };
    // An action's steps matter only when its behaviour is a sequence.
    if (kind === 'actions') {
      const showSteps = () => {
        box.hidden = working.Cmprtmnt !== '3';
        editors.slice(1).forEach((e) => { e.el.hidden = working.CplgAVD !== '1'; });
      };
      showSteps();
      fields.addEventListener('change', showSteps);
    }
  }

  // Nested members the form has no field for (compatible lists, group commands…): JSON, checked
  // as it is typed, so that every kind can be changed whole.
  const handled = new Set([...formFields.map((x) => x.name), ...(spec.sequences ? ['Seq', 'Sequences'] : [])]);
  const nested = Object.fromEntries(Object.entries(working).filter(([name, value]) => typeof value !== 'string' && !handled.has(name)));
  let extra = null;
  if (Object.keys(nested).length || spec.nested) {
    const input = h('textarea', { id: 'extra-json', rows: 8, spellcheck: 'false', 'aria-describedby': 'extra-json-err' });
    input.value = JSON.stringify(nested, null, 1);
    const error = h('span', { class: 'field-error', id: 'extra-json-err', 'aria-live': 'polite' });
    const check = () => {
      let value;
      try { value = JSON.parse(input.value || '{}'); } catch { error.textContent = t('MsgWebJson'); return false; }
      const good = value && typeof value === 'object' && !Array.isArray(value)
        && Object.values(value).every((v) => Array.isArray(v) && v.every((item) => item && typeof item === 'object'));
      error.textContent = good ? '' : t('MsgWebJsonForme');
      if (!good) return false;
      for (const name of Object.keys(working)) if (typeof working[name] !== 'string' && !handled.has(name)) delete working[name];
      Object.assign(working, value);
      return true;
    };
    input.addEventListener('input', () => { if (check()) changed(); });
    extra = { el: h('div', { class: 'field field-code', dataset: { field: 'extra' } },
      h('label', { for: 'extra-json' }, t('fTxtWebAutresChamps')), input, error), check };
  }

  const save = h('button', { type: 'submit', class: 'primary' }, isNew ? t('fTxtWebCreer') : t('fTxtWebEnregistrer'));
  const remove = isNew || spec.single ? null : h('button', { type: 'button', class: 'danger', onclick: () => destroy(false) }, t('fTxtSupprimer'));
  const form = h('form', { class: 'record-form', novalidate: true, 'aria-label': t(spec.title) },
    fields, extra ? extra.el : null, steps ? steps.el : null, conflict, status, h('div', { class: 'row actions' }, save, remove));

  function clearRefusals() { controls.forEach((c) => c.check()); if (steps) steps.showError(''); }

  function showRefusal(error) {
    const text = refusalText(error.error);
    const target = controls.find((c) => c.field.name === error.field);
    if (target) { target.show('', text); target.input.focus(); return; }
    if (steps && /^(Seq|Sequences)/.test(error.field || '')) { steps.showError(text, error.field); return; }
    status.textContent = error.field ? `${fieldLabel(error.field)} : ${text}` : text;
    status.classList.add('error');
  }

  function showConflict(error) {
    const current = error.current && typeof error.current === 'object' && !Array.isArray(error.current) ? error.current : null;
    const names = spec.fields.map((x) => x.name);
    const rows = names.filter((n) => (current?.[n] ?? '') !== (working[n] ?? '')).map((n) =>
      h('tr', {}, h('th', { scope: 'row' }, fieldLabel(n)), h('td', { class: 'theirs' }, current?.[n] ?? '—'), h('td', { class: 'mine' }, working[n] ?? '—')));
    clear(conflict,
      h('h3', {}, t('MsgWebConflit')),
      h('p', {}, t('MsgWebConflitExplication')),
      current ? h('table', { class: 'diff' }, h('thead', {}, h('tr', {}, h('th', {}, ''), h('th', { scope: 'col' }, t('fTxtWebEtatActuel')), h('th', { scope: 'col' }, t('fTxtWebMaModification')))), h('tbody', {}, rows))
        : h('p', {}, t('MsgWebConflitSupprime')),
      h('div', { class: 'row' },
        h('button', { type: 'button', class: 'primary', id: 'conflict-retry', onclick: () => retry(current, error.etag) }, t('fTxtWebReessayer')),
        h('button', { type: 'button', id: 'conflict-take', onclick: () => { markDirty(owner, false); onSaved && onSaved(current, error.etag, true); } }, t('fTxtWebPrendreActuel'))));
    conflict.hidden = false;
    conflict.querySelector('#conflict-retry').focus();
  }

  // The member's own changes laid over the state as it is now, sent against its revision.
  function retry(current, newRevision) {
    const mine = {};
    for (const name of new Set([...Object.keys(working), ...Object.keys(original)]))
      if (JSON.stringify(working[name]) !== JSON.stringify(original[name])) mine[name] = working[name];
    if (current) {
      for (const name of Object.keys(original)) delete original[name];
      Object.assign(original, structuredClone(current));
      for (const name of Object.keys(working)) delete working[name];
      Object.assign(working, structuredClone(current), mine);
      controls.forEach((c) => c.set(working[c.field.name]));
    }
    revision = newRevision || revision;
    conflict.hidden = true;
    changed();
    submit();
  }

  async function submit() {
    status.textContent = '';
    status.classList.remove('error');
    const ok = controls.map((c) => c.check()).every(Boolean) && (!steps || steps.check()) && (!extra || extra.check());
    if (!ok) { const bad = controls.find((c) => c.el.classList.contains('invalid')); if (bad) bad.input.focus(); return; }
    save.disabled = true;
    try {
      const path = isNew ? kindPath(kind, room) : kindPath(kind, room, keyOf(kind, original));
      if (spec.beforeSave) await spec.beforeSave(working, room);
      const answer = isNew ? await api.post(path, working) : await api.put(path, working, isNew ? '' : revision);
      markDirty(owner, false);
      await store.load().catch(() => {});
      status.textContent = t('MsgWebEnregistre');
      onSaved && onSaved(answer.data || working, answer.etag, false);
    } catch (error) {
      if (error.status === 409) showConflict(error);
      else if (error.status) showRefusal(error);
      else { status.textContent = t('MsgErrInternet'); status.classList.add('error'); }
    } finally {
      save.disabled = false;
    }
  }

  async function destroy(cascade) {
    const sure = await ask(t('MsgWebSupprimerQuestion', spec.label(original) || keyOf(kind, original)), t('fTxtSupprimer'), t('fTxtWebAnnuler'));
    if (!sure) return;
    try {
      const path = kindPath(kind, room, keyOf(kind, original)) + (cascade ? '?cascade=1' : '');
      await api.del(path, revision);
      markDirty(owner, false);
      await store.load().catch(() => {});
      onDeleted && onDeleted();
    } catch (error) {
      if (error.status === 409 && error.references.length) {
        clear(conflict, h('h3', {}, t('MsgWebReferences')),
          h('ul', {}, error.references.map((r) => h('li', {}, `${r.kind} ${r.key} (${r.document})`))),
          h('button', { type: 'button', class: 'danger', id: 'delete-cascade', onclick: () => destroy(true) }, t('fTxtWebSupprimerTout')));
        conflict.hidden = false;
      } else if (error.status === 409) showConflict(error);
      else showRefusal(error);
    }
  }

  form.addEventListener('submit', (event) => { event.preventDefault(); clearRefusals(); submit(); });
  return { el: form, working, submit };
}
