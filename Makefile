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
GAME_TARGETS = kvra setup kvra_message gamedata icons

# CMake's build runs make inside make: without this every step says which folder it is in.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build play test test-fast test-asan install uninstall deb bench fuzz web serve clean

all: build

deps:
	@bash scripts/deps.sh test $(BUILD)

# Everything, the tests included.
build: deps
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS)"

play:
	@bash scripts/deps.sh play $(BUILD)
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS)" $(GAME_TARGETS)
	@bash scripts/play.sh $(BUILD)/game

test: build
	@bash scripts/test.sh $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(JOBS) "$(CMAKE_FLAGS)"

# The suite once, without the sanitizer build.
test-fast: build
	@bash scripts/test.sh $(BUILD) "" "" $(JOBS) "$(CMAKE_FLAGS)"

install:
	@bash scripts/deps.sh play $(BUILD)
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)" $(GAME_TARGETS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" >$(BUILD)/install.log || \
		{ cat $(BUILD)/install.log; echo "Installing failed."; exit 1; }
	@echo "Installed into $(DESTDIR)$(PREFIX); start the game with $(PREFIX)/bin/kvra"

uninstall:
	@bash scripts/build.sh $(BUILD) $(JOBS) "$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)" $(GAME_TARGETS)
	@bash scripts/uninstall.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# The Debian package, built for /usr in a folder of its own.
deb:
	@bash scripts/deps.sh deb $(BUILD)-deb
	@bash scripts/build.sh $(BUILD)-deb $(JOBS) "-DCMAKE_BUILD_TYPE=Release -DKVRA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr" $(GAME_TARGETS)
	@cd $(BUILD)-deb && cpack -G DEB >cpack.log 2>&1 || \
		{ tail -n 20 cpack.log; echo "Making the package failed; the log is $(BUILD)-deb/cpack.log"; exit 1; }
	@echo "Made $$(ls $(BUILD)-deb/kvra_*.deb)"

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

serve: web
	@echo "Serving $(BUILD)/web on http://localhost:8000/ (Ctrl+C ends)"
	@cd $(BUILD)/web && python3 -m http.server 8000 --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BUILD)-deb
