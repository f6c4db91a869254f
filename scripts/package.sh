#!/usr/bin/env bash
# Makes the Debian package: build-package/package/dorvanto_VERSION_ARCH.deb, which
#   apt-get install ./build-package/package/dorvanto_*.deb
# installs with its dependencies. BUILD_DIR picks another folder.
# The programs go to /usr/games and the data to /usr/share/dorvanto, as Debian lays out games.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build-package}
# Debian's own compiler and linker flags (hardening included).
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANTO_SANITIZE=OFF \
  -DDORVANTO_TESTS=OFF -DDORVANTO_BENCH=OFF -DDORVANTO_DEBIAN_PACKAGE=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build_dir" -j "$(nproc)"
rm -f "$build_dir"/package/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/package/*.deb
