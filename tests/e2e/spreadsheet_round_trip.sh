#!/usr/bin/env bash
# A register map goes out to LibreOffice Calc and comes back whole: tessel-cli exports it (commas
# and semicolons), Calc opens the file as a user would (its own CSV import, formulas evaluated,
# German settings for the semicolon file) and saves it again (UTF-8 and Windows-1252), and the
# import of what Calc saved gives the same map. The mnemonics include every start that Calc would
# otherwise evaluate as a formula. A second map carries the value columns (type, scale, offset,
# unit, note: values.xml), with numbers that Calc takes for numbers, for text and for a number in
# scientific form, and comes back whole the same way. Runs only where soffice is installed.
#   spreadsheet_round_trip.sh BIN_DIR
set -euo pipefail
bin=$1
if ! command -v soffice >/dev/null; then
  echo "SKIPPED: soffice (LibreOffice Calc) is not installed"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cli() { "$bin/tessel-cli" "$@"; }

mkdir "$tmp/original" "$tmp/back" "$tmp/typed"
printf '%s\r\n' \
  'table,address,profibus_high,profibus_low,mnemonic' \
  'read,100,0,1,=1+1' \
  'read,101,2,3,"=HYPERLINK(""http://example.invalid"";""click"")"' \
  'read,102,4,5,+5' \
  'read,103,6,7,-x' \
  'read,104,8,9,@SUM(1)' \
  "read,105,10,11,'quoted'" \
  "read,106,12,13,''=2" \
  'read,107,14,15,"Mode ""auto"", or not; Dr'$'\xc3\xbc''cken"' \
  'write,200,0,1,"two'$'\n''lines"' \
  'write,201,2,3,"'$'\t''tab first"' \
  'write,202,4,5,Stra'$'\xc3\x9f''e' \
  'write,203,6,7,' >"$tmp/map.csv"
cli map import "$tmp/original" "$tmp/map.csv" >/dev/null
cli map export "$tmp/original" "$tmp/expected.csv" >/dev/null
grep -q "^read,100,0,1,'=1+1" "$tmp/expected.csv" || fail "=1+1 is not exported as text"

profile="file://$tmp/profile"
round=0
# Sends the map of configuration folder $1 through Calc, both separators and both character sets;
# what comes back must export as $1 exports.
through_calc() {
  local original=$1
  cli map export "$original" "$tmp/expected.csv" >/dev/null
  for sep in 44 59; do
    name=comma language=
    [ "$sep" = 59 ] && name=semicolon language=1031  # German settings
    cli map export "$original" "$tmp/$name.csv" --sep "$(printf "\\$(printf %03o "$sep")")" >/dev/null
    for charset in 76 1; do  # UTF-8, Windows-1252
      round=$((round + 1))
      mkdir "$tmp/calc$round"
      soffice -env:UserInstallation="$profile" --headless \
        --infilter="CSV:$sep,34,76,1,,$language" \
        --convert-to "csv:Text - txt - csv (StarCalc):$sep,34,$charset,1" \
        --outdir "$tmp/calc$round" "$tmp/$name.csv" >"$tmp/soffice.log" 2>&1 ||
        { cat "$tmp/soffice.log" >&2; fail "soffice"; }
      saved="$tmp/calc$round/$name.csv"
      [ -f "$saved" ] || { cat "$tmp/soffice.log" >&2; fail "Calc saved nothing"; }
      rm -rf "$tmp/back" && mkdir "$tmp/back"
      cli map import "$tmp/back" "$saved" >/dev/null || fail "import of what Calc saved ($name, charset $charset)"
      cli map export "$tmp/back" "$tmp/again.csv" >/dev/null
      if ! cmp -s "$tmp/expected.csv" "$tmp/again.csv"; then
        diff <(cat -A "$tmp/expected.csv") <(cat -A "$tmp/again.csv") >&2 || true
        fail "the map changed on its way through Calc ($name, charset $charset)"
      fi
      echo "$(basename "$original") $name, charset $charset: the map came back whole"
    done
  done
}
through_calc "$tmp/original"

# The value columns: Calc takes 0.1 and 1.5 for numbers with English settings and for text with
# German ones, 1e-07 for a number it writes as 1.00E-07; the apostrophe of '-40 marks text.
printf '%s\r\n' \
  'table,address,profibus_high,profibus_low,mnemonic,type,scale,offset,unit,note' \
  'read,100,0,1,Speed,f32-cdab,0.1,-40,'$'\xc2\xb0''C,pump 3' \
  'read,101,2,3,low half,,,,,' \
  'read,102,4,5,=1+1,s16,0.25,,bar,=not a formula' \
  'read,103,6,7,status,bit:3,,,,' \
  'write,200,0,1,set point,u32-dcba,1e-07,1.5,,' \
  'write,201,2,3,raw,hex,,,,' >"$tmp/typed.csv"
cli map import "$tmp/typed" "$tmp/typed.csv" >/dev/null
grep -q 'Type="u32-dcba" Scale="1e-07" Offset="1.5"' "$tmp/typed/values.xml" ||
  fail "values.xml does not hold the imported description"
through_calc "$tmp/typed"
