# GoogleTest, from the sources Debian installs with it.
gtest_build() {
  stage "GoogleTest $GTEST"
  rm -rf "$work/build-gtest"
  cmake -S /usr/src/googletest -B "$work/build-gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work/build-gtest" -j"$jobs" >/dev/null
  cmake --install "$work/build-gtest" >/dev/null
  dpkg-query -W -f='${Version}\n' googletest > "$prefix/.gtest"
}
