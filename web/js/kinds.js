// What the configurator shows of each kind of the API: where it lives, its key, its label and
// the fields its form offers. A record keeps every member it arrived with: the form changes
// only the fields it shows, so nothing the form does not know is lost on a write.
export const DRIVERS = [
  ['0', 'USB-UIRT'], ['3', 'HTTP'], ['4', 'RS232 via Ethernet'], ['6', 'IRTrans'], ['7', 'Global Caché: IR'],
  ['8', 'Zibase X2D 433'], ['9', 'Zibase X2D 868'], ['10', 'Zibase Visonic 433'], ['11', 'Zibase Chacon V2'],
  ['12', 'Zibase Chacon V1'], ['13', 'Zibase X10'], ['14', 'Zibase Z-Wave'], ['17', 'OpenWebNet'],
  ['20', 'Global Caché: RS232'], ['21', 'Global Caché: CC'], ['25', 'Jeedom'], ['26', 'Philips Hue'],
  ['28', 'EventGhost'], ['30', 'Zibase X2D 868 volet'], ['1', 'COM1'], ['2', 'COM2'],
];
export const UNIT_TYPES = [['7', 'Global Caché: IR'], ['20', 'Global Caché: RS232'], ['21', 'Global Caché: CC'], ['6', 'IRTrans'], ['26', 'Philips Hue']];
export const BEHAVIOURS = [['0', 'fTxtCmprtmnt0'], ['1', 'fTxtCmprtmnt1'], ['2', 'fTxtCmprtmnt2'], ['3', 'fTxtCmprtmnt3']];

// Field types: key (K… values), label (text ≤ 255), code (≤ 4096), number (digits), flag
// ("0"/"1"), select (fixed choices), ref (a key of another kind), text (free, ≤ 255).
const f = (name, type, extra = {}) => ({ name, type, ...extra });

