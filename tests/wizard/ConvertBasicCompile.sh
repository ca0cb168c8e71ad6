#!/usr/bin/env bash
# NSIS's own Modern UI example converted through the wizard from the demo
# host, then compiled by the real makensis against the stand-in skin: the
# Windows test (WizardThroughHost.Converts*) plays the user and leaves the
# converted script, its backup and its graphics include in the build folder.
# usage: ConvertBasicCompile.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/tests/wizard-convert
rm -rf "$out"
mkdir -p "$out"
LUMORA_CONVERT_OUT="$out" "$build/wine-run" "$build/tests/wizard/wizard_tests.exe" \
  --gtest_filter='WizardThroughHost.ConvertsACopyOfBasicNsiKeepingTheOriginalAsBak'
for f in Basic.nsi Basic.nsi.bak Basic.graphics.nsh; do
  test -f "$out/$f" || { echo "the conversion left no $f"; ls -la "$out"; exit 1; }
done
"$root/tests/skin/make-nsisdir" "$out/nsisdir" "$build/tests/Lumora.dll" >/dev/null
cd "$out"
NSISDIR="$out/nsisdir" /usr/bin/makensis -V2 Basic.nsi
test -s "$out/Basic.exe" || { echo "makensis wrote no installer"; ls -la "$out"; exit 1; }
echo "compiled: $(stat -c %s "$out/Basic.exe") bytes"
# Built from the folder above, with and without -NOCD: the include beside the
# script is found; under -NOCD the script's own relative paths (its licence
# page shows Basic.nsi) lead from the working folder.
mkdir -p "$out/above/sub"
cp "$out/Basic.nsi" "$out/Basic.graphics.nsh" "$out/above/sub/"
cp "$out/Basic.nsi.bak" "$out/above/Basic.nsi"
cd "$out/above"
NSISDIR="$out/nsisdir" /usr/bin/makensis -V2 -NOCD sub/Basic.nsi
test -s Basic.exe || { echo "makensis -NOCD wrote no installer"; exit 1; }
NSISDIR="$out/nsisdir" /usr/bin/makensis -V2 sub/Basic.nsi
test -s sub/Basic.exe || { echo "makensis wrote no installer in the script's folder"; exit 1; }
echo "compiled from the folder above, with and without -NOCD"
