# OpenSSL: only the tests' HTTPS stand-in links it; the programs use Schannel.
openssl_build() {
  local s
  stage "OpenSSL $OPENSSL (for the tests' stand-in)"
  s="$(source_dir openssl "openssl-$OPENSSL*")"
  rm -rf "$work/build-openssl"
  mkdir -p "$work/build-openssl"
  (cd "$work/build-openssl" && CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
    RANLIB=x86_64-w64-mingw32-ranlib RC=x86_64-w64-mingw32-windres \
    "$s/Configure" mingw64 no-shared no-tests no-engine no-module \
    --prefix="$prefix/openssl" --libdir=lib >/dev/null \
    && make -j"$jobs" build_libs > "$work/openssl-build.log" 2>&1 && make install_dev >/dev/null 2>&1) \
    || { tail -n 30 "$work/openssl-build.log" >&2; exit 1; }
  source_version "$s" > "$prefix/.openssl"
}
