#!/usr/bin/env bash
# Installs, from Debian's packages, what a command of ours needs and the machine lacks.
# Usage: scripts/require.sh NEED...   where NEED is one of the names in the table below.
# Packages already present are left alone, so a prepared machine installs nothing.
set -euo pipefail

# need -> Debian packages
declare -A packages=(
    [build]="cmake g++ libgtest-dev"
    [mingw]="cmake g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest"
    # wine with its fonts and the X libraries its display driver loads at run time
    [wine]="wine wine32:i386 fonts-wine libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386 xvfb"
    # Qt, and Xlib, with which the desktop tests watch the windows of the GTK file chooser
    [qt]="qt6-base-dev libx11-dev fonts-dejavu-core"
    [clang]="clang"
    [format]="clang-format"
    [fuzz]="clang libclang-rt-14-dev"
    # the Debian package built from debian/ by dpkg-buildpackage with debhelper, lintian and
    # hardening-check (devscripts) that check it, the Windows zip and installer, and unzip for
    # their check
    [package]="dpkg-dev debhelper fakeroot lintian devscripts nsis zip unzip"
    # setfacl and setfattr, with which the tests give files access lists and attributes
    [attributes]="acl attr"
    # a FAT file system image to mount
    [fat]="dosfstools"
    # the save file's tests: a copy-on-write file system made on a loop device (mkfs.btrfs), and
    # files given capabilities (setcap, getcap)
    [savefile]="btrfs-progs libcap2-bin"
    # the desktop's own validators and databases, and man, that check the installed files
    [desktop]="desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db groff-base"
    # a virtual display, a D-Bus session and the accessibility bus that a screen reader reads
    [a11y]="xvfb dbus-daemon at-spi2-core python3-pyatspi"
    # the dialog on a real X display: a light window manager for frames, the GTK file chooser
    # that desktops give Qt programs, and the X tools that wait for the window manager (xprop)
    # and type as a user does (xdotool)
    [gtk]="xvfb openbox x11-utils qt6-gtk-platformtheme xdotool"
    # the dialog on a Wayland compositor: weston, on its own X11 backend on a virtual display,
    # and Qt's Wayland platform
    [wayland]="weston qt6-wayland xvfb xdotool x11-utils"
    # the screen reader itself, speaking through speech-dispatcher into its dummy output, and
    # xdotool that types as its user does
    [orca]="orca speech-dispatcher xvfb dbus-daemon at-spi2-core xdotool libglib2.0-bin"
    # the command line's own clients: git running the textconv driver, bash completing
    [cli]="git bash-completion"
    # the system locales under which Wine gives a program another code page (Cyrillic 1251,
    # Japanese 932), generated below
    [locales]="locales"
    # the Debian packages' tests as installed, run on this machine
    [autopkgtest]="autopkgtest"
    # the headless build for s390x and armhf: Debian's cross compilers, GoogleTest's source that
    # they compile, and qemu-user that runs their programs
    [cross]="g++-s390x-linux-gnu g++-arm-linux-gnueabihf googletest qemu-user-static"
)
# need -> the locales it generates (locale-gen), once its packages are in
declare -A generated_locales=(
    [locales]="ru_RU.UTF-8 ja_JP.UTF-8"
)
# need -> the foreign architecture its packages come from
declare -A architectures=(
    [wine]=i386
)

missing=()
new_architectures=()
for need in "$@"; do
    [[ -v packages[$need] ]] || { echo "require.sh: unknown need '$need'" >&2; exit 2; }
    if [[ -v architectures[$need] ]] &&
        ! dpkg --print-foreign-architectures | grep -qx "${architectures[$need]}"; then
        new_architectures+=("${architectures[$need]}")
    fi
    for package in ${packages[$need]}; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The locales that `locale -a` lacks, named there in lower case without the dash.
generate_locales() {
    local need name wanted=()
    for need in "$@"; do
        for name in ${generated_locales[$need]:-}; do
            locale -a | grep -qix "${name/UTF-8/utf8}" || wanted+=("$name")
        done
    done
    [ ${#wanted[@]} -eq 0 ] && return 0
    echo "Generating the locales ${wanted[*]}" >&2
    for name in "${wanted[@]}"; do
        grep -qx "$name UTF-8" /etc/locale.gen ||
            echo "$name UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    done
    "${as_root[@]}" locale-gen >&2
}

if [ ${#missing[@]} -eq 0 ]; then
    generate_locales "$@"
    exit 0
fi
for architecture in "${new_architectures[@]}"; do
    "${as_root[@]}" dpkg --add-architecture "$architecture"
done
# Another apt may hold the package lists or the package system for a while: an unattended upgrade
# on a fresh machine, or another run installing. The install waits for it, up to this long.
lock_wait=900
# apt-get update does not wait for the lists' lock: it says that the lock is held and ends, and
# is run again after a while, as long as that is why it ended.
update_lists() {
    local deadline=$((SECONDS + lock_wait)) errors
    until errors=$("${as_root[@]}" env LC_ALL=C apt-get update -qq 2>&1 >/dev/null); do
        if ! grep -q "Could not get lock" <<<"$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            echo "$errors" >&2
            return 100
        fi
        echo "require.sh: another apt holds the package lists; waiting" >&2
        sleep 5
    done
    [ -z "$errors" ] || echo "$errors" >&2
}

echo "Installing ${missing[*]}" >&2
update_lists
# sudo resets the environment, so the frontend is set inside it: a question would stop an
# unattended run.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
generate_locales "$@"
