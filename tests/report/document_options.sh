#!/usr/bin/env bash
# The program's own --report with and without the document options of the command line:
# --manual-captions: numbered captions by default, the placeholders for numbering by hand with the option;
# --compact-lists: the at-least lists of the indicator tables in full by default, written short with the option.
# Neither option outlives its run.
# usage: document_options.sh ZARNEL SEED_PROGRAM
set -euo pipefail
zarnel=$1 seed=$2
command -v pdftotext >/dev/null || { echo "pdftotext missing: skipped"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$seed" "$home" >/dev/null
object='Склад сжиженных углеводородных газов "Северный"'
report() { QT_QPA_PLATFORM=offscreen "$zarnel" --home "$home" --report "$object" --out "$home/$1.pdf" "${@:2}"; pdftotext "$home/$1.pdf" -; }
# The text with every run of blanks and line ends as one blank: the tables' narrow columns wrap the lists.
flat() { tr -s ' \n\f' '   '; }

by_hand=$(report manual --manual-captions)
grep -q "^Таблица ___ - Аварийные сценарии" <<<"$by_hand" || { echo "no placeholder caption"; exit 1; }
! grep -q "Рисунок [0-9]* –" <<<"$by_hand" || { echo "numbered figure with --manual-captions"; exit 1; }

numbered=$(report numbered)
grep -q "^Таблица 1 – Аварийные сценарии" <<<"$numbered" || { echo "no numbered caption"; exit 1; }
grep -q "Рисунок 10 – " <<<"$numbered" || { echo "figures not numbered to 10"; exit 1; }
! grep -q "Таблица ___" <<<"$numbered" || { echo "placeholder without the option"; exit 1; }
! flat <<<"$numbered" | grep -q "(строки ниже)" || { echo "short lists without the option"; exit 1; }
flat <<<"$numbered" | grep -q "С3, С4, С6, С7, С1, С2, С9" || { echo "no full list"; exit 1; }

short=$(report short --compact-lists | flat)
grep -q "и сценарии с n ≥ 3 (строки ниже)" <<<"$short" || { echo "no short list with --compact-lists"; exit 1; }
grep -q "и сценарии с g ≥ " <<<"$short" || { echo "no short list of damage"; exit 1; }

test ! -e "$home/zarnel.ini" || ! grep -qE "(manualCaptionNumbers|compactScenarioLists)=true" "$home/zarnel.ini"
