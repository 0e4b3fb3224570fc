#!/bin/sh
# The server package's maintainer scripts through install, remove, reinstall and purge, as dpkg
# runs them into another root (DPKG_ROOT). The user and service commands are stand-ins on PATH,
# so nothing outside the temporary root changes.
#   tst_maintainerscripts.sh SCRIPTS_DIR SOURCE_DIR   (SCRIPTS_DIR holds the configured postinst, postrm)
set -eu
scripts=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
stubs=$work/stubs
state=$root/var/lib/tavrelo
unit=tavrelo-server.service
enabled=$root/etc/systemd/system/multi-user.target.wants/$unit
mask=$root/etc/systemd/system/$unit
failures=0
check() { # DESCRIPTION TEST...
    what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

mkdir -p "$stubs" "$root/usr/share/tavrelo" "$root/usr/lib/systemd/system"
# The user exists once adduser made it.
cat >"$stubs/getent" <<STUB
#!/bin/sh
[ "\$1 \$2" = "passwd tavrelo" ] && [ -e "$work/user-made" ]
STUB
cat >"$stubs/adduser" <<STUB
#!/bin/sh
echo "\$*" >>"$work/user-made"
STUB
# Owners cannot be set without privileges; the modes are what the test sees.
cat >"$stubs/install" <<'STUB'
#!/bin/sh
for argument; do
    shift
    case "$skip$argument" in
    -o | -g) skip=yes ;;
    yes*) skip= ;;
    *) set -- "$@" "$argument" ;;
    esac
done
exec /usr/bin/install "$@"
STUB
# The server's --create-database: a database file beside the settings it was made from.
cat >"$stubs/runuser" <<'STUB'
#!/bin/sh
while [ "$1" != --root ]; do shift; done
cp "$2/server/server_setup.ini" "$2/server/school.mdb"
STUB
chmod +x "$stubs"/*
PATH=$stubs:$PATH
export PATH
# What dpkg tells a maintainer script.
DPKG_ROOT=$root
DPKG_MAINTSCRIPT_PACKAGE=tavrelo-server
export DPKG_ROOT DPKG_MAINTSCRIPT_PACKAGE
maintscript() { # NAME ARGUMENT...
    name=$1
    shift
    DPKG_MAINTSCRIPT_NAME=$name sh "$scripts/$name" "$@"
}

template=$source_dir/resources/server_setup.ini
unpack() {
    cp "$template" "$root/usr/share/tavrelo/"
    cp "$source_dir/packaging/tavrelo-server.service.in" "$root/usr/lib/systemd/system/$unit"
}
unpacked_remove() { rm -f "$root/usr/share/tavrelo/server_setup.ini" "$root/usr/lib/systemd/system/$unit"; }
password() { iconv -f GB18030 -t UTF-8 "$1" | sed -n '/<初始化>/,/<\/初始化>/ s|.*<密码>\([^<]*\)</密码>.*|\1|p'; }
same_but_password() { [ "$(iconv -f GB18030 -t UTF-8 "$1" | sed '/<密码>/d')" = "$(iconv -f GB18030 -t UTF-8 "$2" | sed '/<密码>/d')" ]; }
mode() { stat -c %a "$1"; }
lacks() { ! grep -qF "$1" "$2"; }

echo "== install"
unpack
maintscript postinst configure "" >"$work/out" 2>&1
cat "$work/out"
settings=$state/server/server_setup.ini
first=$(password "$settings")
check "the unit is enabled" test -L "$enabled"
check "a database was made" test -f "$state/server/school.mdb"
check "the settings file is the service's alone" test "$(mode "$settings")" = 600
check "the folders are closed to others" test "$(mode "$state/server")" = 750
check "the new database has its own password" test "$first" != "$(password "$template")"
check "it is 20 letters and digits" expr "$first" : '[A-Za-z0-9]\{20\}$' >/dev/null
check "the database was made from it" cmp -s "$settings" "$state/server/school.mdb"
check "nothing else in the settings changed" same_but_password "$settings" "$template"
check "the lines still end in CR LF" test "$(grep -c "$(printf '\r')\$" "$settings")" = "$(wc -l <"$settings")"
check "it says where the password is" grep -q "/var/lib/tavrelo/server/server_setup.ini" "$work/out"
check "it does not show the password" lacks "$first" "$work/out"

echo "== remove"
unpacked_remove
maintscript postrm remove >"$work/out" 2>&1
check "the unit is masked" test "$(readlink "$mask")" = /dev/null

echo "== install again"
unpack
maintscript postinst configure 0.1-1 >"$work/out" 2>&1
cat "$work/out"
check "the unit is unmasked" test ! -e "$mask" -a ! -L "$mask"
check "the unit is enabled" test -L "$enabled"
check "the database's password stays" test "$(password "$settings")" = "$first"
check "the password is not announced again" lacks server_setup.ini "$work/out"

echo "== purge"
unpacked_remove
maintscript postrm remove >/dev/null 2>&1
maintscript postrm purge >"$work/out" 2>&1
cat "$work/out"
check "the database stays" test -f "$state/server/school.mdb"
check "the settings stay" test "$(password "$settings")" = "$first"
check "it says where the data stays" grep -q "/var/lib/tavrelo" "$work/out"
check "it says how to remove it" grep -q "rm -r /var/lib/tavrelo" "$work/out"
check "the unit is no longer enabled" test ! -L "$enabled"
check "no mask is left" test ! -L "$mask"

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
