// The two grids the panel lays actions on, point for point as the panel builds them: the
// remote grid of the multi-remote and individual remotes, the fine grid of the single remote.
function remoteGrid() {
  const points = [
    { pos: 'mcX1', x: 310, y: 41 },
    { pos: 'mcX3', x: 344.95, y: 41 },
    { pos: 'mcX2', x: 379, y: 41 },
  ];
  const row = (r, y) => {
    'ABCDEF'.split('').forEach((c, i) => points.push({ pos: `mc${c}${r}`, x: 39 + 68 * i, y }));
    'GHIJK'.split('').forEach((c, i) => points.push({ pos: `mc${c}${r}`, x: 73 + 68 * i, y }));
  };
  for (let r = 1; r <= 7; r += 1) row(r, 136 + 70 * (r - 1));
  for (let r = 8; r <= 13; r += 1) row(r, 171 + 70 * (r - 8));
  return points;
}

export const FINE_ROWS = ['A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
  'U', 'V', 'W', 'X', 'Z', 'AA', 'AB', 'AC', 'AD', 'AE'];
export const FINE_LAST_COLUMN = 71;

function fineGrid() {
  const points = [];
  FINE_ROWS.forEach((row, k) => {
    for (let c = 1; c <= FINE_LAST_COLUMN; c += 1) points.push({ pos: `mc${row}${c}`, x: 40 + 17 * (c - 1), y: 75 + 17 * k, row: k, col: c });
  });
  return points;
}

function indexed(points) {
  const byPos = new Map(points.map((p) => [p.pos, p]));
  return { points, byPos };
}

// A remote column of the multi-remote view is 427 by 645 points and the single remote spans the
// 1280-point screen, but a button on the last column reaches past them (column F at 379 plus a
// 60-point button): the drawing area holds every button whole, caption included.
export const grids = {
  remote: { ...indexed(remoteGrid()), width: 446, height: 645, view: 427 },
  fine: { ...indexed(fineGrid()), width: 1296, height: 645, view: 1280 },
};

// The grid point nearest to (x, y), in the grid's own points.
export function nearest(grid, x, y) {
  let best = null;
  let bestDistance = Infinity;
  if (grid === grids.fine) {
    const col = Math.min(FINE_LAST_COLUMN, Math.max(1, Math.round((x - 40) / 17) + 1));
    const row = Math.min(FINE_ROWS.length - 1, Math.max(0, Math.round((y - 75) / 17)));
    return grid.byPos.get(`mc${FINE_ROWS[row]}${col}`);
  }
  for (const p of grid.points) {
    const d = (p.x - x) ** 2 + (p.y - y) ** 2;
    if (d < bestDistance) { bestDistance = d; best = p; }
  }
  return best;
}

// The next grid point from `from` in a direction (dx, dy of -1, 0 or 1): the closest point
// that lies that way, preferring those straight ahead.
export function step(grid, from, dx, dy) {
  if (grid === grids.fine && from.row !== undefined) {
    const row = Math.min(FINE_ROWS.length - 1, Math.max(0, from.row + dy));
    const col = Math.min(FINE_LAST_COLUMN, Math.max(1, from.col + dx));
    return grid.byPos.get(`mc${FINE_ROWS[row]}${col}`);
  }
  let best = from;
  let bestScore = Infinity;
  for (const p of grid.points) {
    const ax = p.x - from.x;
    const ay = p.y - from.y;
    const along = ax * dx + ay * dy;
    if (along <= 1) continue;
    const across = Math.abs(ax * dy) + Math.abs(ay * dx);
    const score = along + across * 3;
    if (score < bestScore) { bestScore = score; best = p; }
  }
  return best;
}
