#!/usr/bin/env bash
# The window's CPU blit on its own (see bench/blit.cpp). Usage: bench/blit.sh BUILD
set -u
"${1:?usage: blit.sh BUILD}/bench/bench_blit"
