#!/usr/bin/env bash
# Screenshots of the main window's four pages under a virtual X display, on a
# demo installation (19-driver roster) with a Lotus add-on package, fresh
# per-user settings and the add-on pages served on loopback.
#   bench/startup/screenshots.sh [OUTDIR]      (BUILD_DIR defaults to build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"
out="$(realpath -m "${1:-$root/docs/screenshots}")"
mkdir -p "$out"
cmake --build "$build" --target velmora_start_bench >/dev/null

work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
"$root/scripts/make-demo-prefix.sh" "$prefix" >/dev/null

# A package for the team Lotus: a complete car with picture and description,
# and a wheel accessory.
pkg="$prefix/drive_c/packages/lotus49"
mkdir -p "$pkg/Complete Lotus" "$pkg/Wheel Pack"
printf '[header]\r\nteam=lotus\r\n[files]\r\nfile1desc=Complete Lotus\r\ncompletelotus=car\r\n1=zarvlotus1\r\nfile2desc=Wheel Pack\r\nwheelpack=accessory\r\n2=zarvlotus2\r\n' > "$pkg/zarvcar.zarv"
printf 'Lotus 49 (1967), the car that brought the Cosworth DFV to Grand Prix racing. ' > "$pkg/zarvlotus1.zarv"
printf 'New shape and textures, with matching helmets for Clark, Spence and Rodriguez.\r\n' >> "$pkg/zarvlotus1.zarv"
printf 'Wire wheels in period style.\r\n' > "$pkg/zarvlotus2.zarv"
for f in lot49.3do lot49.mip; do printf 'shape\r\n' > "$pkg/Complete Lotus/$f"; done
printf 'wheels\r\n' > "$pkg/Wheel Pack/wheel.mip"
convert -size 580x180 gradient:'#8fb8e0-#dce9f5' \
  -fill '#5a8f3c' -draw 'rectangle 0,120 580,180' \
  -fill '#6d6d6d' -draw 'polygon 0,150 580,132 580,168 0,180' \
  -fill '#1f5a2e' -draw 'polygon 150,128 200,112 265,108 300,92 330,92 345,108 420,112 452,128 430,140 170,140' \
  -fill '#f2d43a' -draw 'rectangle 300,110 312,126' \
  -fill '#202020' -draw 'circle 205,140 205,118' -draw 'circle 405,140 405,118' \
  -fill '#9a9a9a' -draw 'circle 205,140 205,130' -draw 'circle 405,140 405,130' \
  -fill '#203040' -pointsize 18 -draw "text 16,30 'Lotus 49  -  Zandvoort 1967'" \
  "$pkg/Complete Lotus/zarv.jpg"

# Clark already has a shape of his own in the Lotus folder.
printf 'shape\r\n' > "$prefix/drive_c/sierra/gpl/cars/cars67/lotus/Cla10a.3do"

# The add-on site's pages, any path, on loopback.
mkdir -p "$work/site"
cat > "$work/site/serve.py" <<'PY'
import http.server, sys
PAGE = b"""<html><body style="font-family:sans-serif;background:#f4f1ea;margin:24px">
<h2 style="color:#2a4a2a">Cars / Carsets</h2><table cellpadding=6 style="border-collapse:collapse">
<tr style="background:#2a4a2a;color:white"><th align=left>Add-on</th><th align=left>Team</th><th align=left>Size</th></tr>
<tr><td>Lotus 49 complete car</td><td>Lotus</td><td>1.2 MB</td></tr>
<tr style="background:#e8e3d6"><td>Brabham BT24 helmets</td><td>Brabham</td><td>240 KB</td></tr>
<tr><td>Eagle T1G Weslake V12 sounds</td><td>Eagle</td><td>610 KB</td></tr>
<tr style="background:#e8e3d6"><td>Ferrari 312 cockpit</td><td>Ferrari</td><td>380 KB</td></tr>
<tr><td>Honda RA300 liveries</td><td>Honda</td><td>450 KB</td></tr></table></body></html>"""
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200); self.send_header("Content-Type", "text/html"); self.end_headers(); self.wfile.write(PAGE)
    def log_message(self, *a): pass
http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), H).serve_forever()
PY
port=$((20000 + RANDOM % 20000))
python3 "$work/site/serve.py" "$port" &
server=$!

# Fresh settings: the window's folders and the site address.
home="$work/home"
mkdir -p "$home/.config/Zarvolab"
cat > "$home/.config/Zarvolab/Zarvolab.conf" <<CONF
[Velmora]
CarManagerDirectory=C:\\\\packages\\\\lotus49
CarFolder=C:\\\\sierra
AddOnCarFolder=C:\\\\packages

[ZARV]
ZARVURL=http://127.0.0.1:$port/zarvo
CONF

export WINEPREFIX="$prefix" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
for page in 0 1 2 3; do
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    cd '$home'
    '$build/bench/startup/velmora_start_bench' --page $page & pid=\$!
    sleep ${DELAY:-5}
    import -window root -crop 627x511+0+0 +repage '$out/main-page$page.png'
    kill \$pid" >/dev/null 2>&1 || true
done
ls "$out"/main-page*.png
