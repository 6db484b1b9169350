# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Kalvo Valley Reactor Alert: set-up, build, play, test, install, package and benchmarks.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DKVRA_WERROR=ON)
# The programs and everything they install; the tests are not among them.
GAME_TARGETS = kvra setup kvra_message gamedata icons screenshots

# CMake's build runs make inside make: without this every step says which folder it is in.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build programs play lint test test-fast test-asan install uninstall deb bench fuzz web serve clean

all: build

deps:
	@bash scripts/deps.sh test $(BUILD)

# Everything, the tests included.
build: deps
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS)"

# The game folder, ready to play: the programs and their data files.
programs:
	@bash scripts/deps.sh play $(BUILD)
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS)" $(GAME_TARGETS)

play: programs
	@bash scripts/play.sh $(BUILD)/game

# The checkers of every language: clang-format, shellcheck and eslint.
lint: deps
	@bash scripts/lint.sh

test: lint build
	@bash scripts/test.sh $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(JOBS) "$(CMAKE_FLAGS)"

# The suite once, without the sanitizer build.
test-fast: lint build
	@bash scripts/test.sh $(BUILD) "" "" $(JOBS) "$(CMAKE_FLAGS)"

install:
	@bash scripts/deps.sh play $(BUILD)
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)" $(GAME_TARGETS)
	@bash scripts/install.sh install $(BUILD) "$(PREFIX)" "$(DESTDIR)"
	@echo "Installed into $(DESTDIR)$(PREFIX); start the game with $(PREFIX)/bin/kvra"

uninstall:
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)" $(GAME_TARGETS)
	@bash scripts/install.sh uninstall $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# The Debian source and binary packages, built by dpkg-buildpackage in a folder of their own.
deb:
	@bash scripts/deps.sh deb $(BUILD)-deb
	@bash scripts/deb.sh $(BUILD)-deb $(JOBS)

# Each fuzz target for FUZZ_SECONDS seconds, one after the other, keeping what it finds.
fuzz: deps
	@bash scripts/fuzz.sh build $(FUZZ_BUILD) $(JOBS) "$(CMAKE_FLAGS)"
	@bash scripts/fuzz.sh run $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench.sh $(BUILD)

# The game in the browser: $(BUILD)/web, and a server for it on localhost.
web: build
	@bash scripts/deps.sh web $(BUILD)
	@bash scripts/web.sh $(BUILD) $(JOBS)

# The page's files compressed as the browser asks (brotli or gzip, made by the build).
serve: web
	@python3 scripts/serve.py $(BUILD)/web 8000

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BUILD)-deb
