#!/usr/bin/env bash
# The demo: the simulated home and the configuration service on a copy of the demo data, then the
# panel on a fresh private storage pointed at them.
#
# With a display the panel opens its window: sign in as member 1001, user "demo", password
# "demo-pupitre", choose a terminal and a mode, and use the remote. Without a display (or with
# --tour) it plays a scripted tour offscreen: set-up, the home screen, an activity, two pages, a
# repeat press and a sequence, then the message centre (a message read, one deleted, the count
# falling after the close), an activity switch, the module groups and the lighting scenes with a
# press on each, the individual remote, the living-room tablet dimmed to its clock and its editing PIN asked before
# signing out, and the three-remote terminal (another box, another
# source), then edit mode on its television remote (a drag, a move by taps, a deletion, a placement
# through the configurator, a code learned from the simulated unit, tested and stored, then one found
# in the simulated IR database by brand, type, model and function, tested and copied into the editor), writing
# numbered snapshots to out/demo/. Either way it ends with
# what each simulated device received (also written to out/demo/devices.txt).
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/../.."

build=${PUPITRE_BUILD_DIR:-build}
out=out/demo
tour=0
[ "${1:-}" = "--tour" ] && tour=1
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && tour=1

for program in pupitre tools/homesim/pupitre-homesim tools/service/pupitre-service tools/demo/pupitre-demo-summary; do
  [ -x "$build/$program" ] || { echo "demo: $build/$program is missing; build first (./run build)" >&2; exit 1; }
done

