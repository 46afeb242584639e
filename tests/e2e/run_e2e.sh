#!/usr/bin/env bash
# Runs every case under tests/e2e/cases with the given binary; see README.md there.
exec python3 "$(dirname "$0")/run_e2e.py" "$@"
