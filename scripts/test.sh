#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (offscreen
# platform). The tests of the shared history run against a PostgreSQL server
# started here in a temporary folder and stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
scripts/build.sh "$@"
export QT_QPA_PLATFORM=offscreen
pgdir=$(mktemp -d "${TMPDIR:-/tmp}/qmz4824-pg.XXXXXX")
trap 'scripts/pg-test-server.sh stop "$pgdir"' EXIT
QMZ4824_TEST_PG_URL=$(scripts/pg-test-server.sh start "$pgdir")
# Without this the PostgreSQL tests would skip; here they must run.
export QMZ4824_TEST_PG_URL QMZ4824_TEST_PG_REQUIRED=1
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