# Whether the window can still reach the display from a network namespace of its own: X11 through
# its socket file in /tmp/.X11-unix and Wayland through its socket in the runtime folder do; an
# X server on TCP (an ssh-forwarded display) or only on an abstract socket does not.
display_reachable_when_isolated() {
  [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  local display=${DISPLAY#unix}
  case "$display" in
    :*) display=${display#:}; [ -S "/tmp/.X11-unix/X${display%%.*}" ] ;;
    *) return 1 ;;
  esac
}

# The demo's peers and panel run in a network namespace of their own, so that several demos (and
# test runs) on one machine never share an address (the simulated Global Caché units always
# listen on port 4998).
isolator="$build/tests/pupitre-netns-run"
if [ -z "${PUPITRE_NETNS_ISOLATED:-}" ] && [ -x "$isolator" ]; then
  if [ "$tour" = 0 ] && ! display_reachable_when_isolated; then
    echo "demo: the display $DISPLAY is not reachable from a network namespace; the demo shares this machine's loopback" >&2
  elif "$isolator" --check 2>/dev/null; then
    exec "$isolator" "$self" "$@"
  else
    echo "demo: no network namespace on this machine ($("$isolator" --check 2>&1)); the demo shares its loopback" >&2
  fi
fi

# Another demo of this clone may be writing out/demo: this one then writes a folder of its own.
mkdir -p out
exec 9>out/.demo.lock
if ! flock -n 9; then
  out=out/demo-$$
  echo "demo: another demo is writing out/demo; this one writes $out"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pupitre-demo.XXXXXX")
peers=()
stop_peers() {
  for pid in "${peers[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${peers[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_peers EXIT

# Waits until a peer's output holds a line matching the pattern, or gives up after 20 s.
wait_for_line() {
  local file=$1 pattern=$2 pid=$3
  for _ in $(seq 200); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The data copy: every simulated device on a free port; the ports file tells the service where.
cp -r "$build/demo" "$work/data"
sed -E 's/"port": *[0-9]+/"port": 0/g' "$build/demo/homesim.json" >"$work/data/homesim.json"

"$build/tools/homesim/pupitre-homesim" --config "$work/data/homesim.json" --log "$work/homesim.log" \
  --ports "$work/data/homesim-ports.json" >"$work/homesim.out" 2>"$work/homesim.err" &
peers+=($!)
if ! wait_for_line "$work/homesim.out" "homesim ready" "${peers[-1]}"; then
  echo "demo: the simulated home did not start:" >&2
  cat "$work/homesim.err" >&2
  exit 1
fi

"$build/tools/service/pupitre-service" --data "$work/data" --host 127.0.0.1 --port 0 --log "$work/service.log" \
  >"$work/service.out" 2>"$work/service.err" &
peers+=($!)
if ! wait_for_line "$work/service.out" "^listening on " "${peers[-1]}"; then
  echo "demo: the configuration service did not start:" >&2
  cat "$work/service.err" >&2
  exit 1
fi
service=$(sed -n 's/^listening on \(http[^ ]*\)$/\1/p' "$work/service.out" | head -n 1)
echo "demo: configuration service at $service, simulated home ready"
echo "demo: web configurator at ${service%app/} (member 1001, user demo, password demo-pupitre)"

storage="$work/storage"
mkdir -p "$storage" "$out"

# The demo's password stays in the panel's memory: it never reaches (nor asks to create) the
# keyring of whoever runs the demo.
panel=("$build/pupitre" --memory-secrets --data-dir "$storage" --service "$service")
# The panel's IR database account is the simulated database's (demo data of homesim.json); its
# password goes in on standard input, as a member would give it.
irdb=$(sed -n 's/.*"base": *"\(http[^"]*\)".*/\1/p' "$work/data/homesim-ports.json" | head -n 1)
irdb_user=pupitredemoir
irdb_password=irdb-demo
[ -n "$irdb" ] && panel+=(--set-irdb "$irdb" "$irdb_user")

if [ "$tour" = 0 ]; then
  echo "demo: sign in as member 1001, user demo, password demo-pupitre (Ctrl+C or close the window to end)"
  # Ctrl+C ends the panel (and the peers, which share the terminal), not this script: the
  # summary below is still printed and written.
  trap 'echo "demo: interrupted"' INT TERM HUP
  "${panel[@]}" <<<"$irdb_password" || true
  trap - INT TERM HUP
else
  rm -f "$out"/*.png "$out"/*.json "$out"/devices.txt "$out"/script.log
  # "until … visible" waits for an element; the short waits after it let its pictures arrive.
  cat >"$work/tour.script" <<SCRIPT
until mcRacine/clipLangue/mcLangueFR visible 15000
wait 300
snapshot $out/01-langue.png
tap mcRacine/clipLangue/mcLangueFR
until mcRacine/clipConnexion/mcConnexion visible 15000
type mcRacine/clipConnexion/TxtKMembre 1001
type mcRacine/clipConnexion/TxtPseudo demo
type mcRacine/clipConnexion/TxtMDP demo-pupitre
snapshot $out/02-connexion.png
tap mcRacine/clipConnexion/mcConnexion
until mcRacine/clipChoixTerminal/Terminal_0 visible 15000
snapshot $out/03-terminal.png
tap mcRacine/clipChoixTerminal/Terminal_0
until mcRacine/clipMode/mcModeConnecte visible 60000
snapshot $out/04-mode.png
tap mcRacine/clipMode/mcModeConnecte
until mcRacine/clipChoixSalle/BtnMultiRoom visible 30000
snapshot $out/05-salle.png
tap mcRacine/clipChoixSalle/BtnMultiRoom
until mcRacine/clipTelcoUnique/mcActions/103 visible 30000
wait 500
snapshot $out/06-activite-au-demarrage.png
tap mcRacine/mcBtnAccueil
until mcRacine/clipAccueil/mcActivites/Activite_1 visible 15000
wait 500
snapshot $out/07-accueil.png
dump $out/07-accueil.json
tap mcRacine/clipAccueil/mcActivites/Activite_1
wait 300
until mcRacine/clipTelcoUnique/mcActions/103 visible 15000
wait 500
snapshot $out/08-regarder-la-tv-page-1.png
# Choosing the activity again sent its end and opening sequences (about 3 s of steps and pauses in
# the demo data), and the next press that sends anything drops what is left of them. The tour lets
# them end before that press: otherwise how much of them reaches the devices depends on how fast
# this machine takes the snapshots in between, and two runs of the tour cannot be compared.
wait 4000
swipe mcRacine/clipTelcoUnique/mcFondTelco left
until mcRacine/clipTelcoUnique/mcActions/121 visible 15000
wait 300
snapshot $out/09-page-2.png
tap mcRacine/clipTelcoUnique/NavigateurPage/Page0
until mcRacine/clipTelcoUnique/mcActions/406 visible 15000
wait 1000
tap mcRacine/clipTelcoUnique/mcActions/406
wait 2600
snapshot $out/09c-decodeur-sans-reponse.png
wait 1000
tap mcRacine/clipTelcoUnique/NavigateurPage/Page0
until mcRacine/clipTelcoUnique/mcActions/406 visible 15000
wait 300
tap mcRacine/clipTelcoUnique/mcActions/406
wait 300
press mcRacine/clipTelcoUnique/mcActions/203
wait 1100
snapshot $out/10-volume-maintenu.png
release mcRacine/clipTelcoUnique/mcActions/203
wait 300
tap mcRacine/clipTelcoUnique/mcActions/140
wait 300
snapshot $out/11-sequence-en-cours.png
wait 3500
snapshot $out/12-sequence-terminee.png
dump $out/12-sequence-terminee.json
until mcRacine/clipTimerMessages/clipCompteurMessage visible 30000
snapshot $out/13-compteur-messages.png
tap mcRacine/clipTimerMessages/clipCompteurMessage
until mcRacine/mcMessagerie/ListeEnteteMessage/mcSwipe/ListeEnteteMessage/Msg5 visible 15000
wait 300
tap mcRacine/mcMessagerie/ListeEnteteMessage/mcSwipe/ListeEnteteMessage/Msg5
wait 300
snapshot $out/14-message-ouvert.png
swipe mcRacine/mcMessagerie/ListeEnteteMessage/CorpsMessage up
wait 300
snapshot $out/15-message-defile.png
tap mcRacine/mcMessagerie/ListeEnteteMessage/mcSwipe/ListeEnteteMessage/Msg3
until mcRacine/mcMessagerie/BtnSupprimer visible 5000
tap mcRacine/mcMessagerie/BtnSupprimer
until mcRacine/MessageUtilisateur/BtnConfirmer visible 5000
snapshot $out/16a-confirmer-la-suppression.png
tap mcRacine/MessageUtilisateur/BtnConfirmer
wait 1000
snapshot $out/16-message-supprime.png
tap mcRacine/mcMessagerie/BtnFermer
# The bar polls at its next tick after the close (at most 5 s), and the count falls.
wait 6500
snapshot $out/17-compteur-apres.png
dump $out/17-compteur-apres.json
# Another activity from inside the remote: the TV's partial end sequence, sent whole, then the
# Blu-ray's partial start.
tap mcRacine/clipTelcoUnique/BtnActivite
until mcRacine/clipTelcoUnique/mcActivites/Activite_2 visible 15000
wait 300
tap mcRacine/clipTelcoUnique/mcActivites/Activite_2
until mcRacine/clipTelcoUnique/mcActions/309 visible 15000
wait 3500
snapshot $out/18-changement-d-activite.png
# Home, then the module groups of the living room and a press on its lights.
tap mcRacine/mcBtnAccueil
until mcRacine/clipAccueil/mcActivites/Activite_1 visible 15000
wait 1500
tap mcRacine/clipSequencesDOM/mcBtnDom
until mcRacine/clipDomotique/mcGroupesModules/GM_1/BtnSequence1 visible 15000
wait 300
snapshot $out/19-groupes-de-modules.png
tap mcRacine/clipDomotique/mcGroupesModules/GM_1/BtnSequence1
wait 500
# The lighting scenes: a scene, then the dimmer's Plus.
tap mcRacine/clipSequencesDOM/mcBtnFutronix
until mcRacine/clipFUTRONIX/clipScene/Scene_1 visible 15000
wait 300
tap mcRacine/clipFUTRONIX/clipScene/Scene_1
wait 500
tap mcRacine/clipFUTRONIX/clipScene/clipVariateurPlus
wait 500
snapshot $out/20-scenes.png
dump $out/20-scenes.json
# The individual remote: every equipment of the room, outside any activity.
until mcRacine/clipSequencesAV/mcBtnTI visible 15000
tap mcRacine/clipSequencesAV/mcBtnTI
until mcRacine/clipTelcoIndiv/mcListeMateriel/4 visible 15000
tap mcRacine/clipTelcoIndiv/mcListeMateriel/4
until mcRacine/clipTelcoIndiv/clipTelcoIndiv/mcActions/406 visible 15000
wait 500
snapshot $out/21-telecommande-individuelle.png
tap mcRacine/clipTelcoIndiv/clipTelcoIndiv/mcActions/406
wait 300
# The television's second page: its key that forgets the remembered states.
tap mcRacine/clipTelcoIndiv/mcListeMateriel/1
until mcRacine/clipTelcoIndiv/clipTelcoIndiv/mcActions/104 visible 15000
tap mcRacine/clipTelcoIndiv/clipTelcoIndiv/NavigateurPage/Page1
until mcRacine/clipTelcoIndiv/clipTelcoIndiv/mcActions/133 visible 15000
wait 300
tap mcRacine/clipTelcoIndiv/clipTelcoIndiv/mcActions/133
wait 500
snapshot $out/21c-etats-oublies.png
# The three-remote terminal, signed in again from the home screen (the AV bar's title).
tap mcRacine/clipSequencesAV/mcBtnAudioVideo
until mcRacine/clipAccueil/BtnConnexion visible 15000
# Left alone for a minute, the living-room tablet dims to its clock; the touch that wakes it
# presses nothing. Signing out asks for the tablet's editing PIN (2468).
wait 61000
snapshot $out/21a-veille.png
tap mcVeille
wait 300
tap mcRacine/clipAccueil/BtnConnexion
until mcRacine/mcCodeVerrou/BtnValider visible 5000
tap mcRacine/mcCodeVerrou/BtnChiffre2
tap mcRacine/mcCodeVerrou/BtnChiffre4
tap mcRacine/mcCodeVerrou/BtnChiffre6
wait 300
snapshot $out/21b-code-de-verrouillage.png
tap mcRacine/mcCodeVerrou/BtnChiffre8
tap mcRacine/mcCodeVerrou/BtnValider
until mcRacine/clipConnexion/mcConnexion visible 15000
type mcRacine/clipConnexion/TxtKMembre 1001
type mcRacine/clipConnexion/TxtPseudo demo
type mcRacine/clipConnexion/TxtMDP demo-pupitre
tap mcRacine/clipConnexion/mcConnexion
until mcRacine/clipChoixTerminal/Terminal_2 visible 15000
tap mcRacine/clipChoixTerminal/Terminal_2
until mcRacine/clipMode/mcModeConnecte visible 60000
tap mcRacine/clipMode/mcModeConnecte
until mcRacine/clipChoixSalle/BtnMultiRoom visible 30000
tap mcRacine/clipChoixSalle/BtnMultiRoom
until mcRacine/clipTelecommandes/clipKCategorie3/mcActions/201 visible 30000
until mcRacine/clipTelecommandes/clipKCategorie1/mcActions/406 visible 15000
wait 800
snapshot $out/22-trois-telecommandes.png
# The start-up activity's opening sequence, still under way, ends first too.
wait 3500
tap mcRacine/clipTelecommandes/clipKCategorie1/mcBtnMateriel
until mcRacine/clipTelecommandes/clipKCategorie1/mcMateriels/mcAutreMateriel1 visible 15000
wait 300
snapshot $out/23-liste-des-box.png
tap mcRacine/clipTelecommandes/clipKCategorie1/mcMateriels/mcAutreMateriel1
until mcRacine/clipTelecommandes/clipKCategorie1/mcActions/1705 visible 15000
wait 300
snapshot $out/24-apple-tv.png
tap mcRacine/clipTelecommandes/clipKCategorie1/mcActions/1705
wait 300
swipe mcRacine/clipTelecommandes/clipKCategorie1/mcFondTelco up
until mcRacine/clipTelecommandes/clipKCategorie1/mcSourceDest/mcSourceDest3 visible 15000
wait 300
snapshot $out/25-sources.png
tap mcRacine/clipTelecommandes/clipKCategorie1/mcSourceDest/mcSourceDest3
until mcRacine/clipTelecommandes/clipKCategorie1/mcActions/309 visible 15000
wait 800
snapshot $out/26-lecteur-blu-ray.png
dump $out/26-lecteur-blu-ray.json
# Edit mode on the television's remote: an action moved by a drag over two empty cells (and on
# over one a key covers, which takes nothing), another by two taps, one deleted, one placed through the configurator, then a code learned from the
# simulated unit, tested and stored; the remote then sends it.
tap mcRacine/clipTelecommandes/clipKCategorie2/BtnConfigurer
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcA1 visible 15000
wait 500
snapshot $out/27-mode-edition.png
press mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcA1
move mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcB2
move mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcC1
wait 300
snapshot $out/27a-glisser.png
move mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcD3
move mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcA1
release mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcA1
wait 800
snapshot $out/28-deplacee-par-glisser.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcA2
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcA2
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcG9
wait 800
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcB1
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcB1
wait 300
snapshot $out/29-selection.png
tap mcRacine/clipTelecommandes/clipKCategorie2/BtnSupprimer
until mcRacine/MessageUtilisateur/BtnConfirmer visible 5000
tap mcRacine/MessageUtilisateur/BtnConfirmer
wait 800
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcB1
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/ListeGen/item visible 15000
wait 500
snapshot $out/30-configurateur-materiel.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/ListeGen/item
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/RadioBtnStandard visible 15000
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/ListeGen/item visible 15000
wait 500
snapshot $out/31-configurateur-actions.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/ListeGen/item
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/BtnPlacer visible 15000
wait 500
snapshot $out/32-configurateur-apercu.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/BtnPlacer
wait 1500
snapshot $out/33-action-placee.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcConfigurateur/BtnFermer
wait 300
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcC1
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcC1
until mcRacine/clipTelecommandes/clipKCategorie2/BtnApprentissage visible 5000
tap mcRacine/clipTelecommandes/clipKCategorie2/BtnApprentissage
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnApprendre visible 15000
wait 500
snapshot $out/34-apprentissage.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnApprendre
wait 1200
snapshot $out/35-apprentissage-en-cours.png
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnTester visible 15000
wait 300
snapshot $out/36-code-appris.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnTester
wait 500
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnMemoriser
wait 400
snapshot $out/37-code-memorise.png
wait 1000
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnGCIRDB
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/TxtSearchBrand visible 20000
wait 500
type mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/TxtSearchBrand son/
wait 300
snapshot $out/38-gcirdb-marque.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListBrands/item[0]
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListDeviceTypes visible 15000
wait 300
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListDeviceTypes/item[0]
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListModels visible 15000
wait 300
snapshot $out/39-gcirdb-modele.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListModels/item[2]
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListFunctions visible 15000
wait 300
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/ListFunctions/item[0]
until mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/BtnCopier visible 15000
wait 300
snapshot $out/40-gcirdb-code.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/BtnTester
wait 500
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/mcGCIRDB/BtnCopier
wait 500
snapshot $out/41-code-copie.png
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActionsModif/mcApprentissage/BtnFermer
until mcRacine/MessageUtilisateur/BtnConfirmer visible 5000
snapshot $out/41a-abandonner-le-code.png
tap mcRacine/MessageUtilisateur/BtnConfirmer
wait 300
tap mcRacine/clipTelecommandes/clipKCategorie2/BtnConfigurer
until mcRacine/clipTelecommandes/clipKCategorie2/mcActions/104 visible 15000
wait 500
snapshot $out/42-fin-de-l-edition.png
dump $out/42-fin-de-l-edition.json
tap mcRacine/clipTelecommandes/clipKCategorie2/mcActions/104
wait 500
quit
SCRIPT
  # The TV box falls silent while the tour presses it once (09c), then answers again.
  control=$(sed -n '/"control"/,/}/s/.*"port": *\([0-9]*\).*/\1/p' "$work/data/homesim-ports.json" | head -n 1)
  # The status line is enough: the control server keeps the connection open after its answer,
  # so reading to the end would wait for ever (and the box would never answer again).
  silent() {
    local status=""
    exec 3<>"/dev/tcp/127.0.0.1/$control" &&
      printf 'POST /silent?device=http-plain&on=%s HTTP/1.0\r\nContent-Length: 0\r\n\r\n' "$1" >&3 &&
      IFS= read -r -t 10 status <&3
    exec 3<&-
    case "$status" in "HTTP/1.1 200"*|"HTTP/1.0 200"*) ;; *) echo "demo: the simulated home did not take silent=$1 for the TV box" >&2 ;; esac
  }
  (until [ -e "$out/09-page-2.png" ]; do sleep 0.1; done; silent 1
   until [ -e "$out/09c-decodeur-sans-reponse.png" ]; do sleep 0.1; done; silent 0) &
  peers+=($!)
  echo "demo: no display, playing the scripted tour offscreen"
  if ! "${panel[@]}" --offscreen --script "$work/tour.script" <<<"$irdb_password" 2>"$work/panel.err"; then
    echo "demo: the tour stopped:" >&2
    cat "$work/panel.err" >&2
    exit 1
  fi
  grep "script line" "$work/panel.err" >&2 && exit 1
  # Each "until" line with how long it waited.
  grep "^pupitre: script: " "$work/panel.err" >"$out/script.log" || true
  echo "demo: snapshots written to $out/, the script's waits to $out/script.log"
fi

"$build/tools/demo/pupitre-demo-summary" "$work/homesim.log" | tee "$out/devices.txt"
