#!/usr/bin/env bash
# Writes the packages into dist/: the Debian source package and the two Debian packages built
# from it (in build-package/), checked by lintian, and the 32-bit Windows programs (build-win32/)
# as a zip with a read-me and as an NSIS installer. Two runs on the same commit write the same
# bytes, wherever the clone lies and whenever they run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require.sh build qt mingw package cli
version=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-parsechangelog --show-field Version)" = "$version" ] ||
    { echo "package.sh: debian/changelog's last entry is not $version, CMakeLists.txt's" \
          "version" >&2; exit 1; }
dist=$PWD/dist
rm -rf "$dist"
mkdir -p "$dist"
# Every time stamp in the packages is the last commit's. Outside a git clone, in a released
# source tree, a scratch repository lists the tree's files but the folders that builds write
# (the source package holds no .gitignore), and the time is the last changelog entry's. (Only
# these commands use it: the package's tests run git in repositories of their own.)
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git=(git)
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
else
    scratch_repository=$(mktemp -d)
    trap 'rm -rf "$scratch_repository"' EXIT
    git=(git --git-dir="$scratch_repository" --work-tree="$PWD")
    "${git[@]}" init --quiet
    "${git[@]}" add --all -- . ':(exclude,glob)build*/**' ':(exclude)dist' \
        ':(exclude,glob)obj-*/**'
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog --show-field Timestamp)}
fi
export SOURCE_DATE_EPOCH

# Debian: the source package from the files git tracks, as the work tree has them, and the
# package built from that source package as a distribution builds it: the clone itself is left
# as it was, and the build cannot use a file the source package lacks.
build_dir=$PWD/build-package
rm -rf "$build_dir"
mkdir -p "$build_dir/source" "$build_dir/binary"
tree=$("${git[@]}" stash create 2>/dev/null || "${git[@]}" write-tree)
"${git[@]}" archive --prefix="vantrel-$version/" "${tree:-HEAD}" | tar -x -C "$build_dir/source"
(cd "$build_dir/source" && dpkg-source --build "vantrel-$version" >/dev/null)
dsc=$build_dir/source/vantrel_$version.dsc
# (An unsigned source package, as dpkg-source says: it is ours, made a moment ago.)
dpkg-source --extract "$dsc" "$build_dir/binary/vantrel-$version" >/dev/null 2>&1
(cd "$build_dir/binary/vantrel-$version" &&
    dpkg-buildpackage --unsigned-source --unsigned-changes --build=binary \
        --jobs-try="$(nproc)" >"$build_dir/build.log" 2>&1) ||
    { grep -A8 -m3 -E 'CMake Error|error:' "$build_dir/build.log" >&2
      echo "package.sh: the Debian build failed (a file git does not track is not in the" \
          "source package); see $build_dir/build.log" >&2
      exit 1; }
debs=("$build_dir"/binary/vantrel{,-convert}_"${version}"_*.deb)
cp "$dsc" "$build_dir/source/vantrel_$version.tar.xz" "${debs[@]}" "$dist/"
# Not a word from lintian, its pedantic notes included.
lintian --pedantic --fail-on error,warning,pedantic "$dist"/vantrel{,-convert}_*.deb \
    "$dist/vantrel_$version.dsc" >&2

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
# The zip and the installer keep the files' times and the zip their modes: the commit's time and
# fixed modes, whatever the umask; the zip lists them in one order, its times in UTC.
chmod 0755 "$stage" "$stage/Vantrel.exe" "$stage/vantrel-convert.exe"
chmod 0644 "$stage/README.txt"
touch --date="@$SOURCE_DATE_EPOCH" "$stage" "$stage"/*
(cd "$stage/.." && { echo "$name/"; printf '%s\n' "$name"/* | LC_ALL=C sort; } |
    TZ=UTC zip -q -X -@ "$dist/$name.zip")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$PWD/res/vantrel.ico" \
    -DOUTFILE="$dist/$name-setup.exe" packaging/windows/Vantrel.nsi >&2
ls -l "$dist" >&2
