// The remote-page editor: a page drawn on the panel's own grid with the skin's pictures and
// captions. Actions come from the equipment's catalogue; they are placed, dragged to another
// cell and deleted with a mouse or a finger, or from the keyboard (arrows move the selection,
// Enter picks up and drops, Delete removes, Page Up / Page Down turn the page).
import { api } from './api.js';
import { h, clear } from './dom.js';
import { recordForm } from './form.js';
import { grids, nearest, step } from './grid.js';
import { KINDS } from './kinds.js';
import { markDirty } from './guard.js';
import { t, refusalText } from './i18n.js';
import { loadSkin, sizeOf, skinPicture } from './skin.js';
import { store } from './store.js';

const PAGE_LIMIT = 20;

export function placesOf(record) {
  return (record.Place || []).map((p) => ({ Kctn: p['@Kctn'], Page: Number(p['@Page'] || 0), PsMtrc: p['@PsMtrc'] || '' }));
}

function recordWith(record, places) {
  const copy = structuredClone(record);
  copy.Place = places.map((p) => ({ '@Kctn': p.Kctn, '@Page': String(p.Page), '@PsMtrc': p.PsMtrc }));
  return copy;
}

// The last page the panel offers: pages 1 to n each hold an action; the editor offers one more.
export function lastPage(places) {
  let n = 0;
  while (places.some((p) => p.Page === n + 1)) n += 1;
  return n;
}

