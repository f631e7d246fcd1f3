// The home at a glance: each room with its equipment and activities, and where to change them.
import { h, clear } from '../dom.js';
import { t } from '../i18n.js';
import { store } from '../store.js';

const link = (href, text, props = {}) => h('a', { href, ...props }, text);

export function homeView(root) {
  const home = store.home || {};
  const rooms = home.rooms || [];
  const equipment = home.equipment || [];
  const roomCards = rooms.map((room) => {
    const mine = equipment.filter((e) => e.KSll === room.KElement);
    const activities = room.activities || [];
    return h('section', { class: 'card room', dataset: { room: room.KElement }, 'aria-labelledby': `room-${room.KElement}` },
      h('header', { class: 'card-head' },
        h('h2', { id: `room-${room.KElement}` }, room.LElement || room.KElement),
        link(`#/kind/rooms/${encodeURIComponent(room.KElement)}`, t('fTxtConfigurer'), { 'aria-label': `${t('fTxtConfigurer')} ${room.LElement}` })),
      h('h3', {}, t('fTxtWebMateriels')),
      mine.length ? h('ul', { class: 'list' }, mine.map((e) => h('li', {},
        link(`#/kind/equipment/${encodeURIComponent(e.KMtrl)}`, [e.LCtgr, e.LMrqu, e.LMtrl].filter(Boolean).join(' · ') || e.KMtrl),
        ' ', link(`#/editor/${encodeURIComponent(e.KMtrl)}`, t('fTxtWebTelecommande'), { class: 'chip', dataset: { editor: e.KMtrl } }))))
        : h('p', { class: 'muted' }, t('fTxtWebAucun')),
      h('h3', {}, t('fTxtActivite')),
      activities.length ? h('ul', { class: 'list' }, activities.map((a) => h('li', {},
        link(`#/room/${encodeURIComponent(room.KElement)}/activities/${encodeURIComponent(a.KThmtq)}`, a.LActvt || a.KThmtq),
        ' ', link(`#/fine/${encodeURIComponent(room.KElement)}/${encodeURIComponent(a.KThmtq)}`, t('fTxtWebTelecommande'), { class: 'chip', dataset: { fine: a.KThmtq } }))))
        : h('p', { class: 'muted' }, t('fTxtWebAucune')),
      h('p', { class: 'row' },
        link(`#/kind/equipment/new?KSll=${encodeURIComponent(room.KElement)}`, `+ ${t('fTxtWebMateriel')}`, { class: 'button', id: `add-equipment-${room.KElement}` }),
        link(`#/room/${encodeURIComponent(room.KElement)}/activities/new`, `+ ${t('fTxtWebActiviteUne')}`, { class: 'button', id: `add-activity-${room.KElement}` }),
        link(`#/room/${encodeURIComponent(room.KElement)}`, t('fTxtWebPlusDeLaPiece'), { class: 'button' })));
  });
  clear(root,
    h('div', { class: 'page-head' }, h('h1', {}, t('fTxtWebMaMaison')),
      link('#/kind/rooms/new', `+ ${t('fTxtWebPiece')}`, { class: 'button primary', id: 'add-room' })),
    h('div', { class: 'summary' },
      link('#/kind/units', `${t('fTxtWebEmetteurs')} (${(home.units || []).length})`, { class: 'chip' }),
      link('#/kind/categories', `${t('fTxtWebCategories')} (${(home.categories || []).length})`, { class: 'chip' }),
      link('#/kind/actions', `${t('fTxtWebActions')} (${(home.actions || []).length})`, { class: 'chip' }),
      link('#/kind/terminals', `${t('fTxtWebTerminaux')} (${(home.terminals || []).length})`, { class: 'chip' }),
      link('#/messages', `${t('fTxtWebMessages')} (${(home.messages || []).length})`, { class: 'chip' })),
    rooms.length ? h('div', { class: 'cards' }, roomCards) : h('p', { class: 'empty', id: 'empty-home' }, t('fTxtWebMaisonVide')));
}

// A room's other kinds (themes, sources, groups, scenes, master sequences).
export function roomView(root, roomKey) {
  const room = (store.home?.rooms || []).find((r) => r.KElement === roomKey);
  const kinds = ['activities', 'themes', 'sources', 'srcCompatibles', 'destCompatibles', 'moduleGroups', 'commandGroups', 'scenes',
    'masterSeqAV', 'masterSeqDom'];
  clear(root, h('div', { class: 'page-head' }, h('h1', {}, room ? room.LElement : roomKey)),
    h('ul', { class: 'cards compact' }, kinds.map((kind) => h('li', { class: 'card' },
      h('a', { href: `#/room/${encodeURIComponent(roomKey)}/${kind}` }, t(`fTxtWebKind_${kind}`), ` (${store.list(kind, roomKey).length})`))),
      h('li', { class: 'card' }, h('a', { href: `#/room/${encodeURIComponent(roomKey)}/lighting` }, t('fTxtWebKind_lighting')))));
}
