#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a Wine-style prefix whose C: drive holds a small demo game
# installation (sierra\gpl with a 19-driver roster and the seven team
# folders), for trying Velmora, screenshots and benchmarks:
#   scripts/make-demo-prefix.sh /tmp/demo && WINEPREFIX=/tmp/demo scripts/run-velmora.sh
set -euo pipefail
prefix="${1:?usage: make-demo-prefix.sh PREFIX}"
gpl="$prefix/drive_c/sierra/gpl"
mkdir -p "$prefix/dosdevices" "$gpl/tracks/monza" "$gpl/cars/cars67"
ln -sfn ../drive_c "$prefix/dosdevices/c:"

teams=(brabham brm coventry eagle ferrari lotus murasama)
prefixes=(bra brm cov eag fer lot mur)
# first last nationality car team
roster=(
  "Jack Brabham 1 1 0" "Denny Hulme 20 2 0" "Graham Hill 12 3 1" "Jackie Stewart 12 4 1"
  "Jochen Rindt 2 5 2" "Richie Ginther 26 6 3" "Dan Gurney 26 7 3" "Lorenzo Bandini 14 8 4"
  "Ludovico Scarfiotti 14 9 4" "Jim Clark 12 10 5" "Mike Spence 12 11 5" "John Surtees 12 12 6"
  "Ronnie Bucknum 26 14 6" "Jo Siffert 25 15 2" "Jo Bonnier 24 16 2" "Bruce McLaren 20 17 1"
  "Pedro Rodriguez 16 18 5" "Chris Amon 20 19 4" "Guy Ligier 10 20 0"
)

printf 'MZ demo executable\r\n' > "$gpl/gpl.exe"
printf '[ ai ]\r\nskill = 100\r\n' > "$gpl/gpl_ai.ini"
{
  printf '; GPL driver roster\r\n\r\n'
  n=1
  for entry in "${roster[@]}"; do
    read -r first last nat car team <<<"$entry"
    printf '[ driver_%d ]\r\nfirst_name = %s\r\nlast_name = %s\r\nnationality = %d\r\ncar_number = %s\r\nteam_number = %d\r\nability = %d\r\n\r\n' \
      "$n" "$first" "$last" "$nat" "$car" "$team" $((90 + n % 10))
    n=$((n + 1))
  done
} > "$gpl/driver.ini"
for t in 0 1 2 3 4 5 6; do
  dir="$gpl/cars/cars67/${teams[$t]}"
  mkdir -p "$dir"
  printf 'team data %s\r\n' "${teams[$t]}" > "$dir/${teams[$t]}.dat"
  for entry in "${roster[@]}"; do
    read -r _ _ _ car team <<<"$entry"
    if [ "$team" -eq "$t" ]; then
      printf 'shape\r\n' > "$dir/${prefixes[$t]}$car.3do"
      printf 'texture\r\n' > "$dir/${prefixes[$t]}$car.mip"
    fi
  done
done
echo "$prefix"
