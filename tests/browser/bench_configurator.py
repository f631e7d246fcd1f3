#!/usr/bin/env python3
"""The configurator's speed in headless Chromium, measured with the Performance API against a
real pupitre-service on the demo home: each page's load (navigation start to the page drawn,
median of 5 loads after a first one) and the remote-page editor's redraw of a 60-action page
(median, 95th percentile and worst of 200 redraws). Prints a table and writes
out/configurator/bench.json. Nothing is asserted: the figures are read against the targets
(a page in 300 ms, a redraw in 16 ms).

    bench_configurator.py BUILD_DIR SOURCE_DIR
"""
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import peers as P  # noqa: E402
import test_configurator as T  # noqa: E402

PAGES = [('sign-in', '#/signin'), ('home', '#/'), ('room', '#/room/1'), ('units', '#/kind/units'),
         ('equipment', '#/kind/equipment/1'), ('action with a sequence', '#/kind/actions/140'),
         ('terminal', '#/kind/terminals/1'), ('messages', '#/messages'), ('pictures', '#/pictures'),
         ('export / import', '#/archive'), ('remote-grid editor', '#/editor/1'), ('fine-grid editor', '#/fine/1/1')]

REDRAW = """return (async () => {
  const g = await import('/js/grid.js');
  const kctns = [...document.querySelectorAll('.palette-item')].map((b) => b.dataset.kctn);
  const places = g.grids.remote.points.slice(3, 63).map((p, i) => ({Kctn: kctns[i % kctns.length], Page: 0, PsMtrc: p.pos}));
  window.pupitreEditor.setPlaces(places);
  performance.clearMeasures('editor-draw');
  for (let i = 0; i < 200; i += 1) window.pupitreEditor.redraw();
  const d = performance.getEntriesByName('editor-draw').map((m) => m.duration).sort((a, b) => a - b);
  return {actions: document.querySelectorAll('#stage .action').length, median: d[d.length >> 1],
          p95: d[Math.floor(d.length * 0.95)], max: d[d.length - 1]};
})();"""


def main():
    T.BUILD, T.SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    out = os.path.join(T.SOURCE, 'out', 'configurator')
    os.makedirs(out, exist_ok=True)
    peers = P.Peers(T.BUILD, T.SOURCE).start()
    T.PEERS = peers
    figures = {}
    try:
        s = T.Session(peers.base, T.WIDE)
        try:
            s.open('#/signin')  # the browser's own first start stays out of the figures
            s.sign_in('1001', 'demo', 'demo-pupitre')
            s.wait.until(lambda d: s.view() == 'home')
            for name, hash_ in PAGES:
                times = []
                for i in range(6):
                    s.driver.get('%s/?bench%d%s' % (peers.base, i, hash_))
                    s.ready()
                    times.append(s.view_time())
                figures['load ' + name] = round(statistics.median(times[1:]), 1)
            s.driver.get(peers.base + '/?redraw#/editor/1')
            s.ready()
            redraw = s.driver.execute_script(REDRAW)
            for k in ('median', 'p95', 'max'):
                figures['editor redraw of %d actions, %s' % (redraw['actions'], k)] = round(redraw[k], 2)
        finally:
            s.close()
    finally:
        peers.stop()
    with open(os.path.join(out, 'bench.json'), 'w') as f:
        json.dump(figures, f, indent=1)
    width = max(len(k) for k in figures)
    print('configurator in headless Chromium (ms)')
    for k, v in figures.items():
        print('  %-*s %8.1f' % (width, k, v))
    return 0


if __name__ == '__main__':
    sys.exit(main())
