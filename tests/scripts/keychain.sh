#!/usr/bin/env bash
# Runs the protected-store test against a real Secret Service: a private D-Bus session, a
# throw-away HOME and a gnome-keyring daemon whose fresh login keyring is unlocked with a
# password given on its standard input.
# Usage: keychain.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

if [ "${1:-}" = "--in-session" ]; then
  shift
  build=$1
  # An empty line would create an unencrypted keyring; any fixed word will do for a throw-away one.
  printf '%s' "keychain-test-$$" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  gdbus wait --session --timeout 20 org.freedesktop.secrets
  keyring_pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets | tr -dc '0-9 ' | awk '{print $NF}')
  status=0
  env PUPITRE_KEYCHAIN_TEST=1 QT_QPA_PLATFORM=offscreen \
    "$build/tests/pupitre_integration" --gtest_filter='SecureStoreKeychain*' || status=$?
  # The daemon would outlive the session otherwise, holding files under the throw-away HOME.
  [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null || true
  exit "$status"
fi

build=$(cd "$1" && pwd)
for tool in dbus-run-session gnome-keyring-daemon gdbus; do
  command -v "$tool" >/dev/null || { echo "keychain.sh: $tool is missing (./run installs it)" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- bash "$0" --in-session "$build"