export async function editorView(root, target) {
  const fine = target.mode === 'fine';
  const grid = fine ? grids.fine : grids.remote;
  const path = fine ? `rooms/${encodeURIComponent(target.room)}/finePages/${encodeURIComponent(target.activity)}`
    : `pages/${encodeURIComponent(target.equipment)}`;
  const keyName = fine ? '@KThmtq' : '@KMtrl';
  const keyValue = fine ? target.activity : target.equipment;
  let record = { [keyName]: keyValue, Place: [] };
  let etag = '';
  let exists = true;
  const skins = store.home?.skins || [];
  const skinLoad = loadSkin(target.skin || skins[0]?.key).catch(() => null);
  try {
    const answer = await api.get(path);
    record = answer.data;
    etag = answer.etag;
  } catch (error) {
    if (error.status !== 404) throw error;
    exists = false;
  }
  const owner = {};
  let saved = placesOf(record);
  let places = structuredClone(saved);
  let page = 0;
  let selection = grid.byPos.get(fine ? 'mcA1' : 'mcA1');
  let carrying = null; // Kctn being moved from the keyboard
  let chosen = null; // Kctn chosen in the catalogue, placed by the next cell chosen
  let skin = await skinLoad;

  const catalogue = () => {
    const actions = store.home?.actions || [];
    if (!fine) return actions.filter((a) => a.KMtrl === String(target.equipment));
    const equipment = new Set((store.home?.equipment || []).filter((e) => e.KSll === String(target.room)).map((e) => e.KMtrl));
    return actions.filter((a) => equipment.has(a.KMtrl));
  };
  const actionOf = (kctn) => (store.home?.actions || []).find((a) => a.Kctn === kctn);
  const onPage = () => places.filter((p) => p.Page === page);
  const at = (pos) => onPage().find((p) => p.PsMtrc === pos);
  const dirty = () => JSON.stringify(places) !== JSON.stringify(saved);
  const changed = () => { markDirty(owner, dirty()); saveButton.disabled = !dirty(); draw(); };

  // Layout: toolbar, catalogue, stage, selected action's form.
  const live = h('p', { class: 'sr-live', 'aria-live': 'polite', id: 'editor-live' });
  const status = h('p', { class: 'form-status', role: 'status', 'aria-live': 'polite', id: 'editor-status' });
  const conflict = h('section', { class: 'conflict', hidden: true, id: 'editor-conflict' });
  const pageLabel = h('span', { id: 'page-label' });
  const prev = h('button', { type: 'button', id: 'page-prev', 'aria-label': t('fTxtWebPagePrecedente'), onclick: () => turn(-1) }, '‹');
  const next = h('button', { type: 'button', id: 'page-next', 'aria-label': t('fTxtWebPageSuivante'), onclick: () => turn(1) }, '›');
  const saveButton = h('button', { type: 'button', class: 'primary', id: 'editor-save', disabled: true, onclick: () => save() }, t('fTxtWebEnregistrer'));
  const skinSelect = h('select', { id: 'editor-skin', 'aria-label': t('fTxtWebHabillage') },
    skins.map((s) => h('option', { value: s.key, selected: skin && s.key === skin.key }, s.Nom || s.key)));
  skinSelect.addEventListener('change', async () => { skin = await loadSkin(skinSelect.value).catch(() => null); drawBackground(); draw(); });
  const palette = h('ul', { class: 'palette', id: 'palette', 'aria-label': t('fTxtWebCatalogue') });
  const stage = h('div', { class: `stage ${fine ? 'fine' : 'remote'}`, id: 'stage', tabindex: '0', role: 'application',
    'aria-roledescription': t('fTxtWebGrille'), 'aria-label': t('fTxtWebGrilleAide'), 'aria-describedby': 'editor-live' });
  const cellsLayer = h('div', { class: 'cells', 'aria-hidden': 'true' });
  const actionsLayer = h('div', { class: 'actions-layer' });
  const cursor = h('div', { class: 'cursor', 'aria-hidden': 'true' });
  // The remote's background as the panel draws it behind the actions.
  const background = h('img', { class: 'stage-background', alt: '', draggable: 'false' });
  background.addEventListener('error', () => { background.hidden = true; });
  stage.append(background, cellsLayer, actionsLayer, cursor);
  const drawBackground = () => {
    background.hidden = !skin;
    if (skin) background.src = skinPicture(skin.key, fine ? 'mcFondTU' : 'mcFondTelco1');
  };
  const frame = h('div', { class: 'stage-frame' }, stage);
  const side = h('aside', { class: 'action-panel', id: 'action-panel', 'aria-label': t('fTxtWebActionChoisie') });

  const title = fine
    ? t('fTxtWebPageActivite', (store.list('activities', target.room).find((a) => a.KThmtq === String(target.activity)) || {}).LActvt || target.activity)
    : t('fTxtWebPageMateriel', ((store.home?.equipment || []).find((e) => e.KMtrl === String(target.equipment)) || {}).LMtrl || target.equipment);
  clear(root,
    h('div', { class: 'editor', id: 'editor' },
      h('header', { class: 'editor-bar' }, h('h1', {}, title),
        h('div', { class: 'row' }, prev, pageLabel, next, skinSelect, saveButton)),
      status, conflict,
      h('div', { class: `editor-body${fine ? ' wide-stage' : ''}` },
        h('section', { class: 'catalogue', 'aria-labelledby': 'catalogue-title' },
          h('h2', { id: 'catalogue-title' }, t('fTxtWebCatalogue')), palette,
          h('button', { type: 'button', id: 'new-action', onclick: () => newAction() }, t('fTxtWebNouvelleAction'))),
        h('section', { class: 'stage-column' }, frame, live,
          h('p', { class: 'hint' }, t('fTxtWebGrilleAide'))),
        side)));

  // The grid's points: dots where a button can sit (the fine grid is drawn by its background).
  if (!fine) {
    const fragment = document.createDocumentFragment();
    for (const p of grid.points) {
      const dot = h('div', { class: 'cell', dataset: { pos: p.pos } });
      dot.style.left = `${p.x}px`;
      dot.style.top = `${p.y}px`;
      fragment.append(dot);
    }
    cellsLayer.append(fragment);
  }
  stage.style.width = `${grid.width}px`;
  stage.style.height = `${grid.height}px`;

  function fit() {
    // Larger than life where there is room, so a mouse and a finger find the cells.
    const scale = Math.min(grid === grids.remote ? 1.3 : 1, frame.clientWidth / grid.width);
    stage.style.transform = `scale(${scale})`;
    frame.style.height = `${Math.ceil(grid.height * scale)}px`;
    stage.dataset.scale = String(scale);
  }
  new ResizeObserver(fit).observe(frame);

  function drawPalette() {
    const placed = new Set(onPage().map((p) => p.Kctn));
    clear(palette, catalogue().map((action) => {
      const item = h('li', {}, h('button', {
        type: 'button', class: `palette-item${chosen === action.Kctn ? ' chosen' : ''}`, dataset: { kctn: action.Kctn },
        disabled: placed.has(action.Kctn), 'aria-pressed': chosen === action.Kctn ? 'true' : 'false',
        onclick: () => { chosen = chosen === action.Kctn ? null : action.Kctn; drawPalette(); announce(); stage.focus(); },
      }, action.KBtn && skin ? h('img', { src: skinPicture(skin.key, action.KBtn), alt: '', draggable: 'false' }) : null,
      h('span', {}, action.Lctn || action.Kctn)));
      item.firstChild.addEventListener('pointerdown', (event) => startDrag(event, { Kctn: action.Kctn, from: null }));
      return item;
    }));
  }

  // The page as the panel draws it; timed, so a slow redraw shows in the measurements.
  function draw() {
    performance.mark('editor-draw-start');
    const fragment = document.createDocumentFragment();
    for (const place of onPage()) {
      const point = grid.byPos.get(place.PsMtrc);
      if (!point) continue;
      const action = actionOf(place.Kctn) || { Kctn: place.Kctn };
      const size = sizeOf(skin, action.KBtn);
      const el = h('div', { class: `action${place.PsMtrc === selection?.pos ? ' selected' : ''}${carrying === place.Kctn ? ' carried' : ''}`,
        dataset: { kctn: place.Kctn, pos: place.PsMtrc }, title: action.Lctn || '' },
      action.KBtn && skin ? h('img', { src: skinPicture(skin.key, action.KBtn), alt: '', draggable: 'false' }) : null,
      h('span', { class: 'caption' }, action.Lctn || place.Kctn));
      el.style.left = `${point.x}px`;
      el.style.top = `${point.y}px`;
      el.style.width = `${size.w}px`;
      el.style.height = `${size.h}px`;
      fragment.append(el);
    }
    actionsLayer.replaceChildren(fragment);
    drawCursor();
    const last = lastPage(places);
    pageLabel.textContent = t('fTxtWebPageN', page + 1, last + 1);
    prev.disabled = page === 0;
    next.disabled = page >= Math.min(PAGE_LIMIT, last + 1);
    drawPalette();
    performance.mark('editor-draw-end');
    performance.measure('editor-draw', 'editor-draw-start', 'editor-draw-end');
  }

  function drawCursor() {
    if (!selection) return;
    const here = at(selection.pos);
    const size = sizeOf(skin, here ? actionOf(here.Kctn)?.KBtn : 'mcActionVide');
    cursor.style.left = `${selection.x}px`;
    cursor.style.top = `${selection.y}px`;
    cursor.style.width = `${size.w}px`;
    cursor.style.height = `${size.h}px`;
    cursor.classList.toggle('carrying', Boolean(carrying));
  }

  function announce() {
    const here = selection && at(selection.pos);
    const action = here && actionOf(here.Kctn);
    let text = `${selection ? selection.pos.slice(2) : ''} — ${action ? action.Lctn : t('fTxtWebCaseVide')}`;
    if (carrying) text += ` — ${t('fTxtWebEnDeplacement', actionOf(carrying)?.Lctn || carrying)}`;
    else if (chosen) text += ` — ${t('fTxtWebAPlacer', actionOf(chosen)?.Lctn || chosen)}`;
    live.textContent = text;
  }

  function select(point) {
    selection = point;
    draw();
    announce();
    showAction();
  }

  function turn(delta) {
    const target = page + delta;
    if (target < 0 || target > Math.min(PAGE_LIMIT, lastPage(places) + 1)) return;
    page = target;
    carrying = null;
    draw();
    announce();
    showAction();
  }

  // Places `kctn` at `pos` on this page (moving it when it is already there); false when the
  // cell is taken by another action.
  function put(kctn, pos) {
    const other = at(pos);
    if (other && other.Kctn !== kctn) {
      status.textContent = t('MsgWebCaseOccupee', actionOf(other.Kctn)?.Lctn || other.Kctn);
      return false;
    }
    const existing = onPage().find((p) => p.Kctn === kctn);
    if (existing) existing.PsMtrc = pos;
    else places.push({ Kctn: kctn, Page: page, PsMtrc: pos });
    if (chosen === kctn) chosen = null;
    status.textContent = '';
    changed();
    return true;
  }

  function removeAt(pos) {
    const here = at(pos);
    if (!here) return;
    places = places.filter((p) => p !== here);
    changed();
    announce();
    showAction();
  }

  stage.addEventListener('keydown', (event) => {
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    if (moves[event.key]) {
      event.preventDefault();
      const point = step(grid, selection, ...moves[event.key]);
      if (carrying) {
        if (put(carrying, point.pos)) selection = point;
        draw();
        announce();
      } else select(point);
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      const here = at(selection.pos);
      if (carrying) { carrying = null; draw(); announce(); showAction(); } else if (chosen && !here) {
        if (put(chosen, selection.pos)) { chosen = null; draw(); announce(); showAction(); }
      } else if (here) { carrying = here.Kctn; draw(); announce(); }
    } else if (event.key === 'Escape') {
      carrying = null;
      chosen = null;
      draw();
      announce();
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      removeAt(selection.pos);
    } else if (event.key === 'PageDown' || event.key === 'PageUp') {
      event.preventDefault();
      turn(event.key === 'PageDown' ? 1 : -1);
    }
  });

  // Pointer on the stage: a press on an action starts a drag (a press without a move
  // selects); a tap on an empty cell selects it, or places the action chosen in the catalogue.
  const toGrid = (event) => {
    const r = stage.getBoundingClientRect();
    const scale = Number(stage.dataset.scale || 1);
    return { x: (event.clientX - r.left) / scale, y: (event.clientY - r.top) / scale, inside: event.clientX >= r.left && event.clientX <= r.right && event.clientY >= r.top && event.clientY <= r.bottom };
  };
  // The point under the pointer, taken from the button's centre, as the panel's editor does.
  const pointUnder = (event, kctn) => {
    const { x, y } = toGrid(event);
    const size = sizeOf(skin, kctn ? actionOf(kctn)?.KBtn : 'mcActionVide');
    return nearest(grid, x - size.w / 2, y - size.h / 2);
  };
  stage.addEventListener('pointerdown', (event) => {
    const el = event.target.closest('.action');
    if (el) { startDrag(event, { Kctn: el.dataset.kctn, from: el.dataset.pos }); return; }
    const point = pointUnder(event, chosen);
    if (chosen && !at(point.pos)) {
      selection = point;
      if (put(chosen, point.pos)) chosen = null;
      draw();
      announce();
      showAction();
    } else select(point);
  });

  function startDrag(event, item) {
    if (event.button !== undefined && event.button > 0) return;
    event.preventDefault();
    const source = event.currentTarget === stage ? event.target.closest('.action') : event.currentTarget;
    const startX = event.clientX;
    const startY = event.clientY;
    let ghost = null;
    const action = actionOf(item.Kctn) || {};
    const size = sizeOf(skin, action.KBtn);
    const scale = Number(stage.dataset.scale || 1);
    source.setPointerCapture?.(event.pointerId);
    const onMove = (e) => {
      if (!ghost && Math.hypot(e.clientX - startX, e.clientY - startY) < 4) return;
      if (!ghost) {
        ghost = h('div', { class: 'ghost', 'aria-hidden': 'true' },
          action.KBtn && skin ? h('img', { src: skinPicture(skin.key, action.KBtn), alt: '', draggable: 'false' }) : null,
          h('span', { class: 'caption' }, action.Lctn || item.Kctn));
        ghost.style.width = `${size.w * scale}px`;
        ghost.style.height = `${size.h * scale}px`;
        document.body.append(ghost);
        stage.classList.add('dragging');
      }
      ghost.style.left = `${e.clientX - (size.w * scale) / 2}px`;
      ghost.style.top = `${e.clientY - (size.h * scale) / 2}px`;
      const g = toGrid(e);
      if (g.inside) { selection = pointUnder(e, item.Kctn); drawCursor(); }
    };
    const onUp = (e) => {
      source.removeEventListener('pointermove', onMove);
      source.removeEventListener('pointerup', onUp);
      source.removeEventListener('pointercancel', onUp);
      stage.classList.remove('dragging');
      if (ghost) {
        ghost.remove();
        if (e.type === 'pointerup' && toGrid(e).inside) {
          const point = pointUnder(e, item.Kctn);
          selection = point;
          put(item.Kctn, point.pos);
          draw();
          announce();
          showAction();
        }
      } else if (item.from) {
        select(grid.byPos.get(item.from));
      } else {
        chosen = chosen === item.Kctn ? null : item.Kctn;
        drawPalette();
        announce();
      }
    };
    source.addEventListener('pointermove', onMove);
    source.addEventListener('pointerup', onUp);
    source.addEventListener('pointercancel', onUp);
  }

  // The selected action's own fields: caption, picture, behaviour, code, sequence.
  function showAction() {
    const here = selection && at(selection.pos);
    const action = here && actionOf(here.Kctn);
    if (!action) {
      clear(side, h('h2', {}, t('fTxtWebActionChoisie')), h('p', { class: 'muted' }, t('fTxtWebAucuneAction')));
      return;
    }
    const form = recordForm({
      kind: 'actions', record: action, isNew: false,
      onSaved: () => { draw(); showAction(); },
      onDeleted: () => { places = places.filter((p) => p.Kctn !== action.Kctn); saved = saved.filter((p) => p.Kctn !== action.Kctn); changed(); showAction(); },
    });
    clear(side, h('h2', {}, t('fTxtWebActionChoisie')),
      h('button', { type: 'button', class: 'danger', id: 'remove-from-page', onclick: () => removeAt(selection.pos) }, t('fTxtWebRetirerDeLaPage')),
      form.el);
  }

  function newAction() {
    const equipment = fine ? ((store.home?.equipment || []).find((e) => e.KSll === String(target.room)) || {}).KMtrl : String(target.equipment);
    const form = recordForm({
      kind: 'actions', record: { ...KINDS.actions.defaults, KMtrl: equipment }, isNew: true,
      onSaved: (created) => { chosen = created?.Kctn || null; draw(); announce(); showAction(); },
    });
    clear(side, h('h2', {}, t('fTxtWebNouvelleAction')), form.el);
    side.querySelector('input, select, textarea')?.focus();
  }

  async function save(force) {
    status.textContent = '';
    status.classList.remove('error');
    saveButton.disabled = true;
    try {
      const body = recordWith(record, places);
      const answer = exists ? await api.put(path, body, etag) : await api.post(fine ? `rooms/${encodeURIComponent(target.room)}/finePages` : 'pages', body, etag);
      record = answer.data || body;
      etag = answer.etag || etag;
      exists = true;
      saved = placesOf(record);
      places = structuredClone(saved);
      conflict.hidden = true;
      status.textContent = t('MsgWebEnregistre');
      await store.load().catch(() => {});
    } catch (error) {
      if (error.status === 409) showConflict(error);
      else { status.textContent = refusalText(error.error); status.classList.add('error'); }
    }
    changed();
    return force;
  }

  // Someone changed this page meanwhile: their placements and the member's, side by side; the
  // member's stay in the editor until they choose.
  function showConflict(error) {
    const current = error.current && error.current.Place ? placesOf(error.current) : [];
    // Only what differs from the page as it was opened: what the other side changed, and what
    // the member changed.
    const changes = (list) => {
      const key = (p) => `${p.Kctn}/${p.Page}`;
      const before = new Map(saved.map((p) => [key(p), p]));
      const after = new Map(list.map((p) => [key(p), p]));
      const name = (p) => actionOf(p.Kctn)?.Lctn || p.Kctn;
      const cell = (p) => `${t('fTxtWebPageN', p.Page + 1, '').replace(/\s*\/\s*$/, '')} · ${p.PsMtrc.slice(2)}`;
      const lines = [];
      for (const [k, p] of after) {
        const old = before.get(k);
        if (!old) lines.push(t('fTxtWebPlace', name(p), cell(p)));
        else if (old.PsMtrc !== p.PsMtrc) lines.push(t('fTxtWebDeplace', name(p), cell(old), cell(p)));
      }
      for (const [k, p] of before) if (!after.has(k)) lines.push(t('fTxtWebRetire', name(p), cell(p)));
      return h('ul', {}, lines.length ? lines.map((line) => h('li', {}, line)) : h('li', {}, t('fTxtWebAucunChangement')));
    };
    const describe = changes;
    clear(conflict, h('h2', {}, t('MsgWebConflit')), h('p', {}, t('MsgWebConflitExplication')),
      h('div', { class: 'conflict-columns' },
        h('div', {}, h('h3', {}, t('fTxtWebChangeAilleurs')), describe(current)),
        h('div', {}, h('h3', {}, t('fTxtWebMaModification')), describe(places))),
      h('div', { class: 'row' },
        h('button', { type: 'button', class: 'primary', id: 'conflict-retry', onclick: () => retry(error) }, t('fTxtWebReessayer')),
        h('button', { type: 'button', id: 'conflict-take', onclick: () => {
          record = error.current || record; etag = error.etag || etag; saved = placesOf(record); places = structuredClone(saved); conflict.hidden = true; changed();
        } }, t('fTxtWebPrendreActuel'))));
    conflict.hidden = false;
    conflict.querySelector('#conflict-retry').focus();
  }

  // The member's own changes (from the page as opened) laid over the page as it is now, and
  // sent against its revision: the other side's changes stay.
  function retry(error) {
    const key = (p) => `${p.Kctn}/${p.Page}`;
    const before = new Map(saved.map((p) => [key(p), p]));
    const mine = new Map(places.map((p) => [key(p), p]));
    const merged = new Map((error.current && error.current.Place ? placesOf(error.current) : []).map((p) => [key(p), p]));
    for (const [k, p] of mine) {
      const old = before.get(k);
      if (!old || old.PsMtrc !== p.PsMtrc) merged.set(k, { ...p });
    }
    for (const k of before.keys()) if (!mine.has(k)) merged.delete(k);
    record = error.current || record;
    etag = error.etag || etag;
    saved = placesOf(record);
    places = [...merged.values()];
    conflict.hidden = true;
    save();
  }

  // For the measurements: a redraw of the page as it is.
  drawBackground();
  window.pupitreEditor = { redraw: draw, places: () => places, select: (pos) => select(grid.byPos.get(pos)), setPlaces: (list) => { places = list; draw(); } };
  draw();
  announce();
  showAction();
  fit();
}
