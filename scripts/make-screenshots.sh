#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots from the real programs on the demo
# installation (scripts/make-demo-prefix.sh) under a virtual X display:
#   scripts/make-screenshots.sh [OUTDIR]        (BUILD_DIR defaults to build/)
# The add-on site is served on loopback. pictures.png comes from
# tools/picturegen/regenerate.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"
out="$(realpath -m "${1:-$root/docs/screenshots}")"
mkdir -p "$out"
cmake --build "$build" --target velmora_screenshots typhra_screenshots >/dev/null

work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
"$root/scripts/make-demo-prefix.sh" "$prefix" >/dev/null
drive="$prefix/drive_c"

# A Lotus package (a complete car and a wheel accessory) for the add and remove modes.
pkg="$drive/packages/lotus49"
mkdir -p "$pkg/Complete Lotus" "$pkg/Wheel Pack"
printf '[header]\r\nteam=lotus\r\n[files]\r\nfile1desc=Complete Lotus\r\ncompletelotus=car\r\n1=zarvlotus1\r\nfile2desc=Wheel Pack\r\nwheelpack=accessory\r\n2=zarvlotus2\r\n' > "$pkg/zarvcar.zarv"
printf 'Lotus 49 (1967), the car that brought the Cosworth DFV to Grand Prix racing.\r\n' > "$pkg/zarvlotus1.zarv"
printf 'Wire wheels in period style.\r\n' > "$pkg/zarvlotus2.zarv"
for f in lot49.3do lot49.mip; do printf 'shape\r\n' > "$pkg/Complete Lotus/$f"; done
printf 'wheels\r\n' > "$pkg/Wheel Pack/wheel.mip"

# A second car set beside the game, for the Car Folders page.
for team in brabham brm coventry eagle ferrari lotus murasama; do
  mkdir -p "$drive/carsets/historic67/$team"
  printf 'team data %s\r\n' "$team" > "$drive/carsets/historic67/$team/$team.dat"
done

# The add-on site's pages (any path) and its help page, on loopback.
cat > "$work/serve.py" <<'PY'
import http.server, sys
PAGE = b"""<html><body style="font-family:sans-serif;background:#f4f1ea;margin:24px">
<h2 style="color:#2a4a2a">Cars / Carsets</h2><table cellpadding=6 style="border-collapse:collapse">
<tr style="background:#2a4a2a;color:white"><th align=left>Add-on</th><th align=left>Team</th><th align=left>Size</th></tr>
<tr><td>Lotus 49 complete car</td><td>Lotus</td><td>1.2 MB</td></tr>
<tr style="background:#e8e3d6"><td>Brabham BT24 helmets</td><td>Brabham</td><td>240 KB</td></tr>
<tr><td>Eagle T1G Weslake V12 sounds</td><td>Eagle</td><td>610 KB</td></tr>
<tr style="background:#e8e3d6"><td>Ferrari 312 cockpit</td><td>Ferrari</td><td>380 KB</td></tr>
<tr><td>Honda RA300 liveries</td><td>Honda</td><td>450 KB</td></tr></table></body></html>"""
HELP = b"""<html><body style="font-family:sans-serif;margin:24px"><h2>Velmora help</h2>
<p>Pick a package folder on the Cars / Accessories page, choose an item and press Add Files.</p></body></html>"""
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200); self.send_header("Content-Type", "text/html"); self.end_headers()
        self.wfile.write(HELP if "help" in self.path else PAGE)
    def log_message(self, *a): pass
http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), H).serve_forever()
PY
port=$((20000 + RANDOM % 20000))
python3 "$work/serve.py" "$port" &
server=$!

# Fresh settings: the window's folders and the site address.
home="$work/home"
mkdir -p "$home/.config/Zarvolab"
cat > "$home/.config/Zarvolab/Zarvolab.conf" <<CONF
[Velmora]
CarManagerDirectory=C:\\\\packages\\\\lotus49
CarFolder=C:\\\\carsets
AddOnCarFolder=C:\\\\carsets\\\\historic67

[ZARV]
ZARVURL=http://127.0.0.1:$port/zarvo
CONF

export WINEPREFIX="$prefix" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/screenshots/velmora_screenshots" "$out"

# Typhra on a demo gpl.exe of release 1.2.0.2 (the eight font fields in place).
game="$work/typhra"
mkdir -p "$game"
python3 - "$game/gpl.exe" <<'PY'
import sys
data = bytearray(b'\x90' * 1_507_328)
fields = [(1364149, b'optx10b'), (1364029, b'optx9b\0'), (1363993, b'optx9b\0'), (1363957, b'optx9b\0'),
          (1363921, b'optx9b\0'), (1363885, b'optx9b\0'), (1363849, b'optx9b\0'), (1363813, b'optx9b\0')]
for position, value in fields:
    data[position - 1:position - 1 + 7] = value
open(sys.argv[1], 'wb').write(data)
PY
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/screenshots/typhra_screenshots" "$game" "$out"
ls "$out"/*.png
