// The ordered steps of a sequence, each with its pause: added from an equipment's actions,
// reordered by dragging the handle (mouse or finger) or with the arrow keys on it, removed.
import { h, clear } from './dom.js';
import { t } from './i18n.js';
import { store } from './store.js';

// The steps of a record: one of an action's sequences (0: audio-video, 1 and 2: the
// home-automation sequences of the first and second press of a coupled action), or a record's
// own steps.
export function stepsOf(record, group = 0) {
  if (Array.isArray(record.Sequences)) return structuredClone(record.Sequences[group]?.Seq || []);
  return group === 0 ? structuredClone(record.Seq || []) : [];
}

export function setSteps(record, steps, group = 0) {
  if (Array.isArray(record.Sequences) || record.Cmprtmnt !== undefined) {
    const groups = Array.isArray(record.Sequences) ? record.Sequences : [];
    if (!steps.length && !groups[group]) return;
    for (let i = 0; i < group; i += 1) groups[i] = groups[i] || { Seq: [] };
    groups[group] = { ...(groups[group] || {}), Seq: steps };
    record.Sequences = groups;
  } else {
    record.Seq = steps;
  }
}

// Fields of an equipment that are not command fields (what a step carries of it).
const NOT_COMMAND = new Set(['KSll', 'LMrqu', 'LMtrl', 'Dft', 'LnEtt', '@KMtrl', 'KCtgr']);
const ACTION_FIELDS = ['Kctn', 'Vnc', 'Cmprtmnt', 'Cd_IR', 'BsSr', 'EttMmrs', 'Lnnff'];

export function stepFrom(equipment, action) {
  const step = {};
  for (const [name, value] of Object.entries(equipment)) if (!NOT_COMMAND.has(name) && typeof value === 'string') step[name] = value;
  for (const name of ACTION_FIELDS) if (action[name] !== undefined) step[name] = action[name];
  step.Ps = '0';
  return step;
}

function stepLabel(step) {
  const action = (store.home?.actions || []).find((a) => a.Kctn === step.Kctn);
  return [step.LCtgr || step.KMtrl, action ? action.Lctn : step.Kctn].filter(Boolean).join(' — ');
}

export function sequenceEditor(initial, onChange, { prefix = 'step', legend = 'fTxtWebSequence' } = {}) {
  let steps = initial;
  const list = h('ol', { class: 'steps', 'aria-label': t('fTxtWebEtapes') });
  const error = h('p', { class: 'field-error', 'aria-live': 'polite' });
  const equipmentSelect = h('select', { id: `${prefix}-equipment`, 'aria-label': t('fLblKMtrl') });
  const actionSelect = h('select', { id: `${prefix}-action`, 'aria-label': t('fTxtWebAction') });
  const fillEquipment = () => {
    clear(equipmentSelect, h('option', { value: '' }, t('fTxtWebChoisir')),
      (store.home?.equipment || []).map((e) => h('option', { value: e.KMtrl }, [e.LCtgr, e.LMtrl].filter(Boolean).join(' · ') || e.KMtrl)));
  };
  const fillActions = () => {
    clear(actionSelect, (store.home?.actions || []).filter((a) => a.KMtrl === equipmentSelect.value && a.Cmprtmnt !== '3')
      .map((a) => h('option', { value: a.Kctn }, a.Lctn || a.Kctn)));
  };
  equipmentSelect.addEventListener('change', fillActions);
  fillEquipment();
  const add = h('button', { type: 'button', id: `${prefix}-add`, onclick: () => {
    const equipment = (store.home?.equipment || []).find((e) => e.KMtrl === equipmentSelect.value);
    const action = (store.home?.actions || []).find((a) => a.Kctn === actionSelect.value);
    if (!equipment || !action) return;
    steps = [...steps, stepFrom(equipment, action)];
    changed(steps.length - 1);
  } }, t('fTxtWebAjouterEtape'));

  function changed(focusIndex) {
    onChange(steps);
    draw(focusIndex);
  }

  function move(from, to) {
    if (to < 0 || to >= steps.length || from === to) return;
    const copy = [...steps];
    const [step] = copy.splice(from, 1);
    copy.splice(to, 0, step);
    steps = copy;
    changed(to);
  }

  function draw(focusIndex) {
    clear(list, steps.map((step, index) => {
      const pause = h('input', { type: 'text', inputmode: 'numeric', value: step.Ps ?? '0', id: `${prefix}-ps-${index}`, class: 'pause' });
      pause.addEventListener('input', () => {
        const ok = /^\d{1,9}$/.test(pause.value);
        pause.setAttribute('aria-invalid', ok ? 'false' : 'true');
        item.classList.toggle('invalid', !ok);
        if (ok) { steps[index] = { ...steps[index], Ps: pause.value }; onChange(steps); }
      });
      const handle = h('button', { type: 'button', class: 'handle', 'aria-label': t('fTxtWebDeplacerEtape', index + 1),
        title: t('fTxtWebDeplacerAide') }, '⠿');
      const item = h('li', { class: 'step', dataset: { index } },
        handle,
        h('span', { class: 'step-label' }, `${index + 1}. ${stepLabel(step)}`),
        h('label', { for: `${prefix}-ps-${index}` }, t('fLblPs')), pause, h('span', { class: 'unit' }, 'ms'),
        h('button', { type: 'button', 'aria-label': t('fTxtMonter'), onclick: () => move(index, index - 1), disabled: index === 0 }, '↑'),
        h('button', { type: 'button', 'aria-label': t('fTxtDescendre'), onclick: () => move(index, index + 1), disabled: index === steps.length - 1 }, '↓'),
        h('button', { type: 'button', class: 'danger', 'aria-label': t('fTxtSupprimer'), onclick: () => { steps = steps.filter((_, i) => i !== index); changed(Math.min(index, steps.length - 1)); } }, '✕'));
      handle.addEventListener('keydown', (event) => {
        if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
          event.preventDefault();
          move(index, index + (event.key === 'ArrowUp' ? -1 : 1));
        }
      });
      handle.addEventListener('pointerdown', (event) => dragStep(event, index));
      return item;
    }));
    if (focusIndex !== undefined && focusIndex >= 0) list.querySelectorAll('.handle')[focusIndex]?.focus();
  }

  // A drag by the handle: the step follows the pointer and lands where it is let go.
  function dragStep(event, index) {
    event.preventDefault();
    const handle = event.currentTarget;
    handle.setPointerCapture(event.pointerId);
    const items = [...list.children];
    items[index].classList.add('dragging');
    let target = index;
    const onMove = (e) => {
      target = items.findIndex((item) => { const r = item.getBoundingClientRect(); return e.clientY < r.bottom; });
      if (target < 0) target = items.length - 1;
      items.forEach((item, i) => item.classList.toggle('drop-before', i === target && target !== index));
    };
    const onUp = () => {
      handle.removeEventListener('pointermove', onMove);
      handle.removeEventListener('pointerup', onUp);
      handle.removeEventListener('pointercancel', onUp);
      items.forEach((item) => item.classList.remove('dragging', 'drop-before'));
      move(index, target);
    };
    handle.addEventListener('pointermove', onMove);
    handle.addEventListener('pointerup', onUp);
    handle.addEventListener('pointercancel', onUp);
  }

  draw();
  const el = h('fieldset', { class: 'sequence' }, h('legend', {}, t(legend)), list, error,
    h('div', { class: 'row add-step' }, equipmentSelect, actionSelect, add));
  return {
    el,
    check: () => steps.every((s) => /^\d{1,9}$/.test(s.Ps ?? '0')),
    showError: (text) => { error.textContent = text; },
  };
}
