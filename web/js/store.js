// The member's home as last read, with the revision of each kind for the next change.
import { api } from './api.js';

export const store = globalThis.pupitreStore = {
  home: null,
  revision: '',
  async load() {
    const { data, etag } = await api.get('home');
    this.home = data;
    this.revision = data.revision || etag;
    return data;
  },
  // The revision a change of this kind is made against: the kind's own when the home gave one.
  revisionOf(kind, room) {
    const revisions = (this.home && this.home.revisions) || {};
    const name = room !== undefined ? `rooms/${room}/${kind}` : kind;
    const value = revisions[name] || this.revision;
    return value ? (value.startsWith('"') || value.startsWith('W/') ? value : `"${value}"`) : '';
  },
  list(kind, room) {
    if (!this.home) return [];
    if (room !== undefined) {
      const r = (this.home.rooms || []).find((x) => x.KElement === String(room));
      return (r && r[kind]) || [];
    }
    return this.home[kind] || [];
  },
};
