#!/usr/bin/env bash
# Brings the shipped translation files up to the sources and forms with
# lupdate, as the translation test collects them: new texts come in
# unfinished (the test names them until their English and Chinese words are
# written in), texts no longer in any source are dropped.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || command -v lupdate-qt5)
update() { # FILE LANGUAGE FOLDER...
  local file=$1 language=$2
  shift 2
  "$lupdate" -silent -no-obsolete -locations none -target-language "$language" -I . "$@" -ts "$file"
}
for pair in English:en_US Chinese:zh_CN; do
  folder=${pair%%:*} language=${pair#*:}
  update "resources/Client/translations/$folder/Calvia.ts" "$language" src/Calvia platform/Glimmet platform/Dorvane
  update "resources/Server/translations/$folder/Brovin.ts" "$language" src/Brovin
done
