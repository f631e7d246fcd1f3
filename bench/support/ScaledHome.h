#pragma once

#include <QString>

namespace pupitre::bench {

// Grows the demo home of a data folder ("<folder>/1001") `factor` times in place: every room,
// equipment and action is copied factor - 1 times under new keys (room and equipment k of
// copy c become k + 1000 c, action k becomes k + 100000 c), with the placements, pages and
// room documents that name them re-keyed alike, so each copy is a whole home of its own. The
// demo's 3 rooms, 17 equipment and 150 actions become 30 / 170 / 1,500 at 10x and
// 300 / 1,700 / 15,000 (a 7 MB catalogue) at 100x. False with `error` when a file cannot be
// read or written.
bool scaleHome(const QString& folder, int factor, QString& error);

} // namespace pupitre::bench
