# The toolchain folder as an archive: <folder name>.tar.xz of its contents and
# the archive's sum in SHA256SUMS beside it. Sourced by scripts/windows-deps,
# whose prefix, cache, archive_name, shared_archive and complete they use.

# import FILE: the sum from SHA256SUMS beside FILE, then the contents into a
# folder beside the target, moved into place whole, so that a broken or
# interrupted unpacking never leaves a folder that looks complete.
import() {
  local file="$1" dir name sum unpack
  [ -f "$file" ] || { echo "windows-deps: no archive $file" >&2; return 1; }
  dir="$(cd "$(dirname "$file")" && pwd)" name="$(basename "$file")"
  if [ "$name" != "$archive_name" ]; then
    echo "windows-deps: $name is not the folder of recipe $RECIPE; it must be named $archive_name" >&2
    return 1
  fi
  if complete; then
    echo "windows-deps: $prefix is complete already" >&2
    return 0
  fi
  if [ -e "$prefix" ]; then
    echo "windows-deps: $prefix exists, unfinished; remove it to import" >&2
    return 1
  fi
  [ -f "$dir/SHA256SUMS" ] || { echo "windows-deps: no SHA256SUMS beside $file" >&2; return 1; }
  sum="$(grep -E "^[0-9a-f]{64} [ *]$name\$" "$dir/SHA256SUMS" || true)"
  if [ -z "$sum" ] || ! (cd "$dir" && echo "$sum" | sha256sum -c --status --strict); then
    echo "windows-deps: $file does not match its sum in $dir/SHA256SUMS" >&2
    return 1
  fi
  mkdir -p "$cache"
  unpack="$(mktemp -d "$cache/.import-XXXXXX")"
  if ! tar -C "$unpack" --no-same-owner -xJf "$file" || ! complete "$unpack"; then
    rm -rf "$unpack"
    echo "windows-deps: $file does not hold a complete folder" >&2
    return 1
  fi
  chmod 755 "$unpack"
  mv -T "$unpack" "$prefix"
  echo "windows-deps: imported $name into $prefix" >&2
}

# The shared archive, imported in place of a missing folder; nothing happens
# when the folder is there (complete or not) or the archive is not.
import_shared() {
  local start=$SECONDS
  if [ -e "$prefix" ] || [ ! -f "$shared_archive" ]; then return 0; fi
  echo "windows-deps: importing the toolchain from $shared_archive" >&2
  "$here/scripts/setup-windows" >&2
  import "$shared_archive"
  echo "windows-deps: the import took $((SECONDS - start)) s" >&2
}

# export FILE: the complete folder's contents, relative to it, and the sum.
export_to() {
  local file="$1" dir name
  complete || { echo "windows-deps: $prefix is not complete; nothing to export" >&2; return 1; }
  name="$(basename "$file")"
  if [ "$name" != "$archive_name" ]; then
    echo "windows-deps: the archive must be named $archive_name" >&2
    return 1
  fi
  dir="$(mkdir -p "$(dirname "$file")" && cd "$(dirname "$file")" && pwd)"
  tar -C "$prefix" --owner=0 --group=0 --sort=name -cJf "$dir/$name.part" .
  mv "$dir/$name.part" "$dir/$name"
  touch "$dir/SHA256SUMS"
  { grep -vE " [ *]$name\$" "$dir/SHA256SUMS" || true; (cd "$dir" && sha256sum "$name"); } > "$dir/SHA256SUMS.part"
  mv "$dir/SHA256SUMS.part" "$dir/SHA256SUMS"
  echo "$dir/$name"
}
