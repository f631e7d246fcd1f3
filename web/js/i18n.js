// Texts come from the panel's catalogue (the service's msg.xml) and the configurator's own
// catalogue (catalogue.xml beside the pages), both keyed by "nom" and "langue".
const texts = { fr: new Map(), en: new Map() };
let language = 'fr';

async function read(url) {
  try {
    const answer = await fetch(url, { credentials: 'same-origin' });
    return answer.ok ? await answer.text() : '';
  } catch {
    return '';
  }
}

function parse(text) {
  if (!text) return;
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  for (const msg of doc.querySelectorAll('Msg[nom][langue]')) {
    const lang = msg.getAttribute('langue');
    if (texts[lang]) texts[lang].set(msg.getAttribute('nom'), msg.textContent);
  }
}

export async function loadCatalogues() {
  const stored = localStorage.getItem('pupitre.langue');
  language = stored === 'en' || stored === 'fr' ? stored : (navigator.language || 'fr').startsWith('fr') ? 'fr' : 'en';
  // The configurator's own texts first: the panel's catalogue wins where both name a key.
  const [own, panel] = await Promise.all([read('/catalogue.xml'), read('/app/msg.xml')]);
  parse(own);
  parse(panel);
  document.documentElement.lang = language;
}

export function lang() { return language; }

export function setLang(value) {
  language = value;
  localStorage.setItem('pupitre.langue', value);
  document.documentElement.lang = value;
}

// The text of a key in the current language, then in the other, then the key itself so a
// missing text shows where it is missing.
export function t(key, ...args) {
  let text = texts[language].get(key) ?? texts[language === 'fr' ? 'en' : 'fr'].get(key) ?? key;
  args.forEach((arg, i) => { text = text.replaceAll(`{${i}}`, String(arg)); });
  return text;
}

// The service's refusal in the current language: its own message, else its catalogue key.
export function refusalText(error) {
  if (!error) return '';
  if (error.message && typeof error.message === 'object') return error.message[language] || error.message.fr || error.message.en || '';
  if (error.key) return t(error.key);
  return t('MsgWebErreur', error.status ?? '');
}
