# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/make-screenshots.sh and bench/startup/screenshots.sh (source
# it): a demo installation in a temporary folder, a Lotus add-on package, the
# add-on site served on loopback, fresh per-user settings, and a virtual X
# display to run a program on. Expects $root (the repository) to be set.

# A temporary folder ($work) with a demo installation ($prefix, $drive);
# removed, and the site stopped, when the script ends.
shot_begin() {
  work="$(mktemp -d)"
  server=""
  trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
  prefix="$work/prefix"
  "$root/scripts/make-demo-prefix.sh" "$prefix" >/dev/null
  drive="$prefix/drive_c"
}

# shot_lotus_package FOLDER DESCRIPTION: a package for the team Lotus, a
# complete car (with the description given, lines ending in CR LF) and a
# wheel accessory.
shot_lotus_package() {
  local pkg="$1"
  mkdir -p "$pkg/Complete Lotus" "$pkg/Wheel Pack"
  printf '[header]\r\nteam=lotus\r\n[files]\r\nfile1desc=Complete Lotus\r\ncompletelotus=car\r\n1=zarvlotus1\r\nfile2desc=Wheel Pack\r\nwheelpack=accessory\r\n2=zarvlotus2\r\n' > "$pkg/zarvcar.zarv"
  printf '%s' "$2" > "$pkg/zarvlotus1.zarv"
  printf 'Wire wheels in period style.\r\n' > "$pkg/zarvlotus2.zarv"
  local f
  for f in lot49.3do lot49.mip; do printf 'shape\r\n' > "$pkg/Complete Lotus/$f"; done
  printf 'wheels\r\n' > "$pkg/Wheel Pack/wheel.mip"
}

# The add-on site's pages (any path) and its help page, on loopback at $port.
shot_serve_site() {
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
}

# shot_settings CARFOLDER ADDONCARFOLDER: fresh settings (the window's
# folders, in the doubled-backslash form of the settings file, and the site
# address), and the environment that points the programs at them.
shot_settings() {
  home="$work/home"
  mkdir -p "$home/.config/Zarvolab"
  cat > "$home/.config/Zarvolab/Zarvolab.conf" <<CONF
[Velmora]
CarManagerDirectory=C:\\\\packages\\\\lotus49
CarFolder=$1
AddOnCarFolder=$2

[ZARV]
ZARVURL=http://127.0.0.1:$port/zarvo
CONF
  export WINEPREFIX="$prefix" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
}

# shot_xvfb COMMAND...: runs the command on a virtual X display of 1024 x 768.
shot_xvfb() {
  xvfb-run -a -s "-screen 0 1024x768x24" "$@"
}
