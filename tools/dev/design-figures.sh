#!/bin/sh
# Prints the figures that tell how far screens reach into the rest of the panel, and which
# folders of src/ include which, for one revision of the repository.
#
#   tools/dev/design-figures.sh [REV]     (REV: a commit or branch; without it, the work tree)
#
# The figures, each counted under src/:
#   whole-application files   files that include shell/Application.h (outside shell/ and app/,
#                             and in all)
#   Globals public mutable    data members of class Globals in its public sections that are
#                             neither static nor const
#   root sites outside shell/app   uses of `root->` / `root()` outside shell/ and app/
#   front-screen writes outside shell/app   assignments or setters of ModuleCourant/ModuleOrigine
#   string states             distinct names and sites of gotoEtat("…"), and comparisons of the
#                             current state with a string (currentState(), once etatCourant())
#   hand-written button factories   member functions outside shell/ that return a new
#                             SkinnedButton* or mcBoutonInterface*
#   bare code comparisons     == / != against a string literal of digits ("7", "21", …)
set -eu

here=$(cd "$(dirname "$0")/../.." && pwd)
rev=${1:-}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT INT TERM
if [ -n "$rev" ]; then
    git -C "$here" archive "$rev" src | tar -x -C "$tree"
    label=$(git -C "$here" rev-parse --short "$rev")
else
    cp -R "$here/src" "$tree/src"
    label="work tree ($(git -C "$here" rev-parse --short HEAD)+)"
fi
cd "$tree"

count() { grep -rEc "$@" src 2>/dev/null | awk -F: '{ n += $NF } END { print n + 0 }'; }
files() { grep -rlE "$@" src 2>/dev/null | wc -l | tr -d ' '; }

echo "Design figures of $label"
echo
app_all=$(files '#include "shell/Application.h"')
app_out=$(grep -rlE '#include "shell/Application.h"' src --exclude-dir=shell --exclude-dir=app 2>/dev/null | wc -l | tr -d ' ')
printf '%-52s %s\n' "files that see the whole application (outside shell/, app/)" "$app_out"
printf '%-52s %s\n' "files that see the whole application (all of src/)" "$app_all"

globals_public=$(awk '
    /^class Globals[ {]/ { inside = 1; public = 0; next }
    inside && /^};/ { inside = 0 }
    !inside { next }
    /^public:/ { public = 1; next }
    /^(private|protected):/ { public = 0; next }
    !public { next }
    { line = $0; sub(/\/\/.*/, "", line) }
    skipping { if (line ~ /; *$/) skipping = 0; next }
    line ~ /^ *(static|using|friend|const |constexpr|typedef|template|enum|struct|class)/ {
        if (line !~ /[;}] *$/) skipping = 1
        next
    }
    line ~ /\(/ || line ~ /^ *$/ || line !~ /; *$/ { next }
    { sub(/=[^,;]*/, "", line); n += gsub(/,/, ",", line) + 1 }
    END { print n + 0 }' src/shell/Globals.h)
printf '%-52s %s\n' "public mutable data members of Globals" "$globals_public"

root_out=$(grep -rE 'root(_)?(->|\(\)->)' src --exclude-dir=shell --exclude-dir=app 2>/dev/null | wc -l | tr -d ' ')
printf '%-52s %s\n' "root-screen sites outside shell/, app/" "$root_out"
front_out=$(grep -rE '\b(ModuleCourant|ModuleOrigine)\b *= *[^=]|set(ModuleCourant|ModuleOrigine)\(' src \
    --exclude-dir=shell --exclude-dir=app 2>/dev/null | wc -l | tr -d ' ')
front_folders=$(grep -rlE '\b(ModuleCourant|ModuleOrigine)\b *= *[^=]|set(ModuleCourant|ModuleOrigine)\(' src \
    --exclude-dir=shell --exclude-dir=app 2>/dev/null | cut -d/ -f2 | sort -u | tr '\n' ' ')
printf '%-52s %s %s\n' "front-screen switches outside shell/, app/" "$front_out" "${front_folders:+(in $front_folders)}"

state_names=$(grep -rhoE 'gotoEtat\("[A-Za-z]+"\)' src 2>/dev/null | sort -u | wc -l | tr -d ' ')
state_sites=$(count 'gotoEtat\("')
state_cmp=$(count '(currentState|etatCourant)\(\) *[!=]= *"')
printf '%-52s %s names, %s sites; %s state comparisons\n' "string root states" "$state_names" "$state_sites" "$state_cmp"

factories=$(grep -rhE '^(SkinnedButton|mcBoutonInterface)\* *[A-Za-z_0-9]+::[A-Za-z_0-9]+\(' src --exclude-dir=shell 2>/dev/null | wc -l | tr -d ' ')
printf '%-52s %s\n' "hand-written button factories outside shell/" "$factories"

bare=$(count '[!=]= *"[0-9]+"|"[0-9]+" *[!=]=')
printf '%-52s %s\n' "comparisons with bare code strings" "$bare"

echo
echo "Which folders include which (number of #include lines; a folder's own includes left out):"
echo
find src -name '*.h' -o -name '*.cpp' | sort | while read -r file; do
    grep -hoE '^#include "[a-z]+(/[a-z]+)?/' "$file" | sed -E 's/^#include "//; s|/$||' | while read -r target; do
        echo "$file $target"
    done
done | awk '
    function layer(path) {
        if (path ~ /^(src\/)?platform\/display/) return "display"
        if (path ~ /^(src\/)?platform\/qt/) return "qt"
        sub(/^src\//, "", path); sub(/\/.*/, "", path); return path
    }
    { from = layer($1); to = layer($2); if (from != to) { n[from, to]++; seen[from] = 1 } }
    END {
        split("platform display qt engine service automation shell setup remote menus domotics messaging ircodes editing app", order, " ")
        for (i = 1; i in order; ++i) {
            f = order[i]; if (!(f in seen)) continue
            line = ""
            for (j = 1; j in order; ++j) { t = order[j]; if ((f, t) in n) line = line " " t "(" n[f, t] ")" }
            printf "  %-11s ->%s\n", f, line
        }
        for (f in seen) { known = 0; for (i = 1; i in order; ++i) if (order[i] == f) known = 1; if (!known) printf "  %-11s (folder not in the layer list)\n", f }
    }'
