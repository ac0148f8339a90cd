#!/usr/bin/env bash
# The Debian package of this build, installed into a throw-away root with
# dpkg -x: its programs run from there, its files are where a desktop and
# man look for them, its dependencies are computed and installable, and
# lintian finds no error in it.
#
#   package_test.sh BUILD_DIR VERSION
#
# Without dpkg-deb the test is skipped (status 77), except under CI=true,
# where it fails.
set -euo pipefail
BUILD_DIR=$1
VERSION=$2

fail() {
  echo "FALLO: $*" >&2
  exit 1
}
if ! command -v dpkg-deb >/dev/null; then
  [ "${CI:-}" = true ] && fail "falta dpkg-deb"
  echo "Omitida: falta dpkg-deb (no es un sistema Debian)."
  exit 77
fi
for tool in cpack dpkg-shlibdeps file lintian pdfinfo; do
  command -v "$tool" >/dev/null || fail "falta $tool (./run test instala lo que hace falta)"
done

WORK=$(mktemp -d /tmp/ganancias-paquete.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# The package, built afresh from this build.
if ! (cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1); then
  cat "$WORK/cpack.log" >&2
  fail "cpack no generó el paquete"
fi
ARCH=$(dpkg --print-architecture)
DEB="$WORK/cpack/ganancias_${VERSION}_${ARCH}.deb"
[ -f "$DEB" ] || fail "no está $DEB: $(ls "$WORK/cpack")"
[ "$(dpkg-deb -f "$DEB" Package)" = ganancias ] || fail "nombre del paquete"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "versión del paquete"

# Dependencies: those dpkg-shlibdeps computed from the programs and those Qt
# loads at run time.
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for dependency in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6sql6 libsqlite3-0 \
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql libqt6sql6-odbc fonts-liberation qt6-translations-l10n; do
  grep -Eq "(^|, )$dependency( \(|,|$)" <<<"$DEPENDS" || fail "Depends sin $dependency: $DEPENDS"
done
# qpdf joins the parts of the run's PDF: the programs link it, whatever the
# number its library package carries.
grep -Eq "(^|, )libqpdf[0-9]+( \(|,|$)" <<<"$DEPENDS" || fail "Depends sin libqpdf: $DEPENDS"
# Every one of them is a package the archive (or this system) knows.
if command -v apt-get >/dev/null; then
  SIMULATION=$(apt-get -s install "$DEB" 2>&1) || { echo "$SIMULATION" >&2; fail "apt no puede instalar el paquete"; }
  grep -q "^Inst ganancias" <<<"$SIMULATION" || { echo "$SIMULATION" >&2; fail "apt no instalaría ganancias"; }
fi

ROOT="$WORK/raiz"
dpkg -x "$DEB" "$ROOT"
for file in usr/bin/ganancias usr/bin/ganancias-lote usr/bin/ganancias-demo; do
  [ -x "$ROOT/$file" ] || fail "falta el programa /$file"
done
for file in usr/share/applications/ganancias.desktop usr/share/icons/hicolor/scalable/apps/ganancias.svg \
  usr/share/man/man1/ganancias.1.gz usr/share/man/man1/ganancias-lote.1.gz usr/share/man/man1/ganancias-demo.1.gz \
  usr/share/doc/ganancias/copyright usr/share/doc/ganancias/changelog.gz; do
  [ -f "$ROOT/$file" ] || fail "falta /$file"
done
# The help page where the program looks for it: ../share/ganancias from
# its own folder.
[ -f "$ROOT/usr/bin/../share/ganancias/QORV.html" ] || fail "falta la ayuda en /usr/share/ganancias"

DESKTOP="$ROOT/usr/share/applications/ganancias.desktop"
grep -qx "Name=Formulario de Ganancias" "$DESKTOP" || fail "el acceso no se llama Formulario de Ganancias"
grep -qx "Icon=ganancias" "$DESKTOP" || fail "el acceso no usa el icono ganancias"
grep -qx "Exec=ganancias" "$DESKTOP" || fail "el acceso no inicia ganancias"
grep -q "^Comment=.*empresa" "$DESKTOP" || fail "el acceso no tiene su comentario en español"
grep -q "<svg" "$ROOT/usr/share/icons/hicolor/scalable/apps/ganancias.svg" || fail "el icono no es un SVG"
for page in ganancias ganancias-lote ganancias-demo; do
  zcat "$ROOT/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH DESCRIPCIÓN" || fail "la página de manual de $page no está en español"
  if command -v man >/dev/null; then
    WARNINGS=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ROOT/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$WARNINGS" ] || fail "la página de manual de $page tiene errores: $WARNINGS"
  fi
done

# The programs run from the throw-away root: the help, a demo company and
# a run of its certificates, one PDF per employee beside the whole run.
export QT_QPA_PLATFORM=offscreen
HELP=$("$ROOT/usr/bin/ganancias-lote" --help) || fail "ganancias-lote --help terminó con error"
grep -q -- "--pdf-por-empleado" <<<"$HELP" || fail "ganancias-lote --help no muestra --pdf-por-empleado"
"$ROOT/usr/bin/ganancias-demo" "$WORK/empresa" --empleados 3 >"$WORK/demo.log" 2>&1 ||
  { cat "$WORK/demo.log" >&2; fail "ganancias-demo no creó la empresa"; }
mkdir "$WORK/entrega"
"$ROOT/usr/bin/ganancias-lote" "$WORK/empresa" --pdf "$WORK/certificados.pdf" --pdf-por-empleado "$WORK/entrega" \
  >"$WORK/lote.log" 2>&1 || { cat "$WORK/lote.log" >&2; fail "ganancias-lote no emitió los certificados"; }
[ -s "$WORK/lote.log" ] && { cat "$WORK/lote.log" >&2; fail "ganancias-lote dejó mensajes"; }
pdfinfo "$WORK/certificados.pdf" | grep -Eq "^Pages: +6$" || fail "el PDF de la corrida no tiene 6 páginas"
pdfinfo -meta "$WORK/certificados.pdf" | grep -q "<pdfaid:part>1</pdfaid:part>" || fail "el PDF no es PDF/A-1"
[ "$(find "$WORK/entrega" -name 'F649-*.pdf' | wc -l)" -eq 3 ] || fail "no hay un PDF por empleado: $(ls -A "$WORK/entrega")"
[ "$(wc -l <"$WORK/entrega/entrega.csv")" -eq 4 ] || fail "entrega.csv no lista a los 3 empleados"

# lintian: no error (warnings and notes are shown for whoever reads them).
if ! lintian --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1; then
  cat "$WORK/lintian.log" >&2
  fail "lintian encontró errores"
fi
grep -E "^[EW]:" "$WORK/lintian.log" || true
echo "Paquete $(basename "$DEB") probado."
