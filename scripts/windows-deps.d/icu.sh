# ICU: the converters and their aliases, static. Debian's source ships the
# data prebuilt; the cross build needs a native build of the same version for
# its tools. Only the conversion tables and the core property files are kept,
# so the programs carry about 2 MB of data, not 30.
icu_build() {
  local s native_bin dat_name dat
  stage "ICU $ICU"
  s="$(source_dir icu "icu-$ICU")"
  rm -rf "$work/build-icu"
  mkdir -p "$work/build-icu-native" "$work/build-icu"
  native_bin="$work/build-icu-native/bin"
  if [ ! -x "$native_bin/icupkg" ]; then
    (cd "$work/build-icu-native" && "$s/source/runConfigureICU" Linux --disable-tests \
      --disable-samples --disable-extras >/dev/null && make -j"$jobs" >/dev/null)
  fi
  dat_name="icudt${ICU%%.*}l.dat"
  dat="$s/source/data/in/$dat_name"
  mkdir -p "$work/icu-full-data"
  [ -f "$work/icu-full-data/$dat_name" ] || cp "$dat" "$work/icu-full-data/$dat_name"
  export LD_LIBRARY_PATH="$work/build-icu-native/lib"
  "$native_bin/icupkg" -l "$work/icu-full-data/$dat_name" \
    | grep -v -E '\.cnv$|^cnvalias\.icu$|^[a-z_]+\.(icu|nrm|spp)$' > "$work/icu-drop.txt"
  [ -s "$work/icu-drop.txt" ] || { echo "windows-deps: ICU's data could not be listed" >&2; exit 1; }
  "$native_bin/icupkg" -r "$work/icu-drop.txt" "$work/icu-full-data/$dat_name" "$dat" >/dev/null
  unset LD_LIBRARY_PATH
  (cd "$work/build-icu" && CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    CFLAGS="-O2" CXXFLAGS="-O2 -std=c++17" CPPFLAGS="-DU_STATIC_IMPLEMENTATION" \
    "$s/source/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
    --with-cross-build="$work/build-icu-native" --enable-static --disable-shared \
    --with-data-packaging=static --disable-tools --disable-tests --disable-samples \
    --disable-extras --disable-layoutex --disable-icuio >/dev/null \
    && make -j"$jobs" > "$work/icu-build.log" 2>&1 && make install >/dev/null 2>&1) \
    || { tail -n 30 "$work/icu-build.log" >&2; exit 1; }
  # MinGW's build names the data library sicudt.a and installs the empty stub
  # in its place.
  cp "$work/build-icu/lib/sicudt.a" "$prefix/lib/libsicudt.a"
  source_version "$s" > "$prefix/.icu"
}

# Built now or before: CMake's FindICU looks for MinGW's static ICU under the
# names of the shared one.
icu_after() {
  local lib
  for lib in uc in dt; do
    [ -e "$prefix/lib/libicu$lib.a" ] || ln -s "libsicu$lib.a" "$prefix/lib/libicu$lib.a"
  done
}
