#!/bin/sh
# The reports the references were made from, written by a given program: the sample object (as it is and with two
# criterion lines) and the seeded objects of seed_demo --test-objects, each as .docx and PDF (the 1000-scenario object as
# .docx only, for its pictures). Usage: make-references.sh ZARNEL SEED_DEMO OUTPUT_FOLDER
# tst_ReportReference turns them into the reference texts and pictures of this folder when
# ZARNEL_REPORT_REFERENCES=OUTPUT_FOLDER is set.
set -eu
zarnel=$1 seed=$2 out=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$out"
"$seed" "$home" --test-objects
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
report() { # name file criteria formats...
    name=$1 file=$2 criteria=$3
    shift 3
    for format in "$@"; do
        if [ -n "$criteria" ]; then
            "$zarnel" --home "$home" --report "$name" --criteria "$criteria" --out "$out/$file.$format"
        else
            "$zarnel" --home "$home" --report "$name" --out "$out/$file.$format"
        fi
    done
}
report 'Склад сжиженных углеводородных газов "Северный"' sample '' docx pdf
report 'Склад сжиженных углеводородных газов "Северный"' sample-criteria \
    'Нидерланды (ориентировочное значение);Великобритания (R2P2, N = 50)' docx pdf
report 'Случайный объект 1' random1 '' docx pdf
report 'Случайный объект 2' random2 'Дания' docx pdf
report 'Объект 1000' full1000 '' docx
