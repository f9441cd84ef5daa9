# Debian's source packages, as the recipes fetch and change them. Sourced by
# scripts/windows-deps, whose work, recipes and SUDO they use.

# Source packages need a deb-src entry for the suites the machine already uses;
# it is copied from the machine's own Debian entry.
add_deb_src() {
  local src main
  if ! apt-get source --print-uris -qq libjpeg-turbo >/dev/null 2>&1; then
    src=/etc/apt/sources.list.d/quillane-deb-src.sources
    main=/etc/apt/sources.list.d/debian.sources
    if [ -f "$main" ]; then
      sed -e 's/^Types:.*/Types: deb-src/' "$main" | $SUDO tee "$src" >/dev/null
    else
      grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
        | $SUDO tee /etc/apt/sources.list.d/quillane-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
  fi
}

# The versions of a source package that apt knows, newest first. apt-cache
# lists them in the order of its sources, and the newest of them may be one
# that the mirror no longer (or not yet) serves.
source_versions() {
  local pkg="$1" v sorted=() i
  while read -r v; do
    i=${#sorted[@]}
    while [ "$i" -gt 0 ] && dpkg --compare-versions "$v" gt "${sorted[$((i - 1))]}"; do
      sorted[$i]="${sorted[$((i - 1))]}"
      i=$((i - 1))
    done
    sorted[$i]="$v"
  done < <(apt-cache showsrc "$pkg" | awk -v pkg="$pkg" \
             '/^Package: / { this = ($2 == pkg) } this && /^Version: / { print $2 }' | sort -u)
  [ ${#sorted[@]} -gt 0 ] && printf '%s\n' "${sorted[@]}"
}

source_dir() {  # source_dir PACKAGE GLOB: unpack once, print the folder
  local pkg="$1" glob="$2"
  local dir v
  dir="$(cd "$work" && ls -d $glob 2>/dev/null | head -n 1 || true)"
  if [ -z "$dir" ]; then
    for v in $(source_versions "$pkg"); do
      if (cd "$work" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1); then
        dir="$(cd "$work" && ls -d $glob 2>/dev/null | head -n 1 || true)"
        [ -n "$dir" ] && break
      fi
      echo "windows-deps: the source of $pkg $v could not be fetched; trying an older one" >&2
      rm -rf "$work/${pkg}_"* "$work"/$glob
    done
    [ -n "$dir" ] || { echo "windows-deps: no source of $pkg could be fetched" >&2; exit 1; }
  fi
  echo "$work/$dir"
}

# The Debian version of an unpacked source folder, for recipe.txt.
source_version() {
  dpkg-parsechangelog -l "$1/debian/changelog" -S Version
}

# apply_patch DIR NAME: the patch NAME of $recipes/patches/ onto the unpacked
# source DIR. A source kept from an interrupted run may have it already; one
# it does not fit stops the build.
apply_patch() {
  local dir="$1" file="$recipes/patches/$2"
  if patch -d "$dir" -p1 -R -s -f --dry-run < "$file" >/dev/null 2>&1; then
    return 0
  fi
  patch -d "$dir" -p1 -s -f --no-backup-if-mismatch < "$file" >&2
}
