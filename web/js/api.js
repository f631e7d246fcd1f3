// The JSON API of the service (same origin). Every change carries the session's CSRF token
// and, when known, the revision it was made against; refusals become ApiError.
let csrf = '';

export class ApiError extends Error {
  constructor(status, body, etag) {
    const error = (body && body.error) || {};
    super(error.key || `HTTP ${status}`);
    this.status = status;
    this.key = error.key || '';
    this.field = error.field || '';
    this.message_ = error.message || null;
    this.current = error.current;
    this.references = error.references || [];
    this.etag = etag || '';
    this.retryAfter = 0;
  }
  get error() { return { status: this.status, key: this.key, message: this.message_ }; }
}

export function setToken(token) { csrf = token || ''; }

const listeners = new Set();
export function onSessionLost(listener) { listeners.add(listener); }

export async function request(method, path, { body, etag, type, raw } = {}) {
  const headers = {};
  if (method !== 'GET' && method !== 'HEAD') headers['X-CSRF-Token'] = csrf;
  if (etag) headers['If-Match'] = etag;
  let payload;
  if (body instanceof Blob || body instanceof ArrayBuffer) {
    payload = body;
    headers['Content-Type'] = type || 'application/octet-stream';
  } else if (body !== undefined) {
    payload = JSON.stringify(body);
    headers['Content-Type'] = 'application/json';
  }
  const answer = await fetch(`/api/${path}`, { method, headers, body: payload, credentials: 'same-origin', cache: 'no-store' });
  const tag = answer.headers.get('ETag') || '';
  if (raw && answer.ok) return { blob: await answer.blob(), etag: tag };
  let data = null;
  const text = answer.status === 204 ? '' : await answer.text();
  if (text) {
    try { data = JSON.parse(text); } catch { data = null; }
  }
  if (!answer.ok) {
    const error = new ApiError(answer.status, data, tag);
    error.retryAfter = Number(answer.headers.get('Retry-After') || 0);
    if (answer.status === 401 && path !== 'session') listeners.forEach((l) => l(error));
    throw error;
  }
  return { data, etag: tag, status: answer.status };
}

export const api = {
  get: (path) => request('GET', path),
  post: (path, body, etag) => request('POST', path, { body, etag }),
  put: (path, body, etag) => request('PUT', path, { body, etag }),
  del: (path, etag) => request('DELETE', path, { etag }),
};
