#!/usr/bin/env bash
# Installs the Debian package of this build into a minimal Debian 12 where no build ever ran, and runs it there:
# `zarnel --help`, and a PDF report of the sample object whose fonts must include the embedded serif.
# The pristine root (debootstrap --variant=minbase) and apt's downloaded packages are kept outside the clone, in
# ZARNEL_CI_CACHE (default /var/cache/zarnel-ci); each run works on a fresh copy of the root, so only what the
# package declares gets installed. Runs in CI only (CI=true), as root.
# usage: fresh_debian.sh BUILD_DIR
set -euo pipefail
build=$1
if [[ "${CI:-}" != "true" ]]; then
    echo "runs in CI only (CI=true): skipped"
    exit 77
fi
for tool in debootstrap chroot pdffonts cpack; do
    command -v "$tool" >/dev/null || { echo "$tool missing (scripts/install-deps.sh --test): failed"; exit 1; }
done
[[ $(id -u) -eq 0 ]] || { echo "needs root (debootstrap, chroot, mount): failed"; exit 1; }

cache=${ZARNEL_CI_CACHE:-/var/cache/zarnel-ci}
pristine=$cache/bookworm-minbase
archives=$cache/apt-archives
mkdir -p "$cache" "$archives/partial"
started=$SECONDS

# The machine's own Debian mirror, nothing else.
sources=/etc/apt/sources.list.d/debian.sources
if [[ -f $sources ]]; then
    mirror=$(awk '$1 == "URIs:" { print $2; exit }' "$sources")
else
    sources=/etc/apt/sources.list
    mirror=$(awk '$1 == "deb" && $2 !~ /^\[/ { print $2; exit }' "$sources")
fi
[[ -n $mirror ]] || { echo "no Debian mirror in $sources"; exit 1; }

# Made once per machine; a run that stops half way leaves only its temporary folder.
exec 9>"$cache/.lock"
flock 9
if [[ ! -d $pristine ]]; then
    echo "making the pristine Debian 12 root from $mirror"
    rm -rf --one-file-system "$pristine.new"
    debootstrap --variant=minbase --cache-dir="$archives" bookworm "$pristine.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -20 "$cache/debootstrap.log"; exit 1; }
    mv "$pristine.new" "$pristine"
    echo "pristine root made in $((SECONDS - started)) s"
fi

# A run killed on its timeout leaves its mounts and copy behind: gone with the next run.
for stale in "$cache"/run.*; do
    [[ -d $stale ]] || continue
    owner=$(cat "$stale/pid" 2>/dev/null || true)
    [[ -n $owner ]] && kill -0 "$owner" 2>/dev/null && continue
    grep -F " $stale/" /proc/mounts | awk '{ print $2 }' | sort -r | xargs -r -n1 umount -l
    grep -qF " $stale/" /proc/mounts || rm -rf --one-file-system "$stale"
done

work=$(mktemp -d "$cache/run.XXXXXX")
echo $$ >"$work/pid"
root=$work/root
mounts=()
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
    # Never delete through a mount that stayed.
    if grep -qF " $work/" /proc/mounts; then
        echo "left mounted under $work:"
        grep -F " $work/" /proc/mounts
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT
cp -a "$pristine" "$root"
flock -u 9

mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount --bind /dev "$root/dev" && mounts+=("$root/dev")
mount --bind "$archives" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
rm -f "$root/etc/apt/sources.list"
mkdir -p "$root/etc/apt/sources.list.d"
cp "$sources" "$root/etc/apt/sources.list.d/"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/zarnel_*_*.deb)
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

in_root apt-get update -qq
# Recommends left out: what the program needs to run must be in Depends.
if ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1; then
    tail -30 "$work/apt.log"
    exit 1
fi
echo "package installed: $(basename "$deb") ($((SECONDS - started)) s so far)"

help=$(in_root zarnel --help 2>&1) || { echo "zarnel --help failed: $help"; exit 1; }
grep -q "Вывод справки по параметрам командной строки" <<<"$help" || { echo "--help: $help"; exit 1; }

object='Склад сжиженных углеводородных газов "Северный"'
in_root zarnel --demo --report "$object" --out /tmp/report.pdf
fonts=$(pdffonts "$root/tmp/report.pdf")
echo "$fonts"
# pdffonts: name type encoding emb sub uni object ID; every font embedded, the serif among them.
if awk 'NR > 2 && $(NF - 4) != "yes"' <<<"$fonts" | grep -q .; then
    echo "a font of the report is not embedded"
    exit 1
fi
grep -q "LiberationSerif" <<<"$fonts" || { echo "the report's serif is not Liberation Serif"; exit 1; }
echo "fresh Debian 12: package installed, --help and the PDF report work ($((SECONDS - started)) s)"
