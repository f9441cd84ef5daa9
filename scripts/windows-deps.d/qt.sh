# Qt: static qtbase, Widgets and Test, no OpenGL, network or ICU.
qt_build() {
  local s
  stage "qtbase $QT (the long one: about 40 minutes on two cores)"
  s="$(source_dir qt6-base "qt6-base-$QT*")"
  apply_patch "$s" qt-directwrite-needs-direct2d.patch
  rm -rf "$work/build-qt"
  mkdir -p "$work/build-qt"
  (cd "$work/build-qt" && "$s/configure" -prefix "$prefix" -xplatform win32-g++ \
    -static -static-runtime -release -opensource -confirm-license \
    -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-zstd \
    -no-feature-vulkan -no-feature-direct2d -no-feature-tabletevent -no-feature-sql \
    -no-feature-network -no-feature-xml -no-feature-concurrent -no-feature-printsupport \
    -qt-zlib -qt-libpng -qt-pcre -qt-freetype -qt-harfbuzz -no-libjpeg \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) > "$work/qt-configure.log" 2>&1 \
    || { tail -n 40 "$work/qt-configure.log" >&2; exit 1; }
  cmake --build "$work/build-qt" -j"$jobs" > "$work/qt-build.log" 2>&1 \
    || { tail -n 40 "$work/qt-build.log" >&2; exit 1; }
  cmake --install "$work/build-qt" >/dev/null
  source_version "$s" > "$prefix/.qt"
}
