// A skin as the API gives it (the whole Habillage document as a record): the size of each
// picture for the panel's platform, and the picture's address.
import { api } from './api.js';

const cache = new Map();

export async function loadSkin(key) {
  if (!key) return null;
  if (cache.has(key)) return cache.get(key);
  const { data } = await api.get(`skins/${encodeURIComponent(key)}`);
  const sizes = new Map();
  const collect = (entries) => {
    for (const entry of entries || []) {
      const dim = entry.dimension && entry.dimension[0];
      if (entry['@ref'] && dim) sizes.set(entry['@ref'], { w: Number(dim['@largeur']) || 60, h: Number(dim['@hauteur']) || 60 });
    }
  };
  const doc = data && (data.Habillage || data);
  collect(doc && doc.Skin);
  for (const platform of (doc && doc.PlateForme) || []) if (platform['@ref'] === 'Android') collect(platform.Skin);
  const skin = { key, sizes, name: doc && doc.Nom };
  cache.set(key, skin);
  return skin;
}

export function sizeOf(skin, picture, fallback = { w: 60, h: 60 }) {
  return (skin && (skin.sizes.get(picture) || skin.sizes.get('mcActionVide'))) || fallback;
}

export function skinPicture(skinKey, picture) {
  return `/api/skins/${encodeURIComponent(skinKey)}/pictures/${encodeURIComponent(picture)}.png`;
}
