#!/usr/bin/env bash
# The program's own --report with and without the document options of the command line:
# --manual-captions: numbered captions by default, the placeholders for numbering by hand with the option;
# --compact-lists: the at-least lists of the indicator tables in full by default, written short with the option;
# --no-bands: with an error factor above 1 the report has its band table and method sentence, without them with the
# option. No option outlives its run.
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

# C1 of the sample object with an error factor of 10, through the program's own import.
printf 'Классификационный номер;Наименование;Частота, 1/год;Погибшие, чел.;Тяжело пораженные, чел.;Легко пораженные, чел.;Ущерб, млн руб.;Фактор ошибки\n' >"$home/ef.csv"
printf 'С1;Разгерметизация железнодорожной цистерны, огненный шар;1,2E-05;12;18;25;45,5;10\n' >>"$home/ef.csv"
QT_QPA_PLATFORM=offscreen "$zarnel" --home "$home" --import "$home/ef.csv" --object "$object"
banded=$(report banded | flat)
grep -q "Неопределенность частоты событий" <<<"$banded" || { echo "no band table with an error factor"; exit 1; }
grep -q "латинского гиперкуба объемом 10000 с начальным числом 418" <<<"$banded" || { echo "no method sentence"; exit 1; }
plain=$(report plain --no-bands | flat)
! grep -q "Неопределенность частоты\|гиперкуба" <<<"$plain" || { echo "bands with --no-bands"; exit 1; }

test ! -e "$home/zarnel.ini" ||
    { ! grep -qE "(manualCaptionNumbers|compactScenarioLists)=true" "$home/zarnel.ini" &&
      ! grep -qE "uncertaintyBands=false" "$home/zarnel.ini"; }
