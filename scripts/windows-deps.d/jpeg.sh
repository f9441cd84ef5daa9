# libjpeg-turbo: the 62 API, static, with its SIMD code (nasm).
jpeg_build() {
  local s
  stage "libjpeg-turbo $JPEG"
  s="$(source_dir libjpeg-turbo "libjpeg-turbo-$JPEG")"
  rm -rf "$work/build-jpeg"
  cmake -S "$s" -B "$work/build-jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON >/dev/null
  cmake --build "$work/build-jpeg" -j"$jobs" >/dev/null
  cmake --install "$work/build-jpeg" >/dev/null
  source_version "$s" > "$prefix/.jpeg"
}
