#!/usr/bin/env bash
# Writes the packages into dist/: the Debian package of a release build (build-package/), checked
# by lintian, and the 32-bit Windows programs (build-win32/) as a zip with a read-me and as an
# NSIS installer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require.sh build qt mingw package
version=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=$PWD/dist
rm -rf "$dist"
mkdir -p "$dist"

# Debian: built as a packager builds it, with all of Debian's hardening flags and warnings that
# stay warnings (the test builds hold the code to none); CPack strips the programs.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build_dir=build-package
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVANTREL_WERROR=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/cpack" >/dev/null
mv "$build_dir"/cpack/vantrel_*.deb "$dist/"
# Errors fail the run; warnings and notes are shown.
lintian --fail-on error "$dist"/vantrel_*.deb >&2

# Windows: the programs the Windows tests run, stripped, beside the read-me.
win32_dir=$(realpath -m "${VANTREL_WIN32_BUILD_DIR:-build-win32}")
cmake -S . -B "$win32_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON >/dev/null
cmake --build "$win32_dir" --parallel "$(nproc)" --target Vantrel vantrel-convert
name=Vantrel-$version-win32
stage=$win32_dir/package/$name
rm -rf "$stage"
mkdir -p "$stage"
i686-w64-mingw32-strip -o "$stage/Vantrel.exe" "$win32_dir/ui/Vantrel.exe"
i686-w64-mingw32-strip -o "$stage/vantrel-convert.exe" "$win32_dir/cli/vantrel-convert.exe"
# The read-me with Windows line ends, for Notepad.
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"
(cd "$stage/.." && zip -q -X -r "$dist/$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$PWD/res/vantrel.ico" \
    -DOUTFILE="$dist/$name-setup.exe" packaging/windows/Vantrel.nsi >&2
ls -l "$dist" >&2
