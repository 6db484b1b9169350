# Kalvo Valley Reactor Alert: set-up, build, play, test and benchmarks.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DKVRA_WERROR=ON)

.PHONY: all deps build play test test-fast test-asan bench fuzz web serve clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@bash scripts/play.sh $(BUILD)/game

test: build
	@bash scripts/test.sh $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(JOBS) "$(CMAKE_FLAGS)"

# The suite once, without the sanitizer build.
test-fast: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS seconds, one after the other, keeping what it finds.
fuzz: deps
	@bash scripts/fuzz.sh build $(FUZZ_BUILD) $(JOBS) "$(CMAKE_FLAGS)"
	@bash scripts/fuzz.sh run $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench.sh $(BUILD)

# The game in the browser: $(BUILD)/web, and a server for it on localhost.
web: build
	@bash scripts/deps.sh web
	@bash scripts/web.sh $(BUILD) $(JOBS)

serve: web
	@echo "Serving $(BUILD)/web on http://localhost:8000/ (Ctrl+C ends)"
	@cd $(BUILD)/web && python3 -m http.server 8000 --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
