#!/usr/bin/env bash
# A project built through the wizard's files and shortcut pages, compiled by
# the real makensis: the Windows test (FilesProject.*) drives the pages under
# Wine and writes the script into the build folder, then makensis compiles it
# here against the stand-in skin.
# usage: FilesProjectCompile.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/tests/wizard-project
rm -rf "$out"
mkdir -p "$out"
LUMORA_PROJECT_OUT=1 "$build/wine-run" "$build/tests/wizard/wizard_tests.exe" --gtest_filter='FilesProject.*'
test -f "$out/setup.nsi" || { echo "the wizard test wrote no script"; exit 1; }
"$root/tests/skin/make-nsisdir" "$out/nsisdir" "$build/tests/Lumora.dll" >/dev/null
cd "$out"
NSISDIR="$out/nsisdir" /usr/bin/makensis -V2 -INPUTCHARSET CP1252 setup.nsi
test -s "$out/demo-package.exe" || { echo "makensis wrote no installer"; ls -la "$out"; exit 1; }
echo "compiled: $(stat -c %s "$out/demo-package.exe") bytes"
