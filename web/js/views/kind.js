// A kind's list and one record's form (new or existing).
import { api } from '../api.js';
import { h, clear } from '../dom.js';
import { recordForm } from '../form.js';
import { t } from '../i18n.js';
import { KINDS, kindPath, keyOf } from '../kinds.js';
import { store } from '../store.js';
import { pinCard } from './terminalPin.js';

const hrefOf = (kind, room, key) => (room !== undefined ? `#/room/${encodeURIComponent(room)}/${kind}` : `#/kind/${kind}`) + (key !== undefined ? `/${encodeURIComponent(key)}` : '');

export function listView(root, kind, room) {
  const spec = KINDS[kind];
  const items = store.list(kind, room);
  clear(root,
    h('div', { class: 'page-head' }, h('h1', {}, t(spec.title)),
      h('a', { href: hrefOf(kind, room, 'new'), class: 'button primary', id: `new-${kind}` }, `+ ${t('fTxtWebAjouter')}`)),
    items.length ? h('ul', { class: 'list big' }, items.map((r) => h('li', {},
      h('a', { href: hrefOf(kind, room, keyOf(kind, r)) }, spec.label(r) || keyOf(kind, r)),
      h('span', { class: 'muted' }, ` #${keyOf(kind, r)}`))))
      : h('p', { class: 'empty' }, t('fTxtWebAucun')));
}

export async function recordView(root, kind, room, key, query) {
  const spec = KINDS[kind];
  const isNew = key === 'new' && !spec.single;
  let record = {};
  let etag = '';
  if (isNew) {
    record = { ...(spec.defaults || {}) };
    for (const [name, value] of query) if (spec.fields.some((x) => x.name === name)) record[name] = value;
  } else {
    const answer = await api.get(kindPath(kind, room, key));
    record = answer.data;
    etag = answer.etag;
  }
  const back = spec.single ? (room !== undefined ? `#/room/${encodeURIComponent(room)}` : '#/') : hrefOf(kind, room);
  const form = recordForm({
    kind, room, record, etag, isNew,
    onSaved: (saved, _etag, tookCurrent) => {
      if (tookCurrent) { recordView(root, kind, room, key, query); return; }
      // What the home shows goes back to the home; the rest back to its list.
      location.hash = ['rooms', 'activities', 'equipment', 'units', 'categories'].includes(kind) ? '#/' : back;
    },
    onDeleted: () => { location.hash = '#/'; },
  });
  clear(root,
    h('div', { class: 'page-head' }, h('h1', {}, spec.single ? t(spec.title) : `${t(spec.title)} — ${isNew ? t('fTxtWebNouveau') : spec.label(record) || key}`),
      h('a', { href: back }, t('fTxtWebRetourListe'))),
    form.el, kind === 'terminals' && !isNew ? pinCard(key, record) : null);
  root.querySelector('input:not([type=checkbox]), select, textarea')?.focus();
}
