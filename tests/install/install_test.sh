#!/bin/sh
# Installs the build into a fresh prefix and uses it as a host would:
#   install_test.sh BUILD_DIR WORK_DIR LIBDIR SAMPLE
# the files are there, the SONAME is versioned, the installed command finds its module by
# itself, and a C program builds through pkg-config and through find_package and reads
# the sample.
set -eu
build=$1 work=$2 libdir=$3 sample=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/metafilter "$libdir/libmetafilter.so" "$libdir/libimgkernel.so" "$libdir/libmfplatform.so" \
         include/metafilter/filter_api.h include/metafilter/kernel_api.h include/metafilter/filter_layout.h \
         "$libdir/cmake/metafilter/metafilterConfig.cmake" "$libdir/pkgconfig/metafilter.pc" \
         share/man/man1/metafilter.1 share/doc/metafilter/LICENSE; do
    [ -e "$prefix/$f" ] || { echo "missing: $f"; exit 1; }
done
soname=$(objdump -p "$prefix/$libdir/libmetafilter.so" | awk '$1 == "SONAME" { print $2 }')
case "$soname" in libmetafilter.so.[0-9]*) ;; *) echo "unversioned SONAME: $soname"; exit 1 ;; esac
[ -e "$prefix/$libdir/$soname" ] || { echo "no $soname"; exit 1; }

# Without the unversioned link (a runtime-only install) the command still finds the module.
rm "$prefix/$libdir/libmetafilter.so"
env -u METAFILTER_MODULE "$prefix/bin/metafilter" convert "$sample" "$work/by-command.png"
ln -s "$soname" "$prefix/$libdir/libmetafilter.so"

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# shellcheck disable=SC2046
cc -std=c11 -Wall -Werror $(pkg-config --cflags metafilter) -o "$work/by-pkg-config" \
    "$here/consumer/read_picture.c" $(pkg-config --libs metafilter)
LD_LIBRARY_PATH="$prefix/$libdir" "$work/by-pkg-config" "$sample"

cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="-Wall -Werror" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/read_picture" "$sample"
echo "install test: passed"