export const KINDS = {
  rooms: {
    path: 'rooms', key: 'KElement', title: 'fTxtWebSalles', label: (r) => r.LElement,
    fields: [f('KElement', 'key', { auto: true }), f('LElement', 'label', { required: true })],
  },
  categories: {
    path: 'categories', key: 'KElement', title: 'fTxtWebCategories', label: (r) => r.LElement,
    fields: [f('KElement', 'key', { auto: true }), f('LElement', 'label', { required: true })],
  },
  units: {
    path: 'units', key: 'KIRTrans', title: 'fTxtWebEmetteurs', label: (r) => r.LIRTrans,
    fields: [f('KIRTrans', 'key', { auto: true }), f('LIRTrans', 'label', { required: true }),
      f('Type', 'select', { choices: UNIT_TYPES, required: true }), f('SsType', 'number'),
      f('AdresseIPDirecte', 'text'), f('AdresseIP', 'text'), f('AdresseModule', 'number'), f('AdresseConnecteur', 'number')],
  },
  equipment: {
    path: 'equipment', key: 'KMtrl', title: 'fTxtWebMateriels', label: (r) => [r.LCtgr, r.LMrqu, r.LMtrl].filter(Boolean).join(' · '),
    fields: [f('KMtrl', 'key', { auto: true }), f('KSll', 'ref', { kind: 'rooms', required: true }),
      f('KCtgr', 'ref', { kind: 'categories', required: true }), f('LCtgr', 'label'), f('LMrqu', 'label'), f('LMtrl', 'label', { required: true }),
      f('PltPr', 'select', { choices: DRIVERS, required: true }), f('Dft', 'flag'), f('KMdlIR', 'ref', { kind: 'units' }),
      f('URL', 'text'), f('RS232Prt', 'text'), f('RS232CR', 'flag'), f('RS232Ncdng', 'number'), f('HTTPLogin', 'text'), f('HTTPPwd', 'text')],
  },
  actions: {
    path: 'actions', key: 'Kctn', title: 'fTxtWebActions', label: (r) => r.Lctn,
    defaults: { Vnc: '0', Cmprtmnt: '1', PtRptr: '0' },
    fields: [f('Kctn', 'key', { auto: true }), f('KMtrl', 'ref', { kind: 'equipment', required: true }), f('Lctn', 'label', { required: true }),
      f('KBtn', 'picture'), f('Vnc', 'flag'), f('Cmprtmnt', 'select', { choices: BEHAVIOURS, translate: true, required: true }),
      f('Cd_IR', 'code'), f('BsSr', 'key'), f('PtRptr', 'flag'), f('PsvntRpt', 'number'), f('FrqncRpt', 'number'),
      f('EttMmrs', 'flag'), f('Lnnff', 'key'), f('Ps', 'number'), f('CplgAVD', 'flag'),
      f('App1DmPrms', 'select', { choices: [['0', 'fTxtWebAVDabord'], ['1', 'fTxtWebDomDabord']], translate: true }),
      f('App2DmPrms', 'select', { choices: [['0', 'fTxtWebAVDabord'], ['1', 'fTxtWebDomDabord']], translate: true })],
    sequences: true,
  },
  terminals: {
    path: 'terminals', key: 'KElement', title: 'fTxtWebTerminaux', label: (r) => r.LElement,
    defaults: { Type: '1', MenuAV: '0', MenuDom: '0', CptAccueil: '300', ButtonScale: '100' },
    fields: [f('KElement', 'key', { auto: true }), f('LElement', 'label', { required: true }),
      f('Type', 'select', { choices: [['1', 'fTxtWebTablette']], translate: true, required: true }),
      f('KSkin', 'ref', { kind: 'skins', required: true }),
      f('MenuAV', 'select', { choices: [['0', 'fTxtMenuAV0'], ['1', 'fTxtMenuAV1'], ['3', 'fTxtMenuAV3']], translate: true }),
      f('MenuDom', 'select', { choices: [['0', 'fTxtMenuDom0'], ['1', 'fTxtMenuDom1'], ['3', 'fTxtMenuDom3']], translate: true }),
      f('CptAccueil', 'number'), f('KSalleLock', 'ref', { kind: 'rooms' }), f('bRoomLocked', 'flag'), f('ButtonScale', 'number'),
      f('AffDate', 'flag'), f('AffHeure', 'flag'), f('AffSalle', 'flag'), f('MasquerTU3', 'flag'), f('MasquerPuces', 'flag'),
      f('MasquerBtnActivite', 'flag'), f('PosManuelAction', 'flag'), f('Gestuelle', 'flag'), f('ActiviteAuto', 'flag')],
  },
  activities: {
    room: true, path: 'activities', key: 'KThmtq', title: 'fTxtActivite', label: (r) => r.LActvt,
    defaults: { PosH: '2', EstPrs: '0', ChrgAuto: '0', FndPrs: '0' },
    // The panel finds an activity's remote through the room's theme record of its two
    // categories: it is made before a new activity (whose key names it) and kept in step after.
    beforeSave: (activity, room) => themeFor(activity, room),
    fields: [f('KThmtq', 'key', { auto: true }), f('LActvt', 'label', { required: true }),
      f('KCtgr1', 'ref', { kind: 'categories', required: true }), f('KCtgr2', 'ref', { kind: 'categories', required: true }),
      f('PosH', 'number'), f('PosX', 'number'), f('PosY', 'number'), f('EstPrs', 'flag'), f('ChrgAuto', 'flag'), f('FndPrs', 'flag')],
  },
  themes: {
    room: true, path: 'themes', key: 'KThematique', title: 'fTxtWebThemes', label: (r) => r.LThematique || r.KThematique,
    fields: [f('KThematique', 'key', { auto: true }), f('LThematique', 'label')],
  },
  sources: {
    room: true, path: 'sources', key: 'KElement', title: 'fTxtWebSources', label: (r) => r.LElement,
    fields: [f('KElement', 'key', { auto: true }), f('LElement', 'label', { required: true }), f('KCtgr', 'ref', { kind: 'categories' })],
  },
  moduleGroups: {
    room: true, path: 'moduleGroups', key: 'KGrp_Mdl', title: 'fTxtWebGroupes', label: (r) => r.LGrp_Mdl || r.KGrp_Mdl,
    fields: [f('KGrp_Mdl', 'key', { auto: true }), f('LGrp_Mdl', 'label', { required: true })],
  },
  scenes: {
    room: true, path: 'scenes', key: '@Num', title: 'fTxtWebScenes', label: (r) => r.LScene || r['@Num'],
    fields: [f('@Num', 'number', { required: true }), f('LScene', 'label')],
    sequences: true,
  },
  masterSeqAV: {
    room: true, path: 'masterSeqAV', key: '@KThmtq,@TpSq', title: 'fTxtWebSequencesAV', label: (r) => `${r['@KThmtq']} / ${r['@TpSq']}`,
    fields: [f('@KThmtq', 'key', { required: true }), f('@TpSq', 'number', { required: true })],
    sequences: true,
  },
  srcCompatibles: {
    room: true, path: 'srcCompatibles', key: '@KCtgr', title: 'fTxtWebKind_srcCompatibles', label: (r) => categoryLabel(r['@KCtgr']),
    fields: [f('@KCtgr', 'ref', { kind: 'categories', required: true }), f('Source', 'categories')],
  },
  destCompatibles: {
    room: true, path: 'destCompatibles', key: '@KCtgr', title: 'fTxtWebKind_destCompatibles', label: (r) => categoryLabel(r['@KCtgr']),
    fields: [f('@KCtgr', 'ref', { kind: 'categories', required: true }), f('Destination', 'categories')],
  },
  commandGroups: {
    room: true, path: 'commandGroups', key: '@KGrp_Mdl', title: 'fTxtWebKind_commandGroups', label: (r) => r['@KGrp_Mdl'],
    fields: [f('@KGrp_Mdl', 'key', { required: true })],
  },
  profile: {
    single: true, path: 'profile', key: 'KMembre', title: 'fTxtWebProfil', label: (r) => r.Nom || r.KMembre,
    fields: [f('Nom', 'label'), f('Langue', 'select', { choices: [['fr', 'Français'], ['en', 'English']] }),
      f('ServeurOWNIP', 'text'), f('ServeurOWNPort', 'text'), f('ZIBASEIP', 'text'), f('USBUIRT_IP', 'text'),
      f('USBUIRT_Port', 'text'), f('EvntGhstIP', 'text'), f('EvntGhstPort', 'text')],
  },
  lighting: {
    room: true, single: true, path: 'lighting', key: '', title: 'fTxtWebKind_lighting', label: () => '',
    fields: [],
  },
  masterSeqDom: {
    room: true, path: 'masterSeqDom', key: '@Tp', title: 'fTxtWebSequencesDom', label: (r) => r['@Tp'],
    fields: [f('@Tp', 'key', { required: true })],
    sequences: true,
  },
};

