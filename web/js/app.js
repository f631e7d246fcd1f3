// The configurator: the session, the header and the page shown for the address's hash.
import { api, onSessionLost, setToken } from './api.js';
import { h, clear } from './dom.js';
import { editorView } from './editor.js';
import { mayLeave, forgetUnsaved } from './guard.js';
import { loadCatalogues, t, lang, setLang } from './i18n.js';
import { KINDS } from './kinds.js';
import { store } from './store.js';
import { archiveView, passwordView } from './views/account.js';
import { homeView, roomView } from './views/home.js';
import { listView, recordView } from './views/kind.js';
import { messagesView } from './views/messages.js';
import { picturesView } from './views/pictures.js';
import { signinView } from './views/signin.js';

const main = document.getElementById('app');
const header = document.getElementById('top');
let session = null;
let shown = location.hash;

function nav() {
  const links = [['#/', 'fTxtWebMaMaison'], ['#/kind/units', 'fTxtWebEmetteurs'], ['#/kind/actions', 'fTxtWebActions'],
    ['#/kind/terminals', 'fTxtWebTerminaux'], ['#/messages', 'fTxtWebMessages'], ['#/pictures', 'fTxtWebImages'],
    ['#/kind/profile', 'fTxtWebProfil'], ['#/archive', 'fTxtWebSauvegarde'], ['#/account', 'fTxtWebMotDePasse']];
  const current = location.hash || '#/';
  const other = lang() === 'fr' ? 'en' : 'fr';
  clear(header,
    h('a', { class: 'brand', href: '#/' }, 'Pupitre'),
    session ? h('nav', { 'aria-label': t('fTxtWebNavigation') }, h('ul', {}, links.map(([href, key]) => h('li', {},
      h('a', { href, 'aria-current': (href === '#/' ? current === '#/' : current.startsWith(href)) ? 'page' : undefined }, t(key)))))) : h('span', { class: 'grow' }),
    h('div', { class: 'session' },
      h('button', { type: 'button', id: 'lang', lang: other, 'aria-label': other === 'en' ? 'English' : 'Français', onclick: () => { setLang(other); route(true); } }, other.toUpperCase()),
      session ? h('span', { class: 'who' }, `${session.user} · ${session.member}`) : null,
      session ? h('button', { type: 'button', id: 'signout', onclick: signOut }, t('fTxtWebDeconnexion')) : null));
}

async function signOut() {
  if (!(await mayLeave())) return;
  try { await api.del('session'); } catch { /* the session is gone either way */ }
  session = null;
  setToken('');
  store.home = null;
  location.hash = '#/signin';
  route(true);
}

// After sign-in the member lands where they were going, or at home.
function signedIn(data) {
  session = data;
  const wanted = location.hash && location.hash !== '#/signin' ? location.hash : '#/';
  store.load().catch(() => {}).then(() => {
    history.replaceState(null, '', wanted);
    shown = wanted;
    route();
  });
}

onSessionLost(() => {
  session = null;
  forgetUnsaved();
  location.hash = '#/signin';
  route(true);
});

// The page for the hash: "#/", "#/kind/<kind>[/<key>|/new]", "#/room/<r>[/<kind>[/<key>]]",
// "#/editor/<KMtrl>", "#/fine/<r>/<KThmtq>", "#/messages", "#/pictures", "#/archive", "#/account".
async function route() {
  performance.mark('view-start');
  document.body.classList.add('loading');
  const [path, search] = (location.hash.replace(/^#/, '') || '/').split('?');
  const query = new URLSearchParams(search || '');
  const parts = path.split('/').filter(Boolean).map(decodeURIComponent);
  nav();
  try {
    if (!session) {
      signinView(main, signedIn);
    } else {
      if (!store.home) await store.load();
      const [first, a, b, c] = parts;
      if (!first) homeView(main);
      else if (first === 'kind' && KINDS[a] && !KINDS[a].room) { if (b || KINDS[a].single) await recordView(main, a, undefined, b, query); else listView(main, a); }
      else if (first === 'room' && a && !b) roomView(main, a);
      else if (first === 'room' && a && KINDS[b]?.room) { if (c || KINDS[b].single) await recordView(main, b, a, c, query); else listView(main, b, a); }
      else if (first === 'editor' && a) await editorView(main, { mode: 'remote', equipment: a });
      else if (first === 'fine' && a && b) await editorView(main, { mode: 'fine', room: a, activity: b });
      else if (first === 'messages') messagesView(main);
      else if (first === 'pictures') picturesView(main);
      else if (first === 'archive') archiveView(main);
      else if (first === 'account') passwordView(main);
      else clear(main, h('h1', {}, t('fTxtWebIntrouvable')), h('a', { href: '#/' }, t('fTxtWebMaMaison')));
    }
  } catch (error) {
    clear(main, h('h1', {}, t('MsgWebErreur', error.status || '')), h('p', {}, error.message || ''), h('a', { href: '#/' }, t('fTxtWebMaMaison')));
  }
  shown = location.hash;
  document.body.classList.remove('loading');
  document.title = `${main.querySelector('h1')?.textContent || ''} — Pupitre`;
  performance.mark('view-ready');
  performance.measure('view', 'view-start', 'view-ready');
  document.body.dataset.view = session ? parts[0] || 'home' : 'signin';
  document.dispatchEvent(new CustomEvent('pupitre:view'));
}

window.addEventListener('hashchange', async () => {
  if (location.hash === shown) return;
  const wanted = location.hash;
  // Unsaved changes: back to where the member was while the question is asked.
  if (shown !== undefined) {
    const leaving = shown;
    history.replaceState(null, '', leaving || '#/');
    if (!(await mayLeave())) return;
    history.replaceState(null, '', wanted);
  }
  route();
});

async function start() {
  // Everything a first page needs, asked at once: the texts, the session, the home (refused
  // harmlessly when there is no session).
  const home = store.load().catch(() => null);
  const [, known] = await Promise.all([loadCatalogues(), api.get('session').catch(() => null)]);
  session = known ? known.data : null;
  if (session) setToken(session.csrf);
  await home;
  if (!session && location.hash !== '#/signin') history.replaceState(null, '', '#/signin');
  if (session && (location.hash === '#/signin' || !location.hash)) history.replaceState(null, '', '#/');
  await route();
}

start();