async function themeFor(activity, room) {
  const { api } = await import('./api.js');
  const { store } = await import('./store.js');
  const label = (key) => (store.list('categories').find((c) => c.KElement === key) || {}).LElement || '';
  const themes = store.list('themes', room);
  const existing = activity.KThmtq ? themes.find((t) => t.KThematique === activity.KThmtq) : null;
  const theme = {
    ...(existing || {}), '@KCtgr1': activity.KCtgr1, '@KCtgr2': activity.KCtgr2,
    KCategorie1: activity.KCtgr1, LCategorie1: label(activity.KCtgr1), KCategorie2: activity.KCtgr2, LCategorie2: label(activity.KCtgr2),
  };
  if (activity.KThmtq) theme.KThematique = activity.KThmtq;
  if (existing && JSON.stringify(existing) === JSON.stringify(theme)) return;
  const path = kindPath('themes', room);
  if (existing) {
    await api.put(`${path}/${encodeURIComponent(activity.KThmtq)}`, theme, store.revisionOf('themes', room));
  } else {
    const { data } = await api.post(path, theme);
    activity.KThmtq = data.KThematique;
  }
  await store.load();
}

function categoryLabel(key) {
  const home = globalThis.pupitreStore?.home;
  const category = (home?.categories || []).find((c) => c.KElement === key);
  return category ? category.LElement : key;
}

// The API path of a kind's list (and of one of its records); a single document has no key.
export function kindPath(kind, room, key) {
  const spec = KINDS[kind];
  const base = spec.room ? `rooms/${encodeURIComponent(room)}/${spec.path}` : spec.path;
  return key === undefined || spec.single ? base : `${base}/${keyPath(key)}`;
}

function keyPath(key) { return String(key).split(',').map(encodeURIComponent).join(','); }

export function keyOf(kind, record) {
  return KINDS[kind].key.split(',').map((name) => record[name] ?? '').join(',');
}

// The checks the service makes, made as the member types, so most refusals never need a trip.
const KEY = /^[A-Za-z0-9._-]{1,32}$/;
const CONTROL = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/;
export function validate(field, value) {
  const text = value ?? '';
  if (field.type === 'categories') return '';
  if (text === '') return field.required && !field.auto ? 'MsgWebObligatoire' : '';
  switch (field.type) {
    case 'key': case 'ref': return KEY.test(text) ? '' : 'MsgWebCle';
    case 'number': return /^\d{1,9}$/.test(text) ? '' : 'MsgWebNombre';
    case 'flag': return text === '0' || text === '1' ? '' : 'MsgWebDrapeau';
    case 'code':
      if (text.length > 4096) return 'MsgWebTropLong';
      if (text.includes('{{')) return 'MsgWebPlaceholder';
      return CONTROL.test(text) ? 'MsgWebControle' : '';
    default:
      if (text.length > 255) return 'MsgWebTropLong';
      if (CONTROL.test(text) || /[\r\n]/.test(text)) return 'MsgWebControle';
      return '';
  }
}
